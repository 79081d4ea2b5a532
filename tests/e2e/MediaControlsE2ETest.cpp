/*
 * Runs the real player on a private session bus and checks its MPRIS behaviour from the outside.
 * The tests act through direct D-Bus calls, through playerctl and through X11 key presses, and
 * read the outcome from bus properties, recorded PropertiesChanged signals, the player's trace
 * file, its windows and the sound server. The fixture owns the bus, the home folder, the trace and
 * the process. Most tests launch through start(), which returns once the status is Playing, and a
 * signal log has to be connected before that. The player works asynchronously, so a result is
 * mostly polled for rather than read once.
 */
#include "SessionBus.h"
#include "SoundServer.h"
#include "TestSupport.h"
#include "TraceLog.h"
#include "XDriver.h"

#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QUrl>
#include <gtest/gtest.h>
#include <memory>
#include <sys/stat.h>

using namespace testing_support;

namespace {

// The last part of the name is what playerctl's --player=pelmor selects.
const QString service = "org.mpris.MediaPlayer2.pelmor";
const QString objectPath = "/org/mpris/MediaPlayer2";
const QString playerInterface = "org.mpris.MediaPlayer2.Player";

// Records the PropertiesChanged signals of the player's object.
class PropertiesChangedLog : public QObject {
    Q_OBJECT
public:
    // One map per accepted signal, in order of arrival; properties sent together stay together in
    // one map.
    QList<QVariantMap> changes;
    // Gives the history of one property, oldest first. A signal that did not carry the name adds
    // nothing, and equal values in a row are kept, so the size is the number of times the property
    // was signalled.
    QVariantList values(const QString& name) const {
        QVariantList all;
        for (const QVariantMap& change : changes) {
            if (change.contains(name))
                all << change.value(name);
        }
        return all;
    }
    // Repeats are not folded, so comparing with an exact list also catches a status signalled
    // twice.
    QStringList statuses() const {
        QStringList all;
        for (const QVariant& status : values("PlaybackStatus"))
            all << status.toString();
        return all;
    }
    // Qt leaves a map nested in a variant as an undecoded QDBusArgument, so each value has to be
    // cast before its keys can be read.
    QList<QVariantMap> metadata() const {
        QList<QVariantMap> all;
        for (const QVariant& value : values("Metadata"))
            all << qdbus_cast<QVariantMap>(value.value<QDBusArgument>());
        return all;
    }

public slots:
    // The signal covers every interface of the object and its first argument says which one
    // changed, so changes of other interfaces are dropped here. The third argument, names
    // invalidated without a value, is not recorded. The parameter types must match the SLOT()
    // strings in the tests, which are looked up at run time.
    void changed(const QString& interface, const QVariantMap& properties, const QStringList&) {
        if (interface == playerInterface)
            changes << properties;
    }
};

// A real pelmor on a private session bus, driven as the desktop's media controls do.
class MediaControlsE2E : public ::testing::Test {
protected:
    // An ASSERT in here returns from this function only, so callers wrap it in
    // ASSERT_NO_FATAL_FAILURE to stop the test as well. The ini text has to be on disk before the
    // process starts; without one no settings file is written.
    void start(const QString& clip, const QByteArray& ini = {}) {
        ASSERT_TRUE(bus.started());
        if (!ini.isEmpty())
            writeFile(home.configDir() + "/Pelmor.ini", ini);
        QProcessEnvironment environment = bus.with(home.environment());
        environment.insert("PELMOR_TRACE_FILE", trace.path());
        // Keeps the cache inside the test's own home, so the cover test can count the files in it.
        environment.insert("XDG_CACHE_HOME", cacheDir());
        pelmor = std::make_unique<PelmorProcess>(environment);
        // An absolute path is used as it stands, which lets a test play a clip from a folder it
        // made; other names are looked up among the fixtures.
        ASSERT_TRUE(pelmor->start({QFileInfo(clip).isAbsolute() ? clip : fixture(clip)}));
        // Until the player has its name on the bus the property call fails and status() is empty,
        // so the same wait covers both start-up and the beginning of playback.
        ASSERT_TRUE(waitForStatus("Playing")) << "never playing on the bus";
    }
    QString cacheDir() const { return home.dir.path() + "/cache"; }
    QString window() { return x11::waitForWindow(pelmor->pid()); }

