/*
 * Checks what a press of a file association button writes, through two backends of the same
 * interface. The in-memory root logs each key operation, which pins down the order of writes, the
 * stop at a failure and the final notice. The desktop root writes real files below a temporary
 * folder, so these tests compare the desktop entry, mimeapps.list, icons and MIME package with
 * what should be there, and foreign content with what was there before. Plain tables cover the
 * text conversions between a command line, an Exec line and a list of defaults. Where gio is
 * installed, it reads the written files as a desktop would.
 */
#include "dialogs/Associations.h"
#include "MemoryClassesRoot.h"
#include "TestSupport.h"
#include "app/PelmorError.h"
#include "dialogs/DesktopClassesRoot.h"
#include "dialogs/XdgAssociationFiles.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using testing_support::readFile;
using testing_support::writeFile;

namespace {

// The blank in the path makes quoting of the command matter. exeDir ends in a slash because icon
// file names are appended to it directly.
const QString exePath = QStringLiteral("/opt/my player/pelmor");
const QString exeDir = QStringLiteral("/opt/my player/");

// When nothing is thrown, the result is a text that no expected message equals, so a missing error
// fails the comparison. An exception of another type passes through to GoogleTest.
QString errorOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const PelmorError& error) {
        return error.text();
    }
    return QStringLiteral("(no error)");
}

// One button with what it should write. row is a reference to an object the row functions hand
// out, not a copy. customIcon is appended to the program's folder, ownIcon to the program's path,
// so ",2" becomes "/opt/my player/pelmor,2".
struct RowCase {
    const AssociationRow& row;
    QStringList extensions;
    QString type;
    QString customIcon;
    QString ownIcon;
};

std::vector<RowCase> rowCases() {
    return {
        {realMediaRow(), {".rm"}, "RealPlayer.RM.6", "rm.ico", ",1"},
        {realMediaListRow(), {".ram"}, "RealPlayer.RAM.6", "rm.ico", ",1"},
        {realAudioRow(), {".ra"}, "RealPlayer.RA.6", "rm.ico", ",1"},
        {mp3Row(), {".mp3"}, "RealPlayer.MP3.6", "mp3.ico", ",2"},
        {mp3PlaylistRow(), {".m3u", ".pls", ".xpl"}, "RealPlayer.MP3PL.6", "mp3.ico", ",2"},
    };
}

// Builds the complete log of one press. Each value takes three entries, create, set and close, so
// no key may stay open while the next is written. The playlist button has three extensions, a
// command and an icon: 5 * 3 entries and the notice make 16.
QStringList expectedLog(const RowCase& c, const QString& icon) {
    QStringList log;
    auto write = [&log](const QString& key, const QString& value) {
        log << "create " + key << "set " + key + " = " + value << "close " + key;
    };
    for (const QString& extension : c.extensions)
        write(extension, c.type);
    write(c.type + "\\shell\\open\\command", "\"/opt/my player/pelmor\" \"%1\"");
    write(c.type + "\\DefaultIcon", icon);
    return log << "notify";
}

} // namespace

TEST(Associations, EachButtonWritesItsKeysInOrderThenNotifies) {
    for (const RowCase& c : rowCases()) {
        for (const bool custom : {false, true}) {
            SCOPED_TRACE((c.type + (custom ? " custom" : " own")).toStdString());
            MemoryClassesRoot root;
            registerFileType(root, c.row, exePath, exeDir, custom);
            // For the MP3 row this is "/opt/my player/mp3.ico" with a custom icon and "/opt/my
            // player/pelmor,2" without. In this backend the path is written as text, so no icon
            // file needs to exist.
            const QString icon = custom ? exeDir + c.customIcon : exePath + c.ownIcon;
            EXPECT_EQ(root.log, expectedLog(c, icon));
        }
    }
}

TEST(Associations, PressingTwiceWritesTheSameValuesAgain) {
    MemoryClassesRoot root;
    registerFileType(root, mp3PlaylistRow(), exePath, exeDir, false);
    const auto once = root.values;
    const QStringList firstLog = root.log;
    registerFileType(root, mp3PlaylistRow(), exePath, exeDir, false);
    EXPECT_EQ(root.values, once);
    // Three extensions, the open command and the icon make five values; a second press must
    // neither add a key nor skip a write.
    EXPECT_EQ(root.values.size(), 5);
    EXPECT_EQ(root.log.mid(firstLog.size()), firstLog);
}

