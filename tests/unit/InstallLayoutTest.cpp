#include "app/InstallLayout.h"
#include "TestSupport.h"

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