    // playerctl, the desktop's own client, on the private bus; it reports on stdout.
    struct Reply {
        // Stays -1 when the client timed out or crashed, which no check for 0 can mistake for
        // success.
        int exitCode = -1;
        QString out;
    };
    // Returns while the client may still be running, so a test can answer a question in the
    // player's window before collecting the result with finish(). The caller owns the process.
    std::unique_ptr<QProcess> startPlayerctl(const QStringList& arguments) {
        auto client = std::make_unique<QProcess>();
        client->setProcessEnvironment(bus.with(QProcessEnvironment::systemEnvironment()));
        client->start("playerctl", QStringList{"--player=pelmor"} + arguments);
        return client;
    }
    Reply finish(QProcess& client) {
        if (!client.waitForFinished(20000) || client.exitStatus() != QProcess::NormalExit)
            return {};
        // Trimming removes the line end playerctl prints, so the output can be compared with plain
        // words.
        return {client.exitCode(), QString::fromUtf8(client.readAllStandardOutput()).trimmed()};
    }
    Reply playerctl(const QStringList& arguments) {
        auto client = startPlayerctl(arguments);
        return finish(*client);
    }
    QString loop() { return playerctl({"loop"}).out; }

    // Waits up to ten seconds for the answer. A D-Bus error does not throw; it comes back as a
    // message of type ErrorMessage, and callers look at type() or errorName().
    QDBusMessage call(const QString& interface, const QString& method,
                      const QVariantList& arguments = {}) {
        QDBusMessage message =
            QDBusMessage::createMethodCall(service, objectPath, interface, method);
        message.setArguments(arguments);
        return bus.connection().call(message, QDBus::Block, 10000);
    }
    // True means only that the player answered without an error. The effect may come later, so
    // tests go on to wait for it.
    bool command(const QString& method, const QVariantList& arguments = {}) {
        return call(playerInterface, method, arguments).type() == QDBusMessage::ReplyMessage;
    }
    // A failed Get gives an invalid QVariant, which converts to an empty string, false or 0.
    // Polling conditions that wait for a value therefore simply try again.
    QVariant property(const QString& name, const QString& interface = playerInterface) {
        const QDBusMessage reply =
            call("org.freedesktop.DBus.Properties", "Get", {interface, name});
        if (reply.type() != QDBusMessage::ReplyMessage)
            return {};
        // Get wraps its result in a D-Bus variant, so one layer is taken off here; value(0) also
        // copes with a reply that has no arguments.
        return reply.arguments().value(0).value<QDBusVariant>().variant();
    }
    QVariantMap metadata() {
        return qdbus_cast<QVariantMap>(property("Metadata").value<QDBusArgument>());
    }
    QString status() { return property("PlaybackStatus").toString(); }
    bool waitForStatus(const QString& wanted) {
        return waitUntil([&] { return status() == wanted; }, 15000);
    }
    // In microseconds, as MPRIS counts time: 15'000'000 is 15 seconds.
    qlonglong position() { return property("Position").toLongLong(); }

