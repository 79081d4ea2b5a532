#include "app/ModalBox.h"

#include <QApplication>

bool modalBoxOpen() {
    return QApplication::activeModalWidget() != nullptr;
}
