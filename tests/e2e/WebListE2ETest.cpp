/*
 * Plays a list from a local web server in the real player and checks from outside, through the
 * process's memory maps and the trace file, when network code is loaded. One test passes the list
 * to a second process while a player is already running; the other starts a copy of the programs
 * without the plug-in and expects an error message. Both need start() first, since it creates the
 * process being inspected.
 */
#include "LocalWebServer.h"
#include "TestSupport.h"
#include "TraceLog.h"
#include "XDriver.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>
#include <memory>
#include <unistd.h>

using namespace testing_support;

namespace {

// The real player and lists from the web: the network stack is the web plug-in beside the
// player, loaded only when such a list comes.
class WebListE2E : public ::testing::Test {
protected:
    WebListE2E() : web(media.path()), trace(home.dir.path() + "/trace") {
        // The entry is a bare file name, so it resolves against the list's own address: list.ram
        // leads to web.url("qcif.rm").
        writeFile(media.path() + "/list.ram", "qcif.rm\n");
        environment = home.environment();
        environment.insert("PELMOR_TRACE_FILE", trace.path());
    }

    void start(const QStringList& arguments, const QString& program = {}) {
        running = std::make_unique<PelmorProcess>(environment, program);
        ASSERT_TRUE(running->start(arguments));
        ASSERT_FALSE(x11::waitForWindow(running->pid()).isEmpty());
    }

    QByteArray mappedFiles() const {
        return readFile(QStringLiteral("/proc/%1/maps").arg(running->pid()));
    }

    // Members initialise in this order: web needs the path of media, and trace a path inside home.
    QTemporaryDir media = mediaFolder();
    LocalWebServer web;
    ProcessHome home;
    TraceLog trace;
    QProcessEnvironment environment;
    std::unique_ptr<PelmorProcess> running;
};

TEST_F(WebListE2E, TheNetworkStackComesOnlyWithTheFirstWebList) {
    ASSERT_TRUE(QFile::copy(fixture("qcif.rm"), media.path() + "/qcif.rm"));
    start({fixture("qcif.rm")});
    ASSERT_TRUE(waitUntil([&] { return trace.has("frame"); }));
    EXPECT_FALSE(mappedFiles().contains("libQt6Network"));

    // Events before this mark belong to the local clip and cannot satisfy the wait below.
    const qsizetype mark = trace.size();
    PelmorProcess second(environment);
    ASSERT_TRUE(second.start({web.url("list.ram")}));
    ASSERT_EQ(second.waitForExit(20000), 0);
    ASSERT_TRUE(waitUntil([&] { return trace.has("opened", mark, web.url("qcif.rm")); }));
    EXPECT_TRUE(mappedFiles().contains("/libexec/pelmor/pelmor-web.so"));
}

// A build whose player folder lacks the plug-in (here a copy of the build folder's two
// programs) plays on and says why the list cannot be read.
TEST_F(WebListE2E, WithoutThePlugInAWebListSaysWhatIsMissing) {
    const QTemporaryDir copy;
    QDir().mkpath(copy.path() + "/libexec/pelmor");
    for (const char* file : {"pelmor", "libexec/pelmor/pelmor-player"}) {
        const QString from = QStringLiteral(PELMOR_BUILD_TREE) + "/" + file;
        const QString to = copy.path() + "/" + file;
        // A hard link keeps its own path inside the copy, whereas a symbolic link would resolve
        // back to the build folder. Linking fails across file systems, hence the real copy as
        // second choice.
        ASSERT_TRUE(
            ::link(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0 ||
            QFile::copy(from, to))
            << file;
    }
    start({web.url("list.ram")}, copy.path() + "/pelmor");
    ASSERT_TRUE(waitUntil([&] { return trace.has("error"); }, 20000));
    EXPECT_TRUE(QString::fromUtf8(readFile(trace.path()))
                    .contains("クリップを開けません: " + web.url("list.ram") +
                              "\n部品 pelmor-web.so がないため、Web 上のリストを読み込めません"));
    EXPECT_FALSE(trace.has("opened"));
    EXPECT_TRUE(web.requested.isEmpty());
}

} // namespace
