#include "dialogs/DesktopClassesRoot.h"

#include "app/AtomicFile.h"
#include "app/Resources.h"
#include "dialogs/XdgAssociationFiles.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QStringDecoder>
#include <optional>

namespace {

const QString commandSuffix = QStringLiteral("\\shell\\open\\command");
const QString iconSuffix = QStringLiteral("\\DefaultIcon");
constexpr int iconPixels = 48;

// A base folder from the environment; relative or empty values are ignored.
QString xdgFolder(const char* variable, const QString& fallback) {
    const QString value = qEnvironmentVariable(variable);
    return QDir::isAbsolutePath(value) ? value : QDir::homePath() + u'/' + fallback;
}

// The file's text; an empty text when it does not exist, nullopt when it cannot be read or
// is no UTF-8 (rewriting it would change bytes that are not ours).
std::optional<QString> readText(const QString& path) {
    QFile file(path);
    if (!file.exists())
        return QString();
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    QStringDecoder decoder(QStringDecoder::Utf8);
    const QString text = decoder(file.readAll());
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

bool writeFile(const QString& path, const QByteArray& contents) {
    return QDir().mkpath(QFileInfo(path).absolutePath()) && replaceFileAtomically(path, contents);
}

bool removeIfPresent(const QString& path) {
    return !QFileInfo::exists(path) || QFile::remove(path);
}

// The executable's icons by number: its own, then the RealMedia and MP3 documents.
QString ownIconResource(int index) {
    switch (index) {
    case 0:
        return QStringLiteral(":/icons/pelmor.svg");
    case 1:
        return QStringLiteral(":/icons/doc-realmedia.svg");
    case 2:
        return QStringLiteral(":/icons/doc-mp3.svg");
    default:
        return QString();
    }
}

// The program's picture for documents shown with one of its icon names.
QString documentIconResource(const QString& iconName) {
    return ownIconResource(iconName == QStringLiteral("pelmor-realmedia") ? 1 : 2);
}

QByteArray fileBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QByteArray resourceBytes(const QString& name) {
    ensureResources();
    return fileBytes(name);
}

QString applicationsFolder(const QString& dataDir) {
    return dataDir + QStringLiteral("/applications/");
}

// A picture file scaled to the icon size as PNG; empty when it is no readable picture.
QByteArray pngIcon(const QString& path) {
    const QImage image(path);
    if (image.isNull())
        return {};
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.scaled(iconPixels, iconPixels, Qt::KeepAspectRatio, Qt::SmoothTransformation)
        .save(&buffer, "PNG");
    return bytes;
}

void runIfInstalled(const QString& tool, const QString& folder) {
    const QString program = QStandardPaths::findExecutable(tool);
    if (program.isEmpty() || !QFileInfo(folder).isDir())
        return;
    QProcess process;
    process.start(program, {folder});
    if (process.waitForStarted() && !process.waitForFinished(10000)) {
        process.kill();
        process.waitForFinished();
    }
}

class DesktopKey : public ClassesKey {
public:
    DesktopKey(DesktopClassesRoot& root, const QString& path) : root(root), path(path) {}

    bool setDefaultValue(const QString& value) override {
        if (path.startsWith(u'.'))
            return root.pointExtension(path, value);
        if (path.endsWith(commandSuffix))
            return root.setOpenCommand(value);
        return root.setTypeIcon(path.chopped(iconSuffix.size()), value);
    }

private:
    DesktopClassesRoot& root;
    QString path;
};

} // namespace

DesktopClassesRoot::DesktopClassesRoot(const QString& dataHome, const QString& configHome,
                                       const QString& exePath, const QString& installedEntry)
    : dataHome(dataHome), configHome(configHome), exePath(exePath), installedEntry(installedEntry) {
}

DesktopClassesRoot DesktopClassesRoot::forUser(const QString& exePath) {
    QString dirs = qEnvironmentVariable("XDG_DATA_DIRS");
    if (dirs.isEmpty())
        dirs = QStringLiteral("/usr/local/share/:/usr/share/");
    const QString dataHome = xdgFolder("XDG_DATA_HOME", QStringLiteral(".local/share"));
    // A program installed into the user's own prefix (~/.local) has its entry in dataHome.
    const QStringList searched = QStringList{dataHome} + dirs.split(u':', Qt::SkipEmptyParts);
    return DesktopClassesRoot(dataHome, xdgFolder("XDG_CONFIG_HOME", QStringLiteral(".config")),
                              exePath, findInstalledEntry(searched, exePath));
}

QString DesktopClassesRoot::findInstalledEntry(const QStringList& dataDirs,
                                               const QString& exePath) {
    const QFileInfo program(exePath);
    for (const QString& dir : dataDirs) {
        if (!QDir::isAbsolutePath(dir))
            continue;
        const QString entry = applicationsFolder(dir) + QString::fromLatin1(pelmorDesktopId);
        const std::optional<QString> text = readText(entry);
        // One the association buttons wrote is no installed one, and goes when they run.
        if (text && (text->isEmpty() || isWrittenDesktopEntry(*text)))
            continue;
        // The first other one is what the desktop shows and starts, whichever program it is.
        if (!text)
            return QString();
        QString started = desktopExecProgram(parseDesktopEntry(*text).exec);
        if (!started.contains(u'/'))
            started = QStandardPaths::findExecutable(started);
        const QFileInfo startedInfo(started);
        return !started.isEmpty() && startedInfo.exists() &&
                       startedInfo.canonicalFilePath() == program.canonicalFilePath()
                   ? QDir::cleanPath(entry)
                   : QString();
    }
    return QString();
}

QString DesktopClassesRoot::desktopEntryPath() const {
    return applicationsFolder(dataHome) + QString::fromLatin1(writtenDesktopId);
}

QString DesktopClassesRoot::mimeAppsPath() const {
    return configHome + QStringLiteral("/mimeapps.list");
}

QString DesktopClassesRoot::iconPath(const QString& iconName, bool scalable) const {
    const QString size = QString::number(iconPixels);
    const QString folder = scalable ? QStringLiteral("scalable") : size + u'x' + size;
    return dataHome + QStringLiteral("/icons/hicolor/") + folder + QStringLiteral("/mimetypes/") +
           iconName + (scalable ? QStringLiteral(".svg") : QStringLiteral(".png"));
}

std::unique_ptr<ClassesKey> DesktopClassesRoot::createKey(const QString& path) {
    // Only the keys this store can represent exist; each needs its folders.
    QStringList folders;
    if (path.size() > 1 && path.startsWith(u'.') && !path.contains(u'\\'))
        folders = {dataHome + QStringLiteral("/applications"), configHome};
    else if (path.endsWith(commandSuffix) && path.size() > commandSuffix.size())
        folders = {dataHome + QStringLiteral("/applications")};
    else if (path.endsWith(iconSuffix) && path.size() > iconSuffix.size())
        folders = {dataHome + QStringLiteral("/icons")};
    else
        return nullptr;
    for (const QString& folder : folders)
        if (!QDir().mkpath(folder))
            return nullptr;
    return std::make_unique<DesktopKey>(*this, path);
}

bool DesktopClassesRoot::pointExtension(const QString& extension, const QString& typeName) {
    const QStringList mimeTypes = mimeTypesOfExtension(extension);
    if (mimeTypes.isEmpty() || typeName.isEmpty())
        return false;
    // An earlier version's entry under the installed entry's name hides that one.
    if (!removeIfWrittenEntry(applicationsFolder(dataHome) + QString::fromLatin1(pelmorDesktopId)))
        return false;
    QString defaultEntry = QString::fromLatin1(pelmorDesktopId);
    if (installedEntry.isEmpty()) {
        const QString package = xplMimePackageText();
        if (mimeTypes.contains(QString::fromLatin1(xplMimeType)) &&
            (package.isEmpty() ||
             !writeFile(dataHome + QStringLiteral("/mime/packages/pelmor.xml"), package.toUtf8())))
            return false;
        if (!updateDesktopEntry(mimeTypes, QString()))
            return false;
        defaultEntry = QString::fromLatin1(writtenDesktopId);
    } else if (!removeIfWrittenEntry(desktopEntryPath())) {
        return false;
    }
    const std::optional<QString> mimeApps = readText(mimeAppsPath());
    if (!mimeApps)
        return false;
    const QString edited = mimeAppsWithDefault(*mimeApps, mimeTypes, defaultEntry);
    if (!writeFile(mimeAppsPath(), edited.toUtf8()))
        return false;
    for (const QString& mimeType : mimeTypes)
        if (!typeMimeTypes[typeName].contains(mimeType))
            typeMimeTypes[typeName] << mimeType;
    return true;
}

bool DesktopClassesRoot::setOpenCommand(const QString& command) {
    // The installed entry starts this program with the file already.
    const std::optional<QString> exec = desktopExecFromCommand(command);
    return exec && (!installedEntry.isEmpty() || updateDesktopEntry({}, *exec));
}

bool DesktopClassesRoot::setTypeIcon(const QString& typeName, const QString& icon) {
    QStringList iconNames;
    for (const QString& mimeType : typeMimeTypes.value(typeName)) {
        if (!removeMimeNamedIcon(mimeType))
            return false;
        if (!iconNames.contains(documentIconName(mimeType)))
            iconNames << documentIconName(mimeType);
    }
    for (const QString& iconName : iconNames)
        if (!installIcon(iconName, icon))
            return false;
    return true;
}

bool DesktopClassesRoot::removeIfWrittenEntry(const QString& path) {
    // Only an entry these buttons wrote is theirs to remove; the user's own stays.
    const std::optional<QString> existing = readText(path);
    if (!existing)
        return false;
    return existing->isEmpty() || !isWrittenDesktopEntry(*existing) || QFile::remove(path);
}

bool DesktopClassesRoot::updateDesktopEntry(const QStringList& newMimeTypes, const QString& exec) {
    const std::optional<QString> existing = readText(desktopEntryPath());
    if (!existing)
        return false;
    DesktopEntryState state = parseDesktopEntry(*existing);
    for (const QString& mimeType : newMimeTypes)
        if (!state.mimeTypes.contains(mimeType))
            state.mimeTypes << mimeType;
    if (!exec.isEmpty())
        state.exec = exec;
    // The entry's Icon=pelmor is found in the user's icon theme.
    return writeFile(dataHome + QStringLiteral("/icons/hicolor/scalable/apps/pelmor.svg"),
                     resourceBytes(ownIconResource(0))) &&
           writeFile(desktopEntryPath(), desktopEntryText(state).toUtf8());
}

bool DesktopClassesRoot::installIcon(const QString& iconName, const QString& icon) {
    // One picture per icon name in the user's theme: a custom one as PNG, else the program's
    // own as SVG, which an installed program's theme has already.
    const QString scalable = iconPath(iconName, true);
    const QString fixed = iconPath(iconName, false);
    const qsizetype comma = icon.lastIndexOf(u',');
    bool isNumber = false;
    const int index = comma < 0 ? -1 : icon.mid(comma + 1).toInt(&isNumber);
    const bool own = comma >= 0 && isNumber && icon.left(comma) == exePath;
    const QByteArray png = own ? QByteArray() : pngIcon(icon);
    if (!png.isEmpty())
        return writeFile(fixed, png) && removeIfPresent(scalable);
    // A custom file that is missing or no picture leaves the program's own.
    if (!removeIfPresent(fixed))
        return false;
    if (!installedEntry.isEmpty())
        return removeIfPresent(scalable);
    const QByteArray svg =
        resourceBytes(own ? ownIconResource(index) : documentIconResource(iconName));
    return !svg.isEmpty() && writeFile(scalable, svg);
}

bool DesktopClassesRoot::removeMimeNamedIcon(const QString& mimeType) {
    // Earlier versions put the program's pictures under the MIME type's own name, which
    // changed the icon of every such file; a picture of someone else's stays.
    const QString path = dataHome + QStringLiteral("/icons/hicolor/scalable/mimetypes/") +
                         mimeIconName(mimeType) + QStringLiteral(".svg");
    if (!QFileInfo::exists(path))
        return true;
    const QByteArray bytes = fileBytes(path);
    return (bytes != resourceBytes(ownIconResource(1)) &&
            bytes != resourceBytes(ownIconResource(2))) ||
           QFile::remove(path);
}

void DesktopClassesRoot::notifyAssociationsChanged() {
    runIfInstalled(QStringLiteral("update-mime-database"), dataHome + QStringLiteral("/mime"));
    runIfInstalled(QStringLiteral("update-desktop-database"),
                   dataHome + QStringLiteral("/applications"));
}
