#include "TestSupport.h"
#include "XDriver.h"

#include <gtest/gtest.h>
#include <signal.h>

using namespace testing_support;

namespace {

// F1 reaches the desktop's CHM viewer (xchm), which shows the help file's Japanese title.
TEST(HelpViewer, F1OpensTheHelpFileInTheDesktopsViewer) {
    ProcessHome home;
    PelmorProcess pelmor(home.environment());
    ASSERT_TRUE(pelmor.start());
    const QString window = x11::waitForWindow(pelmor.pid());
    ASSERT_FALSE(window.isEmpty());
    x11::key(window, "F1");

    // The viewer runs on its own, not as a child of Pelmor.
    QStringList viewers;
    waitUntil(
        [&] {
            viewers = x11::run("xdotool", {"search", "--onlyvisible", "--name", "Pelmor ヘルプ$"})
                          .split('\n', Qt::SkipEmptyParts);
            return !viewers.isEmpty();
        },
        20000);
    ASSERT_FALSE(viewers.isEmpty()) << "no help viewer showed the help file";
    for (const QString& viewer : viewers) {
        const qint64 pid = x11::run("xdotool", {"getwindowpid", viewer}).trimmed().toLongLong();
        if (pid > 0 && pid != pelmor.pid())
            ::kill(pid_t(pid), SIGTERM);
    }
    x11::key(window, "ctrl+q");
    EXPECT_EQ(pelmor.waitForExit(), 0);
}

} // namespace
