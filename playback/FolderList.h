#pragma once

#include <QString>
#include <QStringList>

// The folder list: the files of the current clip's folder whose extensions the user chose.
// These are the pure parts; FolderPlayback applies them to FileList, ListIndex and ListBox1.

// Splits ExtList at each ";". Entries stay exactly as written (not trimmed, not
// lower-cased, possibly empty); a trailing ";" adds nothing, ";;" adds an empty entry.
QStringList ParseExtList(const QString& extList);

// The extension of path: from its last dot to the end, dot included, when that dot comes
// after the last '/'; otherwise empty. Only A to Z are lower-cased.
QString listedExtension(const QString& path);

// True when the extension of path equals one of extNames exactly.
bool IsListedExt(const QString& path, const QStringList& extNames);

// The names of curDir's plain files that qualify (IsListedExt, or equal to curFile
// exactly), sorted without regard to case in the user's locale. Dot-files (hidden),
// folders and anything that is not a regular file are never listed. Names that are not
// valid UTF-8 come back through decodeFileName, so they can be opened again. An
// unreadable or missing folder gives an empty list.
QStringList ScanFolder(const QString& curDir, const QString& curFile, const QStringList& extNames);

// Sorts names as the folder list and the file chooser show them: in the user's locale
// without regard to case; names that compare equal keep their order.
void sortByName(QStringList& names);

// The entry shown first when entry index is the current one: two entries above it.
int topEntryFor(int index);

// Where FillFolderList leaves the list: ListIndex becomes the position of curFile when it
// is listed (exact match), else keeps its old value; the list scrolls to topEntryFor of
// that position, or to the top when curFile is not listed.
struct FolderListPlacement {
    int listIndex = 0;
    int top = 0;
};
FolderListPlacement placeFolderList(const QStringList& fileList, const QString& curFile,
                                    int oldListIndex);

// The small picture drawn before an entry.
enum class ListPicture { RealMedia, Mp3, Unknown };
ListPicture listPictureFor(const QString& name);
