#include "desktop/MediaControls.h"

#include "desktop/CoverArt.h"
#include "desktop/MediaControlsHost.h"
#include "desktop/MprisAdaptors.h"
#include "playback/TransportPolicy.h"

#include <QCoreApplication>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QUrl>
#include <utility>

namespace {
const QString objectPath = QStringLiteral("/org/mpris/MediaPlayer2");
const QString playerInterface = QStringLiteral("org.mpris.MediaPlayer2.Player");
const QString busyError = QStringLiteral("org.mpris.MediaPlayer2.pelmor.Error.Busy");
const QString notDoneError = QStringLiteral("org.mpris.MediaPlayer2.pelmor.Error.NotDone");
const QString invalidArgs = QStringLiteral("org.freedesktop.DBus.Error.InvalidArgs");
// The window as it stood before the first clip: its settings, repeat and volume, no clip.
PlayerSnapshot beforeFirstClip(PlayerSnapshot now) {
    const PlayerSnapshot empty;
    now.playState = empty.playState;
    now.statusBefore = empty.statusBefore;
    now.listIndex = empty.listIndex;
    now.items = empty.items;
    now.lengthMs = empty.lengthMs;
    now.cannotSeek = empty.cannotSeek;
    now.clip = empty.clip;
    return now;
}

} // namespace

MediaControls::MediaControls(MediaControlsHost& host, const QDBusConnection& bus)
    : host(host), bus(bus) {
    if (!host.hasPlayer() || !this->bus.isConnected())
        return;
    new MprisRootAdaptor(this);
    playerAdaptor = new MprisPlayerAdaptor(this);
    coverArt = new CoverArt(this);
    pendingSets.setSingleShot(true);
    pendingSets.setInterval(100);
    connect(&pendingSets, &QTimer::timeout, this, &MediaControls::applyPendingSets);
    // Made after a clip opened, the controls start from it.
    if (const WindowSnapshot window = host.snapshot(); !window.currentClip.isEmpty()) {
        takeClip(window.currentClip, window);
        clipOpen = window.playState != PlayState::Stopped;
    }
    // Made once start-up has shown its clip: what happened to the player by then goes out as
    // one change from how things stood before the first clip, once the controls are on the bus.
    shown = playerProperties(beforeFirstClip(snapshot()));
    if (!this->bus.registerObject(objectPath, this, QDBusConnection::ExportAdaptors))
        return;
    // A second player of the same kind on the session takes a name of its own.
    const QString name = QStringLiteral("org.mpris.MediaPlayer2.pelmor");
    const QString instance =
        name + QStringLiteral(".instance") + QString::number(QCoreApplication::applicationPid());
    for (const QString& candidate : {name, instance}) {
        if (this->bus.registerService(candidate)) {
            service = candidate;
            break;
        }
    }
    if (service.isEmpty()) {
        this->bus.unregisterObject(objectPath);
        return;
    }

    // The host reports after the window's own handlers, so the window has reacted when these
    // run.
    connect(&host, &MediaControlsHost::clipOpened, this, [this](const QString& url) {
        takeClip(url, this->host.snapshot());
        refresh();
    });
    connect(&host, &MediaControlsHost::clipClosed, this, [this] {
        clipOpen = false;
        refresh();
    });
    connect(&host, &MediaControlsHost::lengthChanged, this, [this](int ms) {
        if (clipOpen)
            clip.lengthMs = ms;
        refresh();
    });
    connect(&host, &MediaControlsHost::tagsChanged, this, [this] {
        if (!clipOpen)
            return;
        const ClipTags tags = this->host.snapshot().tags;
        clip.artist = tags.artist;
        clip.album = tags.album;
        refresh();
    });
    connect(coverArt, &CoverArt::found, this, [this](int track, const QString& url) {
        if (track == clip.track)
            clip.artUrl = url;
        refresh();
    });
    connect(&host, &MediaControlsHost::changed, this, &MediaControls::refresh);
    connect(&host, &MediaControlsHost::playerGone, this, &MediaControls::leaveBus);
    refresh();
}

MediaControls::~MediaControls() {
    leaveBus();
}

void MediaControls::leaveBus() {
    if (service.isEmpty())
        return;
    bus.unregisterService(service);
    bus.unregisterObject(objectPath);
    service.clear();
}

void MediaControls::takeClip(const QString& url, const WindowSnapshot& window) {
    const ClipTags& tags = window.tags;
    clip = ClipMetadata{clip.track + 1,  url,         window.title, splitClipUrl(url).curFile,
                        window.lengthMs, tags.artist, tags.album,   {}};
    clipOpen = true;
    // A picture file beside the clip is its own; a picture inside a local clip is copied out.
    if (!tags.coverFile.isEmpty())
        clip.artUrl = QUrl::fromLocalFile(tags.coverFile).toString(QUrl::FullyEncoded);
    else if (tags.coverStream >= 0 && url.startsWith(u'/'))
        coverArt->request(clip.track, url, tags.coverStream);
}

PlayerSnapshot MediaControls::snapshot() const {
    const WindowSnapshot window = host.snapshot();
    PlayerSnapshot state;
    state.playState = window.playState;
    state.lengthMs = window.lengthMs;
    state.cannotSeek = window.cannotSeek;
    state.statusBefore = shown.playbackStatus.isEmpty() ? state.statusBefore : shown.playbackStatus;
    state.listIndex = window.listIndex;
    state.items = window.items;
    state.tugi = window.tugi;
    state.tmae = window.tmae;
    state.clip = clip;
    state.repeat = window.repeat;
    state.volumePercent = window.volumePercent;
    return state;
}

