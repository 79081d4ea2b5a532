// The main window's transport commands and its reactions to the player's events.
#include "app/BoxQueue.h"
#include "app/LabelText.h"
#include "app/Unit1.h"
#include "playback/FileNameCodec.h"
#include "playback/FolderListBox.h"
#include "playback/FolderScan.h"
#include "playback/PlayerControl.h"
#include "playback/SourceText.h"
#include "playback/TransportPolicy.h"
#include "volume/WaveVolume.h"

#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QTimer>
#include <QToolButton>

void TForm1::MenuPlayClick() {
    switch (playPauseAction(player().getPlayState())) {
    case PlayPauseAction::Play:
        player().play();
        StopRequested = false;
        break;
    case PlayPauseAction::Pause:
        player().pause();
        break;
    case PlayPauseAction::Nothing:
        break;
    }
}

void TForm1::MenuPlay2Click() {
    if (DialogOpen)
        return;
    MenuPlayClick();
}

void TForm1::MenuStopClick() {
    StopRequested = true;
    // A switch still waiting for the folder list would start a clip after the stop.
    folderScan->dropWaiting();
    player().stop();
}

void TForm1::switchToListItem(int item, bool setCurFile) {
    ListSwitch = true;
    if (setCurFile)
        CurFile = FileList.at(item);
    player().setSource(localSourceText(CurDir + FileList.at(item)));
    SelectListItem(item);
}

void TForm1::switchGuarded(std::optional<int> item) {
    // A player that fails while switching ends the program in the orderly way, silently.
    try {
        if (item)
            switchToListItem(*item, false);
    } catch (const std::exception&) {
        QTimer::singleShot(0, this, &TForm1::close);
    }
}

void TForm1::whenFolderListed(const std::function<void()>& command) {
    // While the clip's folder is read FileList is not the clip's yet: the command waits for
    // it, and acts as if the list had been read when the clip opened.
    if (folderScan->isPending())
        folderScan->whenListed([this, command] { guarded(command); });
    else
        command();
}

void TForm1::MenuTmae1Click() {
    whenFolderListed(
        [this] { switchGuarded(previousItem(ListIndex, FileList.size(), settings.Tmae)); });
    player().setFocus();
    PopupLatch = false;
}

void TForm1::MenuTugi1Click() {
    whenFolderListed(
        [this] { switchGuarded(nextItem(ListIndex, FileList.size(), settings.Tugi)); });
    player().setFocus();
    PopupLatch = false;
}

RepeatState TForm1::repeatState() const {
    return {RepeatMode, MenuRep1->isChecked(), MenuRep2->isChecked(), ToolButton7->isChecked(),
            ToolButton8->isChecked()};
}

void TForm1::applyRepeatState(const RepeatState& state) {
    RepeatMode = state.repeatMode;
    MenuRep1->setChecked(state.rep1Checked);
    MenuRep2->setChecked(state.rep2Checked);
    ToolButton7->setChecked(state.button7Down);
    ToolButton8->setChecked(state.button8Down);
    emit repeatChanged();
}

void TForm1::MenuRep1Click() {
    applyRepeatState(repeatOneCommand(repeatState()));
}

void TForm1::MenuRep2Click() {
    applyRepeatState(repeatAllCommand(repeatState()));
}

void TForm1::RealAudio1ClipOpened(const QString&, const QString& url) {
    volumeControl->rewriteKeptVolume();
    const ClipLocation location = splitClipUrl(url);
    CurFile = location.curFile;
    CurDir = location.curDir;
    showLabelText(*Label2, titleLine(player().getTitle(), displayFileName(CurFile)));

    NaturalWidth = player().getClipWidth();
    NaturalHeight = player().getClipHeight();
    layOutForNaturalSize();

    StopRequested = false;
    if (IsStream) {
        clearFolderList();
        ListBox1->hide();
        fitToContents();
        MenuList->setEnabled(false);
        ToolButton9->setEnabled(false);
        if (MenuRep1->isChecked())
            MenuRep1Click();
        if (MenuRep2->isChecked())
            MenuRep2Click();
    } else {
        MenuList->setEnabled(true);
        ToolButton9->setEnabled(true);
        if (!ListSwitch)
            ScanFolder();
    }
    ListSwitch = false;
    bringToFront();
}

void TForm1::RealAudio1ClipClosed() {
    endWindingOnClose();
    const Repeat closedUnder = RepeatMode;
    const auto continueAfterClip = [this, closedUnder] {
        // The flags as they are now: a switch that waited for the list before this end has
        // made the end not ours to continue.
        continueAfterClipEnd(clipEndPolicy({ListSwitch, StopRequested, closedUnder,
                                            int(FileList.size()), ListIndex, settings.Rep}));
    };
    if (clipEndNeedsList({ListSwitch, StopRequested, RepeatMode}))
        whenFolderListed(continueAfterClip);
    else
        continueAfterClip();
    Timer1.stop();
    showScreenCursor();
}

void TForm1::continueAfterClipEnd(const ClipEndDecision& decision) {
    switch (decision.action) {
    case ClipEndAction::ApplyZoom:
        ApplyZoom();
        break;
    case ClipEndAction::ReplaySame:
        ListSwitch = true;
        player().play();
        break;
    case ClipEndAction::SwitchTo:
        switchToListItem(decision.item, true);
        break;
    case ClipEndAction::EndQuietly:
        ListSwitch = true;
        break;
    }
}

void TForm1::RealAudio1PlayStateChange(int newState) {
    if (const auto buttons = buttonsForPlayState(newState)) {
        ToolButton1->setEnabled(buttons->play);
        ToolButton2->setEnabled(buttons->pause);
        ToolButton3->setEnabled(buttons->stop);
    }
    if (newState == PlayerControl::Playing && ZoomMode == DisplayMode::FullScreen) {
        player().enterFullScreen();
        Timer1.start();
    }
    if (const auto keepOn = screenKeptOnFor(newState); keepOn && ScreenKeeper1)
        ScreenKeeper1->keepScreenOn(*keepOn);
    PopupLatch = false;
}

void TForm1::RealAudio1ErrorMessage(int, int, int, const QString&, const QString&,
                                    const QString& errorString) {
    // The box waits its turn. A severe error asks the window to close when that has come,
    // and the box is shown while the close waits.
    std::function<void()> closeFirst;
    if (player().getLastErrorSeverity() < PlayerControl::General)
        closeFirst = [this] { QTimer::singleShot(0, this, &TForm1::close); };
    boxQueue->inform(this, errorString, QStringLiteral("Error"), closeFirst);
}

void TForm1::Timer1Timer() {
    const QPoint at = QCursor::pos();
    if (cursorSampleToA)
        cursorSampleA = at;
    else
        cursorSampleB = at;
    cursorSampleToA = !cursorSampleToA;
    if (cursorSampleA == cursorSampleB && !QApplication::overrideCursor())
        QApplication::setOverrideCursor(Qt::BlankCursor);
}

void TForm1::showScreenCursor() {
    while (QApplication::overrideCursor())
        QApplication::restoreOverrideCursor();
}
