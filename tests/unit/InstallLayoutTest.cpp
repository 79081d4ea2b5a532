#include "app/InstallLayout.h"
#include "TestSupport.h"
#include "app/UserFolders.h"
#include "app/launch/ProgramLayout.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using testing_support::writeFile;

namespace {

// The help file is found beside the program (a build folder), else in the data folder of
// the prefix the program is installed in (bin/ beside share/pelmor/).
TEST(InstallLayout, HelpFileBesideTheProgramOrInItsInstalledDataFolder) {
    QTemporaryDir dir;
    const QString root = dir.path();
    struct Case {
        const char* name;
        QStringList files;
        QString exeDir;
        QString help;
        QString dataDir;
    };
    const std::vector<Case> cases{
        {"build folder", {"build/Pelmor.chm"}, "build/", "build/Pelmor.chm", ""},
        {"installed",
         {"usr/share/pelmor/Pelmor.chm"},
         "usr/bin/",
         "usr/share/pelmor/Pelmor.chm",
         "usr/share/pelmor/"},
        {"beside wins",
         {"opt/bin/Pelmor.chm", "opt/share/pelmor/Pelmor.chm"},
         "opt/bin/",
         "opt/bin/Pelmor.chm",
         "opt/share/pelmor/"},
        {"installed, help removed",
         {"inst/share/pelmor/README"},
         "inst/bin/",
         "inst/bin/Pelmor.chm",
         "inst/share/pelmor/"},
        {"nowhere", {}, "none/bin/", "none/bin/Pelmor.chm", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const QString& file : c.files) {
            QDir(root).mkpath(QFileInfo(file).path());
            writeFile(root + "/" + file, "ITSF");
        }
        QDir(root).mkpath(c.exeDir);
        EXPECT_EQ(helpFilePath(root + "/" + c.exeDir), root + "/" + c.help);
        EXPECT_EQ(installedDataDir(root + "/" + c.exeDir),
                  c.dataDir.isEmpty() ? QString() : root + "/" + c.dataDir);
    }
}

} // namespace

namespace {

void makeProgram(const QString& path) {
    QDir().mkpath(QFileInfo(path).path());
    writeFile(path, "#!/bin/sh\n");
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

// A player started another way than through its command (the desktop ran it, a user typed its
// path) finds the command that would have started it, and with it the same help and settings.
TEST(InstallLayout, APlayerFindsTheCommandThatStartsIt) {
    QTemporaryDir dir;
    const QString root = QDir(dir.path()).canonicalPath();
    for (const char* program :
         {"inst/bin/pelmor", "inst/libexec/pelmor/pelmor-player", "build/pelmor",
          "build/libexec/pelmor/pelmor-player", "copy/pelmor-player",
          "lone/libexec/pelmor/pelmor-player", "other/bin/pelmor",
          "other/libexec/pelmor/pelmor-player", "other/bin/libexec/pelmor/pelmor-player"})
        makeProgram(root + "/" + program);
    ASSERT_TRUE(QFile::link(root + "/inst/libexec/pelmor/pelmor-player", root + "/linked-player"));
    const struct {
        const char* player;
        const char* commandFolder; // empty: none
    } cases[] = {
        {"inst/libexec/pelmor/pelmor-player", "inst/bin/"},
        {"build/libexec/pelmor/pelmor-player", "build/"},
        {"linked-player", "inst/bin/"},
        {"copy/pelmor-player", ""},
        {"lone/libexec/pelmor/pelmor-player", ""},
        // other/bin/pelmor starts the installed player, not the one below it.
        {"other/bin/libexec/pelmor/pelmor-player", ""},
        {"missing/pelmor-player", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.player);
        const std::string expected =
            *c.commandFolder ? (root + "/" + c.commandFolder).toStdString() : std::string();
        EXPECT_EQ(layout::commandFolderOf((root + "/" + c.player).toStdString()), expected);
    }

    // What the desktop is to start is the command, wherever there is one.
    EXPECT_EQ(commandPath(root + "/inst/bin/"), root + "/inst/bin/pelmor");
    EXPECT_EQ(commandPath(root + "/build/"), root + "/build/pelmor");
    EXPECT_EQ(commandPath(root + "/copy/"), QCoreApplication::applicationFilePath());
}

// An installed program never keeps files beside itself, even where it may write (as root).
TEST(InstallLayout, AProgramUnderAnInstallPrefixIsKnownByItsLayout) {
    QTemporaryDir dir;
    const QString root = dir.path();
    makeProgram(root + "/inst/bin/pelmor");
    makeProgram(root + "/inst/libexec/pelmor/pelmor-player");
    makeProgram(root + "/data/bin/pelmor");
    QDir().mkpath(root + "/data/share/pelmor");
    makeProgram(root + "/build/pelmor");
    makeProgram(root + "/build/libexec/pelmor/pelmor-player");
    const struct {
        const char* exeDir;
        bool installed;
    } cases[] = {
        {"inst/bin/", true},
        {"data/bin/", true},
        {"build/", false},
        {"nothing/", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.exeDir);
        QDir().mkpath(root + "/" + c.exeDir);
        EXPECT_EQ(isInstalledProgram(root + "/" + c.exeDir), c.installed);
        // Writable here, so only the layout decides.
        EXPECT_EQ(keepsFilesBesideProgram(root + "/" + c.exeDir), !c.installed);
    }
}

} // namespace
