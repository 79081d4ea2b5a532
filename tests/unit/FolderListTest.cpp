/*
 * Checks how a folder on disk becomes the list of clips: the extension list is split, names are
 * filtered by it, and the current clip is given its place and each entry its picture. File names
 * are bytes on disk but QString in the list, so the codec tests make sure that decoding and
 * encoding a name gives the same bytes again. ScanFolderTest relies on this when it opens listed
 * names. Its fixture fills a temporary folder for each test, and tests that change the default
 * locale or the working folder have it put back afterwards.
 */
#include "playback/FolderList.h"
#include "playback/FileNameCodec.h"

#include <QDir>
#include <QLocale>
#include <QTemporaryDir>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {

// Each semicolon ends an entry, and what follows the last one counts only when it is not empty:
// ".rm;.ram;" has two entries and ";;" has two empty ones. An empty entry must survive, because it
// stands for files without an extension. Nothing is trimmed or lowered.
TEST(ParseExtList, SplitsAtSemicolonsKeepingEntriesAsWritten) {
    struct Case {
        QString extList;
        QStringList extNames;
    };
    const std::vector<Case> cases = {
        {".rm;.ram;.ra", {".rm", ".ram", ".ra"}},
        {".rm;.ram;", {".rm", ".ram"}},
        {".rm;;.ra", {".rm", "", ".ra"}},
        {";", {""}},
        {";;", {"", ""}},
        {"", {}},
        {" .RM ;.Mp3", {" .RM ", ".Mp3"}},
        {".mp3", {".mp3"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ParseExtList(c.extList), c.extNames) << c.extList.toStdString();
}

// Only the path's side is lowered; the entries are compared as written. So "SONG.RM" matches
// ".rm", but "clip.rm" does not match an entry ".RM". The extension begins at the last dot of the
// file name itself: "/music/dir.rm/clip" has none, and "clip .rm" has ".rm" without the space.
TEST(IsListedExt, ComparesTheAsciiLoweredLastExtension) {
    const QStringList standard = {".rm", ".ram", ".ra"};
    struct Case {
        QString path;
        QStringList extNames;
        bool listed;
    };
    const std::vector<Case> cases = {
        {"clip.rm", standard, true},
        {"SONG.RM", standard, true},
        {"Song.Ram", standard, true},
        {"a.b.rm", standard, true},
        {"a.rm.mp3", standard, false},
        {"clip.rmx", standard, false},
        {"clip", standard, false},
        {"clip.", standard, false},
        {"/music/dir.rm/clip", standard, false},
        {"/music/dir.x/clip.ra", standard, true},
        {"a:b.rm", standard, true}, // ':' is an ordinary character of a Linux name
        {"clip.rm", {".RM"}, false},
        {"clip .rm", {" .rm"}, false},
        {"clip .rm", standard, true},
        {"README", {".rm", ""}, true},
        {"README", standard, false},
        {"clip.rm", {}, false},
        // Only A to Z are lowered: a full-width capital stays as it is.
        {"clip.\uFF32M", {".\uFF52m"}, false},
        {"曲.RA", standard, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsListedExt(c.path, c.extNames), c.listed)
            << c.path.toStdString() << " in " << c.extNames.join(';').toStdString();
}

// The whole extension has to match, in any case: "a.RAM" is RealMedia, while "a.rmvb" is Unknown
// although it begins with ".rm".
TEST(ListPicture, FollowsTheExtensionOfTheEntry) {
    struct Case {
        QString name;
        ListPicture picture;
    };
    const std::vector<Case> cases = {
        {"a.rm", ListPicture::RealMedia}, {"a.RAM", ListPicture::RealMedia},
        {"a.ra", ListPicture::RealMedia}, {"a.mp3", ListPicture::Mp3},
        {"a.M3U", ListPicture::Mp3},      {"a.pls", ListPicture::Mp3},
        {"a.xpl", ListPicture::Mp3},      {"a.rmvb", ListPicture::Unknown},
        {"a.wav", ListPicture::Unknown},  {"README", ListPicture::Unknown},
    };
    for (const Case& c : cases)
        EXPECT_EQ(listPictureFor(c.name), c.picture) << c.name.toStdString();
}

// When the current file is in the list its position wins and the old index is ignored: "h.rm" is
// at 7, so the top entry is 7 - 2 = 5. When it is not, the old index comes back unchanged with top
// 0. The match regards case, so "H.rm" keeps 3, and "zz.rm" keeps 12 although the list has 8
// entries, so the index can lie past the end.
TEST(FolderListPlacement, CurrentEntryFoundExactlyWithTwoEntriesAbove) {
    const QStringList list = {"a.rm", "b.rm", "c.rm", "d.rm", "e.rm", "f.rm", "g.rm", "h.rm"};
    struct Case {
        QString curFile;
        int oldListIndex;
        FolderListPlacement placement;
    };
    const std::vector<Case> cases = {
        {"a.rm", 5, {0, 0}}, {"b.rm", 5, {1, 0}}, {"c.rm", 0, {2, 0}},
        {"h.rm", 0, {7, 5}}, {"H.rm", 3, {3, 0}}, {"zz.rm", 12, {12, 0}},
    };
    for (const Case& c : cases) {
        const FolderListPlacement got = placeFolderList(list, c.curFile, c.oldListIndex);
        EXPECT_EQ(got.listIndex, c.placement.listIndex) << c.curFile.toStdString();
        EXPECT_EQ(got.top, c.placement.top) << c.curFile.toStdString();
    }
    // Two less than the index but not below 0, so the first three entries all leave the list at
    // its top.
    EXPECT_EQ(topEntryFor(0), 0);
    EXPECT_EQ(topEntryFor(1), 0);
    EXPECT_EQ(topEntryFor(2), 0);
    EXPECT_EQ(topEntryFor(7), 5);
}

// Linux names can be any bytes, and a name that changed on its way through QString could no longer
// be opened.
TEST(FileNameCodec, RoundTripsAnyBytes) {
    // The literal before "bom.rm" is split because a hex escape takes in every hex digit that
    // follows, and "b" is one.
    const std::vector<QByteArray> names = {
        "plain.rm",
        "曲 #1 100%.rm",
        "\xff\xfe.rm",
        "Shift\x82\xa0JIS.rm",        // "あ" in Shift-JIS
        "\xed\xa0\x80surrogate.rm",   // an encoded surrogate is not UTF-8
        "\xc0\xafoverlong.rm",        // overlong "/"
        "truncated\xe3\x81",          // a sequence cut short at the end
        "\xef\xbf\xbdreplacement.rm", // a real U+FFFD stays what it is
        "\xf0\x9f\x8e\xb5 music.mp3", // outside the BMP
        "\xef\xbb\xbf"
        "bom.rm",               // a byte order mark is part of the name
        "\xef\xbb\xbf\xff.rm",  // ... also before a byte that is not UTF-8
        "a\xff\xef\xbb\xbf.rm", // ... and after one
    };
    for (const QByteArray& name : names) {
        const QString decoded = decodeFileName(name);
        EXPECT_EQ(encodeFileName(decoded), name) << name.toHex().toStdString();
        // A replacement character is allowed only where the name itself held U+FFFD; anywhere else
        // it would mean that bytes were lost in decoding.
        EXPECT_FALSE(decoded.contains(QChar::ReplacementCharacter) &&
                     !name.contains("\xef\xbf\xbd"))
            << name.toHex().toStdString();
    }
    EXPECT_EQ(decodeFileName("曲.rm"), QString("曲.rm"));
    EXPECT_EQ(encodeFileName("曲.rm"), QByteArray("曲.rm"));
    // This character is two units in a QString. They must be encoded together as one sequence of 4
    // bytes, not as two of 3 bytes each.
    EXPECT_EQ(encodeFileName(decodeFileName("\xf0\x9f\x8e\xb5")).size(), 4);
}

// Names from Japanese Windows are Shift-JIS bytes: shown as CP932 when they are no UTF-8.
TEST(FileNameCodec, NamesThatAreNoUtf8AreShownAsCp932) {
    struct Case {
        QByteArray bytes;
        QString shown;
    };
    // The row with F0 90 82 80 is valid UTF-8 for U+10080, held in a QString as D800 DC80, and
    // must be shown unchanged. In the last row 0x83 opens a two-byte character but a dot follows,
    // so that one byte is replaced and ".rm" stays.
    const std::vector<Case> cases = {
        {"plain.rm", "plain.rm"},
        {"曲 #1.rm", "曲 #1.rm"},
        {"\x83\x65\x83\x58\x83\x67.rm", "テスト.rm"},
        {"\x95\x5c\x8e\xa6.rm", "表示.rm"}, // a second byte that is the backslash's
        {"\xb1\xb2\xb3.rm", "ｱｲｳ.rm"},      // half-width katakana
        {"\x87\x40.rm", "①.rm"},            // NEC's row of Windows' table
        {"\xf0\x90\x82\x80.rm", QString::fromUtf8("\xf0\x90\x82\x80.rm")}, // a pair ending in DC80
        {"\x83\x65\x83.rm", "テ\uFFFD.rm"}, // no CP932 either: replaced, never dropped
    };
    for (const Case& c : cases)
        EXPECT_EQ(displayFileName(decodeFileName(c.bytes)), c.shown)
            << c.bytes.toHex().toStdString();
}

// A folder with one file per name; contents are the name, so a test can open them back.
// Files are removed by name: QDir cannot see names that are not UTF-8.
class ScanFolderTest : public ::testing::Test {
protected:
    QTemporaryDir temp;
    // Ends with a separator because names are added to it directly.
    QString curDir() const { return temp.path() + "/"; }

    // Takes bytes so that a test can make names that are not UTF-8. A failed ASSERT leaves only
    // this helper, and the test that called it goes on.
    void makeFile(const QByteArray& name) {
        const QByteArray path = encodeFileName(curDir()) + name;
        const int fd = ::open(path.constData(), O_CREAT | O_WRONLY | O_TRUNC, 0644);
        ASSERT_GE(fd, 0) << path.constData();
        ASSERT_EQ(::write(fd, name.constData(), name.size()), name.size());
        ::close(fd);
        // Only files made here are removed by TearDown; folders, links and pipes are left to
        // QTemporaryDir.
        made.append(path);
    }
    void makeFolder(const QString& name) { ASSERT_TRUE(QDir(curDir()).mkdir(name)); }
    QStringList scan(const QString& curFile, const QStringList& extNames = {".rm", ".ram", ".ra"}) {
        return ScanFolder(curDir(), curFile, extNames);
    }
    // Runs before the members are destroyed, so the files are gone by the time QTemporaryDir
    // removes the folder. It also runs after a failed ASSERT, so the default locale is reset for
    // later tests in any case.
    void TearDown() override {
        QLocale::setDefault(QLocale::c());
        for (const QByteArray& path : made)
            ::unlink(path.constData());
    }
    QList<QByteArray> made;
};

// Folders, pipes and hidden files stay out even with a listed extension. A link counts as what it
// leads to, so "link.rm" is listed and "dangling.rm" is not.
TEST_F(ScanFolderTest, ListsQualifyingPlainFilesOnly) {
    for (const char* name : {"b.rm", "A.RM", "c.ram", "song.mp3", "notes.txt", ".hidden.rm", "d.ra",
                             "clip .rm", "#1 100%.rm", "曲.rm"})
        makeFile(name);
    // 253 bytes in all, just under the 255 that Linux file systems commonly allow for a name.
    makeFile(QByteArray(250, 'x') + ".rm");
    makeFolder("x.rm");
    makeFolder(".config.rm");
    ASSERT_EQ(::symlink("b.rm", (curDir() + "link.rm").toUtf8().constData()), 0);
    ASSERT_EQ(::symlink("missing.rm", (curDir() + "dangling.rm").toUtf8().constData()), 0);
    ASSERT_EQ(::mkfifo((curDir() + "pipe.rm").toUtf8().constData(), 0644), 0);

    const QStringList list = scan("b.rm");
    // Compared as sets, since sorting has a test of its own.
    EXPECT_EQ(QSet<QString>(list.begin(), list.end()),
              QSet<QString>({"b.rm", "A.RM", "c.ram", "d.ra", "clip .rm", "#1 100%.rm", "曲.rm",
                             QString(250, 'x') + ".rm", "link.rm"}));
}

// The clip being played joins the list even when its extension is not wanted, but "movie.mp4" does
// not bring in "Movie.MP4", and a hidden file stays out even as the current clip. With no
// extensions at all the clip is the only entry.
TEST_F(ScanFolderTest, CurrentClipListedOnlyWhenItsNameMatchesExactly) {
    for (const char* name : {"a.rm", "Movie.MP4", "other.mp4", ".secret.mp4"})
        makeFile(name);
    EXPECT_EQ(scan("Movie.MP4"), QStringList({"a.rm", "Movie.MP4"}));
    EXPECT_EQ(scan("movie.mp4"), QStringList({"a.rm"}));
    EXPECT_EQ(scan(".secret.mp4"), QStringList({"a.rm"}));
    EXPECT_EQ(scan("other.mp4", {}), QStringList({"other.mp4"}));
}

// "README" has the empty extension and matches the empty entry; "b.txt" matches neither. Without
// regard to case "a.rm" comes first, where plain byte order would put the capital R before it.
TEST_F(ScanFolderTest, EmptyExtensionEntryListsFilesWithoutExtension) {
    for (const char* name : {"README", "a.rm", "b.txt"})
        makeFile(name);
    EXPECT_EQ(scan("", {".rm", ""}), QStringList({"a.rm", "README"}));
}

TEST_F(ScanFolderTest, SortsWithoutRegardToCaseInTheUsersLocale) {
    for (const char* name : {"c3.rm", "B2.rm", "a1.rm", "Z9.rm", "あ.rm", "b1.rm"})
        makeFile(name);
    // Byte order would put "B2.rm" and "Z9.rm" ahead of "a1.rm". The order has to be the same
    // under each of the three locales.
    const QStringList expected = {"a1.rm", "b1.rm", "B2.rm", "c3.rm", "Z9.rm", "あ.rm"};
    for (const QLocale& locale : {QLocale::c(), QLocale(QLocale::English, QLocale::UnitedStates),
                                  QLocale(QLocale::Japanese, QLocale::Japan)}) {
        QLocale::setDefault(locale);
        EXPECT_EQ(scan(""), expected) << locale.name().toStdString();
    }
}

// makeFile writes each file's name into it, so reading that back shows that the listed name opened
// the right file and not merely some file.
TEST_F(ScanFolderTest, NamesThatAreNotUtf8AreListedAndCanBeOpenedAgain) {
    const QByteArray shiftJis = "\x8b\xc8.rm"; // "曲" in Shift-JIS
    // In UTF-8 0xE9 would open a sequence of three bytes, but a dot follows, so this name is not
    // valid UTF-8.
    const QByteArray latin1 = "caf\xe9.rm";
    makeFile(shiftJis);
    makeFile(latin1);
    makeFile("ok.rm");

    const QStringList list = scan("");
    ASSERT_EQ(list.size(), 3);
    for (const QString& name : list) {
        const QByteArray path = encodeFileName(curDir() + name);
        const int fd = ::open(path.constData(), O_RDONLY);
        ASSERT_GE(fd, 0) << path.toHex().toStdString();
        char content[64] = {};
        const ssize_t read = ::read(fd, content, sizeof content);
        ::close(fd);
        EXPECT_EQ(QByteArray(content, read), encodeFileName(name));
    }
    // With no extensions only an exact match with the current clip can list it, so the name
    // decoded here must equal the one the scan makes from the same bytes.
    const QString current = decodeFileName(latin1);
    EXPECT_TRUE(scan(current, {}).contains(current));
}

// The second path goes through a plain file as if it were a folder, which cannot be opened either.
TEST_F(ScanFolderTest, MissingOrUnreadableFolderGivesEmptyList) {
    makeFile("a.rm");
    EXPECT_TRUE(ScanFolder(curDir() + "missing/", "a.rm", {".rm"}).isEmpty());
    EXPECT_TRUE(ScanFolder(curDir() + "a.rm/", "a.rm", {".rm"}).isEmpty());
    // Root may read a folder whatever its mode, so this part would fail there. The mode is set
    // back afterwards, or TearDown could not remove the file.
    if (::geteuid() != 0) {
        ASSERT_EQ(::chmod(encodeFileName(curDir()).constData(), 0), 0);
        EXPECT_TRUE(scan("a.rm").isEmpty());
        ::chmod(encodeFileName(curDir()).constData(), 0700);
    }
}

TEST_F(ScanFolderTest, AClipWithoutAFolderListsNothingNotTheWorkingFolder) {
    makeFile("a.rm");
    const QString before = QDir::currentPath();
    // The working folder is made one that does hold "a.rm": if an empty path were taken to mean
    // it, the list would not be empty.
    ASSERT_TRUE(QDir::setCurrent(curDir()));
    const QStringList list = ScanFolder("", "a.rm", {".rm"});
    // Put back before the check, and before the temporary folder is removed.
    QDir::setCurrent(before);
    EXPECT_TRUE(list.isEmpty());
}

} // namespace
