/*
 * Installs the build in two ways, with cmake --install into a temporary prefix and with cpack as a
 * Debian package, then checks the files, their metadata and the running program. The checks lean
 * on runTool, which runs an external program and hands back its exit code and output for
 * entryValue and regular expressions to pick apart. The Installed tests get a fresh installation
 * apiece from SetUp, and several start the program in a private session and drive it with key
 * presses. The DebianPackage tests share one package through static members filled before the
 * first of them runs, so a test must leave it unchanged.
 */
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

// The result of one external command. A code of -1 stands for a command that did not start, did
// not finish in time or crashed, so a check for 0 covers those cases too.
struct ToolRun {
    int code = -1;
    QString output;
};

// Blocks until the program ends. An empty folder leaves the process in the test's own working
// directory.
ToolRun runTool(const QString& program, const QStringList& arguments,
                const QProcessEnvironment& env = QProcessEnvironment::systemEnvironment(),
                const QString& folder = QString()) {
    QProcess process;
    process.setProcessEnvironment(env);
    // Error messages land in the same text as normal output, so a failed check can print both, and
    // a check for empty output also catches warnings written to stderr.
    process.setProcessChannelMode(QProcess::MergedChannels);
    if (!folder.isEmpty())
        process.setWorkingDirectory(folder);
    process.start(program, arguments);
    // The wait is also false when the program could not be started. After 100 seconds a running
    // one is killed, and the second wait collects it before the QProcess is destroyed.
    if (!process.waitForFinished(100000)) {
        process.kill();
        process.waitForFinished();
        return {};
    }
    // The exit code means nothing after a crash, so -1 replaces it and cannot be mistaken for
    // success.
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromUtf8(process.readAll())};
}

QString text(const QString& path) {
    return QString::fromUtf8(readFile(path));
}

// Returns the text after "key=" on the first line that starts with it: for "Exec=/usr/bin/pelmor
// %U" the key Exec gives "/usr/bin/pelmor %U". The key is escaped because names such as
// GenericName[ja] hold brackets, which would otherwise be read as a character class. A missing key
// gives an empty string, just like an empty value.
QString entryValue(const QString& entry, const QString& key) {
    const QRegularExpression line("^" + QRegularExpression::escape(key) + "=(.*)$",
                                  QRegularExpression::MultilineOption);
    return line.match(entry).captured(1);
}

// The order of the extensions matters: the MimeType line of the desktop entry is compared with
// this list joined as it stands.
QStringList pelmorMimeTypes() {
    QStringList types;
    for (const char* extension : {".rm", ".ram", ".ra", ".mp3", ".m3u", ".pls", ".xpl"})
        types << mimeTypesOfExtension(extension);
    return types;
}

// `cmake --install` of this build into a prefix with a blank in its path.
class Installed : public ::testing::Test {
protected:
    // Runs before each test of the fixture, so tests may change the installed tree without
    // affecting one another. A failed assertion here keeps the test body from running.
    void SetUp() override {
        const ToolRun install =
            runTool("cmake", {"--install", PELMOR_BUILD_TREE, "--prefix", prefix()});
        ASSERT_EQ(install.code, 0) << install.output.toStdString();
    }

    // The blank forces quoting wherever the path ends up in a command line, as in the Exec value
    // of the desktop entry.
    QString prefix() const { return dir.path() + "/my prefix"; }
    QString entryPath() const { return prefix() + "/share/applications/pelmor.desktop"; }

    // A user session of the installed program: its own settings, data and runtime folders,
    // no desktop of its own and only the given system data folders.
    QProcessEnvironment session(const QString& dataDirs) const {
        QProcessEnvironment env = home.environment();
        // With this variable gone the settings belong under XDG_CONFIG_HOME, where the tests place
        // and read Pelmor/Pelmor.ini.
        env.remove("PELMOR_CONFIG_DIR");
        // A desktop name would let a desktop-specific list, such as gnome-mimeapps.list, take
        // precedence over the plain mimeapps.list that a test writes.
        env.remove("XDG_CURRENT_DESKTOP");
        env.insert("XDG_CONFIG_HOME", dir.path() + "/config");
        env.insert("XDG_DATA_HOME", dir.path() + "/data");
        env.insert("XDG_DATA_DIRS", dataDirs);
        return env;
    }

