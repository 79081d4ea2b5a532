#pragma once

#include <QString>

// Where an installed Pelmor finds what it ships beside the program: the data folder
// (share/pelmor of its prefix) and the player (libexec/pelmor of its prefix) lie at fixed
// paths from the program's folder (bin/ of the prefix), set when the build is configured. A
// program run from its build folder has neither there.

// The installed data folder, ending with a separator; empty when exeDir is not an installed
// program's folder.
QString installedDataDir(const QString& exeDir);

// Whether exeDir is the folder of a program installed under a prefix: its data folder or its
// installed player lies where an install puts them. Writable or not, such a folder is every
// user's.
bool isInstalledProgram(const QString& exeDir);

// The help file beside the program when it is there, else in the installed data folder;
// beside the program when it is in neither, so that it is reported missing.
QString helpFilePath(const QString& exeDir);

// The program the desktop is to start for a file: the pelmor command in exeDir, which every
// start goes through; this very program only when there is no such command.
QString commandPath(const QString& exeDir);
