#include "TestSupport.h"
#include "TraceLog.h"
#include "XDriver.h"

#include <QDir>
#include <QFile>
#include <QTcpSocket>
#include <gtest/gtest.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

using namespace testing_support;

namespace {

// One running pelmor that is handed one bad input after another by second starts, as
// Explorer would: it must answer every hand-over, show at most one error box per input,
// never close or crash, and play a good clip at the end.
class BadMediaE2E : public ::testing::Test {
protected:
    BadMediaE2E() : trace(home.dir.path() + "/trace") {
        environment = home.environment();
        environment.insert("PELMOR_TRACE_FILE", trace.path());
    }

    void SetUp() override {
        running = std::make_unique<PelmorProcess>(environment);
        ASSERT_TRUE(running->start());
        ASSERT_FALSE(x11::waitForWindow(running->pid()).isEmpty());
    }

    QStringList errorBoxes() const {
        QStringList boxes;
        for (const QString& id : x11::windowsOf(running->pid()))
            if (x11::run("xdotool", {"getwindowname", id}).trimmed() == "Error")
                boxes << id;
        return boxes;
    }

    // Hands path over and waits until the player has settled on it: an error, or the clip
    // played to its end. Records the errors it reported, after checking their boxes.
    void handOver(const QString& path) {
        SCOPED_TRACE(path.left(120).toStdString());
        const qsizetype mark = trace.size();
        PelmorProcess second(environment);
        ASSERT_TRUE(second.start({path}));
        ASSERT_EQ(second.waitForExit(20000), 0) << "the running window did not answer";
        const auto errors = [&] {
            int count = 0;
            for (const TraceEvent& event : trace.eventsFrom(mark))
                if (event.kind == "error") {
                    ++count;
                    EXPECT_TRUE(event.text.startsWith("3 ")) << event.text.toStdString();
                }
            return count;
        };
        waitUntil([&] { return errors() > 0 || trace.has("closed", mark); }, 10000);
        spin(300); // anything that would follow the first report
        const int reported = errors();
        lastErrors = reported;
        EXPECT_LE(reported, 1);
        if (reported > 0) {
            EXPECT_TRUE(waitUntil([&] { return !errorBoxes().isEmpty(); }, 5000));
            spin(200);
            const QStringList boxes = errorBoxes();
            EXPECT_EQ(boxes.size(), reported);
            for (const QString& box : boxes)
                x11::key(box, "Return");
            EXPECT_TRUE(waitUntil([&] { return errorBoxes().isEmpty(); }, 5000));
        }
        ASSERT_EQ(running->raw().state(), QProcess::Running) << "the player closed";
    }

    void playsAGoodClipAfterwards() {
        const qsizetype mark = trace.size();
        handOver(fixture("qcif.rm"));
        EXPECT_TRUE(trace.has("opened", mark, fixture("qcif.rm")));
        EXPECT_FALSE(trace.has("error", mark));
    }

    ProcessHome home;
    TraceLog trace;
    QProcessEnvironment environment;
    std::unique_ptr<PelmorProcess> running;
    int lastErrors = 0;
};

// The damaged clips of the fixtures, ten to a test.
class DamagedClipsE2E : public BadMediaE2E, public ::testing::WithParamInterface<int> {};

TEST_P(DamagedClipsE2E, NeverCrashOrHangAndEachFailureShowsOneBox) {
    for (int n = GetParam() * 10 + 1; n <= GetParam() * 10 + 10; ++n)
        handOver(fixture(QString("bad/damaged%1.rm").arg(n, 2, 10, QChar('0'))));
    playsAGoodClipAfterwards();
}

INSTANTIATE_TEST_SUITE_P(Fixtures, DamagedClipsE2E, ::testing::Range(0, 5));

TEST_F(BadMediaE2E, NoiseEmptyFilesFoldersPipesUnreadableFilesAndLongPaths) {
    const QTemporaryDir dir = mediaFolder();
    const QString root = dir.path();
    writeFile(root + "/empty.rm", "");
    ASSERT_TRUE(QDir(root).mkdir("folder"));
    ASSERT_TRUE(QDir(root + "/folder").mkdir("x.rm"));
    ASSERT_TRUE(QDir(root).mkdir("pipe"));
    ASSERT_EQ(mkfifo(QFile::encodeName(root + "/pipe/x.rm").constData(), 0600), 0);
    // About 4000 bytes of path, in folders of 200-byte names, ending in a good clip.
    QString longPath = root;
    while (longPath.size() < 3780)
        longPath += "/" + QString(200, QChar('d'));
    ASSERT_TRUE(QDir().mkpath(longPath));
    longPath += "/" + QString(3990 - longPath.size(), QChar('c')) + ".rm";
    ASSERT_TRUE(QFile::copy(fixture("qcif.rm"), longPath));

    // Engine URLs that would run a filter graph or listen on a port are refused as well.
    const QString listener = "tcp://127.0.0.1:39931?listen=1";
    for (const QString& path : {fixture("bad/noise.rm"), root + "/empty.rm", root + "/folder/x.rm",
                                root + "/pipe/x.rm", QString("av://lavfi:sine"), listener}) {
        handOver(path);
        EXPECT_EQ(lastErrors, 1) << path.toStdString();
    }
    QTcpSocket probe;
    probe.connectToHost(QHostAddress::LocalHost, 39931);
    EXPECT_FALSE(probe.waitForConnected(1000)) << "something listens: " << listener.toStdString();

    // Root reads every file whatever its mode, so there is no unreadable file to hand.
    if (geteuid() != 0) {
        writeFile(root + "/locked.rm", readFile(fixture("qcif.rm")));
        ASSERT_TRUE(QFile::setPermissions(root + "/locked.rm", {}));
        handOver(root + "/locked.rm");
        EXPECT_EQ(lastErrors, 1);
    } else {
        RecordProperty("unreadable", "skipped: running as root, every file is readable");
    }

    const qsizetype mark = trace.size();
    handOver(longPath);
    EXPECT_TRUE(trace.has("opened", mark, longPath)) << "the long path did not play";
    playsAGoodClipAfterwards();
}

} // namespace