    // The order matters. The trace path is built from home, so home comes first, and members are
    // destroyed in reverse, so the process object goes before the bus and the folders it uses.
    SessionBus bus;
    ProcessHome home;
    TraceLog trace{home.dir.path() + "/trace"};
    // Null until start() or the test itself creates it; window() must not be called before that.
    std::unique_ptr<PelmorProcess> pelmor;
};

TEST_F(MediaControlsE2E, TransportFollowsTheCallsAndTheStatusIsSignalled) {
    PropertiesChangedLog log;
    // Connected before the player is started, because the expected list begins with the very first
    // Playing.
    ASSERT_TRUE(bus.connection().connect(service, objectPath, "org.freedesktop.DBus.Properties",
                                         "PropertiesChanged", &log,
                                         SLOT(changed(QString, QVariantMap, QStringList))));
    ASSERT_NO_FATAL_FAILURE(start("long.rm"));

    EXPECT_EQ(property("Identity", "org.mpris.MediaPlayer2").toString(), "Pelmor");
    // The length and seekability are known a little after the clip starts.
    EXPECT_TRUE(waitUntil([&] { return property("CanSeek").toBool(); }));
    EXPECT_TRUE(waitUntil([&] { return metadata().contains("mpris:length"); }));
    // Taken once the length is there, so the checks below all look at one complete reading.
    const QVariantMap clip = metadata();
    EXPECT_EQ(clip.value("xesam:title").toString(), "Twenty Seconds");
    EXPECT_EQ(clip.value("xesam:url").toString(),
              QUrl::fromLocalFile(QFileInfo(fixture("long.rm")).absoluteFilePath()).toString());
    // The length is in microseconds: 20'000'000 / 1e6 gives 20.0, and half a second either way is
    // accepted.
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
        // For a step that changes nothing this passes at once, since the status already matches.
        // That nothing happened in between is shown by the signal list below.
        EXPECT_TRUE(waitForStatus(step.status))
            << step.method << " gave " << status().toStdString();
    }
    // Every status the program went through was signalled, in order.
    const QStringList signalled = {"Playing", "Paused",  "Playing", "Paused",
                                   "Playing", "Stopped", "Playing"};
    // Eight steps, two of them without effect, give six changes, and the first Playing makes
    // seven. Waiting with >= lets a surplus signal end the wait too, so that the exact comparison
    // reports it.
    EXPECT_TRUE(waitUntil([&] { return log.statuses().size() >= signalled.size(); }));
    EXPECT_EQ(log.statuses(), signalled);

    // SetPosition names the clip; Seek moves from where it is.
    EXPECT_TRUE(waitUntil([&] { return property("CanSeek").toBool(); }));
    // Read again rather than taken from clip, since playback was stopped and started meanwhile.
    // MPRIS has a player ignore SetPosition when the track id is not the current one.
    const QDBusObjectPath track = metadata().value("mpris:trackid").value<QDBusObjectPath>();
    // The qlonglong casts give the 64-bit type the D-Bus signature asks for; a plain int would be
    // sent as a 32-bit one.
    ASSERT_TRUE(command("SetPosition", {QVariant::fromValue(track), qlonglong(15'000'000)}));
    EXPECT_TRUE(waitUntil([&] { return position() >= 15'000'000; })) << position();
    // An offset from the current position: from just past 15 s it lands near 5 s, and even from
    // the end of the 20 s clip it would not stay above 10 s.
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
        // Remembers where the trace stood, so that only clips opened by this step are compared.
        const qsizetype mark = trace.size();
        ASSERT_TRUE(command(step.method)) << step.method;
        // Equality with a one-element list means the step opened this clip and no other.
        EXPECT_TRUE(waitUntil([&] { return trace.openedFrom(mark) == QStringList{step.clip}; }))
            << step.method;
        // Address and title are taken from the same reading, so a new address still paired with
        // the old title does not pass.
        EXPECT_TRUE(waitUntil([&] {
            const QVariantMap clip = metadata();
            return clip.value("xesam:url").toString().endsWith(QString("/") + step.clip) &&
                   clip.value("xesam:title").toString() == step.title;
        })) << step.method;
    }
    // The walk ended on a2.rm, which has a neighbour on either side.
    EXPECT_TRUE(waitUntil([&] { return property("CanGoPrevious").toBool(); }));
    EXPECT_TRUE(property("CanGoNext").toBool());
}

