#pragma once

#include <QString>

// An existing folder this process may create files in.
bool isWritableFolder(const QString& folder);

// Whether files Pelmor writes for the user (Pelmor.ini, captures) belong beside the program:
// its folder is writable and no installed program's, which every user shares.
bool keepsFilesBesideProgram(const QString& exeDir);

// Where captures go while CapStr is empty: ExeDir when files belong there, else the user's
// pictures folder (XDG), as for an installed program. Ends with a separator.
QString defaultCaptureFolder(const QString& exeDir);
