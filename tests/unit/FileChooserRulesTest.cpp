/*
 * Checks the rules behind the file chooser with tables of inputs and expected results: how a typed
 * path splits, which entries are listed and in what order, what a row or a key stands for, and
 * where going up leads. These tables are made up in memory. The last test builds a real folder
 * instead, with one entry of each kind, and reads it through readFolderEntries. That gives the
 * same FolderEntry values, a name with a type, that the listing test writes by hand for
 * chooserListing.
 */
#include "dialogs/FileChooserRules.h"
#include "playback/FileNameCodec.h"
#include "playback/FolderEntries.h"

#include <QTemporaryDir>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using Type = FolderEntry::Type;

// The split falls after the last separator, so folder and prefix joined give back what was typed:
// "/m/live" is "/m/" and "live", while "music" has no folder at all.
TEST(ChooserTarget, ListsTheFolderOrTheParentsEntriesWithThePrefix) {
    struct Case {
        QString browseDir;
        QString folder;
        QString prefix;
        // A name is joined to the folder part alone and the prefix is dropped: "/m/live" gives
        // "/m/clip.rm", not "/m/live/clip.rm".
        QString pathOfClip; // chooserPath(browseDir, "clip.rm")
    };
    const std::vector<Case> cases = {
        {"/m/live/", "/m/live/", "", "/m/live/clip.rm"},
        // Typed without its separator: the entries of /m/ beginning with "live", which
        // are opened where they really are.
        {"/m/live", "/m/", "live", "/m/clip.rm"},
        {"/", "/", "", "/clip.rm"},
        {"", "", "", "clip.rm"},
        {"music", "", "music", "clip.rm"},
        {"rel/sub/", "rel/sub/", "", "rel/sub/clip.rm"},
    };
    for (const Case& c : cases) {
        const ChooserTarget target = chooserTarget(c.browseDir);
        EXPECT_EQ(target.folder, c.folder) << c.browseDir.toStdString();
        EXPECT_EQ(target.prefix, c.prefix) << c.browseDir.toStdString();
        EXPECT_EQ(chooserPath(c.browseDir, "clip.rm"), c.pathOfClip) << c.browseDir.toStdString();
    }
}

// The type is looked at before the extension: "live.rm" as a folder goes to dirNames, and
// "pipe.rm" is left out although ".rm" is listed. Folders need no listed extension, but names
// beginning with a dot are dropped for both kinds.
TEST(ChooserListing, KeepsVisibleFoldersAndListedFilesEachSortedByName) {
    const QStringList extNames = {".rm", ".mp3"};
    struct Case {
        const char* what;
        QList<FolderEntry> entries;
        // Compared with regard to case, unlike the sorting and the extensions: "live" keeps
        // "livestock.rm" but drops "Live2". It must stand at the start, so "olive.rm" goes too.
        QString prefix;
        QStringList dirNames;
        QStringList fileNames;
    };
    const std::vector<Case> cases = {
        {"hidden, dot entries, off-list and special files",
         {{".", Type::Folder},
          {"..", Type::Folder},
          {".hidden", Type::Folder},
          {".secret.rm", Type::File},
          {"notes.txt", Type::File},
          {"pipe.rm", Type::Other},
          {"b.rm", Type::File},
          {"sub", Type::Folder}},
         "",
         {"sub"},
         {"b.rm"}},
        {"a folder named like a clip is a folder; capitals match",
         {{"Clip.RM", Type::File}, {"live.rm", Type::Folder}, {"song.Mp3", Type::File}},
         "",
         {"live.rm"},
         {"Clip.RM", "song.Mp3"}},
        {"sorted without regard to case",
         {{"c.rm", Type::File},
          {"Beta", Type::Folder},
          {"A.mp3", Type::File},
          {"alpha", Type::Folder},
          {"b.rm", Type::File}},
         "",
         {"alpha", "Beta"},
         {"A.mp3", "b.rm", "c.rm"}},
        {"a prefix keeps only the names beginning with it",
         {{"live", Type::Folder},
          {"livestock.rm", Type::File},
          {"olive.rm", Type::File},
          {"Live2", Type::Folder}},
         "live",
         {"live"},
         {"livestock.rm"}},
        {"an empty folder", {{".", Type::Folder}, {"..", Type::Folder}}, "", {}, {}},
    };
    // QStringList compares element by element, so these checks cover the order as well as the
    // names.
    for (const Case& c : cases) {
        const ChooserListing listing = chooserListing(c.entries, c.prefix, extNames);
        EXPECT_EQ(listing.dirNames, c.dirNames) << c.what;
        EXPECT_EQ(listing.fileNames, c.fileNames) << c.what;
    }
}