// Lets one key fail, either when it is created or when its value is set, and compares what the
// earlier steps left behind. There is no rollback: a failure at .pls leaves .m3u registered, and
// one at the icon leaves the extensions and the command.
TEST(Associations, FailureStopsAtTheKeyKeepsEarlierWritesAndDoesNotNotify) {
    struct Case {
        QString failingKey;
        bool onCreate;
        QString error;
        QStringList written;
    };
    const QString command = "RealPlayer.MP3PL.6\\shell\\open\\command";
    // A failed creation names the key in its message, but a failed set reads the same for .pls and
    // DefaultIcon. The list of written keys is what tells those two cases apart.
    const std::vector<Case> cases{
        {".pls", true, "キー .pls の作成に失敗しました", {".m3u"}},
        {".pls", false, "'' の設定に失敗しました", {".m3u"}},
        {command,
         true,
         "キー RealPlayer.MP3PL.6\\shell\\open\\command の作成に失敗しました",
         {".m3u", ".pls", ".xpl"}},
        {"RealPlayer.MP3PL.6\\DefaultIcon",
         false,
         "'' の設定に失敗しました",
         {".m3u", ".pls", ".xpl", command}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.error.toStdString());
        MemoryClassesRoot root;
        (c.onCreate ? root.failCreate : root.failSet).insert(c.failingKey);
        EXPECT_EQ(errorOf([&] { registerFileType(root, mp3PlaylistRow(), exePath, exeDir, true); }),
                  c.error);
        EXPECT_EQ(QStringList(root.values.keys()), c.written);
        EXPECT_EQ(root.notices, 0);
        // Nothing is touched after the failing key.
        const qsizetype failedAt = root.log.lastIndexOf("create " + c.failingKey);
        // This relies on the attempt being logged even when the creation fails. Without that entry
        // failedAt would be -1, mid would return the whole log, and the entries for .m3u would
        // fail the check.
        for (const QString& entry : root.log.mid(failedAt))
            EXPECT_TRUE(entry.contains(c.failingKey)) << entry.toStdString();
    }
}

// --- the desktop backend -------------------------------------------------------------

// Quotes only where the Desktop Entry Specification needs them: launchers that split the
// line at blanks (xdg-open on an unknown desktop) take an unquoted path. Pelmor opens the
// first file or URL it is given.
TEST(XdgAssociationFiles, ExecQuotesOnlyWhereNeededAndTakesAFileOrUrl) {
    // exec holds no value where the command cannot be turned into an Exec line, which differs from
    // an empty line.
    struct Case {
        QString command;
        std::optional<QString> exec;
    };
    // Two layers of escaping add up. Inside quotes a backslash is doubled, and the desktop file's
    // string rules double it again, so one backslash in the path becomes four, and a dollar sign
    // gets two in front. A percent sign is doubled to keep it from starting a field code, but
    // needs no quotes by itself. A stray quote, an unclosed one, a line break and an empty command
    // are refused.
    const std::vector<Case> cases{
        {"\"/usr/bin/pelmor\" \"%1\"", "/usr/bin/pelmor %U"},
        {"/usr/bin/pelmor %1", "/usr/bin/pelmor %U"},
        {"\"/opt/my player/pelmor\" \"%1\"", "\"/opt/my player/pelmor\" %U"},
        {"\"/opt/100%/pelmor\" \"%1\"", "/opt/100%%/pelmor %U"},
        {"\"/opt/$HOME`x`/100%/pelmor\" \"%1\"", "\"/opt/\\\\$HOME\\\\`x\\\\`/100%%/pelmor\" %U"},
        {"\"/opt/back\\slash/pelmor\" \"%1\"", "\"/opt/back\\\\\\\\slash/pelmor\" %U"},
        {"\"/opt/it's (mine)/pelmor\" \"%1\"", "\"/opt/it's (mine)/pelmor\" %U"},
        {"\"/home/~me/a;b/pelmor\" \"%1\"", "\"/home/~me/a;b/pelmor\" %U"},
        {"\"/opt/a=b,c+d@e/pelmor\" \"%1\"", "/opt/a=b,c+d@e/pelmor %U"},
        {"\"/opt/a\"b\" \"%1\"", std::nullopt},
        {"\"/opt/unclosed \"%1\"", std::nullopt},
        {"\"/opt/new\nline\" \"%1\"", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command.toStdString());
        EXPECT_EQ(desktopExecFromCommand(c.command), c.exec);
    }
}

