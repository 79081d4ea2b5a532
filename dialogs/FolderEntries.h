#pragma once

#include "dialogs/FileChooserRules.h"

// Every entry of folder (the working folder when empty), in the order the file system
// gives them, "." and ".." included. Names that are not valid UTF-8 come back through
// decodeFileName, so they can be opened again. A missing or unreadable folder gives none.
QList<FolderEntry> readFolderEntries(const QString& folder);