TEST_F(MediaControlsE2E, PlayerctlShowsTheTagsOfAnMp3AndItsCoverWrittenOnceToTheCache) {
    ASSERT_NO_FATAL_FAILURE(start("tagged.mp3"));
    // A missing tag still leaves its separators, so a proper answer splits into three fields,
    // while empty output from a failed call splits into one.
    const QStringList format = {"metadata", "--format",
                                "{{xesam:artist}}|{{xesam:album}}|{{mpris:artUrl}}"};
    QStringList shown;
    // The cover is copied out of the clip in the background.
    EXPECT_TRUE(waitUntil([&] {
        shown = playerctl(format).out.split('|');
        return shown.size() == 3 && !shown[2].isEmpty();
    })) << shown.join('|').toStdString();
    // Stops the test before the list is indexed if the wait ran out.
    ASSERT_EQ(shown.size(), 3);
    EXPECT_EQ(shown[0], "Pelmor Artist");
    EXPECT_EQ(shown[1], "テストアルバム");
    const QString cover = QUrl(shown[2]).toLocalFile();
    EXPECT_EQ(QFileInfo(cover).absolutePath(), cacheDir() + "/Pelmor/covers");
    EXPECT_EQ(QImage(cover).size(), QSize(64, 64));
    struct stat first {};
    ASSERT_EQ(::stat(QFile::encodeName(cover).constData(), &first), 0);

    // Opened again, the clip is a new track with the same cover file, not written again.
    const QString track = playerctl({"metadata", "mpris:trackid"}).out;
    ASSERT_EQ(playerctl({"open", fixture("tagged.mp3")}).exitCode, 0);
    // The new track id shows that the reopening took place; without it the cover address of the
    // first opening would pass straight away.
    EXPECT_TRUE(waitUntil([&] {
        return playerctl({"metadata", "mpris:trackid"}).out != track &&
               playerctl({"metadata", "mpris:artUrl"}).out == shown[2];
    }));
    struct stat again {};
    ASSERT_EQ(::stat(QFile::encodeName(cover).constData(), &again), 0);
    // A file replaced by a freshly written one would normally have another inode number.
    EXPECT_EQ(again.st_ino, first.st_ino);
    EXPECT_EQ(QDir(cacheDir() + "/Pelmor/covers").entryList(QDir::Files).size(), 1);

    // A clip without tags shows none of the last clip's.
    ASSERT_EQ(playerctl({"open", fixture("qcif.rm")}).exitCode, 0);
    // Two separators with nothing around them: artist, album and cover are all empty.
    EXPECT_TRUE(waitUntil([&] { return playerctl(format).out == "||"; }))
        << playerctl(format).out.toStdString();
}

