#include "TestSupport.h"
#include "XDriver.h"
#include "dialogs/XdgAssociationFiles.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QRegularExpression>
#include <gtest/gtest.h>

using namespace testing_support;

namespace {

struct ToolRun {
    int code = -1;
    QString output;
};

ToolRun runTool(const QString& program, const QStringList& arguments,
                const QProcessEnvironment& env = QProcessEnvironment::systemEnvironment(),
                const QString& folder = QString()) {
    QProcess process;
    process.setProcessEnvironment(env);
    process.setProcessChannelMode(QProcess::MergedChannels);
    if (!folder.isEmpty())
        process.setWorkingDirectory(folder);
    process.start(program, arguments);
    if (!process.waitForFinished(100000)) {
        process.kill();
        process.waitForFinished();
        return {};
    }
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromUtf8(process.readAll())};
}

QString text(const QString& path) {
    return QString::fromUtf8(readFile(path));
}

QString entryValue(const QString& entry, const QString& key) {
    const QRegularExpression line("^" + QRegularExpression::escape(key) + "=(.*)$",
                                  QRegularExpression::MultilineOption);
    return line.match(entry).captured(1);
}

QStringList pelmorMimeTypes() {
    QStringList types;
    for (const char* extension : {".rm", ".ram", ".ra", ".mp3", ".m3u", ".pls", ".xpl"})
        types << mimeTypesOfExtension(extension);
    return types;
}

// `cmake --install` of this build into a prefix with a blank in its path.
class Installed : public ::testing::Test {
protected:
    void SetUp() override {
        const ToolRun install =
            runTool("cmake", {"--install", PELMOR_BUILD_TREE, "--prefix", prefix()});
        ASSERT_EQ(install.code, 0) << install.output.toStdString();
    }

    QString prefix() const { return dir.path() + "/my prefix"; }
    QString entryPath() const { return prefix() + "/share/applications/pelmor.desktop"; }

    // A user session of the installed program: its own settings, data and runtime folders,
    // no desktop of its own and only the given system data folders.
    QProcessEnvironment session(const QString& dataDirs) const {
        QProcessEnvironment env = home.environment();
        env.remove("PELMOR_CONFIG_DIR");
        env.remove("XDG_CURRENT_DESKTOP");
        env.insert("XDG_CONFIG_HOME", dir.path() + "/config");
        env.insert("XDG_DATA_HOME", dir.path() + "/data");
        env.insert("XDG_DATA_DIRS", dataDirs);
        return env;
    }

    QTemporaryDir dir;
    ProcessHome home;
};

TEST_F(Installed, InstallsTheProgramItsHelpAndWhatTheDesktopReads) {
    for (const char* file :
         {"bin/pelmor", "share/pelmor/Pelmor.chm", "share/applications/pelmor.desktop",
          "share/metainfo/org.example.pelmor.metainfo.xml", "share/mime/packages/pelmor.xml",
          "share/icons/hicolor/scalable/apps/pelmor.svg",
          "share/icons/hicolor/scalable/mimetypes/pelmor-realmedia.svg",
          "share/icons/hicolor/scalable/mimetypes/pelmor-mp3.svg"})
        EXPECT_TRUE(QFileInfo(prefix() + "/" + QString(file)).isFile()) << file;
    EXPECT_TRUE(QFileInfo(prefix() + "/bin/pelmor").isExecutable());
    for (const char* icon : {"apps/pelmor", "mimetypes/pelmor-realmedia", "mimetypes/pelmor-mp3"})
        EXPECT_FALSE(QImage(prefix() + "/share/icons/hicolor/scalable/" + icon + ".svg").isNull());

    // A visible menu entry that starts the installed program with the files.
    const QString entry = text(entryPath());
    const ToolRun validate = runTool("desktop-file-validate", {entryPath()});
    EXPECT_EQ(validate.code, 0) << validate.output.toStdString();
    EXPECT_TRUE(validate.output.isEmpty()) << validate.output.toStdString();
    EXPECT_EQ(entryValue(entry, "Exec"), "\"" + prefix() + "/bin/pelmor\" %F");
    EXPECT_EQ(entryValue(entry, "Categories"), "AudioVideo;Video;Player;");
    EXPECT_EQ(entryValue(entry, "MimeType"), pelmorMimeTypes().join(';') + ";");
    EXPECT_EQ(entryValue(entry, "Name"), "Pelmor");
    EXPECT_FALSE(entryValue(entry, "GenericName[ja]").isEmpty());
    EXPECT_FALSE(entry.contains("NoDisplay"));

    const ToolRun appstream =
        runTool("appstreamcli", {"validate", "--no-net",
                                 prefix() + "/share/metainfo/org.example.pelmor.metainfo.xml"});
    EXPECT_EQ(appstream.code, 0) << appstream.output.toStdString();

    // The desktop's MIME database knows .xpl playlists once the installed package is read.
    ASSERT_EQ(runTool("update-mime-database", {prefix() + "/share/mime"}).code, 0);
    const QString playlist = dir.path() + "/list.xpl";
    writeFile(playlist, "<?xml version=\"1.0\"?>\n<playlist/>\n");
    QProcessEnvironment env = session(prefix() + "/share:/usr/share");
    EXPECT_TRUE(runTool("gio", {"info", "-a", "standard::content-type", playlist}, env)
                    .output.contains("audio/x-xpl"));
}

