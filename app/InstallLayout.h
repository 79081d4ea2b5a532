#pragma once

#include <QString>

// Where an installed Pelmor finds what it ships beside the program: the data folder
// (share/pelmor of its prefix) lies at a fixed path from the program's folder, set when the
// build is configured. A program run from its build folder has no such folder.

// The installed data folder, ending with a separator; empty when exeDir is not an installed
// program's folder.
QString installedDataDir(const QString& exeDir);

// The help file beside the program when it is there, else in the installed data folder;
// beside the program when it is in neither, so that it is reported missing.
QString helpFilePath(const QString& exeDir);