TEST_F(MediaControlsE2E, PlayerctlLoopIsTheWindowsRepeatAndOpenAsksAsAHandOverDoes) {
    PropertiesChangedLog log;
    ASSERT_TRUE(bus.connection().connect(service, objectPath, "org.freedesktop.DBus.Properties",
                                         "PropertiesChanged", &log,
                                         SLOT(changed(QString, QVariantMap, QStringList))));
    ASSERT_NO_FATAL_FAILURE(start("long.rm"));
    EXPECT_EQ(loop(), "None");
    // playerctl's loop and the window's F10 and F11 move the one repeat state.
    const struct {
        // Exactly one of loop and key is set in each row, and the loop below chooses the route by
        // which one is null. From Playlist, F10 goes to Track and a second F10 to None; F11 then
        // gives Playlist.
        const char* loop; // through playerctl, or
        const char* key;  // a key in the window
        const char* status;
    } steps[] = {{"Track", nullptr, "Track"},      {"Playlist", nullptr, "Playlist"},
                 {nullptr, "F10", "Track"},        {nullptr, "F10", "None"},
                 {nullptr, "F11", "Playlist"},     {"None", nullptr, "None"},
                 {"Playlist", nullptr, "Playlist"}};
    for (const auto& step : steps) {
        if (step.loop)
            EXPECT_EQ(playerctl({"loop", step.loop}).exitCode, 0) << step.loop;
        else
            x11::key(window(), step.key);
        // A key press brings no answer, so the new state has to be waited for.
        EXPECT_TRUE(waitUntil([&] { return loop() == step.status; }))
            << (step.loop ? step.loop : step.key) << " gave " << loop().toStdString();
    }
    QStringList signalled;
    EXPECT_TRUE(waitUntil([&] {
        // The list is built afresh at each try; otherwise signals already counted would be added
        // again.
        signalled.clear();
        for (const QVariant& status : log.values("LoopStatus"))
            signalled << status.toString();
        return signalled.size() >= 7;
    }));
    EXPECT_EQ(signalled,
              QStringList({"Track", "Playlist", "Track", "None", "Playlist", "None", "Playlist"}));
    // A status that means nothing changes nothing.
    call("org.freedesktop.DBus.Properties", "Set",
         {playerInterface, "LoopStatus", QVariant::fromValue(QDBusVariant(QString("Forever")))});
    EXPECT_EQ(loop(), "Playlist");

    // With repeat on, open asks first. Cancel opens nothing and says so; OK opens and ends
    // repeat.
    for (const char* answer : {"Escape", "Return"}) {
        const qsizetype mark = trace.size();
        // Not waited for here, because the client gets its answer only after the question is
        // closed, and the key that closes it is sent below.
        auto client = startPlayerctl({"open", fixture("qcif.rm")});
        const QString question = x11::waitForWindow(pelmor->pid(), "確認 - Pelmor");
        ASSERT_FALSE(question.isEmpty()) << answer;
        x11::key(question, answer);
        const Reply reply = finish(*client);
        if (QString(answer) == "Escape") {
            EXPECT_NE(reply.exitCode, 0);
            EXPECT_EQ(loop(), "Playlist");
            EXPECT_FALSE(trace.has("open", mark));
        } else {
            EXPECT_EQ(reply.exitCode, 0);
            EXPECT_TRUE(
                waitUntil([&] { return trace.openedFrom(mark) == QStringList{"qcif.rm"}; }));
            EXPECT_EQ(loop(), "None");
        }
    }
}

TEST_F(MediaControlsE2E, PlayerctlOpensWhatPlaysAndIsToldWhatDoesNot) {
    ASSERT_NO_FATAL_FAILURE(start("qcif.rm"));
    EXPECT_EQ(property("SupportedUriSchemes", "org.mpris.MediaPlayer2").toStringList(),
              QStringList({"file", "http", "https", "rtsp", "mms", "mmsh", "mmst"}));
    EXPECT_TRUE(property("SupportedMimeTypes", "org.mpris.MediaPlayer2")
                    .toStringList()
                    .contains("application/vnd.rn-realmedia"));

    // A name with a space and Japanese, as playerctl turns it into a file URI.
    const QTemporaryDir media = mediaFolder();
    const QString clip = media.path() + "/映画 a.rm";
    // The copy has a2.rm's contents, so the title Second shows that this very file was opened
    // under its new name.
    ASSERT_TRUE(QFile::copy(fixture("folder/a2.rm"), clip));
    qsizetype mark = trace.size();
    EXPECT_EQ(playerctl({"open", clip}).exitCode, 0);
    EXPECT_TRUE(waitUntil([&] { return trace.openedFrom(mark) == QStringList{"映画 a.rm"}; }));
    EXPECT_TRUE(waitUntil([&] { return metadata().value("xesam:title").toString() == "Second"; }));

    // Refused at the gate: the caller hears why, and no box or clip comes of it.
    mark = trace.size();
    for (const char* refused : {"udp://127.0.0.1:9", "lavfi://sine"}) {
        // The direct call shows the error's name, which playerctl's exit code cannot; the client
        // is then tried as well.
        const QDBusMessage reply = call(playerInterface, "OpenUri", {QString(refused)});
        EXPECT_EQ(reply.errorName(), "org.freedesktop.DBus.Error.InvalidArgs") << refused;
        EXPECT_NE(playerctl({"open", refused}).exitCode, 0) << refused;
    }
    // Something that must not happen cannot be polled for, so a late open or error gets 300 ms to
    // reach the trace.
    spin(300); // anything that would follow
    EXPECT_FALSE(trace.has("open", mark));
    EXPECT_FALSE(trace.has("error", mark));
}

