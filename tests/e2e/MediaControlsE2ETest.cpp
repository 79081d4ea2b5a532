#include "SessionBus.h"
#include "TestSupport.h"
#include "TraceLog.h"
#include "XDriver.h"

#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QFileInfo>
#include <QUrl>
#include <gtest/gtest.h>
#include <memory>

using namespace testing_support;

namespace {

const QString service = "org.mpris.MediaPlayer2.pelmor";
const QString objectPath = "/org/mpris/MediaPlayer2";
const QString playerInterface = "org.mpris.MediaPlayer2.Player";

// Records the PropertiesChanged signals of the player's object.
class PropertiesChangedLog : public QObject {
    Q_OBJECT
public:
    QList<QVariantMap> changes;
    QStringList statuses() const {
        QStringList all;
        for (const QVariantMap& change : changes) {
            if (change.contains("PlaybackStatus"))
                all << change.value("PlaybackStatus").toString();
        }
        return all;
    }

public slots:
    void changed(const QString& interface, const QVariantMap& properties, const QStringList&) {
        if (interface == playerInterface)
            changes << properties;
    }
};

// A real pelmor on a private session bus, driven as the desktop's media controls do.
class MediaControlsE2E : public ::testing::Test {
protected:
    void start(const QString& clip, const QByteArray& ini = {}) {
        ASSERT_TRUE(bus.started());
        if (!ini.isEmpty())
            writeFile(home.configDir() + "/Pelmor.ini", ini);
        QProcessEnvironment environment = bus.with(home.environment());
        environment.insert("PELMOR_TRACE_FILE", trace.path());
        pelmor = std::make_unique<PelmorProcess>(environment);
        ASSERT_TRUE(pelmor->start({fixture(clip)}));
        ASSERT_TRUE(waitForStatus("Playing")) << "never playing on the bus";
    }

    QDBusMessage call(const QString& interface, const QString& method,
                      const QVariantList& arguments = {}) {
        QDBusMessage message =
            QDBusMessage::createMethodCall(service, objectPath, interface, method);
        message.setArguments(arguments);
        return bus.connection().call(message, QDBus::Block, 10000);
    }
    bool command(const QString& method, const QVariantList& arguments = {}) {
        return call(playerInterface, method, arguments).type() == QDBusMessage::ReplyMessage;
    }
    QVariant property(const QString& name, const QString& interface = playerInterface) {
        const QDBusMessage reply =
            call("org.freedesktop.DBus.Properties", "Get", {interface, name});
        if (reply.type() != QDBusMessage::ReplyMessage)
            return {};
        return reply.arguments().value(0).value<QDBusVariant>().variant();
    }
    QVariantMap metadata() {
        return qdbus_cast<QVariantMap>(property("Metadata").value<QDBusArgument>());
    }
    QString status() { return property("PlaybackStatus").toString(); }
    bool waitForStatus(const QString& wanted) {
        return waitUntil([&] { return status() == wanted; }, 15000);
    }
    qlonglong position() { return property("Position").toLongLong(); }

