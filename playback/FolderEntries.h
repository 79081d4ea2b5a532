#pragma once

#include <QList>
#include <QString>

// An entry of a folder; links count as what they point to, a dangling one as Other.
struct FolderEntry {
    enum class Type { Folder, File, Other };
    QString name;
    Type type = Type::Other;
};

// Every entry of folder (the working folder when empty), in the order the file system
// gives them, "." and ".." included. Names that are not valid UTF-8 come back through
// decodeFileName, so they can be opened again. A missing or unreadable folder gives none.
QList<FolderEntry> readFolderEntries(const QString& folder);
