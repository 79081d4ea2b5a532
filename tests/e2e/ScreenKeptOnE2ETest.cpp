#include "SessionBus.h"
#include "TestSupport.h"
#include "TraceLog.h"
#include "XDriver.h"

#include <QDBusConnection>
#include <QObject>
#include <gtest/gtest.h>
#include <memory>

// Last: the X headers' macros clash with Qt's names.
#include <X11/Xlib.h>
#include <X11/extensions/scrnsaver.h>

using namespace testing_support;

namespace {

// The session's screen saver as a desktop offers it, recording what it is asked.
class FakeScreenSaver : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.ScreenSaver")
public:
    QStringList calls; // "Inhibit <cookie> <application>", "UnInhibit <cookie>"
    QList<uint> held;
    uint lastCookie = 0;

public slots:
    uint Inhibit(const QString& application, const QString&) {
        ++lastCookie;
        calls << QStringLiteral("Inhibit %1 %2").arg(lastCookie).arg(application);
        held << lastCookie;
        return lastCookie;
    }
    void UnInhibit(uint cookie) {
        calls << QStringLiteral("UnInhibit %1").arg(cookie);
        held.removeAll(cookie);
    }
};

class ScreenKeptOnE2E : public ::testing::Test {
protected:
    void start(QProcessEnvironment environment, const QString& clip) {
        environment.insert("PELMOR_TRACE_FILE", trace.path());
        pelmor = std::make_unique<PelmorProcess>(environment);
        ASSERT_TRUE(pelmor->start({fixture(clip)}));
        window = x11::waitForWindow(pelmor->pid());
        ASSERT_FALSE(window.isEmpty()) << "no window titled Pelmor";
    }

    ProcessHome home;
    TraceLog trace{home.dir.path() + "/trace"};
    std::unique_ptr<PelmorProcess> pelmor;
    QString window;
};

TEST_F(ScreenKeptOnE2E, TheSessionKeepsTheScreenOnWhilePlayingOnly) {
    SessionBus bus;
    ASSERT_TRUE(bus.started());
    FakeScreenSaver saver;
    ASSERT_TRUE(bus.connection().registerObject("/org/freedesktop/ScreenSaver", &saver,
                                                QDBusConnection::ExportAllSlots));
    ASSERT_TRUE(bus.connection().registerService("org.freedesktop.ScreenSaver"));
    ASSERT_NO_FATAL_FAILURE(start(bus.with(home.environment()), "long.rm"));

    ASSERT_TRUE(waitUntil([&] { return saver.held.size() == 1; }, 15000)) << "no Inhibit";
    EXPECT_EQ(saver.calls, QStringList({"Inhibit 1 Pelmor"}));

    // Space pauses and plays again, BackSpace stops, Ctrl+Q ends the program.
    const struct {
        const char* key;
        qsizetype held;
        QString call;
    } steps[] = {{"space", 0, "UnInhibit 1"},
                 {"space", 1, "Inhibit 2 Pelmor"},
                 {"BackSpace", 0, "UnInhibit 2"},
                 {"space", 1, "Inhibit 3 Pelmor"},
                 {"ctrl+q", 0, "UnInhibit 3"}};
    for (const auto& step : steps) {
        const qsizetype before = saver.calls.size();
        x11::key(window, step.key);
        EXPECT_TRUE(waitUntil([&] { return saver.calls.size() > before; })) << step.key;
        EXPECT_EQ(saver.calls.mid(before), QStringList{step.call}) << step.key;
        EXPECT_EQ(saver.held.size(), step.held) << step.key;
    }
    EXPECT_EQ(pelmor->waitForExit(), 0);
}

// The X server's screen saver, set to come on after a second of idleness for the test and
// given its settings back afterwards.
class XScreenSaverSettings {
public:
    XScreenSaverSettings() : display(XOpenDisplay(nullptr)) {
        if (!display)
            return;
        XGetScreenSaver(display, &timeout, &interval, &blanking, &exposures);
        XSetScreenSaver(display, 1, 0, DontPreferBlanking, AllowExposures);
        XSync(display, False);
    }
    ~XScreenSaverSettings() {
        if (!display)
            return;
        XForceScreenSaver(display, ScreenSaverReset);
        XSetScreenSaver(display, timeout, interval, blanking, exposures);
        XCloseDisplay(display);
    }
    bool usable() const {
        int eventBase = 0;
        int errorBase = 0;
        return display && XScreenSaverQueryExtension(display, &eventBase, &errorBase);
    }
    bool on() const {
        XScreenSaverInfo info{};
        XScreenSaverQueryInfo(display, DefaultRootWindow(display), &info);
        return info.state == ScreenSaverOn;
    }

private:
    Display* display;
    int timeout = 0;
    int interval = 0;
    int blanking = 0;
    int exposures = 0;
};

TEST_F(ScreenKeptOnE2E, WithoutASessionBusTheXScreenSaverWaitsWhilePlaying) {
    XScreenSaverSettings xSaver;
    ASSERT_TRUE(xSaver.usable());
    // No session bus at all: the program runs and keeps the screen on by itself.
    ASSERT_NO_FATAL_FAILURE(start(home.environment(), "long.rm"));
    ASSERT_TRUE(waitUntil([&] { return trace.has("state", 0, "3"); }, 15000)) << "not playing";

    // Three times the saver's idle time pass without input while the clip plays.
    EXPECT_FALSE(waitUntil([&] { return xSaver.on(); }, 3000)) << "came on while playing";

    x11::key(window, "space");
    EXPECT_TRUE(waitUntil([&] { return xSaver.on(); }, 10000)) << "never came on when paused";
}

} // namespace

#include "ScreenKeptOnE2ETest.moc"
