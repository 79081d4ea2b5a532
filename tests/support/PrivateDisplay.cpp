#include "PrivateDisplay.h"

#include "TestSupport.h"
#include "XDriver.h"

#include <csignal>

namespace testing_support {

PrivateDisplay::PrivateDisplay(QSize screen) : previousDisplay(qgetenv("DISPLAY")) {
    // The server picks a free display itself and names it on its standard output.
    server.start("Xvfb", {"-displayfd", "1", "-screen", "0",
                          QString("%1x%2x24").arg(screen.width()).arg(screen.height()), "-nolisten",
                          "tcp"});
    if (!server.waitForStarted(5000))
        return;
    QByteArray number;
    waitUntil([&] {
        number += server.readAllStandardOutput();
        return number.endsWith('\n');
    });
    if (number.trimmed().isEmpty())
        return;
    qputenv("DISPLAY", ":" + number.trimmed());

    windowManager.start("openbox", {"--sm-disable"});
    if (!windowManager.waitForStarted(5000))
        return;
    // openbox names itself on the root window once it manages the screen.
    ready = waitUntil([] {
        const QString root = x11::run("xprop", {"-root", "_NET_SUPPORTING_WM_CHECK"}) +
                             x11::run("xprop", {"-root", "_NET_WORKAREA"});
        return root.contains("window id #") && root.contains("_NET_WORKAREA(CARDINAL) =");
    });
}

PrivateDisplay::~PrivateDisplay() {
    resumeWindowManager();
    for (QProcess* process : {&windowManager, &server}) {
        if (process->state() == QProcess::NotRunning)
            continue;
        process->terminate();
        if (!process->waitForFinished(5000)) {
            process->kill();
            process->waitForFinished(2000);
        }
    }
    if (previousDisplay.isNull())
        qunsetenv("DISPLAY");
    else
        qputenv("DISPLAY", previousDisplay);
}

void PrivateDisplay::pauseWindowManager() {
    if (windowManager.state() == QProcess::Running)
        ::kill(pid_t(windowManager.processId()), SIGSTOP);
}

void PrivateDisplay::resumeWindowManager() {
    if (windowManager.state() == QProcess::Running)
        ::kill(pid_t(windowManager.processId()), SIGCONT);
}

} // namespace testing_support
