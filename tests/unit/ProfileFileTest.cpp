#include "app/ProfileFile.h"

#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <optional>
#include <vector>

using testing_support::readFile;
using testing_support::writeFile;

namespace {

class ProfileFileTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString path = dir.filePath("test.ini");

    QStringList folderEntries() const {
        return QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    }
};

TEST_F(ProfileFileTest, ReadsValuesByTheProfileRules) {
    struct Case {
        const char* name;
        QByteArray file;
        QString section;
        QString key;
        QString expected;
    };
    const std::vector<Case> cases = {
        {"plain", "[A]\nk=v\n", "A", "k", "v"},
        {"names ignore case", "[setting]\nLISTWID=7\n", "Setting", "ListWid", "7"},
        {"blanks around name and value", "[A]\n  k \t=   v w  \n", "A", "k", "v w"},
        {"blanks inside the brackets", "[ A ]\nk=v\n", "A", "k", "v"},
        {"text after the header", "[A] ; note\nk=v\n", "A", "k", "v"},
        {"double quotes removed", "[A]\nk=\"  v  \"\n", "A", "k", "  v  "},
        {"single quotes removed", "[A]\nk='v'\n", "A", "k", "v"},
        {"only one pair removed", "[A]\nk=\"\"v\"\"\n", "A", "k", "\"v\""},
        {"unmatched quotes kept", "[A]\nk=\"v'\n", "A", "k", "\"v'"},
        {"lone quote kept", "[A]\nk=\"\n", "A", "k", "\""},
        {"empty value", "[A]\nk=\n", "A", "k", ""},
        {"equals sign in value", "[A]\nk=a=b\n", "A", "k", "a=b"},
        {"first of two keys", "[A]\nk=1\nk=2\n", "A", "k", "1"},
        {"missing key", "[A]\nj=1\n", "A", "k", "DEF"},
        {"missing section", "[B]\nk=1\n", "A", "k", "DEF"},
        {"key of the next section", "[A]\n[B]\nk=1\n", "A", "k", "DEF"},
        {"only the first section of a name", "[A]\nj=1\n[a]\nk=2\n", "A", "k", "DEF"},
        {"key before any section", "k=1\n[A]\n", "A", "k", "DEF"},
        {"commented key", "[A]\n;k=1\n", "A", "k", "DEF"},
        {"line without equals sign", "[A]\nk\nk=v\n", "A", "k", "v"},
        {"no final line break", "[A]\nk=v", "A", "k", "v"},
        {"CRLF lines", "[A]\r\nk=v\r\n", "A", "k", "v"},
        {"byte order mark", "\xEF\xBB\xBF[A]\nk=v\n", "A", "k", "v"},
        {"Japanese names and value", "[設定]\nフォルダ= /動画/ \n", "設定", "フォルダ", "/動画/"},
    };
    for (const Case& c : cases) {
        writeFile(path, c.file);
        EXPECT_EQ(ProfileFile(path).readString(c.section, c.key, "DEF"), c.expected) << c.name;
    }
}

TEST_F(ProfileFileTest, MissingOrUnreadableFileGivesDefaults) {
    EXPECT_EQ(ProfileFile(path).readString("A", "k", "DEF"), "DEF");
    QDir(dir.path()).mkdir("test.ini");
    EXPECT_EQ(ProfileFile(path).readString("A", "k", "DEF"), "DEF");
}

TEST_F(ProfileFileTest, LongValuesAreCutWithoutSplittingACharacter) {
    struct Case {
        const char* name;
        QString value;
        QString expected;
    };
    const QString ascii(3000, 'a');
    const QString kana(1000, QChar(0x3042)); // あ, three bytes each
    const std::vector<Case> cases = {
        {"ascii", ascii, ascii.left(2047)},
        {"exactly the limit", ascii.left(2047), ascii.left(2047)},
        {"kana ending on the limit", "a" + kana, "a" + kana.left(682)},
        {"kana across the limit", "ab" + kana, "ab" + kana.left(681)},
        {"quotes removed before cutting", "\"" + ascii.left(2047) + "\"", ascii.left(2047)},
    };
    for (const Case& c : cases) {
        writeFile(path, "[A]\nk=" + c.value.toUtf8() + "\n");
        const QString read = ProfileFile(path).readString("A", "k", "DEF");
        EXPECT_EQ(read, c.expected) << c.name;
        EXPECT_LE(read.toUtf8().size(), ProfileFile::readLimit) << c.name;
    }
}

