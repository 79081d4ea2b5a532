/*
 * Checks when the shell accepts a desktop query's answer as naming a program, and that it refuses
 * to open a file no program handles. The second test changes environment variables of the whole
 * process, so it saves them first and puts them back at the end.
 */
#include "TestSupport.h"
#include "app/Shell.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace testing_support;

namespace {

TEST(DesktopShell, OnlyADesktopEntryNamesAProgram) {
    // Exactly one non-empty name before .desktop counts, with or without the final newline; two
    // lines are refused.
    const std::vector<std::pair<QByteArray, bool>> cases{
        {"xchm.desktop\n", true},
        {"org.kde.kchmviewer.desktop", true},
        {"", false},
        {"\n", false},
        {".desktop\n", false},
        {"xchm\n", false},
        {"a.desktop\nb.desktop\n", false},
    };
    for (const auto& [output, names] : cases)
        EXPECT_EQ(namesDesktopEntry(output), names) << output.toStdString();
}

// With no program for help files the desktop's opener would still report success; the
// shell asks the desktop first and refuses.
TEST(DesktopShell, AFileNoProgramOpensIsRefused) {
    if (QStandardPaths::findExecutable("xdg-mime").isEmpty())
        GTEST_SKIP() << "xdg-mime is not installed";
    QTemporaryDir dir;
    const QString help = dir.path() + "/Pelmor.chm";
    ASSERT_TRUE(QFile::copy(QFileInfo(pelmorBinary()).absolutePath() + "/Pelmor.chm", help));
    const QByteArray dataDirs = qgetenv("XDG_DATA_DIRS");
    const QByteArray dataHome = qgetenv("XDG_DATA_HOME");
    // Both variables point to a folder that doesn't exist, which hides the applications installed
    // on the test machine.
    qputenv("XDG_DATA_DIRS", (dir.path() + "/none").toUtf8());
    qputenv("XDG_DATA_HOME", (dir.path() + "/none").toUtf8());
    DesktopShell shell;
    EXPECT_FALSE(shell.open(QUrl::fromLocalFile(help)));
    EXPECT_FALSE(shell.open(QUrl::fromLocalFile(dir.path() + "/gone.chm")));
    // A null value means the variable was not set before, so it is removed again instead of being
    // left empty.
    for (const auto& [name, value] :
         {std::pair{"XDG_DATA_DIRS", dataDirs}, std::pair{"XDG_DATA_HOME", dataHome}})
        value.isNull() ? qunsetenv(name) : qputenv(name, value);
}

} // namespace
