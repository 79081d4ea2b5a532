// The media controls alone, over a fake window, called by a real client on a private session
// bus: which of the window's commands each call runs, and that a call the window cannot take
// or that did nothing is answered with an error, never as done.
#include "desktop/MediaControlsHost.h"
#include "SessionBus.h"
#include "TestSupport.h"
#include "desktop/MediaControls.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCall>
#include <QDBusVariant>
#include <gtest/gtest.h>

using testing_support::SessionBus;
using testing_support::waitUntil;

namespace {

// A window that records the commands it is given.
class FakeWindow : public MediaControlsHost {
public:
    bool hasPlayer() const override { return player; }
    WindowSnapshot snapshot() const override { return window; }
    bool busy() const override { return isBusy; }
    // The commands run before the result is given, so a false answer means that they ran and an
    // error box came up. That is why the "Next" row with failing set expects both "next" in the
    // record and the NotDone error.
    bool guarded(const std::function<void()>& commands) override {
        commands();
        return !failing;
    }
    void playPause() override { ran << "playPause"; }
    void stop() override { ran << "stop"; }
    void next() override { ran << "next"; }
    void previous() override { ran << "previous"; }
    void setPosition(int positionMs) override {
        ran << QStringLiteral("setPosition %1").arg(positionMs);
    }
    void repeatOne() override { ran << "repeatOne"; }
    void repeatAll() override { ran << "repeatAll"; }
    void setVolume(int percent) override { ran << QStringLiteral("setVolume %1").arg(percent); }
    // The source is recorded before the answer, so a declined open still shows up in ran. What
    // tells it from an accepted one is that no "raise" follows and the caller gets an error.
    bool open(const QString& source) override {
        ran << "open " + source;
        return opens;
    }
    void raise() override { ran << "raise"; }
    void quit() override { ran << "quit"; }

    WindowSnapshot window;
    bool player = true;
    bool isBusy = false;
    bool failing = false; // the window's error box came up
    bool opens = true;    // false: the user kept repeat
    QStringList ran;
};

const QString service = "org.mpris.MediaPlayer2.pelmor";
const QString objectPath = "/org/mpris/MediaPlayer2";
const QString playerInterface = "org.mpris.MediaPlayer2.Player";

class MediaControlsHostTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal assertion in SetUp keeps the test body from running, so no case is tried without
        // a bus or a client.
        ASSERT_TRUE(bus.started());
        // The client has a connection of its own, apart from the one the controls are given, so
        // its calls cross the bus as another program's would.
        client = QDBusConnection::connectToBus(bus.address(), "media-controls-client");
        ASSERT_TRUE(client.isConnected());
        // A clip of 10 s that is playing, at 4 s.
        window.window.playState = PlayState::Playing;
        // The window counts in milliseconds but the bus calls in microseconds. From 4000, a Seek
        // of 3'000'000 lands on 7000; 7'000'000 would give 11000, past the length of 10000, and
        // becomes "next"; -9'000'000 would give -5000 and is held at 0.
        window.window.positionMs = 4000;
        window.window.lengthMs = 10000;
        window.window.cannotSeek = false;
        window.window.currentClip = "/media/a.rm";
        window.window.repeat = Repeat::All;
    }
    // Qt keeps connections by name for the whole process, so the name must be the one used in
    // SetUp. Left open, it would be handed to the next test, whose bus is a different one.
    void TearDown() override { QDBusConnection::disconnectFromBus("media-controls-client"); }

    // The reply's error name; empty when the call was done.
    QString call(const QString& interface, const QString& method, const QVariantList& arguments) {
        QDBusMessage message =
            QDBusMessage::createMethodCall(service, objectPath, interface, method);
        message.setArguments(arguments);
        // The controls answer on this same thread, so a blocking call would stop them from ever
        // replying. The call is sent without waiting, and waitUntil then waits for the reply.
        QDBusPendingCall reply = client.asyncCall(message);
        if (!waitUntil([&] { return reply.isFinished(); }))
            return "no reply";
        // A call that succeeds gives a null string, which compares equal to the empty error in the
        // table.
        return reply.isError() ? reply.error().name() : QString();
    }
    QString trackOfTheClip() const { return "/org/pelmor/Pelmor/Track/1"; }

    // Declared before the client and the window, so the bus is destroyed after both.
    SessionBus bus;
    // QDBusConnection has no default constructor; this one is unconnected until SetUp replaces it.
    QDBusConnection client{QString()};
    FakeWindow window;
};

