#include "dialogs/FolderDlg.h"

#include "app/DialogFrame.h"

#include <QDir>
#include <QFileDialog>
#include <QUrl>

namespace {

QString chosenFolderText(const QString& localPath) {
    if (localPath.isEmpty())
        return {};
    // cleanPath keeps the separator of a root folder and drops it everywhere else.
    return QDir::toNativeSeparators(QDir::cleanPath(localPath));
}

} // namespace

TFolderDlg::TFolderDlg(QWidget* owner) : QObject(owner), owner(owner) {}

bool TFolderDlg::Execute() {
    QFileDialog dialog(owner);
    useDialogFrame(dialog);
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly);
    dialog.setWindowModality(Qt::WindowModal);
    if (!Root.isEmpty())
        dialog.setDirectory(Root);

    FolderName.clear();
    if (dialog.exec() != QDialog::Accepted)
        return false;
    const QList<QUrl> chosen = dialog.selectedUrls();
    // A choice that is no local folder gives no text, and counts as no choice.
    if (chosen.size() == 1 && chosen.first().isLocalFile())
        FolderName = chosenFolderText(chosen.first().toLocalFile());
    return !FolderName.isEmpty();
}
