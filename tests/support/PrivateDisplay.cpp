#include "PrivateDisplay.h"

#include "TestSupport.h"
#include "XDriver.h"

#include <csignal>

namespace testing_support {

namespace {

bool probeIsFramed() {
    const QString found = x11::run("xdotool", {"search", "--classname", "^pelmor-display-probe$"});
    for (const QString& id : found.split('\n', Qt::SkipEmptyParts)) {
        if (!x11::property(id, "_NET_FRAME_EXTENTS").isEmpty())
            return true;
    }
    return false;
}

} // namespace

PrivateDisplay::PrivateDisplay(QSize screen) : previousDisplay(qgetenv("DISPLAY")) {
    // The server picks a free display itself and names it on its standard output. It must not
    // reset when its last client leaves: a reset closes the connection the window manager is
    // just making, when a look at the screen (xprop) came and went before it.
    server.setStandardErrorFile(QProcess::nullDevice());
    server.start("Xvfb", {"-displayfd", "1", "-noreset", "-screen", "0",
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

    windowManager.setStandardOutputFile(QProcess::nullDevice());
    windowManager.setStandardErrorFile(QProcess::nullDevice());
    windowManager.start("openbox", {"--sm-disable"});
    if (!windowManager.waitForStarted(5000))
        return;
    // openbox names itself on the root window before its start-up is over, and a window
    // mapped meanwhile may stay unframed for good: it is ready once it runs under its own
    // name and has framed a window mapped since.
    for (int attempt = 0; attempt < 10 && !ready; ++attempt)
        ready = waitUntil([this] { return runsTheScreen(); }) && framesAProbeWindow() &&
                runsTheScreen();
}

bool PrivateDisplay::runsTheScreen() const {
    return x11::run("xprop", {"-root", "_OPENBOX_PID"})
        .endsWith(" = " + QString::number(windowManager.processId()) + "\n");
}

bool PrivateDisplay::framesAProbeWindow() {
    QProcess probe;
    probe.setStandardErrorFile(QProcess::nullDevice());
    probe.start("xmessage", {"-name", "pelmor-display-probe", "ready"});
    const bool framed = probe.waitForStarted(5000) && waitUntil(probeIsFramed, 2000);
    probe.kill();
    probe.waitForFinished(2000);
    return framed;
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
