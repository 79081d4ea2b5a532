#include "desktop/MediaControls.h"

#include "app/ModalBox.h"
#include "app/Unit1.h"
#include "desktop/CoverArt.h"
#include "desktop/MprisAdaptors.h"
#include "playback/FolderScan.h"
#include "playback/PlayerControl.h"
#include "playback/TransportPolicy.h"
#include "volume/VolumeRules.h"

#include <QApplication>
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
} // namespace

MediaControls::MediaControls(TForm1& form, const QDBusConnection& bus)
    : form(form), bus(bus), player(form.RealAudio1) {
    if (!player || !this->bus.isConnected())
        return;
    new MprisRootAdaptor(this);
    playerAdaptor = new MprisPlayerAdaptor(this);
    coverArt = new CoverArt(this);
    pendingSets.setSingleShot(true);
    pendingSets.setInterval(100);
    connect(&pendingSets, &QTimer::timeout, this, &MediaControls::applyPendingSets);
    // Made after a clip opened, the controls start from it.
    if (!form.CurFile.isEmpty()) {
        takeClip(form.CurDir + form.CurFile);
        clipOpen = player->getPlayState() != PlayerControl::Stopped;
    }
    shown = playerProperties(snapshot());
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

    // Connected after the window's own handlers, so the window has reacted when these run.
    connect(player, &PlayerControl::clipOpened, this, [this](const QString&, const QString& url) {
        takeClip(url);
        refresh();
    });
    connect(player, &PlayerControl::clipClosed, this, [this] {
        clipOpen = false;
        refresh();
    });
    connect(player, &PlayerControl::lengthChanged, this, [this](int ms) {
        if (clipOpen)
            clip.lengthMs = ms;
        refresh();
    });
    connect(player, &PlayerControl::tagsChanged, this, [this] {
        if (!clipOpen)
            return;
        const ClipTags tags = player->getTags();
        clip.artist = tags.artist;
        clip.album = tags.album;
        refresh();
    });
    connect(coverArt, &CoverArt::found, this, [this](int track, const QString& url) {
        if (track == clip.track)
            clip.artUrl = url;
        refresh();
    });
    connect(player, &PlayerControl::playStateChange, this, &MediaControls::refresh);
    // Seekability has no event of its own; position updates bring it.
    connect(player, &PlayerControl::positionChanged, this, &MediaControls::refresh);
    // The folder list is filled when its background listing is done.
    connect(form.folderScan, &FolderScan::finished, this, &MediaControls::refresh);
    connect(&form, &TForm1::repeatChanged, this, &MediaControls::refresh);
    connect(&form, &TForm1::waveVolumeChanged, this, &MediaControls::refresh);
    connect(player, &QObject::destroyed, this, &MediaControls::leaveBus);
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

void MediaControls::takeClip(const QString& url) {
    const ClipTags tags = player->getTags();
    clip = ClipMetadata{
        clip.track + 1,      url,         player->getTitle(), splitClipUrl(url).curFile,
        player->getLength(), tags.artist, tags.album,         {}};
    clipOpen = true;
    // A picture file beside the clip is its own; a picture inside a local clip is copied out.
    if (!tags.coverFile.isEmpty())
        clip.artUrl = QUrl::fromLocalFile(tags.coverFile).toString(QUrl::FullyEncoded);
    else if (tags.coverStream >= 0 && url.startsWith(u'/'))
        coverArt->request(clip.track, url, tags.coverStream);
}

PlayerSnapshot MediaControls::snapshot() const {
    PlayerSnapshot state;
    if (player) {
        state.playState = player->getPlayState();
        state.lengthMs = player->getLength();
        state.cannotSeek = player->cannotSeek();
    }
    state.statusBefore = shown.playbackStatus.isEmpty() ? state.statusBefore : shown.playbackStatus;
    state.listIndex = form.ListIndex;
    state.items = int(form.FileList.size());
    state.tugi = form.settings.Tugi;
    state.tmae = form.settings.Tmae;
    state.clip = clip;
    state.repeat = form.RepeatMode;
    state.volumePercent = percentOfLevel(form.KeptVolume);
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
    return player ? qint64(player->getPosition()) * 1000 : 0;
}

void MediaControls::refuse(const QString& errorName, const QString& text) const {
    if (calledFromDBus())
        sendErrorReply(errorName, text);
}

bool MediaControls::windowBusy() {
    return modalBoxOpen() || QApplication::activePopupWidget();
}

void MediaControls::run(const std::function<void()>& command) {
    if (!player)
        return;
    if (windowBusy()) {
        refuse(busyError, QStringLiteral("Pelmor はメッセージボックスかメニューを表示中です。"
                                         "閉じてからもう一度操作してください"));
        return;
    }
    refresh(); // what the command decides on is up to date
    if (!form.guarded(command))
        refuse(notDoneError, QStringLiteral("Pelmor でエラーが起きました"));
    refresh();
}

void MediaControls::playPause() {
    run([this] { form.MenuPlayClick(); });
}

void MediaControls::play() {
    run([this] {
        if (playPauseAction(player->getPlayState()) == PlayPauseAction::Play)
            form.MenuPlayClick();
    });
}

void MediaControls::pause() {
    run([this] {
        if (playPauseAction(player->getPlayState()) == PlayPauseAction::Pause)
            form.MenuPlayClick();
    });
}

void MediaControls::stop() {
    run([this] { form.MenuStopClick(); });
}

void MediaControls::next() {
    run([this] { form.MenuTugi1Click(); });
}

void MediaControls::previous() {
    run([this] { form.MenuTmae1Click(); });
}

void MediaControls::seekTo(qint64 positionUs) {
    // As the position slider seeks.
    player->setPosition(int(positionUs / 1000));
    emit playerAdaptor->Seeked(positionUs);
}

void MediaControls::seek(qint64 offsetUs) {
    run([this, offsetUs] {
        if (!shown.canSeek)
            return;
        const SeekTarget target =
            seekTarget(positionUs(), offsetUs, qint64(player->getLength()) * 1000);
        if (target.next)
            form.MenuTugi1Click();
        else
            seekTo(target.positionUs);
    });
}

void MediaControls::setPosition(const QDBusObjectPath& trackPath, qint64 positionUs) {
    run([this, trackPath, positionUs] {
        if (!shown.canSeek)
            return;
        if (const auto target = setPositionTarget(trackPath.path() == trackId(clip.track),
                                                  positionUs, qint64(player->getLength()) * 1000))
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
    if (!player)
        return;
    if (windowBusy()) {
        pendingSets.start();
        return;
    }
    const std::optional<Repeat> repeat = std::exchange(pendingRepeat, std::nullopt);
    const std::optional<int> volume = std::exchange(pendingVolume, std::nullopt);
    form.guarded([&] {
        // Through the window's repeat commands, as F10 and F11 turn repeat on and off.
        if (repeat) {
            for (const RepeatCommand command : repeatCommandsFor(form.RepeatMode, *repeat)) {
                if (command == RepeatCommand::RepeatOne)
                    form.MenuRep1Click();
                else
                    form.MenuRep2Click();
            }
        }
        // The wave volume, as the slider sets it: given back at exit like any change there.
        if (volume)
            form.moveVolumeTo(*volume);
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
        if (!form.openAfterConfirm(target.source)) {
            refuse(notDoneError, QStringLiteral("リピート再生を続けるため、開きませんでした"));
            return;
        }
        form.bringToFront();
    });
}

// Raising is no command of the window: it also brings an open box into view.
void MediaControls::raise() {
    if (player)
        form.guarded([this] { form.bringToFront(); });
}

void MediaControls::quit() {
    run([this] { form.Exit1Click(); });
}
