/*
 * Answers both questions from the modal widget Qt reports as active, keeping no state.
 */
#include "app/ModalBox.h"

#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>

bool modalBoxOpen() {
    return QApplication::activeModalWidget() != nullptr;
}

bool boxHasTheKeys() {
    QWidget* front = QApplication::activeModalWidget();
    // qobject_cast passes a null pointer through, so without a modal window this is false.
    return qobject_cast<QMessageBox*>(front) || qobject_cast<QFileDialog*>(front);
}
