#include "playback/MediaOpening.h"

#include "app/Settings.h"
#include "dialogs/Unit4.h"
#include "playback/FileNameCodec.h"
#include "playback/FolderListBox.h"
#include "playback/FolderPlayback.h"
#include "playback/OpenMedia.h"

#include <QFileDialog>
#include <QScopeGuard>
#include <memory>
#include <utility>

MediaOpening::MediaOpening(const Settings& settings, QString ExeDir, QWidget* owner,
                           const FolderListBox& ListBox1, FolderPlayback& playback,
                           MediaOpeningHost host)
    : settings(settings), ExeDir(std::move(ExeDir)), owner(owner), ListBox1(ListBox1),
      playback(playback), host(std::move(host)) {}

bool MediaOpening::openAfterConfirm(const QString& source) {
    // The exit may have begun while the question was open.
    if (!playback.ConfirmRepeatChange(playback.repeatMode()) || host.exitBegun())
        return false;
    playback.OpenSource(source);
    return true;
}

FileChooserContext MediaOpening::fileChooserContext() {
    FileChooserContext context;
    // The same first folder as the standard open dialog's.
    context.firstFolder = openDialogFolder(settings, playback.curDir(), ExeDir);
    context.extNames = playback.extNames();
    context.realMediaPicture = ListBox1.picture(ListPicture::RealMedia);
    context.mp3Picture = ListBox1.picture(ListPicture::Mp3);
    context.open = [this](const QString& path) { return openAfterConfirm(path); };
    context.guarded = host.guarded;
    return context;
}

void MediaOpening::Open1Click() {
    if (settings.FoldDlg != 0) {
        // The chooser confirms and opens by itself; the keys typed into it are its own.
        host.dialogOpen(true);
        const auto keysBack = qScopeGuard([this] { host.dialogOpen(false); });
        const auto chooser = std::make_unique<TForm4>(fileChooserContext(), owner);
        chooser->exec();
        return;
    }
    std::unique_ptr<QFileDialog> dialog(
        makeOpenDialog(owner, openDialogFolder(settings, playback.curDir(), ExeDir)));
    if (dialog->exec() != QDialog::Accepted || dialog->selectedFiles().isEmpty())
        return;
    const QString path = dialog->selectedFiles().first();
    dialog.reset();
    openAfterConfirm(path);
}

void MediaOpening::WMCopyData(const QByteArray& text) {
    // A start without a file only asks for the window: what plays goes on untouched.
    if (!text.isEmpty())
        openAfterConfirm(decodeFileName(text));
    // The sender cannot raise another program's window here, so the window raises itself.
    host.bringToFront();
}

void MediaOpening::WMDropFiles(const QStringList& paths) {
    if (!paths.isEmpty())
        openAfterConfirm(paths.first());
}