void MediaControls::refresh() {
    const PlayerProperties now = playerProperties(snapshot());
    const QVariantMap changed = changedProperties(shown, now);
    shown = now;
    if (changed.isEmpty() || service.isEmpty())
        return;
    QDBusMessage signal =
        QDBusMessage::createSignal(objectPath, QStringLiteral("org.freedesktop.DBus.Properties"),
                                   QStringLiteral("PropertiesChanged"));
    signal << playerInterface << changed << QStringList();
    bus.send(signal);
}

qint64 MediaControls::positionUs() const {
    return qint64(host.snapshot().positionMs) * 1000;
}

void MediaControls::refuse(const QString& errorName, const QString& text) const {
    if (calledFromDBus())
        sendErrorReply(errorName, text);
}

void MediaControls::run(const std::function<void()>& command) {
    if (!host.hasPlayer())
        return;
    if (host.busy()) {
        refuse(busyError, QStringLiteral("Pelmor はメッセージボックスかメニューを表示中です。"
                                         "閉じてからもう一度操作してください"));
        return;
    }
    refresh(); // what the command decides on is up to date
    if (!host.guarded(command))
        refuse(notDoneError, QStringLiteral("Pelmor でエラーが起きました"));
    refresh();
}

void MediaControls::playPause() {
    run([this] { host.playPause(); });
}

void MediaControls::play() {
    run([this] {
        if (playPauseAction(host.snapshot().playState) == PlayPauseAction::Play)
            host.playPause();
    });
}

void MediaControls::pause() {
    run([this] {
        if (playPauseAction(host.snapshot().playState) == PlayPauseAction::Pause)
            host.playPause();
    });
}

void MediaControls::stop() {
    run([this] { host.stop(); });
}

void MediaControls::next() {
    run([this] { host.next(); });
}

void MediaControls::previous() {
    run([this] { host.previous(); });
}

void MediaControls::seekTo(qint64 positionUs) {
    host.setPosition(int(positionUs / 1000));
    emit playerAdaptor->Seeked(positionUs);
}

void MediaControls::seek(qint64 offsetUs) {
    run([this, offsetUs] {
        if (!shown.canSeek)
            return;
        const WindowSnapshot window = host.snapshot();
        const SeekTarget target =
            seekTarget(qint64(window.positionMs) * 1000, offsetUs, qint64(window.lengthMs) * 1000);
        if (target.next)
            host.next();
        else
            seekTo(target.positionUs);
    });
}

void MediaControls::setPosition(const QDBusObjectPath& trackPath, qint64 positionUs) {
    run([this, trackPath, positionUs] {
        if (!shown.canSeek)
            return;
        if (const auto target =
                setPositionTarget(trackPath.path() == trackId(clip.track), positionUs,
                                  qint64(host.snapshot().lengthMs) * 1000))
            seekTo(*target);
    });
}

// Properties are set through Qt, which answers the call itself: a value set while the
// window takes no commands is carried out as soon as it takes them again, and one that
// means nothing changes nothing.
void MediaControls::setLoopStatus(const QString& loopStatus) {
    if (const std::optional<Repeat> wanted = repeatForLoopStatus(loopStatus)) {
        pendingRepeat = *wanted;
        applyPendingSets();
    }
}

void MediaControls::setVolume(double volume) {
    if (const std::optional<int> percent = percentOfVolume(volume)) {
        pendingVolume = *percent;
        applyPendingSets();
    }
}

void MediaControls::applyPendingSets() {
    if (!host.hasPlayer())
        return;
    if (host.busy()) {
        pendingSets.start();
        return;
    }
    const std::optional<Repeat> repeat = std::exchange(pendingRepeat, std::nullopt);
    const std::optional<int> volume = std::exchange(pendingVolume, std::nullopt);
    host.guarded([&] {
        // Through the window's repeat commands, as F10 and F11 turn repeat on and off.
        if (repeat) {
            for (const RepeatCommand command : repeatCommandsFor(host.snapshot().repeat, *repeat)) {
                if (command == RepeatCommand::RepeatOne)
                    host.repeatOne();
                else
                    host.repeatAll();
            }
        }
        // The wave volume, as the slider sets it: given back at exit like any change there.
        if (volume)
            host.setVolume(*volume);
    });
    refresh();
}

// As a file handed over by a second start: the repeat question, then the open handler.
void MediaControls::openUri(const QString& uri) {
    const OpenTarget target = openTargetFor(uri);
    if (!target.refusal.isEmpty()) {
        refuse(invalidArgs, target.refusal);
        return;
    }
    run([this, target] {
        if (!host.open(target.source)) {
            refuse(notDoneError, QStringLiteral("リピート再生を続けるため、開きませんでした"));
            return;
        }
        host.raise();
    });
}

// Raising is no command of the window: it also brings an open box into view.
void MediaControls::raise() {
    if (host.hasPlayer())
        host.guarded([this] { host.raise(); });
}

void MediaControls::quit() {
    run([this] { host.quit(); });
}