    // Holds the prefix and the session's config and data folders, and is deleted with its contents
    // when the test ends.
    QTemporaryDir dir;
    ProcessHome home;
};

TEST_F(Installed, InstallsTheProgramItsHelpAndWhatTheDesktopReads) {
    for (const char* file :
         {"bin/pelmor", "share/pelmor/Pelmor.chm", "share/applications/pelmor.desktop",
          "share/metainfo/org.example.pelmor.metainfo.xml", "share/mime/packages/pelmor.xml",
          "share/icons/hicolor/scalable/apps/pelmor.svg",
          "share/icons/hicolor/scalable/mimetypes/pelmor-realmedia.svg",
          "share/icons/hicolor/scalable/mimetypes/pelmor-mp3.svg", "share/man/man1/pelmor.1.gz"})
        EXPECT_TRUE(QFileInfo(prefix() + "/" + QString(file)).isFile()) << file;
    EXPECT_TRUE(QFileInfo(prefix() + "/bin/pelmor").isExecutable());
    // An image that cannot be decoded loads as null, so this proves more than that the file
    // exists.
    for (const char* icon : {"apps/pelmor", "mimetypes/pelmor-realmedia", "mimetypes/pelmor-mp3"})
        EXPECT_FALSE(QImage(prefix() + "/share/icons/hicolor/scalable/" + icon + ".svg").isNull());

    // A visible menu entry that starts the installed program with the files.
    const QString entry = text(entryPath());
    const ToolRun validate = runTool("desktop-file-validate", {entryPath()});
    EXPECT_EQ(validate.code, 0) << validate.output.toStdString();
    // The validator can exit with 0 and still print warnings or hints, hence the separate check
    // for silence.
    EXPECT_TRUE(validate.output.isEmpty()) << validate.output.toStdString();
    // Quoted for the blank in the prefix; Pelmor opens the first file or URL.
    EXPECT_EQ(entryValue(entry, "Exec"), "\"" + prefix() + "/bin/pelmor\" %U");
    EXPECT_EQ(entryValue(entry, "StartupNotify"), "true");
    EXPECT_EQ(entryValue(entry, "StartupWMClass"), "Pelmor");
    EXPECT_EQ(entryValue(entry, "Categories"), "AudioVideo;Video;Player;");
    EXPECT_EQ(entryValue(entry, "MimeType"), pelmorMimeTypes().join(';') + ";");
    EXPECT_EQ(entryValue(entry, "Name"), "Pelmor");
    EXPECT_FALSE(entryValue(entry, "GenericName[ja]").isEmpty());
    EXPECT_FALSE(entry.contains("NoDisplay"));

    // Without --no-net the validator would try to reach the web addresses in the metadata, and the
    // result would depend on the network.
    const ToolRun appstream =
        runTool("appstreamcli", {"validate", "--no-net",
                                 prefix() + "/share/metainfo/org.example.pelmor.metainfo.xml"});
    EXPECT_EQ(appstream.code, 0) << appstream.output.toStdString();

    // The desktop's MIME database knows .xpl playlists once the installed package is read.
    ASSERT_EQ(runTool("update-mime-database", {prefix() + "/share/mime"}).code, 0);
    const QString playlist = dir.path() + "/list.xpl";
    writeFile(playlist, "<?xml version=\"1.0\"?>\n<playlist/>\n");
    // The prefix supplies the type under test, and /usr/share the system's base types.
    QProcessEnvironment env = session(prefix() + "/share:/usr/share");
    EXPECT_TRUE(runTool("gio", {"info", "-a", "standard::content-type", playlist}, env)
                    .output.contains("audio/x-xpl"));
    // Its icon is the program's own, by the program's name.
    EXPECT_TRUE(runTool("gio", {"info", "-a", "standard::icon", playlist}, env)
                    .output.contains("pelmor-mp3"));
}