    SessionBus bus;
    ProcessHome home;
    TraceLog trace{home.dir.path() + "/trace"};
    std::unique_ptr<PelmorProcess> pelmor;
};

TEST_F(MediaControlsE2E, TransportFollowsTheCallsAndTheStatusIsSignalled) {
    PropertiesChangedLog log;
    ASSERT_TRUE(bus.connection().connect(service, objectPath, "org.freedesktop.DBus.Properties",
                                         "PropertiesChanged", &log,
                                         SLOT(changed(QString, QVariantMap, QStringList))));
    ASSERT_NO_FATAL_FAILURE(start("long.rm"));

    EXPECT_EQ(property("Identity", "org.mpris.MediaPlayer2").toString(), "Pelmor");
    // The length and seekability are known a little after the clip starts.
    EXPECT_TRUE(waitUntil([&] { return property("CanSeek").toBool(); }));
    EXPECT_TRUE(waitUntil([&] { return metadata().contains("mpris:length"); }));
    const QVariantMap clip = metadata();
    EXPECT_EQ(clip.value("xesam:title").toString(), "Twenty Seconds");
    EXPECT_EQ(clip.value("xesam:url").toString(),
              QUrl::fromLocalFile(QFileInfo(fixture("long.rm")).absoluteFilePath()).toString());
    EXPECT_NEAR(clip.value("mpris:length").toLongLong() / 1e6, 20.0, 0.5);

    // Each call and the status it leads to; Play while playing and Pause while paused change
    // nothing.
    const struct {
        const char* method;
        const char* status;
    } steps[] = {{"PlayPause", "Paused"}, {"PlayPause", "Playing"}, {"Play", "Playing"},
                 {"Pause", "Paused"},     {"Pause", "Paused"},      {"Play", "Playing"},
                 {"Stop", "Stopped"},     {"PlayPause", "Playing"}};
    for (const auto& step : steps) {
        ASSERT_TRUE(command(step.method)) << step.method;
        EXPECT_TRUE(waitForStatus(step.status))
            << step.method << " gave " << status().toStdString();
    }
    // Every status the program went through was signalled, in order.
    const QStringList signalled = {"Playing", "Paused",  "Playing", "Paused",
                                   "Playing", "Stopped", "Playing"};
    EXPECT_TRUE(waitUntil([&] { return log.statuses().size() >= signalled.size(); }));
    EXPECT_EQ(log.statuses(), signalled);

    // SetPosition names the clip; Seek moves from where it is.
    EXPECT_TRUE(waitUntil([&] { return property("CanSeek").toBool(); }));
    const QDBusObjectPath track = metadata().value("mpris:trackid").value<QDBusObjectPath>();
    ASSERT_TRUE(command("SetPosition", {QVariant::fromValue(track), qlonglong(15'000'000)}));
    EXPECT_TRUE(waitUntil([&] { return position() >= 15'000'000; })) << position();
    ASSERT_TRUE(command("Seek", {qlonglong(-10'000'000)}));
    EXPECT_TRUE(waitUntil([&] { return position() < 10'000'000; })) << position();

    ASSERT_TRUE(call("org.mpris.MediaPlayer2", "Quit").type() == QDBusMessage::ReplyMessage);
    EXPECT_EQ(pelmor->waitForExit(), 0);
}

TEST_F(MediaControlsE2E, NextAndPreviousWalkTheFolderList) {
    ASSERT_NO_FATAL_FAILURE(start("folder/a1.rm"));
    // The folder is listed in the background.
    EXPECT_TRUE(waitUntil([&] { return property("CanGoNext").toBool(); }));
    EXPECT_FALSE(property("CanGoPrevious").toBool()); // Tmae is off

    const struct {
        const char* method;
        const char* clip;
        const char* title;
    } steps[] = {
        {"Next", "a2.rm", "Second"}, {"Next", "a3.rm", "Third"}, {"Previous", "a2.rm", "Second"}};
    for (const auto& step : steps) {
        const qsizetype mark = trace.size();
        ASSERT_TRUE(command(step.method)) << step.method;
        EXPECT_TRUE(waitUntil([&] { return trace.openedFrom(mark) == QStringList{step.clip}; }))
            << step.method;
        EXPECT_TRUE(waitUntil([&] {
            const QVariantMap clip = metadata();
            return clip.value("xesam:url").toString().endsWith(QString("/") + step.clip) &&
                   clip.value("xesam:title").toString() == step.title;
        })) << step.method;
    }
    EXPECT_TRUE(waitUntil([&] { return property("CanGoPrevious").toBool(); }));
    EXPECT_TRUE(property("CanGoNext").toBool());
}

TEST_F(MediaControlsE2E, CallsDuringABoxAreRefusedAsBusyAndQuitWorksOnceItIsClosed) {
    ASSERT_TRUE(bus.started());
    pelmor = std::make_unique<PelmorProcess>(bus.with(home.environment()));
    ASSERT_TRUE(pelmor->start({home.dir.path() + "/missing.rm"}));
    QString box;
    ASSERT_TRUE(waitUntil(
        [&] {
            for (const QString& id : x11::windowsOf(pelmor->pid()))
                if (x11::run("xdotool", {"getwindowname", id}).trimmed() == "Error")
                    box = id;
            return !box.isEmpty();
        },
        15000))
        << "no error box";

    // Nothing is done while the box is open, and the caller is told so.
    const struct {
        const char* interface;
        const char* method;
    } calls[] = {{"org.mpris.MediaPlayer2.Player", "PlayPause"},
                 {"org.mpris.MediaPlayer2.Player", "Stop"},
                 {"org.mpris.MediaPlayer2.Player", "Next"},
                 {"org.mpris.MediaPlayer2", "Quit"}};
    for (const auto& refused : calls) {
        const QDBusMessage reply = call(refused.interface, refused.method);
        EXPECT_EQ(reply.type(), QDBusMessage::ErrorMessage) << refused.method;
        EXPECT_EQ(reply.errorName(), "org.mpris.MediaPlayer2.pelmor.Error.Busy") << refused.method;
    }
    // Raising brings the window with its box to the front.
    EXPECT_EQ(call("org.mpris.MediaPlayer2", "Raise").type(), QDBusMessage::ReplyMessage);

    x11::key(box, "Return");
    ASSERT_TRUE(waitUntil([&] { return !x11::windowsOf(pelmor->pid()).contains(box); }));
    EXPECT_FALSE(x11::waitForWindow(pelmor->pid(), "Pelmor", 5000).isEmpty())
        << "the refused Quit closed the window";
    EXPECT_EQ(call("org.mpris.MediaPlayer2", "Quit").type(), QDBusMessage::ReplyMessage);
    EXPECT_EQ(pelmor->waitForExit(), 0);
}

} // namespace

#include "MediaControlsE2ETest.moc"