TEST(XdgAssociationFiles, DefaultsGoIntoTheirGroupAndEveryOtherLineStays) {
    struct Case {
        const char* name;
        QString before;
        QString after;
    };
    // The new handler moves to the front and its older mention goes: "vlc;pelmor;mpv" becomes
    // "pelmor;vlc;mpv". The same type under Added or Removed Associations is not touched. Text
    // without a final line break gets one, and a blank line, before a new group is added.
    const std::vector<Case> cases{
        {"no file", "", "[Default Applications]\naudio/mpeg=pelmor.desktop;\n"},
        {"no group", "[Added Associations]\ntext/plain=gedit.desktop;",
         "[Added Associations]\ntext/plain=gedit.desktop;\n\n"
         "[Default Applications]\naudio/mpeg=pelmor.desktop;\n"},
        {"others kept as fallbacks",
         "# mine\n[Default Applications]\ntext/plain=gedit.desktop\n"
         "audio/mpeg = vlc.desktop;pelmor.desktop;mpv.desktop\n\n[Removed Associations]\n"
         "audio/mpeg=rhythmbox.desktop;\n",
         "# mine\n[Default Applications]\ntext/plain=gedit.desktop\n"
         "audio/mpeg=pelmor.desktop;vlc.desktop;mpv.desktop;\n\n[Removed Associations]\n"
         "audio/mpeg=rhythmbox.desktop;\n"},
        {"added after the group's last line",
         "[Default Applications]\ntext/plain=gedit.desktop\n\n[Added Associations]\n"
         "audio/mpeg=vlc.desktop;\n",
         "[Default Applications]\ntext/plain=gedit.desktop\naudio/mpeg=pelmor.desktop;\n\n"
         "[Added Associations]\naudio/mpeg=vlc.desktop;\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(mimeAppsWithDefault(c.before, {"audio/mpeg"}, "pelmor.desktop"), c.after);
    }
}

// Gives each test its own data and config folders and a program path with a blank in it. The
// folders and the program are just names at first, and a test creates those it needs beforehand.
// root is built without an installed entry, so it writes one of its own.
class DesktopAssociations : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString data() const { return dir.path() + "/data"; }
    QString config() const { return dir.path() + "/config"; }
    QString exe() const { return dir.path() + "/my player/pelmor"; }
    QString exeFolder() const { return dir.path() + "/my player/"; }
    // Has to stay below dir: members are initialised in the order they are declared, and these
    // calls read dir's path.
    DesktopClassesRoot root{data(), config(), exe()};

    // Presses the five buttons in a fixed order, and the MIME types in the desktop entry are
    // expected in that same order.
    void registerAll(bool custom = false) {
        for (const AssociationRow* row :
             {&realMediaRow(), &realMediaListRow(), &realAudioRow(), &mp3Row(), &mp3PlaylistRow()})
            registerFileType(root, *row, exe(), exeFolder(), custom);
    }
    QString text(const QString& path) const { return QString::fromUtf8(readFile(path)); }
};

