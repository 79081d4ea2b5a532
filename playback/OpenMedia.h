#pragma once

#include <QString>

struct MediaSource;
struct Settings;
class QFileDialog;
class QWidget;

// Where the open dialog starts: FoldName when FoldOn is on (even empty: the dialog's own
// default), else the current clip's folder, else FoldName, else the program's folder.
QString openDialogFolder(const Settings& settings, const QString& curDir, const QString& exeDir);

// Whether a source counts as a stream: a URL of a streaming scheme (streamingSchemes), or a
// file inside the temporary folder tempDir or inside a "Temporary Internet Files" folder:
// a path, a file URL's path, or the text of another URL taken as a name. Folders are
// compared as paths, whole components from the start, with the file system's letter case;
// a relative name means the current folder.
bool isStreamSource(const MediaSource& source, const QString& tempDir);

// The standard single-file open dialog with its two filters, starting in folder.
QFileDialog* makeOpenDialog(QWidget* owner, const QString& folder);
