#pragma once

#include <QString>

struct Settings;
class QFileDialog;
class QWidget;

// Where the open dialog starts: FoldName when FoldOn is on (even empty: the dialog's own
// default), else the current clip's folder, else FoldName, else the program's folder.
QString openDialogFolder(const Settings& settings, const QString& curDir, const QString& exeDir);

// Whether a source counts as a stream: a URL of a streaming scheme (streamingSchemes), or a
// file inside the temporary folder tempDir or inside a "Temporary Internet Files" folder.
// Folders are compared as paths, whole components from the start, with the file system's
// letter case.
bool isStreamSource(const QString& source, const QString& tempDir);

// The text the player control's Source receives for a source.
QString playerSourceFor(const QString& source);

// The standard single-file open dialog with its two filters, starting in folder.
QFileDialog* makeOpenDialog(QWidget* owner, const QString& folder);