TEST_F(DesktopAssociations, WritesItsOwnEntryTheDefaultsAndTheProgramsIcons) {
    // A list the user already has: a comment, an unrelated type, another player for MP3 and a
    // second group. The checks below look for each of them after the buttons have run.
    const QString foreign = "[Default Applications]\n# keep me\ntext/plain=gedit.desktop;\n"
                            "audio/mpeg=vlc.desktop;\n\n[Added Associations]\n"
                            "image/png=eog.desktop;\n";
    QDir().mkpath(config());
    writeFile(config() + "/mimeapps.list", foreign.toUtf8());
    registerAll();

    // Its own name, hidden from the menu: it never hides an installed pelmor.desktop.
    EXPECT_EQ(root.desktopEntryPath(), data() + "/applications/pelmor-uninstalled.desktop");
    EXPECT_FALSE(QFileInfo::exists(data() + "/applications/pelmor.desktop"));
    const QString entryText = text(root.desktopEntryPath());
    const DesktopEntryState entry = parseDesktopEntry(entryText);
    EXPECT_EQ(entry.exec, "\"" + exe() + "\" %U");
    // Five buttons lead to seven types, because the playlist button covers .m3u, .pls and .xpl,
    // each with a type of its own.
    const QStringList types{"application/vnd.rn-realmedia",
                            "application/ram",
                            "audio/vnd.rn-realaudio",
                            "audio/mpeg",
                            "audio/x-mpegurl",
                            "audio/x-scpls",
                            "audio/x-xpl"};
    EXPECT_EQ(entry.mimeTypes, types);
    for (const char* line : {"\nIcon=pelmor\n", "\nNoDisplay=true\n", "\nStartupNotify=true\n",
                             "\nStartupWMClass=Pelmor\n"})
        EXPECT_TRUE(entryText.contains(line)) << line;
    EXPECT_TRUE(QFileInfo::exists(data() + "/icons/hicolor/scalable/apps/pelmor.svg"));

    const QString mimeApps = text(root.mimeAppsPath());
    // vlc was the default for audio/mpeg and stays behind the new handler as a fallback, in the
    // line's old place.
    EXPECT_TRUE(mimeApps.startsWith("[Default Applications]\n# keep me\n"
                                    "text/plain=gedit.desktop;\n"
                                    "audio/mpeg=pelmor-uninstalled.desktop;vlc.desktop;\n"));
    // The remaining types went in before the blank line that ends the first group, so the second
    // group still closes the file as it did.
    EXPECT_TRUE(mimeApps.endsWith("\n\n[Added Associations]\nimage/png=eog.desktop;\n"));
    for (const QString& type : types)
        EXPECT_TRUE(mimeApps.contains("\n" + type + "=pelmor-uninstalled.desktop;"))
            << type.toStdString();

    // The program's own document icons, under its own names only: the desktop's pictures of
    // MP3 and RealMedia files stay as they were.
    QStringList icons;
    QDirIterator it(data() + "/icons", QDir::Files, QDirIterator::Subdirectories);
    // Cuts off the data folder and its slash. The iterator promises no order, so the list is
    // sorted before it is compared with the complete set of files.
    while (it.hasNext())
        icons << it.next().mid(data().size() + 1);
    icons.sort();
    EXPECT_EQ(icons, QStringList({"icons/hicolor/scalable/apps/pelmor.svg",
                                  "icons/hicolor/scalable/mimetypes/pelmor-mp3.svg",
                                  "icons/hicolor/scalable/mimetypes/pelmor-realmedia.svg"}));
    // With true, iconPath names the place of the program's own SVG; with false, that of the
    // picture made from a custom icon.
    EXPECT_EQ(readFile(root.iconPath("pelmor-mp3", true)), readFile(":/icons/doc-mp3.svg"));
    EXPECT_EQ(readFile(root.iconPath("pelmor-realmedia", true)),
              readFile(":/icons/doc-realmedia.svg"));
    // The MIME type Pelmor defines shows the program's icon.
    const QString package = text(data() + "/mime/packages/pelmor.xml");
    EXPECT_TRUE(package.contains("pattern=\"*.xpl\""));
    EXPECT_TRUE(package.contains("<icon name=\"pelmor-mp3\"/>"));

    // A second round changes nothing.
    const QByteArray entryBytes = readFile(root.desktopEntryPath());
    // Comparing bytes also catches a handler listed twice or an extra blank line, which a
    // comparison of parsed entries could miss.
    const QByteArray mimeAppsBytes = readFile(root.mimeAppsPath());
    registerAll();
    EXPECT_EQ(readFile(root.desktopEntryPath()), entryBytes);
    EXPECT_EQ(readFile(root.mimeAppsPath()), mimeAppsBytes);
}

TEST_F(DesktopAssociations, CustomIconIsInstalledWhenItIsAPictureAndOtherwiseDropped) {
    registerFileType(root, mp3Row(), exe(), exeFolder(), false);
    ASSERT_TRUE(QFileInfo::exists(root.iconPath("pelmor-mp3", true)));

    // No custom file: the program's own icon stays.
    registerFileType(root, mp3Row(), exe(), exeFolder(), true);
    EXPECT_EQ(readFile(root.iconPath("pelmor-mp3", true)), readFile(":/icons/doc-mp3.svg"));
    EXPECT_FALSE(QFileInfo::exists(root.iconPath("pelmor-mp3", false)));

    // Saved only now, so that the press above found no custom file. It is 32 pixels wide, while
    // the installed icon has 48, which shows that the picture is scaled and not copied.
    QImage picture(32, 32, QImage::Format_ARGB32);
    picture.fill(Qt::red);
    QDir().mkpath(exeFolder());
    ASSERT_TRUE(picture.save(exeFolder() + "mp3.ico", "ICO"));
    registerFileType(root, mp3Row(), exe(), exeFolder(), true);
    const QImage installed(root.iconPath("pelmor-mp3", false));
    ASSERT_FALSE(installed.isNull());
    EXPECT_EQ(installed.size(), QSize(48, 48));
    // The middle of the picture is checked because scaling may blend the pixels at its edges.
    EXPECT_EQ(installed.pixelColor(24, 24), QColor(Qt::red));
    // Just one of the two icons exists at a time: installing the picture removes the SVG, and
    // going back to the own icon removes the picture.
    EXPECT_FALSE(QFileInfo::exists(root.iconPath("pelmor-mp3", true)));
    EXPECT_FALSE(QFileInfo::exists(data() + "/icons/hicolor/48x48/mimetypes/audio-mpeg.png"));

    // Back to the own icon.
    registerFileType(root, mp3Row(), exe(), exeFolder(), false);
    EXPECT_TRUE(QFileInfo::exists(root.iconPath("pelmor-mp3", true)));
    EXPECT_FALSE(QFileInfo::exists(root.iconPath("pelmor-mp3", false)));
}

