#include "TestSupport.h"
#include "TraceLog.h"
#include "XDriver.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <gtest/gtest.h>
#include <memory>
#include <signal.h>
#include <unistd.h>

using namespace testing_support;

namespace {

QString text(const QString& path) {
    return QString::fromUtf8(readFile(path));
}

QString entryValue(const QString& entry, const QString& key) {
    const QRegularExpression line("^" + QRegularExpression::escape(key) + "=(.*)$",
                                  QRegularExpression::MultilineOption);
    return line.match(entry).captured(1);
}

// A tool run to its end; its standard output.
QString runTool(const QString& program, const QStringList& arguments,
                const QProcessEnvironment& env) {
    QProcess process;
    process.setProcessEnvironment(env);
    process.start(program, arguments);
    if (!process.waitForFinished(60000)) {
        process.kill();
        process.waitForFinished();
    }
    return QString::fromUtf8(process.readAllStandardOutput());
}

// Pelmor as a user's desktop meets it: a session of its own (settings, data, runtime), no
// desktop environment xdg-utils knows (so xdg-open runs its generic mode), the system's MIME
// types without its programs, a help viewer the desktop opens help files with, and a clip in
// a folder with a blank.
class DesktopLaunch : public ::testing::Test {
protected:
    void SetUp() override {
        QDir().mkpath(config());
        QDir().mkpath(data() + "/applications");
        const QString viewer = dir.path() + "/viewer";
        writeFile(viewer, ("#!/bin/sh\nprintf '%s' \"$1\" > '" + helpOpened() + "'\n").toUtf8());
        QFile::setPermissions(viewer, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        writeFile(data() + "/applications/test-viewer.desktop",
                  ("[Desktop Entry]\nType=Application\nName=Viewer\nExec=" + viewer +
                   " %f\nMimeType=application/vnd.ms-htmlhelp;\n")
                      .toUtf8());
        writeFile(config() + "/mimeapps.list",
                  "[Default Applications]\napplication/vnd.ms-htmlhelp=test-viewer.desktop;\n");
        // The system's MIME database, but none of its programs: no other player can answer.
        QDir().mkpath(dir.path() + "/system");
        ASSERT_TRUE(QFile::link("/usr/share/mime", system() + "/mime"));
        QDir().mkpath(media.path() + "/my clips");
        clip = QDir(media.path()).canonicalPath() + "/my clips/clip.rm";
        ASSERT_TRUE(QFile::copy(fixture("qcif.rm"), clip));
    }

    QString config() const { return dir.path() + "/config"; }
    QString data() const { return dir.path() + "/data"; }
    QString helpOpened() const { return dir.path() + "/help-opened"; }
    QString system() const { return dir.path() + "/system"; }

    QProcessEnvironment session(const QString& dataDirs) const {
        QProcessEnvironment env = home.environment();
        // Settings go where the program's layout puts them.
        env.remove("PELMOR_CONFIG_DIR");
        env.remove("XDG_CURRENT_DESKTOP");
        env.remove("DESKTOP_SESSION");
        env.insert("XDG_CONFIG_HOME", config());
        env.insert("XDG_CONFIG_DIRS", dir.path() + "/no-config");
        env.insert("XDG_DATA_HOME", data());
        env.insert("XDG_DATA_DIRS", dataDirs);
        env.insert("PELMOR_TRACE_FILE", dir.path() + "/trace");
        return env;
    }

    // The five buttons of 【関連付け】, pressed with the keyboard; the dialog is closed by its
    // frame, as a cancel, which keeps what the buttons did.
    void pressAssociationButtons(const QString& command, const QProcessEnvironment& env) {
        PelmorProcess pelmor(env, command);
        ASSERT_TRUE(pelmor.start());
        const QString window = x11::waitForWindow(pelmor.pid());
        ASSERT_FALSE(window.isEmpty());
        x11::focus(window);
        x11::run("xdotool", {"key", "--clearmodifiers", "alt+o", "s"});
        const QString dialog = x11::waitForWindow(pelmor.pid(), "設定");
        ASSERT_FALSE(dialog.isEmpty());
        // From OK to the page tabs, two pages on, into the page, then each button.
        x11::focus(dialog);
        x11::run("xdotool", {"key", "--clearmodifiers", "Tab", "Right", "Right", "Tab", "space",
                             "Tab", "space", "Tab", "space", "Tab", "space", "Tab", "space"});
        EXPECT_TRUE(waitUntil([&] { return text(config() + "/mimeapps.list").contains("x-xpl="); }))
            << text(config() + "/mimeapps.list").toStdString();
        x11::key(dialog, "alt+F4");
        EXPECT_TRUE(waitUntil([&] { return x11::windowsOf(pelmor.pid()).size() == 1; }));
        x11::key(window, "ctrl+q");
        EXPECT_EQ(pelmor.waitForExit(), 0);
    }

    // The user's files the buttons may have made for icons: only program-named ones.
    QStringList userIcons() const {
        QStringList names;
        QDirIterator it(data() + "/icons", QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext())
            names << QFileInfo(it.next()).fileName();
        return names;
    }

    // Opens the clip as the desktop does; then, in the window that plays it, asks for the help
    // and quits. Returns the help file the window opened.
    QString openFromDesktop(const QStringList& tool, const QProcessEnvironment& env) {
        QFile::remove(helpOpened());
        const TraceLog trace(dir.path() + "/trace");
        const qsizetype mark = trace.size();
        // xdg-open waits for the program it started, gio does not. The program keeps the
        // opener's output, which must outlive the opener.
        QProcess opener;
        opener.setProcessEnvironment(env);
        const QString errors = dir.path() + "/opener-errors";
        opener.setStandardOutputFile(QProcess::nullDevice());
        opener.setStandardErrorFile(errors);
        opener.start(tool.first(), tool.mid(1) << clip);
        EXPECT_TRUE(waitUntil([&] { return trace.has("open", mark, clip); }, 20000))
            << tool.join(' ').toStdString() << " started no Pelmor that opened the clip";
        QString window;
        waitUntil([&] {
            window = x11::run("xdotool", {"search", "--onlyvisible", "--name", "^Pelmor$"})
                         .section('\n', 0, 0);
            return !window.isEmpty();
        });
        if (window.isEmpty())
            return {};
        const qint64 pid = x11::run("xdotool", {"getwindowpid", window}).trimmed().toLongLong();
        x11::key(window, "F1");
        waitUntil([&] { return QFileInfo(helpOpened()).size() > 0; }, 15000);
        x11::key(window, "ctrl+q");
        EXPECT_TRUE(waitUntil([&] { return pid > 0 && ::kill(pid_t(pid), 0) != 0; }, 15000))
            << "the player did not end";
        EXPECT_TRUE(waitUntil([&] { return opener.state() == QProcess::NotRunning; }));
        EXPECT_EQ(opener.exitCode(), 0) << text(errors).toStdString();
        return text(helpOpened());
    }

    QTemporaryDir dir;
    QTemporaryDir media = mediaFolder();
    ProcessHome home;
    QString clip;
};

// A build of Pelmor that is not installed (here a copy of the build folder's programs and help
// file): the buttons write a hidden entry of their own that starts the pelmor command, and a
// clip opened from the desktop runs it with its help and its settings beside it.
TEST_F(DesktopLaunch, FromABuildFolderTheDesktopStartsThePelmorCommand) {
    const QString build = QDir(dir.path()).canonicalPath() + "/build";
    QDir().mkpath(build + "/libexec/pelmor");
    for (const char* file : {"pelmor", "libexec/pelmor/pelmor-player", "Pelmor.chm"}) {
        const QString from = QStringLiteral(PELMOR_BUILD_TREE) + "/" + file;
        const QString to = build + "/" + file;
        ASSERT_TRUE(
            ::link(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0 ||
            QFile::copy(from, to))
            << file;
    }
    const QProcessEnvironment env = session(system());
    pressAssociationButtons(build + "/pelmor", env);

    const QString written = data() + "/applications/pelmor-uninstalled.desktop";
    EXPECT_EQ(entryValue(text(written), "Exec"), build + "/pelmor %U");
    EXPECT_FALSE(QFileInfo::exists(data() + "/applications/pelmor.desktop"));
    for (const QString& icon : userIcons())
        EXPECT_TRUE(icon.startsWith("pelmor")) << icon.toStdString();
    EXPECT_EQ(
        runTool("xdg-mime", {"query", "default", "application/vnd.rn-realmedia"}, env).trimmed(),
        "pelmor-uninstalled.desktop");

    for (const QStringList& tool : {QStringList{"xdg-open"}, QStringList{"gio", "open"}}) {
        SCOPED_TRACE(tool.join(' ').toStdString());
        QFile::remove(build + "/Pelmor.ini");
        EXPECT_EQ(openFromDesktop(tool, env), build + "/Pelmor.chm");
        EXPECT_TRUE(text(build + "/Pelmor.ini").contains("[Setting]"));
        EXPECT_FALSE(QFileInfo::exists(build + "/libexec/pelmor/Pelmor.ini"));
    }
}

// Installed into a prefix the desktop reads (XDG_DATA_DIRS): the buttons only make the
// installed entry the default, which stays in the menu, and every way of starting the program
// (from the desktop, the player itself) finds the installed help and the user's settings.
TEST_F(DesktopLaunch, InstalledTheButtonsKeepTheInstalledEntryAndItsHelpAndSettings) {
    const QString prefix = dir.path() + "/prefix";
    QProcess install;
    install.setProcessChannelMode(QProcess::MergedChannels);
    install.start("cmake", {"--install", PELMOR_BUILD_TREE, "--prefix", prefix});
    ASSERT_TRUE(install.waitForFinished(100000));
    ASSERT_EQ(install.exitCode(), 0) << install.readAll().toStdString();
    const QString installedEntry = prefix + "/share/applications/pelmor.desktop";
    const QByteArray entryBefore = readFile(installedEntry);
    const QProcessEnvironment env = session(prefix + "/share:" + system());
    const QString settings = config() + "/Pelmor/Pelmor.ini";

    pressAssociationButtons(prefix + "/bin/pelmor", env);
    EXPECT_EQ(readFile(installedEntry), entryBefore);
    EXPECT_FALSE(text(installedEntry).contains("NoDisplay"));
    EXPECT_EQ(QDir(data() + "/applications").entryList({"pelmor*"}), QStringList());
    EXPECT_EQ(userIcons(), QStringList());
    for (const char* type : {"application/vnd.rn-realmedia", "audio/mpeg", "audio/x-xpl"})
        EXPECT_EQ(runTool("xdg-mime", {"query", "default", type}, env).trimmed(), "pelmor.desktop")
            << type;

    for (const QStringList& tool : {QStringList{"xdg-open"}, QStringList{"gio", "open"}}) {
        SCOPED_TRACE(tool.join(' ').toStdString());
        QFile::remove(settings);
        EXPECT_EQ(openFromDesktop(tool, env), prefix + "/share/pelmor/Pelmor.chm");
        EXPECT_TRUE(text(settings).contains("[Setting]"));
    }

    // The player started by its own path: the same help and settings, and its window is of
    // the class the entry names for launchers.
    QFile::remove(settings);
    QFile::remove(helpOpened());
    PelmorProcess player(env, prefix + "/libexec/pelmor/pelmor-player");
    ASSERT_TRUE(player.start());
    const QString window = x11::waitForWindow(player.pid());
    ASSERT_FALSE(window.isEmpty());
    EXPECT_TRUE(x11::property(window, "WM_CLASS")
                    .endsWith(", \"" + entryValue(text(installedEntry), "StartupWMClass") + "\""))
        << x11::property(window, "WM_CLASS").toStdString();
    x11::key(window, "F1");
    EXPECT_TRUE(waitUntil([&] { return QFileInfo(helpOpened()).size() > 0; }, 15000));
    EXPECT_EQ(text(helpOpened()), prefix + "/share/pelmor/Pelmor.chm");
    x11::key(window, "ctrl+q");
    EXPECT_EQ(player.waitForExit(), 0);
    EXPECT_TRUE(text(settings).contains("[Setting]"));

    QStringList besideThePrograms;
    QDirIterator it(prefix, {"Pelmor.ini"}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        besideThePrograms << it.next();
    EXPECT_EQ(besideThePrograms, QStringList());
}

} // namespace