TEST_F(Installed, KeepsSettingsInTheUserFolderAndOpensTheInstalledHelp) {
    // A help viewer of the user's, the desktop's default for help files.
    const QString opened = dir.path() + "/opened";
    const QString viewer = dir.path() + "/viewer";
    writeFile(viewer, ("#!/bin/sh\nprintf '%s' \"$1\" > '" + opened + "'\n").toUtf8());
    QFile::setPermissions(viewer, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QDir().mkpath(dir.path() + "/data/applications");
    writeFile(dir.path() + "/data/applications/test-viewer.desktop",
              ("[Desktop Entry]\nType=Application\nName=Viewer\nExec=" + viewer +
               " %f\nMimeType=application/vnd.ms-htmlhelp;\n")
                  .toUtf8());
    QDir().mkpath(dir.path() + "/config");
    writeFile(dir.path() + "/config/mimeapps.list",
              "[Default Applications]\napplication/vnd.ms-htmlhelp=test-viewer.desktop;\n");

    PelmorProcess pelmor(session("/usr/share"), prefix() + "/bin/pelmor");
    ASSERT_TRUE(pelmor.start());
    const QString window = x11::waitForWindow(pelmor.pid());
    ASSERT_FALSE(window.isEmpty());
    x11::key(window, "F1");
    EXPECT_TRUE(waitUntil([&] { return QFileInfo(opened).size() > 0; }, 15000));
    EXPECT_EQ(text(opened), prefix() + "/share/pelmor/Pelmor.chm");

    x11::key(window, "ctrl+q");
    EXPECT_EQ(pelmor.waitForExit(), 0);
    EXPECT_TRUE(text(dir.path() + "/config/Pelmor/Pelmor.ini").contains("[Setting]"));
    EXPECT_FALSE(QFileInfo::exists(prefix() + "/bin/Pelmor.ini"));
}

TEST_F(Installed, HelpWithoutAViewerShowsTheMissingHelpBox) {
    // No system data folder: no program the desktop knows opens help files.
    PelmorProcess pelmor(session(dir.path() + "/no-data"), prefix() + "/bin/pelmor");
    ASSERT_TRUE(pelmor.start());
    const QString window = x11::waitForWindow(pelmor.pid());
    ASSERT_FALSE(window.isEmpty());
    x11::key(window, "F1");
    const QString box = x11::waitForWindow(pelmor.pid(), "File Not Found");
    ASSERT_FALSE(box.isEmpty()) << "no box says the help is missing";
    x11::key(box, "Return");
    EXPECT_TRUE(waitUntil([&] { return x11::windowsOf(pelmor.pid()).size() == 1; }));
    x11::key(window, "ctrl+q");
    EXPECT_EQ(pelmor.waitForExit(), 0);
}

TEST(DebianPackage, DependsOnWhatTheProgramLinksAndInstallsWithApt) {
    QTemporaryDir dir;
    const ToolRun cpack = runTool("cpack", {"-G", "DEB", "-B", dir.path()},
                                  QProcessEnvironment::systemEnvironment(), PELMOR_BUILD_TREE);
    ASSERT_EQ(cpack.code, 0) << cpack.output.toStdString();
    const QStringList debs = QDir(dir.path()).entryList({"pelmor_*.deb"}, QDir::Files);
    ASSERT_EQ(debs.size(), 1);
    const QString deb = dir.path() + "/" + debs.first();

    const QString depends = runTool("dpkg-deb", {"-f", deb, "Depends"}).output;
    for (const char* package : {"libmpv2", "libqt6widgets6", "libasound2", "qt6-qpa-plugins"})
        EXPECT_TRUE(depends.contains(QRegularExpression(QString("(^|, )%1( |,|$)").arg(package))))
            << package << " in " << depends.toStdString();
    EXPECT_TRUE(runTool("dpkg-deb", {"-f", deb, "Recommends"}).output.contains("xchm"));

    const QString contents = runTool("dpkg-deb", {"-c", deb}).output;
    for (const char* file : {"./usr/bin/pelmor", "./usr/share/pelmor/Pelmor.chm",
                             "./usr/share/applications/pelmor.desktop",
                             "./usr/share/metainfo/org.example.pelmor.metainfo.xml",
                             "./usr/share/mime/packages/pelmor.xml",
                             "./usr/share/icons/hicolor/scalable/apps/pelmor.svg"})
        EXPECT_TRUE(contents.contains(" " + QString(file) + "\n")) << file;

    const QString root = dir.path() + "/root";
    ASSERT_EQ(runTool("dpkg-deb", {"-x", deb, root}).code, 0);
    EXPECT_EQ(entryValue(text(root + "/usr/share/applications/pelmor.desktop"), "Exec"),
              "\"/usr/bin/pelmor\" %F");
    const ToolRun ldd = runTool("ldd", {root + "/usr/bin/pelmor"});
    EXPECT_EQ(ldd.code, 0);
    EXPECT_FALSE(ldd.output.contains("not found")) << ldd.output.toStdString();

    // apt accepts it on this system: every dependency is there or can be had.
    const ToolRun apt =
        runTool("apt-get", {"install", "--simulate", "-o", "Debug::NoLocking=1", "-y", deb});
    EXPECT_EQ(apt.code, 0) << apt.output.toStdString();
    EXPECT_TRUE(apt.output.contains("Inst pelmor")) << apt.output.toStdString();
}

} // namespace
