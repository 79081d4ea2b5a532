#include "desktop/MediaControls.h"

#include "app/ModalBox.h"
#include "app/Unit1.h"
#include "desktop/MprisAdaptors.h"
#include "playback/FolderScan.h"
#include "playback/PlayerControl.h"
#include "playback/TransportPolicy.h"

#include <QApplication>
#include <QDBusMessage>
#include <QDBusObjectPath>

namespace {
const QString objectPath = QStringLiteral("/org/mpris/MediaPlayer2");
const QString playerInterface = QStringLiteral("org.mpris.MediaPlayer2.Player");
const QString busyError = QStringLiteral("org.mpris.MediaPlayer2.pelmor.Error.Busy");
} // namespace

MediaControls::MediaControls(TForm1& form, const QDBusConnection& bus)
    : form(form), bus(bus), player(form.RealAudio1) {
    if (!player || !this->bus.isConnected())
        return;
    new MprisRootAdaptor(this);
    playerAdaptor = new MprisPlayerAdaptor(this);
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
    connect(player, &PlayerControl::clipOpened, this, [this] {
        ++track;
        refresh();
    });
    connect(player, &PlayerControl::clipClosed, this, &MediaControls::refresh);
    connect(player, &PlayerControl::playStateChange, this, &MediaControls::refresh);
    connect(player, &PlayerControl::lengthChanged, this, &MediaControls::refresh);
    // Seekability has no event of its own; position updates bring it.
    connect(player, &PlayerControl::positionChanged, this, &MediaControls::refresh);
    // The folder list is filled when its background listing is done.
    connect(form.folderScan, &FolderScan::finished, this, &MediaControls::refresh);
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

PlayerSnapshot MediaControls::snapshot() const {
    PlayerSnapshot state;
    if (player) {
        state.playState = player->getPlayState();
        state.title = player->getTitle();
        state.lengthMs = player->getLength();
        state.cannotSeek = player->cannotSeek();
    }
    state.statusBefore = shown.playbackStatus.isEmpty() ? state.statusBefore : shown.playbackStatus;
    state.listIndex = form.ListIndex;
    state.items = int(form.FileList.size());
    state.tugi = form.settings.Tugi;
    state.tmae = form.settings.Tmae;
    state.track = track;
    state.clipUrl = form.CurDir + form.CurFile;
    state.curFile = form.CurFile;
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

void MediaControls::run(const std::function<void()>& command) {
    if (!player)
        return;
    if (modalBoxOpen() || QApplication::activePopupWidget()) {
        refuse(busyError, QStringLiteral("Pelmor はメッセージボックスかメニューを表示中です。"
                                         "閉じてからもう一度操作してください"));
        return;
    }
    refresh(); // what the command decides on is up to date
    form.guarded(command);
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
        if (const auto target = setPositionTarget(trackPath.path() == trackId(track), positionUs,
                                                  qint64(player->getLength()) * 1000))
            seekTo(*target);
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
