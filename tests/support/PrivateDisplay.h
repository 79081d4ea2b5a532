#pragma once

#include <QByteArray>
#include <QProcess>
#include <QSize>

namespace testing_support {

// An X server of a test's own (Xvfb) with its own window manager (openbox), for a screen of
// another size or a window manager the test holds back. While it lives, this process's
// DISPLAY names it, so the x11 tools and the pelmor processes started meanwhile use it.
class PrivateDisplay {
public:
    explicit PrivateDisplay(QSize screen);
    ~PrivateDisplay();
    PrivateDisplay(const PrivateDisplay&) = delete;
    PrivateDisplay& operator=(const PrivateDisplay&) = delete;

    // The server runs and the window manager manages its screen.
    bool started() const { return ready; }
    // A busy window manager, as on a loaded machine: it handles nothing until resumed.
    void pauseWindowManager();
    void resumeWindowManager();

private:
    bool runsTheScreen() const;
    bool framesAProbeWindow();

    QProcess server;
    QProcess windowManager;
    QByteArray previousDisplay;
    bool ready = false;
};

} // namespace testing_support
