// The main window's transport, folder list and player events: folder playback decides,
// and the window adds what belongs to its other concerns (volume, layout, full screen,
// the screen kept on, the error boxes).
#include "app/BoxQueue.h"
#include "app/Unit1.h"
#include "playback/FolderPlayback.h"
#include "playback/PlayerControl.h"
#include "view/ViewSizing.h"
#include "volume/WaveVolume.h"

#include <QTimer>

void TForm1::makeFolderPlayback() {
    FolderPlaybackParts parts;
    parts.owner = this;
    parts.ListBox1 = ListBox1;
    parts.Label2 = Label2;
    parts.ToolButton1 = ToolButton1;
    parts.ToolButton2 = ToolButton2;
    parts.ToolButton3 = ToolButton3;
    parts.MenuRep1 = MenuRep1;
    parts.MenuRep2 = MenuRep2;
    parts.ToolButton7 = ToolButton7;
    parts.ToolButton8 = ToolButton8;
    parts.MenuList = MenuList;
    parts.ToolButton9 = ToolButton9;
    FolderPlaybackHost host;
    host.player = [this]() -> PlayerControl& { return player(); };
    host.guarded = [this](const std::function<void()>& handler) { return guarded(handler); };
    host.dialogOpen = [this] { return DialogOpen; };
    host.layOutForClip = [this] {
        sizing->layOutForNaturalSize(player().getClipWidth(), player().getClipHeight());
    };
    host.fitToContents = [this] { sizing->fitToContents(); };
    host.applyZoom = [this] { ApplyZoom(); };
    host.close = [this] { close(); };
    playback = std::make_unique<FolderPlayback>(settings, *services.boxes, parts, std::move(host));
}

void TForm1::OpenSource(const QString& source) {
    playback->OpenSource(source);
}

bool TForm1::ConfirmRepeatChange(Repeat ask) {
    return playback->ConfirmRepeatChange(ask);
}

void TForm1::MenuPlayClick() {
    playback->MenuPlayClick();
}

void TForm1::MenuPlay2Click() {
    playback->MenuPlay2Click();
}

void TForm1::MenuStopClick() {
    playback->MenuStopClick();
}

void TForm1::MenuTmae1Click() {
    playback->MenuTmae1Click();
    sizing->rearmPopupMenu();
}

void TForm1::MenuTugi1Click() {
    playback->MenuTugi1Click();
    sizing->rearmPopupMenu();
}

void TForm1::MenuRep1Click() {
    playback->MenuRep1Click();
}

void TForm1::MenuRep2Click() {
    playback->MenuRep2Click();
}

void TForm1::ListBox1Click(int item) {
    playback->ListBox1Click(item);
}

void TForm1::RealAudio1ClipOpened(const QString&, const QString& url) {
    volumeControl->rewriteKeptVolume();
    playback->RealAudio1ClipOpened(url);
    bringToFront();
}

void TForm1::RealAudio1ClipClosed() {
    endWindingOnClose();
    playback->RealAudio1ClipClosed();
    sizing->stopHidingPointer();
}

void TForm1::RealAudio1PlayStateChange(int newState) {
    playback->RealAudio1PlayStateChange(newState);
    if (newState == PlayState::Playing)
        sizing->playbackStarted();
    if (const auto keepOn = screenKeptOnFor(newState); keepOn && ScreenKeeper1)
        ScreenKeeper1->keepScreenOn(*keepOn);
    sizing->rearmPopupMenu();
}

void TForm1::RealAudio1ErrorMessage(int severity, const QString& errorString) {
    // The box waits its turn. A severe error asks the window to close when that has come,
    // and the box is shown while the close waits. The severity is the error's own, also for
    // one handled after the player went on to another (while the window is built).
    std::function<void()> closeFirst;
    if (severity < PlayerControl::General)
        closeFirst = [this] { QTimer::singleShot(0, this, &TForm1::close); };
    boxQueue->inform(this, errorString, QStringLiteral("Error"), closeFirst);
}