// Positions count from the parent row at 0, then dirCount folders, then the files. With 2 folders
// and 1 file, rows 1 and 2 are folders, row 3 is the file, and both -1 and 4 are None.
// chooserEntries must build its rows in this same order, or a row would be taken for the wrong
// kind.
TEST(ChooserEntries, ParentFirstThenFoldersThenFilesAndKindByPosition) {
    const ChooserListing listing{{"d1", "d2"}, {"f1.rm"}};
    EXPECT_EQ(chooserEntries(listing), (QStringList{"../", "d1", "d2", "f1.rm"}));
    // The parent row is there even when nothing is listed, which is why position 0 with no folders
    // and no files is still Parent.
    EXPECT_EQ(chooserEntries({}), QStringList{"../"});

    struct Case {
        int position;
        int dirCount;
        int fileCount;
        ChooserRow row;
    };
    const std::vector<Case> cases = {
        {-1, 2, 1, ChooserRow::None},  {0, 2, 1, ChooserRow::Parent}, {1, 2, 1, ChooserRow::Folder},
        {2, 2, 1, ChooserRow::Folder}, {3, 2, 1, ChooserRow::File},   {4, 2, 1, ChooserRow::None},
        {0, 0, 0, ChooserRow::Parent}, {1, 0, 0, ChooserRow::None},   {1, 0, 2, ChooserRow::File},
    };
    for (const Case& c : cases)
        EXPECT_EQ(chooserRowAt(c.position, c.dirCount, c.fileCount), c.row)
            << c.position << " of " << c.dirCount << "+" << c.fileCount;
}

// The row kind decides first, so a folder called "live.rm" keeps the folder picture. For files the
// last extension counts, in any case and as a whole: "a.b.MP3" is Mp3, but "a.rmx" is not
// RealMedia.
TEST(ChooserPicture, ParentAndFoldersHaveTheirOwnFilesGoByExtension) {
    struct Case {
        ChooserRow row;
        QString name;
        ChooserPicture picture;
    };
    const std::vector<Case> cases = {
        {ChooserRow::Parent, "../", ChooserPicture::Parent},
        {ChooserRow::Folder, "live.rm", ChooserPicture::Folder},
        {ChooserRow::File, "Clip.RM", ChooserPicture::RealMedia},
        {ChooserRow::File, "a.ram", ChooserPicture::RealMedia},
        {ChooserRow::File, "a.ra", ChooserPicture::RealMedia},
        {ChooserRow::File, "a.b.MP3", ChooserPicture::Mp3},
        {ChooserRow::File, "list.m3u", ChooserPicture::Mp3},
        {ChooserRow::File, "list.pls", ChooserPicture::Mp3},
        {ChooserRow::File, "list.xpl", ChooserPicture::Mp3},
        {ChooserRow::File, "sound.wav", ChooserPicture::OtherFile},
        {ChooserRow::File, "README", ChooserPicture::OtherFile},
        {ChooserRow::File, "a.rmx", ChooserPicture::OtherFile},
    };
    for (const Case& c : cases)
        EXPECT_EQ(chooserPictureFor(c.row, c.name), c.picture) << c.name.toStdString();
}

