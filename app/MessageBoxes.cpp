/*
 * Builds each box on the stack, gives it the dialog frame and runs it with exec, so a call returns
 * only once the box is closed.
 */
#include "app/MessageBoxes.h"

#include "app/DialogFrame.h"

#include <QMessageBox>

bool QtMessageBoxes::confirm(QWidget* owner, const QString& text, const QString& caption) {
    QMessageBox box(QMessageBox::Warning, caption, text, QMessageBox::Ok | QMessageBox::Cancel,
                    owner);
    box.setDefaultButton(QMessageBox::Ok);
    // Escape counts as Cancel, so confirm then returns false.
    box.setEscapeButton(QMessageBox::Cancel);
    box.setWindowFlag(Qt::WindowStaysOnTopHint);
    useDialogFrame(box);
    // Shown before exec so that raise and activateWindow act on a window that is already visible.
    box.show();
    box.raise();
    box.activateWindow();
    return box.exec() == QMessageBox::Ok;
}

void QtMessageBoxes::error(QWidget* owner, const QString& text, const QString& caption) {
    QMessageBox box(QMessageBox::Critical, caption, text, QMessageBox::Ok, owner);
    useDialogFrame(box);
    box.exec();
}

void QtMessageBoxes::inform(QWidget* owner, const QString& text, const QString& caption) {
    QMessageBox box(QMessageBox::NoIcon, caption, text, QMessageBox::Ok, owner);
    useDialogFrame(box);
    box.exec();
}
