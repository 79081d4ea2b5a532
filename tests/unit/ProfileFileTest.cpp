#include "app/ProfileFile.h"

#include "app/AtomicFile.h"

#include "TestSupport.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <gtest/gtest.h>
#include <unistd.h>
#include <vector>

using testing_support::readFile;
using testing_support::writeFile;

namespace {

class ProfileFileTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString path = dir.filePath("test.ini");

    QStringList folderEntries() const {
        QStringList names =
            QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
        names.sort();
        return names;
    }
};

TEST_F(ProfileFileTest, MissingOrUnreadableFileGivesDefaults) {
    EXPECT_EQ(ProfileFile(path).readString("A", "k", "DEF"), "DEF");
    QDir(dir.path()).mkdir("test.ini");
    EXPECT_EQ(ProfileFile(path).readString("A", "k", "DEF"), "DEF");
}

TEST_F(ProfileFileTest, SavesOnlyWhatWasWritten) {
    const QByteArray file = "[A]\r\nk = v\r\n";
    writeFile(path, file);
    ProfileFile ini(path);
    EXPECT_EQ(ini.readString("A", "k", "DEF"), "v");
    EXPECT_TRUE(ini.writeString("A", "k", "v"));
    EXPECT_TRUE(ini.save());
    EXPECT_EQ(readFile(path), file);
    EXPECT_TRUE(ini.writeString("A", "j", "w"));
    EXPECT_TRUE(ini.save());
    EXPECT_EQ(readFile(path), file + "j=w\r\n");
}

TEST_F(ProfileFileTest, FailedSaveLeavesNothingBehind) {
    writeFile(dir.filePath("plain"), "x");
    const std::vector<QString> paths = {
        dir.filePath("plain/test.ini"),   // parent is a file: fails for root too
        dir.filePath("missing/test.ini"), // no such folder
    };
    for (const QString& target : paths) {
        ProfileFile ini(target);
        EXPECT_TRUE(ini.writeString("A", "k", "v"));
        EXPECT_FALSE(ini.save()) << target.toStdString();
        EXPECT_EQ(folderEntries(), QStringList{"plain"}) << target.toStdString();
        EXPECT_EQ(readFile(dir.filePath("plain")), "x");
    }
}

TEST_F(ProfileFileTest, FileThatCannotBeReadIsNeverReplaced) {
    QDir(dir.path()).mkdir("test.ini");
    ProfileFile ini(path);
    ini.writeString("A", "k", "v");
    EXPECT_FALSE(ini.save());
    EXPECT_TRUE(QFileInfo(path).isDir());
}

// Users freeze their settings by taking away the write permission, as with the read-only
// attribute on Windows. Root may write any file, but a file without any write bit is meant
// to stay as it is.
TEST_F(ProfileFileTest, WriteProtectedFileIsNeverReplaced) {
    const std::vector<QFile::Permissions> modes = {
        QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther,
        QFile::ReadOwner,
    };
    const QByteArray file = "[A]\r\nk=old\r\n";
    for (const QFile::Permissions mode : modes) {
        writeFile(path, file);
        QFile::setPermissions(path, mode);
        const QFile::Permissions before = QFile::permissions(path);
        ProfileFile ini(path);
        EXPECT_TRUE(ini.writeString("A", "k", "new"));
        EXPECT_FALSE(ini.save());
        EXPECT_EQ(readFile(path), file);
        EXPECT_EQ(QFile::permissions(path), before);
        EXPECT_EQ(folderEntries(), QStringList{"test.ini"});
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    }
}

TEST_F(ProfileFileTest, SaveReplacesTheFileWholeAndKeepsItsMode) {
    writeFile(path, "[A]\nk=old\n");
    const auto mode = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup;
    QFile::setPermissions(path, mode);
    const QFile::Permissions before = QFile::permissions(path);
    const QString link = dir.filePath("link.ini");
    QFile::link(path, link);

    ProfileFile ini(link);
    EXPECT_TRUE(ini.writeString("A", "k", "new"));
    EXPECT_TRUE(ini.save());

    EXPECT_EQ(readFile(path), "[A]\nk=new\n");
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_EQ(QFile::permissions(path), before);
    EXPECT_EQ(folderEntries(), (QStringList{"link.ini", "test.ini"}));
}

