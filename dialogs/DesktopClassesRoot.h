#pragma once

#include "dialogs/Associations.h"

#include <QHash>
#include <QString>
#include <QStringList>

// The file-type classes kept as XDG files of the user:
// - an extension key pointing to a type makes the extension's MIME types the first default
//   of an entry in $XDG_CONFIG_HOME/mimeapps.list (other lines of that file are kept);
// - where the program is installed with its own entry (pelmor.desktop, in $XDG_DATA_HOME or
//   $XDG_DATA_DIRS, starting this program's command), that entry is the default and nothing
//   else is written; otherwise the buttons keep an entry of their own, hidden from the menu
//   and under its own name (writtenDesktopId), listing the MIME types, in
//   $XDG_DATA_HOME/applications; an entry of the user's is never touched, and one an earlier
//   version of the buttons wrote as pelmor.desktop, which hides an installed one, is removed;
// - a type's open command becomes the written entry's Exec line;
// - a type's icon becomes the program's own document icon (pelmor-realmedia, pelmor-mp3) in
//   $XDG_DATA_HOME/icons/hicolor, which the MIME type Pelmor defines (.xpl) shows; the icons of
//   the desktop's own MIME types stay the desktop's;
// - the notice refreshes the user's desktop-file and MIME caches with the desktop's tools
//   where they are installed.
class DesktopClassesRoot : public ClassesRoot {
public:
    // exePath names the program the open command starts (the pelmor command), whose icons
    // ",0" to ",2" are Pelmor's; installedEntry, when not empty, is the path of the program's
    // installed desktop entry.
    DesktopClassesRoot(const QString& dataHome, const QString& configHome, const QString& exePath,
                       const QString& installedEntry = QString());
    // With the folders of XDG_DATA_HOME and XDG_CONFIG_HOME (or their defaults) and the
    // installed entry found in them.
    static DesktopClassesRoot forUser(const QString& exePath);
    // The pelmor.desktop the desktop uses (the first of the data folders, not counting one
    // the association buttons wrote) when its Exec starts exePath, named by its path or found
    // in PATH; empty if it starts another program or there is none.
    static QString findInstalledEntry(const QStringList& dataDirs, const QString& exePath);

    std::unique_ptr<ClassesKey> createKey(const QString& path) override;
    void notifyAssociationsChanged() override;

    // The entry the buttons write (writtenDesktopId).
    QString desktopEntryPath() const;
    QString mimeAppsPath() const;
    // The user's picture of one of the program's icons: scalable (SVG) or 48 pixels (PNG).
    QString iconPath(const QString& iconName, bool scalable) const;

    bool pointExtension(const QString& extension, const QString& typeName);
    bool setOpenCommand(const QString& command);
    bool setTypeIcon(const QString& typeName, const QString& icon);

private:
    bool removeIfWrittenEntry(const QString& path);
    bool updateDesktopEntry(const QStringList& newMimeTypes, const QString& exec);
    bool installIcon(const QString& iconName, const QString& icon);
    bool removeMimeNamedIcon(const QString& mimeType);

    QString dataHome;
    QString configHome;
    QString exePath;
    QString installedEntry;
    QHash<QString, QStringList> typeMimeTypes;
};
