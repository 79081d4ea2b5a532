/*
 * Exercises the loading and saving of settings against ini files in a temporary folder, and the
 * choice of the folder they live in. Tests that load put bytes at one path and compare the result
 * with a Settings built from the defaults plus a few changes. Tests that save compare the file's
 * bytes with a literal or a fixture, so order, spelling, encoding and line ends count as well as
 * values. The failure tests expect a PelmorError and then look at what is left on disk. The
 * location test changes environment variables, which belong to the whole process, so it goes
 * through a guard that restores them.
 */
#include "app/Settings.h"
#include "app/PelmorError.h"
#include "app/SettingKeys.h"

#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <vector>

using testing_support::fixture;
using testing_support::readFile;
using testing_support::writeFile;

namespace {

// What SaveSettings writes for the defaults into a new file.
const QByteArray defaultFile = "[Setting]\n"
                               "Iti=0\n"
                               "List=0\n"
                               "Tugi=0\n"
                               "Tmae=0\n"
                               "Left=100\n"
                               "Top=100\n"
                               "ListWid=120\n"
                               "ExtList=.rm;.ram;.ra\n"
                               "Rep=0\n"
                               "Baihen=0\n"
                               "Bairitu=0\n"
                               "Volum=0\n"
                               "[Option]\n"
                               "Static1=0\n"
                               "Static2=0\n"
                               "Sta1W=640\n"
                               "Sta1H=480\n"
                               "Sta2W=800\n"
                               "Sta2H=600\n"
                               "Capture=0\n"
                               "CapStr=\n"
                               "CapName=PelCap\n"
                               "Loop=0\n"
                               "LoopEX=0\n"
                               "FoldDlg=0\n"
                               "FoldName=\n"
                               "FoldOn=0\n"
                               "[Mixer]\n"
                               "MixNo=0\n"
                               "[Engine]\n"
                               "AudioDevice=auto\n"
                               "HwDec=0\n"
                               "NetCache=10\n";

// The framework builds a new fixture object for each test, so tests share no files. The path is
// only a name at first: the ini file does not exist until a test writes or saves it.
class SettingsTest : public ::testing::Test {
protected:
    // Must stay declared before path, whose initializer calls it: members are initialized in
    // declaration order. Its destructor removes the folder with whatever a test left inside.
    QTemporaryDir dir;
    QString path = dir.filePath("Pelmor.ini");
};

// Loading is a pure read: it falls back to the defaults and must not create the file as a side
// effect.
TEST_F(SettingsTest, MissingFileGivesDefaults) {
    EXPECT_EQ(LoadSettings(path), Settings{});
    EXPECT_FALSE(QFile::exists(path));
}

TEST_F(SettingsTest, ReadsKeysByTheirTypes) {
    struct Case {
        const char* name;
        QByteArray file;
        // Because it starts from the defaults, a case names only the fields that should differ. An
        // empty function therefore means that the text in the file must have had no effect.
        std::function<void(Settings&)> change; // applied to the defaults
    };
    // Numbers are hexadecimal after either prefix: 0x96 and $96 are 9 * 16 + 6 = 150. Text that is
    // not wholly a number gives the default rather than its leading digits, so "12px" leaves Left
    // at 100, not 12. For a yes/no key a number other than 0 such as 2 counts as yes, while
    // letters count as no.
    const std::vector<Case> cases = {
        {"hex with 0x", "[Setting]\nListWid=0x96\n", [](Settings& s) { s.ListWid = 150; }},
        {"hex with $", "[Setting]\nListWid=$96\n", [](Settings& s) { s.ListWid = 150; }},
        {"letters give the default", "[Setting]\nListWid=abc\nLeft=12px\n", [](Settings&) {}},
        {"not range-tested", "[Setting]\nLeft=-20\nBairitu=99\n",
         [](Settings& s) {
             s.Left = -20;
             s.Bairitu = 99;
         }},
        {"2 is yes", "[Setting]\nTugi=2\n", [](Settings& s) { s.Tugi = true; }},
        {"letters are no", "[Setting]\nTugi=abc\n", [](Settings&) {}},
        {"names ignore case", "[setting]\nlistwid=200\nITI=1\n",
         [](Settings& s) {
             s.ListWid = 200;
             s.Iti = true;
         }},
        {"empty text is kept", "[Setting]\nExtList=\n[Option]\nCapName=\n",
         [](Settings& s) {
             s.ExtList.clear();
             s.CapName.clear();
         }},
        {"quotes and blanks removed", "[Option]\nCapName = \"My Cap\" \n",
         [](Settings& s) { s.CapName = "My Cap"; }},
        {"Japanese text", "[Option]\nFoldName=/home/ユーザー/動画/\nCapName=キャプチャ\n",
         [](Settings& s) {
             s.FoldName = "/home/ユーザー/動画/";
             s.CapName = "キャプチャ";
         }},
        {"MixNo only in its own section", "[Option]\nMixNo=3\n", [](Settings&) {}},
        {"MixNo", "[Mixer]\nMixNo=3\n", [](Settings& s) { s.MixNo = 3; }},
        {"engine keys", "[Engine]\nAudioDevice=pulse\nHwDec=1\nNetCache=0x10\n",
         [](Settings& s) {
             s.AudioDevice = "pulse";
             s.HwDec = true;
             s.NetCache = 16;
         }},
    };
    for (const Case& c : cases) {
        writeFile(path, c.file);
        // Built anew for each case, so that one case's change cannot leak into the next one's
        // expectation.
        Settings expected;
        c.change(expected);
        EXPECT_EQ(LoadSettings(path), expected) << c.name;
    }
}

// A key's range is the dialog's: the file's value is kept whatever it is.
TEST_F(SettingsTest, ValuesOutsideAKeysRangeAreReadAsTheyStand) {
    for (const SettingKey& key : settingKeys) {
        // Gives null for keys of another type, which are skipped together with integer keys that
        // have no range.
        const auto* integer = std::get_if<IntegerKey>(&key);
        if (!integer || !integer->range)
            continue;
        // One step past either end shows that the value is neither clamped nor replaced by the
        // default. The two large values would not fit in a signed 16-bit number, so they also show
        // that nothing is narrowed on the way.
        for (const int value : {integer->range->min - 1, integer->range->max + 1, -50000, 50000}) {
            writeFile(
                path,
                QString("[%1]\n%2=%3\n").arg(integer->section, integer->name).arg(value).toUtf8());
            // The key carries a pointer to its member of Settings, so the table itself says which
            // field to compare and a new ranged key is covered without a change here.
            EXPECT_EQ(LoadSettings(path).*integer->field, value) << integer->name;
        }
    }
}

TEST_F(SettingsTest, LongTextsAreCutTo2047Bytes) {
    // In UTF-8 this is 1 + 1000 * 3 = 3001 bytes but only 1001 characters, so it is over the limit
    // only if bytes are counted.
    const QString folder = "/" + QString(1000, QChar(0x52D5)); // 動, three bytes each
    const QString extensions = QString(".rm;").repeated(1000);
    writeFile(path, "[Setting]\nExtList=" + extensions.toUtf8() +
                        "\n[Option]\nFoldName=" + folder.toUtf8() + "\n");
    const Settings read = LoadSettings(path);
    // Plain ASCII, so bytes and characters agree: 2047 = 511 * 4 + 3, and the kept text ends in
    // ".rm" without its semicolon. The cut does not look for a whole list entry.
    EXPECT_EQ(read.ExtList, extensions.left(2047));
    EXPECT_EQ(read.FoldName, folder.left(1 + 682)); // 1 + 682 * 3 = 2047 bytes
}

// Comparing bytes also pins that a new file starts without a byte order mark and uses bare line
// feeds.
TEST_F(SettingsTest, NewFileListsEveryKeyInOrder) {
    SaveSettings(path, Settings{});
    EXPECT_EQ(readFile(path), defaultFile);
}

TEST_F(SettingsTest, EveryFieldSurvivesARoundTrip) {
    // Each value below differs from its default, so a field that saving or loading forgot would
    // come back as the default and fail the comparison. A new field needs a line here to be
    // covered.
    Settings s;
    s.Iti = s.List = s.Tugi = s.Tmae = s.Rep = s.Baihen = s.Volum = true;
    s.Left = -30;
    s.Top = 2000;
    s.ListWid = 300;
    s.ExtList = ".rm;.mp3";
    s.Bairitu = 8;
    s.Static1 = s.Static2 = s.Capture = s.Loop = s.LoopEX = s.FoldOn = s.HwDec = true;
    // Four different numbers, so that two size keys mapped to each other's fields would be
    // noticed.
    s.Sta1W = 1;
    s.Sta1H = 2;
    s.Sta2W = 3;
    s.Sta2H = 4;
    s.CapStr = "/home/ユーザー/キャプチャ/";
    // The blanks and the semicolon inside the value must survive: a semicolon here does not begin
    // a comment.
    s.CapName = "画像 ; 1";
    s.MixNo = 2;
    s.FoldDlg = 1;
    s.FoldName = "/media/動画/";
    s.AudioDevice = "alsa/default";
    s.NetCache = 0;
    SaveSettings(path, s);
    EXPECT_EQ(LoadSettings(path), s);
    // Saving the defaults over the full file is a second check: a key appended instead of replaced
    // would leave an extra line and break the byte comparison.
    SaveSettings(path, Settings{});
    EXPECT_EQ(readFile(path), defaultFile); // every line replaced in place, none added
}

TEST_F(SettingsTest, SavingKeepsEverythingElseInTheFile) {
    writeFile(path, "; Pelmor settings\n"
                    "[Setting]\n"
                    "Iti=1\n"
                    "Extra=keep me\n"
                    "[Other]\n"
                    "a = b\n"
                    "\n"
                    "[option]\n"
                    "capname = Old\n"
                    "\n");
    // Iti stays at its default here although the file says 1: the saved object wins over the file,
    // which is why the line turns into Iti=0 below.
    Settings s;
    s.CapName = "New";
    SaveSettings(path, s);
    // Known keys are replaced where they stand, keeping the file's spelling of the name but not
    // the blanks around the equals sign. Missing keys follow the last filled line of their
    // section, before its trailing blank line, and missing sections go to the end. Unknown keys
    // and the unknown section keep their text, including the blanks in "a = b".
    EXPECT_EQ(readFile(path), "; Pelmor settings\n"
                              "[Setting]\n"
                              "Iti=0\n"
                              "Extra=keep me\n"
                              "List=0\n"
                              "Tugi=0\n"
                              "Tmae=0\n"
                              "Left=100\n"
                              "Top=100\n"
                              "ListWid=120\n"
                              "ExtList=.rm;.ram;.ra\n"
                              "Rep=0\n"
                              "Baihen=0\n"
                              "Bairitu=0\n"
                              "Volum=0\n"
                              "[Other]\n"
                              "a = b\n"
                              "\n"
                              "[option]\n"
                              "capname=New\n"
                              "Static1=0\n"
                              "Static2=0\n"
                              "Sta1W=640\n"
                              "Sta1H=480\n"
                              "Sta2W=800\n"
                              "Sta2H=600\n"
                              "Capture=0\n"
                              "CapStr=\n"
                              "Loop=0\n"
                              "LoopEX=0\n"
                              "FoldDlg=0\n"
                              "FoldName=\n"
                              "FoldOn=0\n"
                              "\n"
                              "[Mixer]\n"
                              "MixNo=0\n"
                              "[Engine]\n"
                              "AudioDevice=auto\n"
                              "HwDec=0\n"
                              "NetCache=10\n");
}

TEST_F(SettingsTest, UnwritableFileRaisesTheWriteErrorAndChangesNothing) {
    writeFile(dir.filePath("plain"), "x");
    QDir(dir.path()).mkdir("folder.ini");
    const std::vector<QString> paths = {
        dir.filePath("plain/Pelmor.ini"),   // parent is a file: fails for root too
        dir.filePath("missing/Pelmor.ini"), // no such folder
        dir.filePath("folder.ini"),         // a folder where the file should be
    };
    for (const QString& target : paths) {
        try {
            SaveSettings(target, Settings{});
            // Reached only when no exception came; without it a save that failed silently would
            // pass the test.
            ADD_FAILURE() << "no error for " << target.toStdString();
        } catch (const PelmorError& e) {
            EXPECT_EQ(e.text(), target + " に書き込めません");
        }
        // The listing includes hidden entries, so a leftover temporary file would show up, as
        // would a "missing" folder created along the way. QDir sorts by name, which fixes the
        // order of the expected list.
        EXPECT_EQ(
            QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
            (QStringList{"folder.ini", "plain"}));
        EXPECT_EQ(readFile(dir.filePath("plain")), "x");
    }
}

TEST_F(SettingsTest, ErrorNamesTheFullPath) {
    // Relative to the working directory, where a folder of this name must not exist. The caller
    // passes the short form, yet the message has to show the absolute path.
    const QString relative = "no-such-folder-here/Pelmor.ini";
    try {
        SaveSettings(relative, Settings{});
        ADD_FAILURE() << "no error";
    } catch (const PelmorError& e) {
        EXPECT_EQ(e.text(), QDir::currentPath() + "/" + relative + " に書き込めません");
    }
}

// A key whose value cannot be stored ends the save there: the keys before it are in the
// file, the ones after it keep what the file had.
TEST_F(SettingsTest, FailingKeyEndsTheSaveAtThatKey) {
    // FoldOn is 1 in the file but 0 in the settings being saved, so finding it still 1 afterwards
    // proves that the save stopped before that key.
    writeFile(path, "[Option]\nFoldOn=1\n");
    Settings s;
    s.FoldDlg = 3;
    // A line break cannot be stored in a one-line value: written as it is, the rest of the text
    // would become a line of its own reading "Iti=1/". The checks below look for exactly that.
    s.FoldName = "/bad\nIti=1/";
    EXPECT_THROW(SaveSettings(path, s), PelmorError);
    const QByteArray written = readFile(path);
    EXPECT_TRUE(written.contains("FoldDlg=3\n"));
    EXPECT_TRUE(written.contains("FoldOn=1\n"));
    EXPECT_FALSE(written.contains("FoldName"));
    // Sections that come later in the saving order are not started either once a key has failed.
    EXPECT_FALSE(written.contains("[Engine]"));
    EXPECT_FALSE(written.contains("Iti=1"));
    EXPECT_TRUE(LoadSettings(path).FoldOn);
}

// Pelmor.ini files from Windows, made with iconv: they load with their texts right, and
// saving what was loaded changes nothing but adding the keys Windows never had, in the
// file's own encoding and line ends; a second save changes nothing at all.
TEST_F(SettingsTest, FilesFromWindowsSurviveSavingByteForByte) {
    Settings expected;
    expected.Iti = expected.List = expected.Tmae = expected.Baihen = true;
    expected.Static1 = expected.Capture = expected.LoopEX = expected.FoldOn = true;
    expected.Left = 120;
    expected.Top = 80;
    expected.ListWid = 150;
    expected.ExtList = ".rm;.ram;.ra;.mp3";
    expected.Bairitu = 2;
    // In CP932 the second byte of 表 is 0x5C, the same as a backslash, so this path comes back
    // right only if the text is decoded by characters and not searched byte by byte.
    expected.CapStr = "D:\\表示\\キャプチャ\\";
    expected.CapName = "テスト";
    expected.FoldDlg = 1;
    // The half-width katakana take one byte each in CP932 but three in UTF-8, which exercises both
    // character widths within one value.
    expected.FoldName = "D:\\動画\\ﾃｽﾄ\\";
    for (const char* name : {"cp932-crlf", "cp932-cr", "utf16le-bom", "utf8-bom-crlf"}) {
        const QByteArray original = readFile(fixture(QString("ini/%1.ini").arg(name)));
        // Stops at an empty fixture, since the comparisons after it would say little about the
        // code under test.
        ASSERT_FALSE(original.isEmpty()) << name;
        writeFile(path, original);
        const Settings read = LoadSettings(path);
        EXPECT_EQ(read, expected) << name;
        SaveSettings(path, read);
        // The saved fixture differs from the original by the added keys, so this checks that they
        // are written in the encoding and line ends found in the file.
        EXPECT_EQ(readFile(path), readFile(fixture(QString("ini/%1.saved.ini").arg(name)))) << name;
        const QByteArray saved = readFile(path);
        // Loads again instead of reusing the earlier object, so the second save depends on the
        // file that the first one produced.
        SaveSettings(path, LoadSettings(path));
        EXPECT_EQ(readFile(path), saved) << name;
    }
}

// CP932 has no "Ü": rather than lose it, the file becomes UTF-8 with a byte order mark,
// every other line with the same text and line end.
TEST_F(SettingsTest, TextTheFileCannotHoldTurnsItIntoUtf8) {
    writeFile(path, readFile(fixture("ini/cp932-crlf.ini")));
    Settings s = LoadSettings(path);
    s.CapName = "Ünïcode";
    SaveSettings(path, s);
    // The CP932 and UTF-8 fixtures hold the same settings, so the UTF-8 one's saved form serves as
    // the expected result once its CapName line is exchanged. That also pins the byte order mark
    // and the added keys.
    QByteArray expected = readFile(fixture("ini/utf8-bom-crlf.saved.ini"));
    expected.replace("CapName=テスト", "CapName=Ünïcode");
    EXPECT_EQ(readFile(path), expected);
    EXPECT_EQ(LoadSettings(path), s);
}

TEST_F(SettingsTest, WriteProtectedFileRaisesTheWriteErrorAndStaysAsItWas) {
    const QByteArray original = readFile(fixture("ini/cp932-crlf.ini"));
    writeFile(path, original);
    // Reading stays allowed, because the test still loads the file and compares its bytes after
    // the failed save.
    QFile::setPermissions(path, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
    Settings s = LoadSettings(path);
    // A real change, so that the save has something to write and cannot succeed by finding the
    // file already up to date.
    s.Left = 7;
    try {
        SaveSettings(path, s);
        ADD_FAILURE() << "no error";
    } catch (const PelmorError& e) {
        EXPECT_EQ(e.text(), path + " に書き込めません");
    }
    EXPECT_EQ(readFile(path), original);
    // A temporary file next to the target would appear in this list: the failed save has to clean
    // up after itself.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{"Pelmor.ini"});
}

// Sets or clears environment variables for one test and puts them back afterwards.
class EnvironmentScope {
public:
    // The name is kept as a bare pointer until the destructor runs, so it must outlive this
    // object; string literals do.
    void set(const char* name, const std::optional<QString>& value) {
        // The old state is recorded before the change. An unset variable is stored as no value,
        // which keeps it apart from one set to an empty text.
        saved.push_back({name, qEnvironmentVariableIsSet(name)
                                   ? std::optional(qEnvironmentVariable(name))
                                   : std::nullopt});
        if (value)
            qputenv(name, value->toUtf8());
        else
            qunsetenv(name);
    }
    ~EnvironmentScope() {
        // Goes backwards so that a variable set twice ends with its first recorded state: after A
        // became B and then C, undoing restores B and then A.
        for (auto it = saved.rbegin(); it != saved.rend(); ++it) {
            if (it->second)
                qputenv(it->first, it->second->toUtf8());
            else
                qunsetenv(it->first);
        }
    }

private:
    std::vector<std::pair<const char*, std::optional<QString>>> saved;
};

TEST_F(SettingsTest, SettingsFileLocation) {
    struct Case {
        const char* name;
        std::optional<QString> configDir;
        QString exeDir;
        QString expected; // the folder, which must exist afterwards
    };
    const QString root = dir.path();
    QDir(root).mkdir("exe");
    // An installed program: its data folder lies beside its folder in the prefix.
    QDir(root).mkpath("usr/bin");
    // This folder alone sets usr/bin apart from exe: both are writable, but a program with its
    // data folder at ../share/pelmor keeps its settings in the user's configuration folder.
    QDir(root).mkpath("usr/share/pelmor");
    const std::vector<Case> cases = {
        {"named folder is made", root + "/named/sub", root + "/exe/", root + "/named/sub"},
        {"writable executable folder", std::nullopt, root + "/exe/", root + "/exe"},
        {"installed program, writable folder", std::nullopt, root + "/usr/bin/",
         root + "/xdg/Pelmor"},
        {"executable folder missing", std::nullopt, root + "/gone/", root + "/xdg/Pelmor"},
        {"executable folder is a file", std::nullopt, root + "/Pelmor.ini/", root + "/xdg/Pelmor"},
    };
    // Creates the plain file that the last case passes as its executable folder.
    writeFile(path, "");
    for (const Case& c : cases) {
        // Lives for one turn of the loop, so each case starts from the surrounding environment.
        // XDG_CONFIG_HOME points into the temporary folder to keep the fallback away from the
        // user's real configuration.
        EnvironmentScope env;
        env.set("PELMOR_CONFIG_DIR", c.configDir);
        env.set("XDG_CONFIG_HOME", root + "/xdg");
        EXPECT_EQ(settingsFilePath(c.exeDir), c.expected + "/Pelmor.ini") << c.name;
        EXPECT_TRUE(QFileInfo(c.expected).isDir()) << c.name;
    }
    // With neither variable set, the fallback is .config below HOME. HOME is moved too, and the
    // expected folders do not exist yet, so the call has to create the whole chain.
    EnvironmentScope env;
    env.set("PELMOR_CONFIG_DIR", std::nullopt);
    env.set("XDG_CONFIG_HOME", std::nullopt);
    env.set("HOME", root + "/home");
    EXPECT_EQ(settingsFilePath(root + "/gone/"), root + "/home/.config/Pelmor/Pelmor.ini");
    EXPECT_TRUE(QFileInfo(root + "/home/.config/Pelmor").isDir());
}

} // namespace