// What an earlier version of the buttons wrote hid the installed entry and replaced the
// desktop's MP3 and RealMedia icons: the next press takes it away, and only that.
TEST_F(DesktopAssociations, WhatEarlierButtonsWroteUnderSharedNamesGoes) {
    const QString legacyEntry = data() + "/applications/pelmor.desktop";
    const QString legacyIcons = data() + "/icons/hicolor/scalable/mimetypes/";
    QDir().mkpath(data() + "/applications");
    QDir().mkpath(legacyIcons);
    // Its Exec names another path than this test's program, so the entry has to be recognised as
    // the buttons' work without a matching command.
    writeFile(legacyEntry, "[Desktop Entry]\nType=Application\nName=Pelmor\n"
                           "Comment=RealMedia and MP3 player\nIcon=pelmor\n"
                           "Exec=\"/old/libexec/pelmor/pelmor-player\" %f\nTerminal=false\n"
                           "NoDisplay=true\nMimeType=audio/mpeg;\n");
    // This icon has the bytes of the program's own picture and is to go. The one below has an
    // equally shared name but other content, so it counts as the user's and stays.
    writeFile(legacyIcons + "audio-mpeg.svg", readFile(":/icons/doc-mp3.svg"));
    writeFile(legacyIcons + "audio-x-mpegurl.svg", "<svg>the user's own</svg>");

    registerFileType(root, mp3Row(), exe(), exeFolder(), false);
    // The playlist button is pressed too because it handles audio/x-mpegurl; without it, the
    // survival of that icon would prove nothing.
    registerFileType(root, mp3PlaylistRow(), exe(), exeFolder(), false);
    EXPECT_FALSE(QFileInfo::exists(legacyEntry));
    EXPECT_FALSE(QFileInfo::exists(legacyIcons + "audio-mpeg.svg"));
    EXPECT_EQ(readFile(legacyIcons + "audio-x-mpegurl.svg"), "<svg>the user's own</svg>");
    EXPECT_TRUE(QFileInfo::exists(root.desktopEntryPath()));
}

TEST_F(DesktopAssociations, UnusableConfigFailsAtTheFirstExtensionKey) {
    // With a plain file in its place the config folder cannot be created. The error has to come at
    // the first key, before a desktop entry is written that nothing would refer to.
    writeFile(dir.path() + "/config", "a file, not a folder");
    EXPECT_EQ(errorOf([&] { registerFileType(root, realMediaRow(), exe(), exeFolder(), false); }),
              "キー .rm の作成に失敗しました");
    EXPECT_FALSE(QFileInfo::exists(root.desktopEntryPath()));
}

TEST_F(DesktopAssociations, AMimeAppsListThatIsNoUtf8IsLeftAlone) {
    QDir().mkpath(config());
    // The byte E9 is an accented e in Latin-1, but followed by "d" it is not valid UTF-8. Decoding
    // and writing it back would replace it and damage the user's line. The literal is split
    // because "d" is a hex digit and would be read as part of the escape.
    const QByteArray latin1 = "[Default Applications]\ntext/plain=\xe9"
                              "diteur.desktop\n";
    writeFile(root.mimeAppsPath(), latin1);
    EXPECT_EQ(errorOf([&] { registerFileType(root, mp3Row(), exe(), exeFolder(), false); }),
              "'' の設定に失敗しました");
    EXPECT_EQ(readFile(root.mimeAppsPath()), latin1);
}

TEST_F(DesktopAssociations, ForUserFollowsTheXdgVariables) {
    // qgetenv returns a null array for an unset variable and an empty one for a variable set to
    // nothing. The end of the test needs this difference to restore the environment for the tests
    // that follow in this process.
    const QByteArray dataBefore = qgetenv("XDG_DATA_HOME");
    const QByteArray configBefore = qgetenv("XDG_CONFIG_HOME");
    qputenv("XDG_DATA_HOME", data().toUtf8());
    qputenv("XDG_CONFIG_HOME", config().toUtf8());
    const DesktopClassesRoot user = DesktopClassesRoot::forUser(exe());
    EXPECT_EQ(user.desktopEntryPath(), data() + "/applications/pelmor-uninstalled.desktop");
    EXPECT_EQ(user.mimeAppsPath(), config() + "/mimeapps.list");
    // The XDG rules tell programs to ignore relative paths, so this value has to lead to the same
    // kind of default under the home folder as the unset variable does.
    qputenv("XDG_DATA_HOME", "relative/ignored");
    qunsetenv("XDG_CONFIG_HOME");
    const DesktopClassesRoot fallback = DesktopClassesRoot::forUser(exe());
    EXPECT_EQ(fallback.desktopEntryPath(),
              QDir::homePath() + "/.local/share/applications/pelmor-uninstalled.desktop");
    EXPECT_EQ(fallback.mimeAppsPath(), QDir::homePath() + "/.config/mimeapps.list");
    for (const auto& [name, value] :
         {std::pair{"XDG_DATA_HOME", dataBefore}, std::pair{"XDG_CONFIG_HOME", configBefore}})
        value.isNull() ? qunsetenv(name) : qputenv(name, value);
}

