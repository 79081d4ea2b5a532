#include "playback/OpenMedia.h"

#include "app/DialogFrame.h"
#include "app/PathText.h"
#include "app/Settings.h"
#include "playback/SourceText.h"

#include <QComboBox>
#include <QDir>
#include <QFileDialog>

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

bool isStreamSource(const MediaSource& source, const QString& tempDir) {
    if (source.isUrl() && isStreamUrl(source.text))
        return true;
    // Any other text names a file: a file URL the path it names, decoded as the engine reads
    // it; a URL of another scheme, which the engine's gate refuses, is taken as a name.
    const QString file =
        source.isUrl() ? fileUrlPath(source.text).value_or(source.text) : source.text;
    const QString path = QDir::current().absoluteFilePath(file);
    return liesInBrowserCache(path) || (!tempDir.isEmpty() && liesInside(path, tempDir));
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
