#include "playback/OpenMedia.h"

#include "app/DialogFrame.h"
#include "app/MessageBoxes.h"
#include "app/PathText.h"
#include "app/Settings.h"
#include "app/Trace.h"
#include "app/Unit1.h"
#include "dialogs/Unit4.h"
#include "playback/FileNameCodec.h"
#include "playback/FolderListBox.h"
#include "playback/FolderPlayback.h"
#include "playback/PlayerControl.h"
#include "playback/SourceText.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QDropEvent>
#include <QFile>
#include <QFileDialog>
#include <QMimeData>
#include <QScopeGuard>
#include <QTimer>
#include <QToolButton>
#include <QUrl>

namespace {

// The texts the user sees, and the patterns behind them: Qt reads patterns out of the
// text, which would take "*.rm*.ram*.ra" for one pattern, so the two are kept apart.
const QString kRealMediaFilter = QStringLiteral("RealMedia (*.rm*.ram*.ra)");
const QString kAllFilesFilter = QStringLiteral("すべてのファイル (*.*)");
const QStringList kFilterPatterns = {QStringLiteral("RealMedia (*.rm *.ram *.ra)"),
                                     QStringLiteral("すべてのファイル (*)")};

// Whole components from the start, after "." and ".." and doubled separators are resolved.
bool liesInside(const QString& path, const QString& folder) {
    const QString cleanPath = QDir::cleanPath(path);
    const QString cleanFolder = withTrailingSeparator(QDir::cleanPath(folder));
    return cleanPath.startsWith(cleanFolder);
}

bool liesInBrowserCache(const QString& path) {
    return QDir::cleanPath(path).split('/').contains(QStringLiteral("Temporary Internet Files"));
}

} // namespace

QString openDialogFolder(const Settings& settings, const QString& curDir, const QString& exeDir) {
    if (settings.FoldOn)
        return settings.FoldName;
    if (!curDir.isEmpty())
        return curDir;
    if (!settings.FoldName.isEmpty())
        return settings.FoldName;
    return exeDir;
}

bool isStreamSource(const QString& source, const QString& tempDir) {
    if (isStreamUrl(source))
        return true;
    const QString path = QDir::current().absoluteFilePath(engineLocation(source));
    return liesInBrowserCache(path) || (!tempDir.isEmpty() && liesInside(path, tempDir));
}

QString playerSourceFor(const QString& source) {
    if (isStreamUrl(source))
        return source;
    return localSourceText(source);
}

QFileDialog* makeOpenDialog(QWidget* owner, const QString& folder) {
    auto* dialog = new QFileDialog(owner);
    useDialogFrame(*dialog);
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    dialog->setFileMode(QFileDialog::ExistingFile);
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    dialog->setNameFilters(kFilterPatterns);
    if (!folder.isEmpty())
        dialog->setDirectory(folder);
    // Patterns match whatever the letter case (the dialog's default), shown as written.
    if (auto* types = dialog->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"))) {
        types->setItemText(0, kRealMediaFilter);
        types->setItemText(1, kAllFilesFilter);
    }
    return dialog;
}

bool TForm1::openAfterConfirm(const QString& source) {
    // The exit may have begun while the question was open.
    if (!ConfirmRepeatChange(playback->repeatMode()) || destroyed)
        return false;
    OpenSource(source);
    return true;
}

FileChooserContext TForm1::fileChooserContext() {
    FileChooserContext context;
    // The same first folder as the standard open dialog's.
    context.firstFolder = openDialogFolder(settings, playback->curDir(), ExeDir);
    context.extNames = playback->extNames();
    context.realMediaPicture = ListBox1->picture(ListPicture::RealMedia);
    context.mp3Picture = ListBox1->picture(ListPicture::Mp3);
    context.open = [this](const QString& path) { return openAfterConfirm(path); };
    context.guarded = [this](const std::function<void()>& handler) { return guarded(handler); };
    return context;
}

void TForm1::Open1Click() {
    if (settings.FoldDlg != 0) {
        // The chooser confirms and opens by itself; the keys typed into it are its own.
        DialogOpen = true;
        const auto keysBack = qScopeGuard([this] { DialogOpen = false; });
        const auto chooser = std::make_unique<TForm4>(fileChooserContext(), this);
        chooser->exec();
        return;
    }
    std::unique_ptr<QFileDialog> dialog(
        makeOpenDialog(this, openDialogFolder(settings, playback->curDir(), ExeDir)));
    if (dialog->exec() != QDialog::Accepted || dialog->selectedFiles().isEmpty())
        return;
    const QString path = dialog->selectedFiles().first();
    dialog.reset();
    openAfterConfirm(path);
}

void TForm1::WMCopyData(const QByteArray& text) {
    // A start without a file only asks for the window: what plays goes on untouched.
    if (!text.isEmpty())
        openAfterConfirm(decodeFileName(text));
    // The sender cannot raise another program's window here, so the window raises itself.
    bringToFront();
}

void TForm1::WMDropFiles(const QStringList& paths) {
    if (!paths.isEmpty())
        openAfterConfirm(paths.first());
}

void TForm1::dragEnterEvent(QDragEnterEvent* event) {
    if (event->mimeData()->hasUrls())
        event->acceptProposedAction();
}

void TForm1::dropEvent(QDropEvent* event) {
    QStringList paths;
    for (const QUrl& url : event->mimeData()->urls()) {
        if (url.isLocalFile())
            paths << url.toLocalFile();
    }
    // The drop is finished at once; the question, if any, comes after it.
    event->acceptProposedAction();
    QTimer::singleShot(0, this, [this, paths] { guarded([&] { WMDropFiles(paths); }); });
}