// The desktop's own tools read what was written: GIO finds Pelmor as the default handler,
// knows the .xpl type, and starts the program at a path with blanks with the file's path.
TEST_F(DesktopAssociations, GioOpensFilesWithPelmor) {
    const QString gio = QStandardPaths::findExecutable("gio");
    // gio answers the questions below, and update-mime-database is needed before the shared MIME
    // database can know the new .xpl type.
    if (gio.isEmpty() || QStandardPaths::findExecutable("update-mime-database").isEmpty())
        GTEST_SKIP() << "gio or update-mime-database is not installed";
    QDir().mkpath(exeFolder());
    const QString argsFile = dir.path() + "/args";
    // A shell script takes the program's place and writes each argument on a line of its own, so a
    // path split at its blanks would show up as several lines.
    writeFile(exe(),
              ("#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '" + argsFile + "'\n")
                  .toUtf8());
    QFile::setPermissions(exe(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    registerAll();

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("XDG_DATA_HOME", data());
    env.insert("XDG_CONFIG_HOME", config());
    // These settings keep the machine's own choices out: the config folder named here does not
    // exist, and without XDG_CURRENT_DESKTOP no list for one particular desktop is consulted.
    env.insert("XDG_DATA_DIRS", "/usr/share");
    env.insert("XDG_CONFIG_DIRS", dir.path() + "/none");
    env.remove("XDG_CURRENT_DESKTOP");
    // Runs gio in that environment and returns its output. It checks that gio ended but not its
    // exit code, so the callers judge the text.
    auto run = [&](const QStringList& arguments) {
        QProcess process;
        process.setProcessEnvironment(env);
        process.start(gio, arguments);
        EXPECT_TRUE(process.waitForFinished(20000));
        return QString::fromUtf8(process.readAllStandardOutput());
    };
    EXPECT_TRUE(run({"mime", "audio/mpeg"}).contains("pelmor-uninstalled.desktop"));
    EXPECT_TRUE(
        run({"mime", "application/vnd.rn-realmedia"}).contains("pelmor-uninstalled.desktop"));

    const QString playlist = dir.path() + "/my list.xpl";
    writeFile(playlist, "<?xml version=\"1.0\"?>\n<playlist/>\n");
    EXPECT_TRUE(run({"info", "-a", "standard::content-type", playlist}).contains("audio/x-xpl"));

    // The blank and the "$1" would be changed if a shell took part in the launch without quoting;
    // the recorded argument must equal this path exactly.
    const QString clip = dir.path() + "/a clip $1.rm";
    writeFile(clip, "x");
    run({"launch", root.desktopEntryPath(), clip});
    // gio may return before the launched script has run. The size is awaited rather than the
    // file's existence, because the shell creates the file empty before it writes to it.
    ASSERT_TRUE(testing_support::waitUntil([&] { return QFileInfo(argsFile).size() > 0; }));
    EXPECT_EQ(text(argsFile), clip + "\n");
}

TEST(XdgAssociationFiles, ExecProgramIsTheFirstArgumentUnescaped) {
    // Undoes both layers of escaping: four backslashes become one and "%%" becomes "%". A bare
    // name such as "pelmor" is returned as it stands, without a search through PATH, and an
    // unclosed quote gives an empty program.
    const std::vector<std::pair<QString, QString>> cases{
        {"\"/usr/bin/pelmor\" %F", "/usr/bin/pelmor"},
        {"/usr/bin/pelmor %U", "/usr/bin/pelmor"},
        {"pelmor %U", "pelmor"},
        {"/opt/100%%/pelmor %U", "/opt/100%/pelmor"},
        {"\"/opt/my player/pelmor\" %f", "/opt/my player/pelmor"},
        {"\"/opt/\\\\$HOME\\\\`x\\\\`/100%%/pelmor\" %f", "/opt/$HOME`x`/100%/pelmor"},
        {"\"/opt/back\\\\\\\\slash/pelmor\" %f", "/opt/back\\slash/pelmor"},
        {"\"/opt/unclosed %f", ""},
        {"", ""},
    };
    for (const auto& [exec, program] : cases) {
        SCOPED_TRACE(exec.toStdString());
        EXPECT_EQ(desktopExecProgram(exec), program);
        // What the association buttons write reads back as the program it names.
        if (!program.isEmpty()) {
            // Writes the program as a command and reads it back, whatever quoting the table's line
            // used. The optional is dereferenced unchecked, so a new row needs a program that
            // desktopExecFromCommand accepts.
            EXPECT_EQ(desktopExecProgram(*desktopExecFromCommand("\"" + program + "\" \"%1\"")),
                      program);
        }
    }
}

// Installed with its own entry, Pelmor registers that entry: no entry of the user's, and the
// one an earlier run from the build folder wrote goes; an entry the user made stays.
TEST_F(DesktopAssociations, AnInstalledEntryIsRegisteredInsteadOfASecondOne) {
    QDir().mkpath(exeFolder());
    writeFile(exe(), "#!/bin/sh\n");
    QFile::setPermissions(exe(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QString system = dir.path() + "/system";
    QDir().mkpath(system + "/applications");
    const QString installed = system + "/applications/pelmor.desktop";
    // desktopExecArgument quotes the path, which has a blank, so the entry starts this very
    // program. The types cover the MP3 and playlist buttons, the two that are pressed below.
    writeFile(installed, ("[Desktop Entry]\nType=Application\nName=Pelmor\nExec=" +
                          desktopExecArgument(exe()) +
                          " %U\nMimeType=audio/mpeg;audio/x-mpegurl;audio/x-scpls;audio/x-xpl;\n")
                             .toUtf8());

    // First pressed as if run from a build folder, which leaves the entry that the installed
    // program then has to remove.
    registerFileType(root, mp3Row(), exe(), exeFolder(), false);
    ASSERT_TRUE(QFileInfo::exists(root.desktopEntryPath()));

    // Shares the folders and program of root but is given the installed entry as its fourth
    // argument, so both roots work on the same files.
    DesktopClassesRoot installedRoot(data(), config(), exe(), installed);
    registerFileType(installedRoot, mp3Row(), exe(), exeFolder(), false);
    EXPECT_FALSE(QFileInfo::exists(root.desktopEntryPath()));
    registerFileType(installedRoot, mp3PlaylistRow(), exe(), exeFolder(), false);
    EXPECT_FALSE(QFileInfo::exists(root.desktopEntryPath()));
    EXPECT_FALSE(QFileInfo::exists(data() + "/applications/pelmor.desktop"));
    EXPECT_FALSE(QFileInfo::exists(data() + "/mime/packages/pelmor.xml"));
    // The installed theme has the program's icons; the user's theme gets none.
    EXPECT_FALSE(QFileInfo::exists(root.iconPath("pelmor-mp3", true)));
    const QString mimeApps = text(root.mimeAppsPath());
    // The defaults name pelmor.desktop now, although the first press had registered audio/mpeg for
    // pelmor-uninstalled.desktop.
    for (const char* type : {"audio/mpeg", "audio/x-mpegurl", "audio/x-scpls", "audio/x-xpl"})
        EXPECT_TRUE(mimeApps.contains("\n" + QString(type) + "=pelmor.desktop;")) << type;

    // The user's entry lies at the very path the buttons write to, so the name alone must not
    // decide its removal; its content differs from what they write.
    const QByteArray own = "[Desktop Entry]\nType=Application\nName=My Pelmor\nExec=pelmor %f\n";
    writeFile(root.desktopEntryPath(), own);
    registerFileType(installedRoot, mp3Row(), exe(), exeFolder(), false);
    EXPECT_EQ(readFile(root.desktopEntryPath()), own);
    // Removed again so that gio, which also searches the user's data folder, finds just the
    // installed entry.
    QFile::remove(root.desktopEntryPath());

    // The desktop finds the installed entry as the default.
    const QString gio = QStandardPaths::findExecutable("gio");
    // Returns instead of skipping, because the checks above have already run and their result
    // should count.
    if (gio.isEmpty())
        return;
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("XDG_DATA_HOME", data());
    env.insert("XDG_CONFIG_HOME", config());
    env.insert("XDG_DATA_DIRS", system + ":/usr/share");
    // The answer is compared with English words, so gio must not translate it.
    env.insert("LC_ALL", "C");
    env.remove("XDG_CURRENT_DESKTOP");
    process.setProcessEnvironment(env);
    process.start(gio, {"mime", "audio/mpeg"});
    ASSERT_TRUE(process.waitForFinished(20000));
    const QString answer = QString::fromUtf8(process.readAllStandardOutput());
    EXPECT_TRUE(answer.startsWith("Default application for") && answer.contains(": pelmor.desktop"))
        << answer.toStdString();
}

// The installed entry is the pelmor.desktop the desktop uses: the first of the data folders
// (one the buttons wrote does not count), starting this command by its path or through PATH.
TEST_F(DesktopAssociations, TheInstalledEntryIsTheOneTheDesktopUsesAndStartsThisCommand) {
    QDir().mkpath(exeFolder());
    writeFile(exe(), "#!/bin/sh\n");
    QFile::setPermissions(exe(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // The same text the buttons would write for this program. It starts the right command, so the
    // lookup has to reject it by its content and not by its Exec line.
    const QString written = desktopEntryText({desktopExecArgument(exe()) + " %U", {"audio/mpeg"}});
    auto entryStarting = [](const QString& exec) {
        return "[Desktop Entry]\nType=Application\nName=Pelmor\nExec=" + exec + " %U\n";
    };
    struct Case {
        const char* name;
        std::vector<std::pair<QString, QString>> entries; // data folder, entry text
        QString found;                                    // the data folder, or empty
    };
    // In the fourth case the pelmor.desktop in "a" starts another program and hides the one in
    // "b", as the first data folder wins for a file name. The result is therefore empty, although
    // "b" would match. An entry written by the buttons is passed over instead, so the search goes
    // on to "b".
    const std::vector<Case> cases{
        {"by its path", {{"b", entryStarting(desktopExecArgument(exe()))}}, "b"},
        {"through PATH", {{"b", entryStarting("pelmor")}}, "b"},
        {"after one the buttons wrote",
         {{"a", written}, {"b", entryStarting(desktopExecArgument(exe()))}},
         "b"},
        {"another Pelmor comes first",
         {{"a", entryStarting("/usr/games/pelmor")},
          {"b", entryStarting(desktopExecArgument(exe()))}},
         ""},
        {"only one the buttons wrote", {{"a", written}}, ""},
        {"none", {}, ""},
    };
    const QByteArray path = qgetenv("PATH");
    // With the program's folder in front, the bare name "pelmor" in an Exec line leads to this
    // test's program and not to one installed on the machine.
    qputenv("PATH", (exeFolder() + ":" + QString::fromUtf8(path)).toUtf8());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir folders;
        // Folders a case does not list are not created, yet both are searched, so a missing data
        // folder has to be passed over.
        for (const auto& [folder, entry] : c.entries) {
            QDir().mkpath(folders.path() + "/" + folder + "/applications");
            writeFile(folders.path() + "/" + folder + "/applications/pelmor.desktop",
                      entry.toUtf8());
        }
        EXPECT_EQ(DesktopClassesRoot::findInstalledEntry(
                      {folders.path() + "/a", folders.path() + "/b"}, exe()),
                  c.found.isEmpty()
                      ? QString()
                      : folders.path() + "/" + c.found + "/applications/pelmor.desktop");
    }
    // The variable belongs to the whole test process, so later tests would otherwise search this
    // test's folder too.
    qputenv("PATH", path);
}

// Installed into the user's own prefix (~/.local), the entry lies where the buttons wrote
// theirs in earlier versions: it is the installed one and stays as installed.
TEST_F(DesktopAssociations, AnEntryInstalledIntoTheUsersPrefixStaysAsInstalled) {
    QDir().mkpath(exeFolder());
    writeFile(exe(), "#!/bin/sh\n");
    QFile::setPermissions(exe(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // This press writes pelmor-uninstalled.desktop into the same data folder. The lookup that
    // follows must still find nothing, since it wants an installed pelmor.desktop.
    registerFileType(root, mp3Row(), exe(), exeFolder(), false);
    EXPECT_EQ(DesktopClassesRoot::findInstalledEntry({data()}, exe()), "");

    const QString userEntry = data() + "/applications/pelmor.desktop";
    // Differs from the buttons' text by its Categories line and the missing NoDisplay, though it
    // starts the same program from the same place as the earlier versions' entry.
    const QByteArray installed = ("[Desktop Entry]\nType=Application\nName=Pelmor\nExec=\"" +
                                  exe() + "\" %U\nCategories=AudioVideo;Video;Player;\n" +
                                  "MimeType=audio/mpeg;application/vnd.rn-realmedia;\n")
                                     .toUtf8();
    writeFile(userEntry, installed);
    const QString found = DesktopClassesRoot::findInstalledEntry({data()}, exe());
    EXPECT_EQ(found, userEntry);
    DesktopClassesRoot user(data(), config(), exe(), found);
    registerFileType(user, realMediaRow(), exe(), exeFolder(), false);
    registerFileType(user, mp3Row(), exe(), exeFolder(), false);
    // Two presses leave the installed entry byte for byte as it was, while the
    // pelmor-uninstalled.desktop of the first press is gone and the defaults name pelmor.desktop.
    EXPECT_EQ(readFile(userEntry), installed);
    EXPECT_FALSE(QFileInfo::exists(root.desktopEntryPath()));
    EXPECT_TRUE(
        text(root.mimeAppsPath()).contains("\napplication/vnd.rn-realmedia=pelmor.desktop;"));
}