// Separators at the end are passed over before the last part is cut off: "/music/live//" is taken
// as "/music/live" and leaves "/music/". The root is its own parent, and a relative path of one
// part, such as "sub/", ends in the empty string.
TEST(ParentBrowseDir, EndsWithOneSeparatorAndStopsAtTheRoot) {
    // A folder named with the Shift-JIS bytes of "表" (0x95 0x5C): the second byte is a
    // backslash in ASCII, which is no separator here.
    const QString sjisFolder = decodeFileName(QByteArray("\x95\x5c"));
    struct Case {
        QString browseDir;
        QString parent;
    };
    const std::vector<Case> cases = {
        {"/music/live/", "/music/"},
        {"/music/", "/"},
        {"/", "/"},
        {"//", "/"},
        {"/music/live//", "/music/"},
        {"/music/live", "/music/"},
        {"/m/" + sjisFolder + "/", "/m/"},
        {"/m/" + sjisFolder + "/x/", "/m/" + sjisFolder + "/"},
        {"rel/sub/", "rel/"},
        {"sub/", ""},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(parentBrowseDir(c.browseDir), c.parent) << c.browseDir.toStdString();
}

// Qt has separate codes for the main Return key and the keypad's Enter, so both need a row. The
// keys without an action of the chooser's, even a letter, must give ListOwn.
TEST(ChooserKeyAction, EnterAndRightOpenLeftGoesUpEscapeCloses) {
    struct Case {
        int key;
        ChooserKey action;
    };
    const std::vector<Case> cases = {
        {Qt::Key_Return, ChooserKey::OpenSelected}, {Qt::Key_Enter, ChooserKey::OpenSelected},
        {Qt::Key_Right, ChooserKey::OpenSelected},  {Qt::Key_Left, ChooserKey::GoUp},
        {Qt::Key_Escape, ChooserKey::Close},        {Qt::Key_Up, ChooserKey::ListOwn},
        {Qt::Key_Down, ChooserKey::ListOwn},        {Qt::Key_PageUp, ChooserKey::ListOwn},
        {Qt::Key_PageDown, ChooserKey::ListOwn},    {Qt::Key_Home, ChooserKey::ListOwn},
        {Qt::Key_End, ChooserKey::ListOwn},         {Qt::Key_A, ChooserKey::ListOwn},
    };
    for (const Case& c : cases)
        EXPECT_EQ(chooserKeyAction(c.key), c.action) << c.key;
}

// Links are reported by what they lead to: "to-sub" is a folder and "to-a.rm" a file. A link that
// leads nowhere is Other, like the pipe, so chooserListing leaves both out whatever their
// extension.
TEST(ReadFolderEntries, ReportsFoldersFilesAndLinksByWhatTheyAre) {
    QTemporaryDir dir;
    // Kept as bytes, because one of the names added below is not valid UTF-8 and has to reach the
    // system calls unchanged.
    const QByteArray root = QFile::encodeName(dir.path()) + "/";
    ASSERT_EQ(mkdir(root + "sub", 0755), 0);
    // One check covers both calls: if open fails it returns -1, and close(-1) fails as well.
    ASSERT_EQ(close(open(root + "a.rm", O_CREAT | O_WRONLY, 0644)), 0);
    // The byte 0xFF occurs nowhere in UTF-8, so this name can only come back through
    // decodeFileName.
    ASSERT_EQ(close(open(root + "\xff.rm", O_CREAT | O_WRONLY, 0644)), 0);
    ASSERT_EQ(mkfifo(root + "pipe.rm", 0644), 0);
    // A relative target is resolved from the link's own folder, so the working folder of the test
    // run does not matter.
    ASSERT_EQ(symlink("sub", root + "to-sub"), 0);
    ASSERT_EQ(symlink("a.rm", root + "to-a.rm"), 0);
    ASSERT_EQ(symlink("missing", root + "dangling.rm"), 0);

    // Keyed by name, so the comparison does not depend on the order in which the entries are read.
    QMap<QString, Type> types;
    for (const FolderEntry& entry : readFolderEntries(dir.path() + "/"))
        types.insert(entry.name, entry.type);
    const QMap<QString, Type> expected = {
        {".", Type::Folder},
        {"..", Type::Folder},
        {"sub", Type::Folder},
        {"a.rm", Type::File},
        {decodeFileName("\xff.rm"), Type::File},
        {"pipe.rm", Type::Other},
        {"to-sub", Type::Folder},
        {"to-a.rm", Type::File},
        {"dangling.rm", Type::Other},
    };
    EXPECT_EQ(types, expected);
    // A folder that is not there gives no entries at all, not even the "." and ".." that the real
    // one reports.
    EXPECT_TRUE(readFolderEntries(dir.path() + "/missing/").isEmpty());
    // QDir cannot see that name, so QTemporaryDir could not remove it.
    ::unlink(root + "\xff.rm");
}

} // namespace
