#pragma once

#include "playback/FolderEntries.h"

#include <QList>
#include <QString>
#include <QStringList>

// The file chooser's decisions: what a folder text lists, how its entries are ordered and
// drawn, where going up leads, and what a key does. TForm4 applies them to its list.

// What listing a folder text reads: a text ending with a separator lists that folder; one
// typed without it (by hand in the settings) lists the entries of its parent whose names
// begin with its last part; an empty text lists the working folder.
struct ChooserTarget {
    QString folder; // up to and including the last separator; empty for the working folder
    QString prefix; // the beginning every listed name must have
};
ChooserTarget chooserTarget(const QString& browseDir);

// The full path of a listed entry: its name in the folder that was read. For a folder text
// without its trailing separator this is the parent, where the entry really is.
QString chooserPath(const QString& browseDir, const QString& name);

// The sub-folders and the listed files of a folder, each sorted by name without regard to
// case (the order the original file system gave them in). Hidden entries (dot-files, which
// include "." and ".."), names without the prefix, files whose extension is not one of
// extNames and anything that is neither a folder nor a regular file are left out.
struct ChooserListing {
    QStringList dirNames;
    QStringList fileNames;
};
ChooserListing chooserListing(const QList<FolderEntry>& entries, const QString& prefix,
                              const QStringList& extNames);

// The list on screen: the parent entry "../", the sub-folders, then the files.
QStringList chooserEntries(const ChooserListing& listing);

// What the entry at a position of the list is; None for no entry.
enum class ChooserRow { None, Parent, Folder, File };
ChooserRow chooserRowAt(int position, int dirCount, int fileCount);

// The picture drawn before an entry. The first three are the chooser's own images, in the
// order of its image list; the last two are the file-type icons of the main window.
enum class ChooserPicture { Folder = 0, Parent = 1, OtherFile = 2, RealMedia, Mp3 };
ChooserPicture chooserPictureFor(ChooserRow row, const QString& name);

// The folder above: the text up to and including the separator before its last folder
// name, so it ends with one separator again. The root stays the root; a relative text
// without a parent in it goes to the working folder (empty).
QString parentBrowseDir(const QString& browseDir);

// What a key pressed in the list does; ListOwn leaves it to the list's own movement.
enum class ChooserKey { OpenSelected, GoUp, Close, ListOwn };
ChooserKey chooserKeyAction(int key);
