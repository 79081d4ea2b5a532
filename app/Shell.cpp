#include "app/Shell.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <optional>

namespace {

constexpr int toolTimeoutMs = 5000;

// xdg-mime's output, or nullopt when it did not run to a clean end.
std::optional<QByteArray> xdgMime(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(toolTimeoutMs)) {
        process.kill();
        process.waitForFinished();
        return std::nullopt;
    }
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return std::nullopt;
    return process.readAllStandardOutput();
}

// Asks the desktop, as its opener will, for the file's type and the program of that type.
// The opener starts detached and reports success before it has looked for a program, so
// this is the only way to know that the file will not open. Nullopt when the desktop's tool
// is not installed, so that only the opener can tell.
std::optional<bool> desktopHasProgramFor(const QString& path) {
    const QString program = QStandardPaths::findExecutable(QStringLiteral("xdg-mime"));
    if (program.isEmpty())
        return std::nullopt;
    const std::optional<QByteArray> type =
        xdgMime(program, {QStringLiteral("query"), QStringLiteral("filetype"), path});
    if (!type || type->trimmed().isEmpty())
        return false;
    const QString mimeType = QString::fromUtf8(type->trimmed().split(';').first());
    const std::optional<QByteArray> handler =
        xdgMime(program, {QStringLiteral("query"), QStringLiteral("default"), mimeType});
    return handler && namesDesktopEntry(*handler);
}

} // namespace

bool namesDesktopEntry(const QByteArray& queryDefaultOutput) {
    const QByteArray name = queryDefaultOutput.trimmed();
    return name.size() > 8 && name.endsWith(".desktop") && !name.contains('\n');
}

bool DesktopShell::open(const QUrl& url) {
    if (url.isLocalFile()) {
        const QString path = url.toLocalFile();
        if (!QFileInfo::exists(path) || !desktopHasProgramFor(path).value_or(true))
            return false;
    }
    return QDesktopServices::openUrl(url);
}
