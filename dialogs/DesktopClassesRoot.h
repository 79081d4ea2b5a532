#pragma once

#include "dialogs/Associations.h"

#include <QHash>
#include <QString>
#include <QStringList>

// The file-type classes kept as XDG files of the user:
// - an extension key pointing to a type makes pelmor.desktop in $XDG_DATA_HOME/applications
//   list the extension's MIME types and makes it their first default in
//   $XDG_CONFIG_HOME/mimeapps.list (other lines of that file are kept);
// - a type's open command becomes the entry's Exec line;
// - a type's icon becomes the icon of the MIME types of the extensions pointed to it through
//   this object, installed in $XDG_DATA_HOME/icons/hicolor;
// - where the program is installed with its own entry (in $XDG_DATA_HOME or $XDG_DATA_DIRS,
//   starting this executable), that entry is the one made the default: no entry is written,
//   and one the buttons wrote before, which would hide it, is removed;
// - the notice refreshes the user's desktop-file and MIME caches with the desktop's tools
//   where they are installed.
class DesktopClassesRoot : public ClassesRoot {
public:
    // exePath names the executable whose icons ",0" to ",2" refer to; installedEntry, when
    // not empty, is the path of the program's installed desktop entry.
    DesktopClassesRoot(const QString& dataHome, const QString& configHome, const QString& exePath,
                       const QString& installedEntry = QString());
    // With the folders of XDG_DATA_HOME and XDG_CONFIG_HOME (or their defaults) and the
    // installed entry found in them.
    static DesktopClassesRoot forUser(const QString& exePath);
    // The first pelmor.desktop of the data folders whose Exec starts exePath and that the
    // association buttons did not write; empty if none.
    static QString findInstalledEntry(const QStringList& dataDirs, const QString& exePath);

    std::unique_ptr<ClassesKey> createKey(const QString& path) override;
    void notifyAssociationsChanged() override;

    QString desktopEntryPath() const;
    QString mimeAppsPath() const;
    QString mimeIconPath(const QString& mimeType, bool scalable) const;

    bool pointExtension(const QString& extension, const QString& typeName);
    bool setOpenCommand(const QString& command);
    bool setTypeIcon(const QString& typeName, const QString& icon);

private:
    bool removeWrittenEntry();
    bool updateDesktopEntry(const QStringList& newMimeTypes, const QString& exec);
    bool installIcon(const QString& mimeType, const QString& icon);

    QString dataHome;
    QString configHome;
    QString exePath;
    QString installedEntry;
    QHash<QString, QStringList> typeMimeTypes;
};
