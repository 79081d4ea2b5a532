/*
 * Connects the main window with the desktop media controls in both directions. Signals of the
 * player, the folder list and the volume are passed on as this object's own, several of them as a
 * plain changed, after which snapshot gives the current state. Commands run the window's own
 * handlers, so they act as its menu items do.
 */
#include "app/FormMediaControlsHost.h"

#include "app/ModalBox.h"
#include "app/Unit1.h"
#include "playback/FolderPlayback.h"
#include "volume/WaveVolume.h"

#include <QApplication>

FormMediaControlsHost::FormMediaControlsHost(TForm1& form) : form(form), player(form.RealAudio1) {
    // Without a player nothing is connected, the folder and volume signals included.
    if (!player)
        return;
    // The signal's first argument is dropped; listeners get only the URL.
    connect(player, &PlayerControl::clipOpened, this,
            [this](const QString&, const QString& url) { emit clipOpened(url); });
    connect(player, &PlayerControl::clipClosed, this, &MediaControlsHost::clipClosed);
    connect(player, &PlayerControl::lengthChanged, this, &MediaControlsHost::lengthChanged);
    connect(player, &PlayerControl::tagsChanged, this, &MediaControlsHost::tagsChanged);
    connect(player, &PlayerControl::playStateChange, this, &MediaControlsHost::changed);
    // Seekability has no event of its own; position updates bring it.
    connect(player, &PlayerControl::positionChanged, this, &MediaControlsHost::changed);
    // The folder list is filled when its background listing is done.
    connect(&form.folderPlayback(), &FolderPlayback::folderListed, this,
            &MediaControlsHost::changed);
    connect(&form.folderPlayback(), &FolderPlayback::repeatChanged, this,
            &MediaControlsHost::changed);
    connect(&form.waveVolume(), &WaveVolume::keptVolumeChanged, this, &MediaControlsHost::changed);
    // Qt clears QPointers before it emits destroyed, so hasPlayer() is already false when
    // playerGone arrives.
    connect(player, &QObject::destroyed, this, &MediaControlsHost::playerGone);
}

WindowSnapshot FormMediaControlsHost::snapshot() const {
    WindowSnapshot window;
    // With the player gone its fields keep the defaults of WindowSnapshot, while folder, settings
    // and volume are still read.
    if (player) {
        window.playState = player->getPlayState();
        window.positionMs = player->getPosition();
        window.lengthMs = player->getLength();
        window.cannotSeek = player->cannotSeek();
        window.title = player->getTitle();
        window.tags = player->getTags();
    }
    const FolderPlayback& folder = form.folderPlayback();
    window.currentClip = folder.currentClip();
    window.listIndex = folder.listIndex();
    window.items = int(folder.fileList().size());
    window.tugi = form.settings.Tugi;
    window.tmae = form.settings.Tmae;
    window.repeat = folder.repeatMode();
    window.volumePercent = form.waveVolume().keptPercent();
    return window;
}

// An open menu counts as well as a modal box, since it is an active popup widget.
bool FormMediaControlsHost::busy() const {
    return modalBoxOpen() || QApplication::activePopupWidget();
}

bool FormMediaControlsHost::guarded(const std::function<void()>& commands) {
    return form.guarded(commands);
}

// None of the commands catches exceptions itself; guarded hands a batch of them to the window to
// run.
void FormMediaControlsHost::playPause() {
    form.MenuPlayClick();
}

void FormMediaControlsHost::stop() {
    form.MenuStopClick();
}

void FormMediaControlsHost::next() {
    form.MenuTugi1Click();
}

void FormMediaControlsHost::previous() {
    form.MenuTmae1Click();
}

// The request is dropped when the player has been destroyed or there never was one.
void FormMediaControlsHost::setPosition(int positionMs) {
    if (player)
        player->setPosition(positionMs);
}

void FormMediaControlsHost::repeatOne() {
    form.MenuRep1Click();
}

void FormMediaControlsHost::repeatAll() {
    form.MenuRep2Click();
}

void FormMediaControlsHost::setVolume(int percent) {
    form.moveVolumeTo(percent);
}

bool FormMediaControlsHost::open(const QString& source) {
    return form.openAfterConfirm(source);
}

void FormMediaControlsHost::raise() {
    form.bringToFront();
}

void FormMediaControlsHost::quit() {
    form.Exit1Click();
}
