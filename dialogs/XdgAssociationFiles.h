#pragma once

#include <QString>
#include <QStringList>
#include <optional>

// Text rules of the XDG files the desktop associations are kept in: desktop entries,
// mimeapps.list and shared-mime-info packages.

// The desktop entry the associations name, in $XDG_DATA_HOME/applications.
inline constexpr const char* pelmorDesktopId = "pelmor.desktop";
// The MIME type defined for ".xpl" playlists, which shared-mime-info does not know.
inline constexpr const char* xplMimeType = "audio/x-xpl";

// The MIME types that files with this extension (".rm") have; empty for an unknown one.
QStringList mimeTypesOfExtension(const QString& extension);

// The icon-theme name of a MIME type's icon: "audio/mpeg" -> "audio-mpeg".
QString mimeIconName(const QString& mimeType);

// The Exec value (escaped for the file) for a registry-style open command: arguments in
// double quotes or separated by blanks, "%1" standing for the file. Nullopt when the command
// is malformed, empty, or holds characters an Exec line cannot carry.
std::optional<QString> desktopExecFromCommand(const QString& command);

// What is kept of an existing desktop entry: its raw Exec value and its MIME types.
struct DesktopEntryState {
    QString exec;
    QStringList mimeTypes;
};
DesktopEntryState parseDesktopEntry(const QString& text);
QString desktopEntryText(const DesktopEntryState& state);
// Whether the text is an entry desktopEntryText wrote, which the association buttons own.
bool isWrittenDesktopEntry(const QString& text);

// The program an Exec value (as it stands in the file) starts: its first argument with the
// file's and the quoting's escapes undone; empty when there is none.
QString desktopExecProgram(const QString& exec);

// mimeapps.list text with desktopId made the first default of each MIME type in
// [Default Applications]. Every other line stays as it was; other defaults of a type are
// kept after ours as fallbacks.
QString mimeAppsWithDefault(const QString& text, const QStringList& mimeTypes,
                            const QString& desktopId);

// The shared-mime-info package that defines xplMimeType.
QString xplMimePackageText();