TEST_F(Installed, KeepsSettingsInTheUserFolderAndOpensTheInstalledHelp) {
    // A help viewer of the user's, the desktop's default for help files.
    const QString opened = dir.path() + "/opened";
    const QString viewer = dir.path() + "/viewer";
    // printf adds no newline, so the file can be compared with the expected path exactly. The
    // single quotes keep the redirection target in one piece.
    writeFile(viewer, ("#!/bin/sh\nprintf '%s' \"$1\" > '" + opened + "'\n").toUtf8());
    // The Exec line names the script itself, so it needs the execute bit.
    QFile::setPermissions(viewer, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QDir().mkpath(dir.path() + "/data/applications");
    // With %f the viewer receives a local path, with %u it could be a URL and the comparison below
    // would fail.
    writeFile(dir.path() + "/data/applications/test-viewer.desktop",
              ("[Desktop Entry]\nType=Application\nName=Viewer\nExec=" + viewer +
               " %f\nMimeType=application/vnd.ms-htmlhelp;\n")
                  .toUtf8());
    QDir().mkpath(dir.path() + "/config");
    writeFile(dir.path() + "/config/mimeapps.list",
              "[Default Applications]\napplication/vnd.ms-htmlhelp=test-viewer.desktop;\n");

    // The prefix's share folder is not among the system data folders given here, so the expected
    // help path cannot come from XDG_DATA_DIRS.
    PelmorProcess pelmor(session("/usr/share"), prefix() + "/bin/pelmor");
    ASSERT_TRUE(pelmor.start());
    const QString window = x11::waitForWindow(pelmor.pid());
    ASSERT_FALSE(window.isEmpty());
    x11::key(window, "F1");
    // The shell creates the file before printf fills it, so the wait is for content, not for
    // existence.
    EXPECT_TRUE(waitUntil([&] { return QFileInfo(opened).size() > 0; }, 15000));
    EXPECT_EQ(text(opened), prefix() + "/share/pelmor/Pelmor.chm");

    x11::key(window, "ctrl+q");
    EXPECT_EQ(pelmor.waitForExit(), 0);
    // Read after the program has ended, so settings written on the way out are included.
    EXPECT_TRUE(text(dir.path() + "/config/Pelmor/Pelmor.ini").contains("[Setting]"));
    EXPECT_FALSE(QFileInfo::exists(prefix() + "/bin/Pelmor.ini"));
}

TEST_F(Installed, CapturesGoToThePicturesFolderWhichIsMadeWhenMissing) {
    // A new user's home, without a pictures folder yet.
    const QString userHome = dir.path() + "/home";
    ASSERT_TRUE(QDir().mkpath(userHome));
    QProcessEnvironment env = session("/usr/share");
    // Set after session(), which would otherwise leave the HOME of the fixture's environment in
    // place.
    env.insert("HOME", userHome);
    // The settings must be on disk before the program starts, and writing them needs their folder.
    QDir().mkpath(dir.path() + "/config/Pelmor");
    writeFile(dir.path() + "/config/Pelmor/Pelmor.ini", "[Option]\nCapture=1\n");

    PelmorProcess pelmor(env, prefix() + "/bin/pelmor");
    ASSERT_TRUE(pelmor.start());
    const QString window = x11::waitForWindow(pelmor.pid());
    ASSERT_FALSE(window.isEmpty());
    x11::key(window, "F8");
    const QString capture = userHome + "/Pictures/PelCap001.bmp";
    EXPECT_TRUE(waitUntil([&] { return QFileInfo(capture).size() > 0; }))
        << "no capture in the pictures folder";
    // A file that is not a readable BMP loads as a null image of size 0x0 and fails here.
    EXPECT_EQ(QImage(capture, "BMP").size(), QSize(320, 100));
    EXPECT_EQ(x11::windowsOf(pelmor.pid()), QStringList{window}) << "a box came up";

    x11::key(window, "ctrl+q");
    EXPECT_EQ(pelmor.waitForExit(), 0);
    EXPECT_TRUE(text(dir.path() + "/config/Pelmor/Pelmor.ini")
                    .contains("CapStr=" + userHome + "/Pictures/"));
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
    // The box has to be gone before ctrl+q is sent to the main window, hence the wait for a single
    // remaining window.
    x11::key(box, "Return");
    EXPECT_TRUE(waitUntil([&] { return x11::windowsOf(pelmor.pid()).size() == 1; }));
    x11::key(window, "ctrl+q");
    EXPECT_EQ(pelmor.waitForExit(), 0);
}

// `cpack -G DEB` of this build, made once for all its tests and unpacked into root.
class DebianPackage : public ::testing::Test {
protected:
    // Packs once because it is slow. Nothing is asserted here: if cpack fails or does not leave
    // exactly one package, deb stays empty and SetUp fails each test with cpack's output.
    static void SetUpTestSuite() {
        dir = new QTemporaryDir;
        // cpack reads its configuration from the working directory, so it runs in the build tree,
        // while -B sends the package to the temporary folder.
        const ToolRun cpack = runTool("cpack", {"-G", "DEB", "-B", dir->path()},
                                      QProcessEnvironment::systemEnvironment(), PELMOR_BUILD_TREE);
        made = cpack.output;
        const QStringList debs = QDir(dir->path()).entryList({"pelmor_*.deb"}, QDir::Files);
        if (cpack.code == 0 && debs.size() == 1) {
            deb = dir->path() + "/" + debs.first();
            // -x only unpacks the files. It runs no maintainer scripts and needs no root rights.
            runTool("dpkg-deb", {"-x", deb, root()});
        }
    }
    static void TearDownTestSuite() {
        delete dir;
        dir = nullptr;
        deb.clear();
    }
    void SetUp() override { ASSERT_FALSE(deb.isEmpty()) << made.toStdString(); }

    static QString root() { return dir->path() + "/root"; }
    static QString field(const QString& name) {
        return runTool("dpkg-deb", {"-f", deb, name}).output.trimmed();
    }

    // Static because the tests run on separate fixture objects. root() and field() depend on what
    // SetUpTestSuite stored here.
    static inline QTemporaryDir* dir = nullptr;
    static inline QString deb;
    static inline QString made;
};

// The package that holds file on this system, as dpkg knows it.
QString packageOwning(const QString& file) {
    // The leading * matches any folder before the path, such as /usr/lib/x86_64-linux-gnu. From a
    // line like "libqt6gui6:amd64: /usr/lib/..." the text before the first colon is kept, which
    // drops the architecture.
    const ToolRun search = runTool("dpkg", {"-S", "*" + file});
    return search.code == 0 ? search.output.section(':', 0, 0) : QString();
}

// Matches whole package names at the start of an item: "libmpv2 (>= 0.35), libasound2" contains
// libmpv2, but not libmpv. An alternative after "|" does not count, since the name must follow the
// start or a comma.
bool dependsOn(const QString& depends, const QString& package) {
    return depends.contains(
        QRegularExpression(QString("(^|, )%1( |,|$)").arg(QRegularExpression::escape(package))));
}

TEST_F(DebianPackage, DependsOnWhatTheProgramLoads) {
    const QString depends = field("Depends");
    // Qt's network library comes with the web plug-in, which the player loads, not links.
    for (const char* package : {"libmpv2", "libqt6widgets6", "libasound2", "libqt6network6"})
        EXPECT_TRUE(dependsOn(depends, package)) << package << " in " << depends.toStdString();
    // Qt loads these plug-ins at run time; the libraries the program links bring them.
    for (const char* plugin :
         {"/qt6/plugins/platforms/libqxcb.so", "/qt6/plugins/imageformats/libqsvg.so",
          "/qt6/plugins/iconengines/libqsvgicon.so"}) {
        // The owner is looked up on this system because package names differ between releases.
        const QString package = packageOwning(plugin);
        ASSERT_FALSE(package.isEmpty()) << plugin;
        EXPECT_TRUE(dependsOn(depends, package)) << package.toStdString() << " for " << plugin;
    }
    EXPECT_FALSE(dependsOn(depends, "qt6-qpa-plugins")) << depends.toStdString();
    EXPECT_TRUE(field("Recommends").contains("xchm"));

    // Resolves the unpacked program's libraries against those of this system. An unresolved one is
    // listed as "not found".
    const ToolRun ldd = runTool("ldd", {root() + "/usr/bin/pelmor"});
    EXPECT_EQ(ldd.code, 0);
    EXPECT_FALSE(ldd.output.contains("not found")) << ldd.output.toStdString();
}

// What Debian asks of a package: its documents, a manual page, lintian without errors or
// warnings, and programs built with the hardening flags of dpkg-buildflags (hardening=+all).
TEST_F(DebianPackage, IsOneAMaintainerWouldAccept) {
    // The listing ends each regular file's line with its path. The blank before and the newline
    // after make the check match the whole path, not part of a longer one.
    const QString contents = runTool("dpkg-deb", {"-c", deb}).output;
    for (const char* file :
         {"./usr/bin/pelmor", "./usr/libexec/pelmor/pelmor-web.so", "./usr/share/pelmor/Pelmor.chm",
          "./usr/share/applications/pelmor.desktop",
          "./usr/share/metainfo/org.example.pelmor.metainfo.xml",
          "./usr/share/mime/packages/pelmor.xml",
          "./usr/share/icons/hicolor/scalable/apps/pelmor.svg", "./usr/share/man/man1/pelmor.1.gz",
          "./usr/share/doc/pelmor/copyright", "./usr/share/doc/pelmor/changelog.Debian.gz"})
        EXPECT_TRUE(contents.contains(" " + QString(file) + "\n")) << file;
    EXPECT_EQ(entryValue(text(root() + "/usr/share/applications/pelmor.desktop"), "Exec"),
              "/usr/bin/pelmor %U");

    // The manual page names every option the command itself lists.
    const QString page =
        runTool("gzip", {"-dc", root() + "/usr/share/man/man1/pelmor.1.gz"}).output.remove('\\');
    const QString usage = runTool(root() + "/usr/bin/pelmor", {"--help"}).output;
    // Captures the option names at the start of an indented line: "  -h, --help  Displays help"
    // gives "-h, --help", which is then split into two options.
    static const QRegularExpression optionLine(R"(^\s+(-[^\s,]*(?:, -[^\s,]*)*)\s)",
                                               QRegularExpression::MultilineOption);
    QStringList options;
    for (const QRegularExpressionMatch& line : optionLine.globalMatch(usage))
        options << line.captured(1).split(", ");
    // If the pattern matched nothing, the loop below would pass without checking anything. This
    // option shows that the list was really read.
    EXPECT_TRUE(options.contains("--help")) << usage.toStdString();
    // The characters around the name keep -h from being found inside --help. Backslashes were
    // removed from the page because manual sources write a hyphen as "\-".
    for (const QString& option : options)
        EXPECT_TRUE(page.contains(QRegularExpression(
            "(^|[ \"|[])" + QRegularExpression::escape(option) + "($|[ \",|\\]])",
            QRegularExpression::MultilineOption)))
            << option.toStdString() << " is not in the manual page";

    const ToolRun lintian = runTool("lintian", {"--fail-on", "error,warning", deb});
    EXPECT_EQ(lintian.code, 0) << lintian.output.toStdString();
    static const QRegularExpression complaint("^[EW]: ", QRegularExpression::MultilineOption);
    // Looks at the reported lines as well as the exit code, so an error or warning fails the test
    // by either route.
    EXPECT_FALSE(lintian.output.contains(complaint)) << lintian.output.toStdString();

    for (const char* program : {"/usr/bin/pelmor", "/usr/libexec/pelmor/pelmor-player"}) {
        SCOPED_TRACE(program);
        const QString path = root() + program;
        const QString dynamic = runTool("readelf", {"-dW", path}).output;
        // NOW has all symbols bound at start, which lets the RELRO region checked below, including
        // the function table, become read-only.
        EXPECT_TRUE(dynamic.contains(QRegularExpression(R"(\(FLAGS_1\)\s+Flags:.*\bNOW\b)")))
            << dynamic.toStdString();
        EXPECT_TRUE(dynamic.contains(QRegularExpression(R"(\(FLAGS_1\)\s+Flags:.*\bPIE\b)")));
        EXPECT_TRUE(runTool("readelf", {"-lW", path}).output.contains("GNU_RELRO"));
        const QString symbols = runTool("readelf", {"--dyn-syms", "-W", path}).output;
        // The program imports this symbol when its code is compiled with stack protection.
        EXPECT_TRUE(symbols.contains("__stack_chk_fail"));
        // Fortified calls have names such as __printf_chk. The word boundary keeps
        // __stack_chk_fail from counting as one.
        EXPECT_TRUE(symbols.contains(QRegularExpression(R"(__\w+_chk\b)"))) << "no fortified calls";
    }
}

// The system's dpkg status with no pelmor in it, and with this package installed.
QString statusWithout(const QString& package) {
    // Paragraphs are separated by blank lines. The newline in the comparison limits it to the
    // exact name, so pelmor-extra would be kept. The text ends in one newline, to which a caller
    // adds another before appending a paragraph.
    QStringList kept;
    for (const QString& paragraph : QString::fromUtf8(readFile("/var/lib/dpkg/status"))
                                        .split(QRegularExpression("\n\n+"), Qt::SkipEmptyParts))
        if (!paragraph.startsWith("Package: " + package + "\n"))
            kept << paragraph.trimmed();
    return kept.join("\n\n") + "\n";
}

// apt accepts the package on this system, every dependency there or to be had, whether
// Pelmor is installed already (as on a developer's machine) or not.
TEST_F(DebianPackage, InstallsWithAptWhetherOrNotPelmorIsInstalled) {
    QString control = runTool("dpkg-deb", {"-f", deb}).output.trimmed();
    // dpkg's status needs a Status field that a package's control data lacks. Without the
    // multiline option ^ matches only at the very start, so the field goes in once, right after
    // the Package line.
    control.replace(QRegularExpression("^(Package: [^\n]*\n)"),
                    "\\1Status: install ok installed\n");
    // Both states start from this text, so a Pelmor already on the machine does not affect the
    // first and is not listed twice in the second.
    const QString withoutPelmor = statusWithout("pelmor");
    const std::vector<std::pair<const char*, QString>> states{
        {"not installed", withoutPelmor},
        {"installed", withoutPelmor + "\n" + control + "\n"},
    };
    for (const auto& [state, status] : states) {
        SCOPED_TRACE(state);
        const QString statusFile = dir->path() + "/status";
        writeFile(statusFile, status.toUtf8());
        // --simulate changes nothing on the system, and NoLocking lets it run without root rights.
        // The status option replaces the system's package list with the one just written. Without
        // --reinstall, apt would leave an installed package of the same version alone and print no
        // Inst line.
        const ToolRun apt =
            runTool("apt-get", {"install", "--simulate", "--reinstall", "-o", "Debug::NoLocking=1",
                                "-o", "Dir::State::status=" + statusFile, "-y", deb});
        EXPECT_EQ(apt.code, 0) << apt.output.toStdString();
        EXPECT_TRUE(apt.output.contains(
            QRegularExpression("^Inst pelmor ", QRegularExpression::MultilineOption)))
            << apt.output.toStdString();
    }
}

} // namespace