// A link stays a link: a save writes through a chain of links to its end, making the file
// the last link names when it is not there yet; a chain that never ends is not written.
TEST_F(ProfileFileTest, SaveThroughLinksKeepsEveryLink) {
    struct Case {
        const char* name;
        std::vector<std::pair<QString, QString>> links; // link, target as written
        QString written;                                // empty: the save fails
    };
    const std::vector<Case> cases{
        {"dangling, absolute", {{"test.ini", "@/real/test.ini"}}, "real/test.ini"},
        {"dangling, relative", {{"test.ini", "real/other.ini"}}, "real/other.ini"},
        {"dangling, up and down", {{"test.ini", "../d/real/x.ini"}}, "real/x.ini"},
        {"chain", {{"test.ini", "a.ini"}, {"a.ini", "real/b.ini"}}, "real/b.ini"},
        {"to itself", {{"test.ini", "test.ini"}}, ""},
        {"loop", {{"test.ini", "a.ini"}, {"a.ini", "test.ini"}}, ""},
        {"into a missing folder", {{"test.ini", "missing/test.ini"}}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir root;
        const QString folder = root.filePath("d");
        QDir().mkpath(folder + "/real");
        for (const auto& [link, target] : c.links) {
            const QString written = QString(target).replace("@", folder);
            ASSERT_EQ(::symlink(QFile::encodeName(written).constData(),
                                QFile::encodeName(folder + "/" + link).constData()),
                      0);
        }

        ProfileFile ini(folder + "/test.ini");
        EXPECT_EQ(ini.readString("A", "k", "DEF"), "DEF");
        EXPECT_TRUE(ini.writeString("A", "k", "new"));
        EXPECT_EQ(ini.save(), !c.written.isEmpty());

        for (const auto& link : c.links)
            EXPECT_TRUE(QFileInfo(folder + "/" + link.first).isSymLink())
                << link.first.toStdString();
        if (!c.written.isEmpty()) {
            EXPECT_EQ(readFile(folder + "/" + c.written), "[A]\nk=new\n");
            EXPECT_EQ(ProfileFile(folder + "/test.ini").readString("A", "k", "DEF"), "new");
        }
        // Nothing but the links and what was written.
        QDirIterator all(folder,
                         QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                         QDirIterator::Subdirectories);
        while (all.hasNext()) {
            const QString name = QDir(folder).relativeFilePath(all.next());
            EXPECT_TRUE(name == "real" || name == c.written ||
                        std::any_of(c.links.begin(), c.links.end(),
                                    [&](const auto& link) { return link.first == name; }))
                << name.toStdString();
        }
    }
}

// The leftovers of a save through a link lie beside its target.
TEST_F(ProfileFileTest, LeftoversBesideALinksTargetGo) {
    QDir(dir.path()).mkdir("real");
    ASSERT_TRUE(QFile::link(dir.filePath("real/test.ini"), path));
    const QString leftover = dir.filePath("real/.test.ini.k3x9q1.tmp");
    writeFile(leftover, "[A]\nk=ha");
    removeLeftoverTemporaries(path);
    EXPECT_FALSE(QFile::exists(leftover));
    EXPECT_TRUE(QFileInfo(path).isSymLink());
}

// A save killed mid-way leaves ".<name>.<random>.tmp" beside the file; the next save takes
// such files away and nothing else.
TEST_F(ProfileFileTest, SaveRemovesTheLeftoversOfInterruptedSaves) {
    const QStringList leftovers = {".test.ini.0.tmp", ".test.ini.k3x9q1.tmp",
                                   ".test.ini.1z141z3.tmp"};
    const QStringList others = {
        ".test.ini.tmp",         // no random part
        ".test.ini.1z141z4.tmp", // more than 32 bits
        ".test.ini.K3X9Q1.tmp",  // upper case is never written
        ".test.ini.00k3.tmp",    // nor leading zeros
        ".test.ini.k3x9q1.tmp~", // another program's name
        "test.ini.k3x9q1.tmp",   // not hidden
        ".other.ini.k3x9q1.tmp", // another file's
        ".test.ini.k3-9q1.tmp",
    };
    for (const QString& name : leftovers + others)
        writeFile(dir.filePath(name), "[A]\nk=half");
    QDir(dir.path()).mkdir(".test.ini.abc.tmp"); // a folder is no leftover
    QFile::link(dir.filePath("test.ini.k3x9q1.tmp"), dir.filePath(".test.ini.abd.tmp"));

    ProfileFile ini(path);
    EXPECT_TRUE(ini.save()); // nothing written: the file is not made, the leftovers still go
    QStringList expected = others + QStringList{".test.ini.abc.tmp", ".test.ini.abd.tmp"};
    expected.sort();
    EXPECT_EQ(folderEntries(), expected);
}

} // namespace
