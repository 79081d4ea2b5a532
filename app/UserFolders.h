#pragma once

#include <QString>

// An existing folder this process may create files in.
bool isWritableFolder(const QString& folder);

// Whether files Pelmor writes for the user (Pelmor.ini, captures) belong beside the program:
// it is no program installed under a prefix (whose folder every user shares, writable or
// not, as for root) and its folder is writable.
bool keepsFilesBesideProgram(const QString& exeDir);

// Where captures go while CapStr is empty: ExeDir when files belong there, else the user's
// pictures folder (XDG), as for an installed program. Ends with a separator.
QString defaultCaptureFolder(const QString& exeDir);

// The user's pictures folder (XDG), an installed program's capture folder by default, is made
// when captures go there and it is missing. Any other folder is left as it is.
void makeMissingPicturesFolder(const QString& captureFolder);
