#pragma once

#include <QString>
#include <QStringList>
#include <optional>

// Text rules of the XDG files the desktop associations are kept in: desktop entries,
// mimeapps.list and shared-mime-info packages.

// The desktop entry an installed Pelmor brings, which the associations make the default.
inline constexpr const char* pelmorDesktopId = "pelmor.desktop";
// The entry the association buttons write, in $XDG_DATA_HOME/applications, for a Pelmor that
// is not installed (run from its build folder). Its own name, so that it never hides an
// installed pelmor.desktop, now or once Pelmor is installed.
inline constexpr const char* writtenDesktopId = "pelmor-uninstalled.desktop";
// The MIME type defined for ".xpl" playlists, which shared-mime-info does not know.
inline constexpr const char* xplMimeType = "audio/x-xpl";
// The class of Pelmor's windows (WM_CLASS), which launchers match with StartupWMClass.
inline constexpr const char* pelmorWindowClass = "Pelmor";

// The MIME types that files with this extension (".rm") have; empty for an unknown one.
QStringList mimeTypesOfExtension(const QString& extension);

// The icon-theme name of a MIME type's icon: "audio/mpeg" -> "audio-mpeg". Pelmor never
// installs icons under these names: they would change every such file's icon on the desktop.
QString mimeIconName(const QString& mimeType);

// The program's own icon name for documents of a MIME type: "pelmor-realmedia" for the
// RealMedia types, "pelmor-mp3" for MP3 files and playlists.
QString documentIconName(const QString& mimeType);

// One argument of an Exec line as the Desktop Entry Specification wants it: quoted only when
// it holds a reserved character (with the escapes quoting needs), "%" doubled, and escaped
// once more as a string value of the file.
QString desktopExecArgument(const QString& argument);

// The Exec value (escaped for the file) for a registry-style open command: arguments in
// double quotes or separated by blanks, "%1" standing for the file, which becomes "%U" (Pelmor
// opens the first file or URL it is given). Nullopt when the command is malformed, empty, or
// holds characters an Exec line cannot carry.
std::optional<QString> desktopExecFromCommand(const QString& command);

// What is kept of an existing desktop entry: its raw Exec value and its MIME types.
struct DesktopEntryState {
    QString exec;
    QStringList mimeTypes;
};
DesktopEntryState parseDesktopEntry(const QString& text);
// The entry the association buttons write: hidden from the menu, with startup notification.
QString desktopEntryText(const DesktopEntryState& state);
// Whether the text is an entry the association buttons wrote (this version or an earlier
// one, which had no startup lines), and so theirs to replace or remove.
bool isWrittenDesktopEntry(const QString& text);

// The program an Exec value (as it stands in the file) starts: its first argument with the
// file's and the quoting's escapes undone; empty when there is none. A bare name is looked
// up in PATH by whoever starts it.
QString desktopExecProgram(const QString& exec);

// mimeapps.list text with desktopId made the first default of each MIME type in
// [Default Applications]. Every other line stays as it was; other defaults of a type are
// kept after ours as fallbacks.
QString mimeAppsWithDefault(const QString& text, const QStringList& mimeTypes,
                            const QString& desktopId);

// The shared-mime-info package that defines xplMimeType.
QString xplMimePackageText();