TEST_F(MediaControlsE2E, VolumeIsTheWaveVolumeGivenBackAtExit) {
    if (!soundServerReachable())
        GTEST_SKIP() << "no sound server reachable (scripts/test starts one)";
    // Kept to put the sound server back at the end, as it lives outside this test.
    const SinkState original = sinkState();
    setSink({32768, 32768, false});
    ASSERT_NO_FATAL_FAILURE(start("long.rm"));
    EXPECT_TRUE(waitUntil([&] { return playerctl({"volume"}).out.toDouble() == 0.5; }))
        << playerctl({"volume"}).out.toStdString();

    EXPECT_EQ(playerctl({"volume", "0.3"}).exitCode, 0);
    // Full volume is 65535, so 0.3 is 19660.5, rounded to 19661; a few units of rounding are
    // allowed.
    EXPECT_TRUE(waitUntil([&] { return std::abs(sinkState().left - 19661) < 5; })) << sinkState();
    EXPECT_EQ(playerctl({"volume"}).out.toDouble(), 0.3);
    // The slider follows: held Page Up goes on from 30 %, and the desktop sees it.
    x11::focus(window());
    x11::run("xdotool", {"keydown", "Prior"});
    // The result is stored and checked only after the key is released, so a failure does not leave
    // Page Up held down.
    const bool raised = waitUntil([&] { return playerctl({"volume"}).out.toDouble() > 0.3; });
    x11::run("xdotool", {"keyup", "Prior"});
    EXPECT_TRUE(raised);
    EXPECT_TRUE(waitUntil([&] {
        // Compares both sides on the 65535 scale; 400 units are about 0.6 percent.
        return std::abs(playerctl({"volume"}).out.toDouble() * 65535 - sinkState().left) < 400;
    })) << playerctl({"volume"}).out.toStdString()
        << " " << sinkState();

    // Muted, the level changes under the mute; unmuting plays at it.
    x11::key(window(), "Delete");
    EXPECT_TRUE(waitUntil([] { return sinkState().muted; }));
    EXPECT_EQ(playerctl({"volume", "0.8"}).exitCode, 0);
    // 0.8 of 65535 is 52428. The sink takes the level while the next check finds it still muted.
    EXPECT_TRUE(waitUntil([&] { return std::abs(sinkState().left - 52428) < 5; })) << sinkState();
    EXPECT_TRUE(sinkState().muted);
    x11::key(window(), "Delete");
    EXPECT_TRUE(waitUntil([] { return !sinkState().muted; }));
    EXPECT_NEAR(sinkState().left, 52428, 5);

    // With Volum off the exit gives the start-up volume back, whoever changed it.
    x11::key(window(), "ctrl+q");
    // The volume is given back on the way out, so the sink is read only after the process has
    // ended.
    EXPECT_EQ(pelmor->waitForExit(), 0);
    EXPECT_EQ(sinkState(), SinkState({32769, 32769, false}));
    setSink(original);
}

