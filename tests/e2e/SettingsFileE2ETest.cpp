#include "TestSupport.h"
#include "TraceLog.h"
#include "XDriver.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>
#include <signal.h>
#include <unistd.h>

using namespace testing_support;

namespace {

// The real program with a Pelmor.ini written on Japanese Windows (CP932, CR LF).
class SettingsFileE2E : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(captures.isValid());
        original = readFile(fixture("ini/capture-cp932.ini"));
        ASSERT_FALSE(original.isEmpty());
        original.replace("@CAPTURES@", QFile::encodeName(captures.path() + "/"));
        writeFile(iniPath, original);
    }

    void start() {
        QProcessEnvironment environment = home.environment();
        environment.insert("PELMOR_TRACE_FILE", trace.path());
        pelmor = std::make_unique<PelmorProcess>(environment);
        ASSERT_TRUE(pelmor->start());
        window = x11::waitForWindow(pelmor->pid());
        ASSERT_FALSE(window.isEmpty()) << "no window titled Pelmor";
    }

    // A visible window of pelmor other than its main window titled "Pelmor": the error box.
    QString errorBox() const {
        for (const QString& id : x11::windowsOf(pelmor->pid())) {
            if (id != window && x11::run("xdotool", {"getwindowname", id}).trimmed() == "Pelmor")
                return id;
        }
        return {};
    }

    ProcessHome home;
    QString iniPath = home.configDir() + "/Pelmor.ini";
    QTemporaryDir captures;
    QByteArray original;
    TraceLog trace{home.dir.path() + "/trace"};
    std::unique_ptr<PelmorProcess> pelmor;
    QString window;
};

TEST_F(SettingsFileE2E, JapaneseCaptureNameNamesTheCaptureAndKeepsItsBytesAtExit) {
    // Leftovers of saves killed mid-way, and a file that only looks like one.
    const QString leftover = home.configDir() + "/.Pelmor.ini.k3x9q1.tmp";
    const QString lookalike = home.configDir() + "/.Pelmor.ini.tmp";
    writeFile(leftover, "[Setting]\r\nIti=");
    writeFile(lookalike, "x");
    ASSERT_NO_FATAL_FAILURE(start());

    x11::key(window, "F8");
    EXPECT_TRUE(waitUntil([&] { return QFile::exists(captures.path() + "/テスト001.bmp"); }))
        << QDir(captures.path()).entryList(QDir::Files).join(' ').toStdString();
    x11::key(window, "ctrl+q");
    EXPECT_EQ(pelmor->waitForExit(), 0);

    const QByteArray saved = readFile(iniPath);
    const QByteArray cp932Name = "\r\nCapName=" + QByteArray::fromHex("836583588367") + "\r\n";
    EXPECT_TRUE(saved.contains(cp932Name)) << saved.toHex().toStdString();
    // The foreign section's line, with the form of U+7E8A Windows wrote (ED 40).
    const qsizetype foreign = original.indexOf("\r\n[") + 2;
    const QByteArray foreignLines = original.mid(original.indexOf("\r\n\r\n[") + 4);
    EXPECT_TRUE(saved.contains(foreignLines.left(foreignLines.indexOf("[Mixer]"))));
    EXPECT_TRUE(saved.startsWith(original.left(foreign)));
    EXPECT_FALSE(saved.contains("Left=9999"));
    EXPECT_FALSE(saved.contains("\xEF\xBF\xBD"));
    EXPECT_EQ(saved.count("\n"), saved.count("\r\n"));
    EXPECT_FALSE(QFile::exists(leftover));
    EXPECT_TRUE(QFile::exists(lookalike));
}

TEST_F(SettingsFileE2E, ReadOnlyFileSurvivesTheExitAndTheBoxSaysSo) {
    const auto readOnly = QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther;
    ASSERT_TRUE(QFile::setPermissions(iniPath, readOnly));
    const QFile::Permissions before = QFile::permissions(iniPath);
    ASSERT_NO_FATAL_FAILURE(start());

    x11::key(window, "ctrl+q");
    QString box;
    EXPECT_TRUE(waitUntil([&] { return !(box = errorBox()).isEmpty(); })) << "no error box";
    EXPECT_TRUE(trace.has("box", 0, iniPath + " に書き込めません."));
    if (!box.isEmpty())
        x11::key(box, "Return");
    EXPECT_EQ(pelmor->waitForExit(), 0);

    EXPECT_EQ(readFile(iniPath), original);
    EXPECT_EQ(QFile::permissions(iniPath), before);
    EXPECT_EQ(QDir(home.configDir()).entryList(QDir::Files | QDir::Hidden),
              QStringList{"Pelmor.ini"});
}

