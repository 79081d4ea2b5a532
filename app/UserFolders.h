#pragma once

#include <QString>

// An existing folder this process may create files in.
bool isWritableFolder(const QString& folder);

// Where captures go while CapStr is empty: ExeDir, or the user's pictures folder (XDG) when
// ExeDir is not writable, as an installed program's is. Ends with a separator.
QString defaultCaptureFolder(const QString& exeDir);