TEST_F(MediaControlsE2E, MetadataIsOneClipsWholeBetweenClips) {
    PropertiesChangedLog log;
    ASSERT_TRUE(bus.connection().connect(service, objectPath, "org.freedesktop.DBus.Properties",
                                         "PropertiesChanged", &log,
                                         SLOT(changed(QString, QVariantMap, QStringList))));
    // Two clips of different lengths in one folder, played through by repeat-all, and
    // switched by Previous.
    const QTemporaryDir media = mediaFolder();
    // The clip that plays first is the short one, about 3 s, so its natural end comes well within
    // the wait.
    ASSERT_TRUE(QFile::copy(fixture("qcif.rm"), media.path() + "/a.rm"));
    ASSERT_TRUE(QFile::copy(fixture("long.rm"), media.path() + "/b.rm"));
    ASSERT_NO_FATAL_FAILURE(start(media.path() + "/a.rm", "[Option]\nLoop=1\n"));
    // True once the named clip is current and its length is known. The slash before the name keeps
    // a longer name with the same ending from matching.
    const auto playing = [&](const QString& name) {
        return waitUntil(
            [&] {
                const QVariantMap clip = metadata();
                return clip.value("xesam:url").toString().endsWith("/" + name) &&
                       clip.contains("mpris:length");
            },
            15000);
    };
    EXPECT_TRUE(playing("b.rm")) << "a.rm did not go on to b.rm";
    // Leaves b.rm in the middle, while the steps from a.rm to b.rm happen at a clip's end, so both
    // kinds of change are recorded.
    ASSERT_TRUE(command("Previous"));
    EXPECT_TRUE(playing("a.rm"));
    EXPECT_TRUE(playing("b.rm")) << "a.rm did not go on to b.rm again";
    const QMap<QString, double> seconds = {{"a.rm", 3.0}, {"b.rm", 20.0}};
    QMap<QString, QString> urlOfTrack;
    // Goes through every recorded Metadata value, not just the settled ones, so a passing mix of
    // one clip's address with the other's length would show up, such as 20 s against the 3.0 of
    // a.rm.
    for (const QVariantMap& clip : log.metadata()) {
        const QString track = clip.value("mpris:trackid").value<QDBusObjectPath>().path();
        const QString url = clip.value("xesam:url").toString();
        const QString name = QUrl(url).fileName();
        SCOPED_TRACE((track + " " + url).toStdString());
        // One clip per track id, and only its own length.
        EXPECT_EQ(urlOfTrack.value(track, url), url);
        urlOfTrack.insert(track, url);
        if (clip.contains("mpris:length")) {
            EXPECT_NEAR(clip.value("mpris:length").toLongLong() / 1e6, seconds.value(name), 0.5);
        }
    }
    // Also keeps the test from passing on an empty log, for which the loop would check nothing.
    EXPECT_GE(urlOfTrack.size(), 2); // the first may come before this client follows the name
}

TEST_F(MediaControlsE2E, CallsDuringABoxAreRefusedAsBusyAndQuitWorksOnceItIsClosed) {
    ASSERT_TRUE(bus.started());
    // Launched by hand, as start() would wait for Playing and this clip does not exist.
    pelmor = std::make_unique<PelmorProcess>(bus.with(home.environment()));
    ASSERT_TRUE(pelmor->start({home.dir.path() + "/missing.rm"}));
    QString box;
    ASSERT_TRUE(waitUntil(
        [&] {
            // The box is found by its title among the process's windows, and its id is kept to
            // send it the key and to see it disappear.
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
        // The name tells a deliberate refusal from other errors, such as a call that ran out of
        // time.
        EXPECT_EQ(reply.errorName(), "org.mpris.MediaPlayer2.pelmor.Error.Busy") << refused.method;
    }
    // Raising brings the window with its box to the front.
    EXPECT_EQ(call("org.mpris.MediaPlayer2", "Raise").type(), QDBusMessage::ReplyMessage);
    // A property set then (Qt answers those itself) is carried out once the box is closed.
    call("org.freedesktop.DBus.Properties", "Set",
         {playerInterface, "LoopStatus", QVariant::fromValue(QDBusVariant(QString("Track")))});
    // Leaves time for the new value to be applied too early, which the next line would then
    // notice.
    spin(300);
    EXPECT_EQ(property("LoopStatus").toString(), "None");

    x11::key(box, "Return");
    // The window id must be gone before the delayed LoopStatus is expected.
    ASSERT_TRUE(waitUntil([&] { return !x11::windowsOf(pelmor->pid()).contains(box); }));
    EXPECT_TRUE(waitUntil([&] { return property("LoopStatus").toString() == "Track"; }));
    EXPECT_FALSE(x11::waitForWindow(pelmor->pid(), "Pelmor", 5000).isEmpty())
        << "the refused Quit closed the window";
    // The same call that was refused above is now accepted and ends the program normally.
    EXPECT_EQ(call("org.mpris.MediaPlayer2", "Quit").type(), QDBusMessage::ReplyMessage);
    EXPECT_EQ(pelmor->waitForExit(), 0);
}

} // namespace

#include "MediaControlsE2ETest.moc"