TEST_F(MediaControlsHostTest, EachCallRunsTheWindowsCommandsOrNothing) {
    // In the table, Busy goes with an empty record, since nothing was started, while NotDone goes
    // with a command that was run and did not succeed.
    const QString busy = "org.mpris.MediaPlayer2.pelmor.Error.Busy";
    const QString notDone = "org.mpris.MediaPlayer2.pelmor.Error.NotDone";
    const QString invalid = "org.freedesktop.DBus.Error.InvalidArgs";
    // The argument must travel as a D-Bus object path; a plain string would have a different
    // signature.
    const auto track = [](const QString& path) {
        return QVariant::fromValue(QDBusObjectPath(path));
    };
    // Properties.Set takes its value wrapped in a variant, so the status is wrapped too.
    const auto loop = [](const char* status) {
        return QVariant::fromValue(QDBusVariant(QString(status)));
    };
    const struct {
        const char* what;
        // Left empty when the clip playing at 4 s from SetUp is what the case needs.
        std::function<void(FakeWindow&)> state; // how the window stands
        QString interface;
        QString method;
        QVariantList arguments;
        QStringList ran;
        QString error;
    } cases[] = {
        {"play while playing", {}, playerInterface, "Play", {}, {}, {}},
        {"pause while playing", {}, playerInterface, "Pause", {}, {"playPause"}, {}},
        {"play while paused",
         [](FakeWindow& w) { w.window.playState = PlayState::Paused; },
         playerInterface,
         "Play",
         {},
         {"playPause"},
         {}},
        {"seek inside the clip",
         {},
         playerInterface,
         "Seek",
         {qlonglong(3'000'000)},
         {"setPosition 7000"},
         {}},
        {"seek past the end", {}, playerInterface, "Seek", {qlonglong(7'000'000)}, {"next"}, {}},
        {"seek before the start",
         {},
         playerInterface,
         "Seek",
         {qlonglong(-9'000'000)},
         {"setPosition 0"},
         {}},
        {"seek where it cannot",
         [](FakeWindow& w) { w.window.cannotSeek = true; },
         playerInterface,
         "Seek",
         {qlonglong(1'000'000)},
         {},
         {}},
        {"position in the clip",
         {},
         playerInterface,
         "SetPosition",
         {track("/org/pelmor/Pelmor/Track/1"), qlonglong(2'000'000)},
         {"setPosition 2000"},
         {}},
        {"position in another clip",
         {},
         playerInterface,
         "SetPosition",
         {track("/org/pelmor/Pelmor/Track/2"), qlonglong(2'000'000)},
         {},
         {}},
        {"loop one from all",
         {},
         "org.freedesktop.DBus.Properties",
         "Set",
         {playerInterface, "LoopStatus", loop("Track")},
         {"repeatOne"},
         {}},
        {"loop off from all",
         {},
         "org.freedesktop.DBus.Properties",
         "Set",
         {playerInterface, "LoopStatus", loop("None")},
         {"repeatAll"},
         {}},
        {"open a file",
         {},
         playerInterface,
         "OpenUri",
         {"file:///media/b.rm"},
         {"open /media/b.rm", "raise"},
         {}},
        {"open declined for repeat",
         [](FakeWindow& w) { w.opens = false; },
         playerInterface,
         "OpenUri",
         {"file:///media/b.rm"},
         {"open /media/b.rm"},
         notDone},
        {"open a relative name", {}, playerInterface, "OpenUri", {"b.rm"}, {}, invalid},
        {"a command with an error box",
         [](FakeWindow& w) { w.failing = true; },
         playerInterface,
         "Next",
         {},
         {"next"},
         notDone},
        {"a command during a box",
         [](FakeWindow& w) { w.isBusy = true; },
         playerInterface,
         "Stop",
         {},
         {},
         busy},
        {"quit during a box",
         [](FakeWindow& w) { w.isBusy = true; },
         "org.mpris.MediaPlayer2",
         "Quit",
         {},
         {},
         busy},
        {"raise during a box",
         [](FakeWindow& w) { w.isBusy = true; },
         "org.mpris.MediaPlayer2",
         "Raise",
         {},
         {"raise"},
         {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets its own window, so that commands recorded by one cannot count for the
        // next.
        FakeWindow fresh;
        fresh.window = window.window;
        if (c.state)
            c.state(fresh);
        // Declared after the window it refers to, so it is destroyed first at the end of each
        // round.
        MediaControls controls(fresh, bus.connection());
        ASSERT_EQ(controls.serviceName(), service);
        // The two SetPosition cases depend on this id: if the clip were not track 1, the one for
        // another clip could pass for the wrong reason.
        ASSERT_EQ(
            controls.properties().metadata.value("mpris:trackid").value<QDBusObjectPath>().path(),
            trackOfTheClip());
        EXPECT_EQ(call(c.interface, c.method, c.arguments), c.error);
        EXPECT_EQ(fresh.ran, c.ran);
    }
}

TEST_F(MediaControlsHostTest, ASetDuringABoxWaitsAndTheControlsLeaveWithThePlayer) {
    window.isBusy = true;
    MediaControls controls(window, bus.connection());
    ASSERT_EQ(controls.serviceName(), service);
    // Unlike Stop or Quit, a volume set while the window is busy is accepted without an error and
    // held back.
    EXPECT_EQ(call("org.freedesktop.DBus.Properties", "Set",
                   {playerInterface, "Volume", QVariant::fromValue(QDBusVariant(0.25))}),
              QString());
    // Time for a command that wrongly ignores the box to show itself.
    testing_support::spin(300);
    EXPECT_TRUE(window.ran.isEmpty()) << window.ran.join(", ").toStdString();
    // No signal goes with this change, so the controls have to find out for themselves that the
    // box is gone. The held volume of 0.25 then arrives as 25 percent.
    window.isBusy = false;
    EXPECT_TRUE(waitUntil([&] { return window.ran == QStringList{"setVolume 25"}; }))
        << window.ran.join(", ").toStdString();

    // The window's player goes at exit: the controls leave the bus, and take no command.
    window.player = false;
    // The flag is cleared first, so hasPlayer() already answers false to whatever the signal sets
    // off.
    emit window.playerGone();
    EXPECT_TRUE(controls.serviceName().isEmpty());
    // Asked of the bus through the client, so it does not rest on what the controls say of
    // themselves.
    EXPECT_FALSE(client.interface()->isServiceRegistered(service));
    // Had this reached the window, "stop" would be in the record after the volume.
    controls.stop();
    EXPECT_EQ(window.ran, QStringList{"setVolume 25"});
}

} // namespace