// The temporary files of saves beside Pelmor.ini.
QStringList temporaries(const QString& folder) {
    return QDir(folder).entryList({".Pelmor.ini.*.tmp"}, QDir::Files | QDir::Hidden);
}

// The state letter of a process ("T": stopped), as /proc shows it.
char processState(qint64 pid) {
    const QByteArray stat = readFile(QString("/proc/%1/stat").arg(pid));
    const qsizetype end = stat.lastIndexOf(')');
    return end >= 0 && end + 2 < stat.size() ? stat.at(end + 2) : '?';
}

// Killed in the middle of its save, the program leaves its temporary file and the old
// Pelmor.ini; the next start takes the leftover away before anything else.
TEST_F(SettingsFileE2E, StartRemovesWhatASaveKilledMidWayLeft) {
    QProcessEnvironment environment = home.environment();
    environment.insert("LD_PRELOAD", PELMOR_STOP_BEFORE_SAVE);
    environment.insert("ASAN_OPTIONS",
                       environment.value("ASAN_OPTIONS") + ":verify_asan_link_order=0");
    {
        PelmorProcess killed(environment);
        ASSERT_TRUE(killed.start());
        const QString first = x11::waitForWindow(killed.pid());
        ASSERT_FALSE(first.isEmpty());
        x11::key(first, "ctrl+q");
        ASSERT_TRUE(waitUntil([&] { return processState(killed.pid()) == 'T'; }))
            << "the save never reached its rename";
        ::kill(pid_t(killed.pid()), SIGKILL);
        killed.waitForExit();
    }
    ASSERT_EQ(temporaries(home.configDir()).size(), 1);
    EXPECT_EQ(readFile(iniPath), original);

    ASSERT_NO_FATAL_FAILURE(start());
    EXPECT_EQ(temporaries(home.configDir()), QStringList());
    x11::key(window, "ctrl+q");
    EXPECT_EQ(pelmor->waitForExit(), 0);
    EXPECT_EQ(temporaries(home.configDir()), QStringList());
}

// Pelmor.ini as a link that names a file not there yet: the exit writes that file and the
// link stays.
TEST_F(SettingsFileE2E, DanglingLinkStaysALinkAndItsTargetIsWritten) {
    const QString target = home.dir.path() + "/dotfiles/Pelmor.ini";
    ASSERT_TRUE(QDir().mkpath(home.dir.path() + "/dotfiles"));
    ASSERT_TRUE(QFile::remove(iniPath));
    ASSERT_EQ(::symlink("../dotfiles/Pelmor.ini", QFile::encodeName(iniPath).constData()), 0);
    ASSERT_NO_FATAL_FAILURE(start());
    x11::key(window, "ctrl+q");
    EXPECT_EQ(pelmor->waitForExit(), 0);

    EXPECT_TRUE(QFileInfo(iniPath).isSymLink());
    EXPECT_TRUE(readFile(target).contains("[Setting]")) << target.toStdString();
    EXPECT_EQ(QDir(home.configDir())
                  .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot | QDir::System),
              QStringList{"Pelmor.ini"});
}

// A link to itself cannot be written: the exit says so and the link stays.
TEST_F(SettingsFileE2E, LinkToItselfStaysAndTheExitSaysItCannotBeWritten) {
    ASSERT_TRUE(QFile::remove(iniPath));
    ASSERT_EQ(::symlink("Pelmor.ini", QFile::encodeName(iniPath).constData()), 0);
    ASSERT_NO_FATAL_FAILURE(start());

    x11::key(window, "ctrl+q");
    QString box;
    EXPECT_TRUE(waitUntil([&] { return !(box = errorBox()).isEmpty(); })) << "no error box";
    EXPECT_TRUE(trace.has("box", 0, iniPath + " に書き込めません."));
    if (!box.isEmpty())
        x11::key(box, "Return");
    EXPECT_EQ(pelmor->waitForExit(), 0);

    EXPECT_TRUE(QFileInfo(iniPath).isSymLink());
    EXPECT_EQ(QFileInfo(iniPath).symLinkTarget(), iniPath);
    EXPECT_EQ(QDir(home.configDir())
                  .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot | QDir::System),
              QStringList{"Pelmor.ini"});
}

} // namespace