TEST_F(ProfileFileTest, WritesKeepTheRestOfTheFile) {
    struct Write {
        QString section, key, value;
    };
    struct Case {
        const char* name;
        std::optional<QByteArray> file;
        std::vector<Write> writes;
        QByteArray expected;
    };
    const std::vector<Case> cases = {
        {"new file",
         std::nullopt,
         {{"A", "k", "1"}, {"B", "x", "2"}, {"A", "j", ""}},
         "[A]\nk=1\nj=\n[B]\nx=2\n"},
        {"replaced in place, spelling and other lines kept",
         "; top\n[other]\nfoo = bar\nbaz\n\n[a]\n  K = old\nz=9\n",
         {{"A", "k", "new"}},
         "; top\n[other]\nfoo = bar\nbaz\n\n[a]\nK=new\nz=9\n"},
        {"new key before the blank lines ending its section",
         "[A]\nx=1\n; last\n\n\n[B]\ny=2\n",
         {{"a", "k", "v"}},
         "[A]\nx=1\n; last\nk=v\n\n\n[B]\ny=2\n"},
        {"new key in an empty section", "[A]\n\n[B]\n", {{"A", "k", "v"}}, "[A]\nk=v\n\n[B]\n"},
        {"new section after a last line without break",
         "[A]\nx=1",
         {{"B", "k", "v"}},
         "[A]\nx=1\n[B]\nk=v\n"},
        {"only the first section of a name",
         "[A]\n[A]\nk=1\n",
         {{"A", "k", "2"}},
         "[A]\nk=2\n[A]\nk=1\n"},
        {"CRLF kept",
         "[A]\r\nx=1\r\n",
         {{"A", "x", "2"}, {"A", "y", "3"}},
         "[A]\r\nx=2\r\ny=3\r\n"},
        {"byte order mark kept",
         "\xEF\xBB\xBF[A]\nx=1\n",
         {{"A", "x", "2"}},
         "\xEF\xBB\xBF[A]\nx=2\n"},
        {"value stored unescaped",
         std::nullopt,
         {{"A", "k", " \"a\\b;c\" "}, {"A", "j", "/動画/ユーザー"}},
         "[A]\nk= \"a\\b;c\" \nj=/動画/ユーザー\n"},
    };
    for (const Case& c : cases) {
        QFile::remove(path);
        if (c.file)
            writeFile(path, *c.file);
        ProfileFile ini(path);
        for (const Write& w : c.writes)
            EXPECT_TRUE(ini.writeString(w.section, w.key, w.value)) << c.name;
        EXPECT_TRUE(ini.save()) << c.name;
        EXPECT_EQ(readFile(path), c.expected) << c.name;
    }
}

TEST_F(ProfileFileTest, IntegersAndFlagsAreWrittenAsDecimalDigits) {
    ProfileFile ini(path);
    EXPECT_TRUE(ini.writeInteger("A", "n", -42));
    EXPECT_TRUE(ini.writeBool("A", "yes", true));
    EXPECT_TRUE(ini.writeBool("A", "no", false));
    EXPECT_TRUE(ini.save());
    EXPECT_EQ(readFile(path), "[A]\nn=-42\nyes=1\nno=0\n");
}

TEST_F(ProfileFileTest, TextThatDoesNotFitOnOneLineIsRefused) {
    struct Case {
        QString section, key, value;
    };
    const std::vector<Case> cases = {
        {"A", "k", "one\nk=two"}, {"A", "k", "one\rtwo"}, {"A", "k=j", "v"},
        {"A]", "k", "v"},         {"A\n", "k", "v"},      {"A", " ", "v"},
    };
    writeFile(path, "[A]\nk=old\n");
    for (const Case& c : cases) {
        ProfileFile ini(path);
        EXPECT_FALSE(ini.writeString(c.section, c.key, c.value))
            << (c.section + c.key + c.value).toStdString();
        EXPECT_TRUE(ini.save());
        EXPECT_EQ(readFile(path), "[A]\nk=old\n");
    }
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
    EXPECT_FALSE(ini.writeString("A", "k", "v"));
    EXPECT_TRUE(QFileInfo(path).isDir());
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

TEST(ProfileIntegerTest, ReadsHexDecimalOrTheDefault) {
    struct Case {
        QString text;
        int expected;
    };
    const int def = -7;
    const std::vector<Case> cases = {
        {"150", 150},
        {"0x96", 150},
        {"0X96", 150},
        {"$96", 150},
        {"$fF", 255},
        {"0x0", 0},
        {"00012", 12},
        {"-5", -5},
        {"+5", 5},
        {"-$10", -16},
        {"  7", 7},
        {"2147483647", 2147483647},
        {"-2147483648", -2147483647 - 1},
        {"$FFFFFFFF", -1},
        {"", def},
        {"abc", def},
        {"0x", def},
        {"$", def},
        {"-", def},
        {"0x-1", def},
        {"0x 5", def},
        {"7 ", def},
        {"1.5", def},
        {"12abc", def},
        {"2147483648", def},
        {"-2147483649", def},
        {"$100000000", def},
        {"１２", def},
    };
    for (const Case& c : cases)
        EXPECT_EQ(profileInteger(c.text, def), c.expected) << c.text.toStdString();
}

TEST_F(ProfileFileTest, FlagsReadAnyNonZeroAsYes) {
    writeFile(path, "[A]\ntwo=2\nzero=0\nminus=-1\nletters=abc\n");
    const ProfileFile ini(path);
    EXPECT_TRUE(ini.readBool("A", "two", false));
    EXPECT_TRUE(ini.readBool("A", "minus", false));
    EXPECT_FALSE(ini.readBool("A", "zero", true));
    EXPECT_FALSE(ini.readBool("A", "letters", false));
    EXPECT_TRUE(ini.readBool("A", "letters", true));
    EXPECT_TRUE(ini.readBool("A", "missing", true));
}

} // namespace
