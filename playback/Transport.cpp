// Folder playback's transport commands, repeat, and its reading of the player's events.
#include "app/LabelText.h"
#include "app/Settings.h"
#include "playback/FileNameCodec.h"
#include "playback/FolderListBox.h"
#include "playback/FolderPlayback.h"
#include "playback/PlayerControl.h"
#include "playback/TransportPolicy.h"

#include <QAction>
#include <QLabel>
#include <QToolButton>

void FolderPlayback::MenuPlayClick() {
    switch (playPauseAction(host.player().getPlayState())) {
    case PlayPauseAction::Play:
        host.player().play();
        // RealAudio1ClipClosed hands this flag to clipEndPolicy, so one left from an earlier stop
        // would be counted against the clip now playing.
        StopRequested = false;
        break;
    case PlayPauseAction::Pause:
        host.player().pause();
        break;
    case PlayPauseAction::Nothing:
        break;
    }
}

// The same command as MenuPlayClick, but ignored while a dialog is open.
void FolderPlayback::MenuPlay2Click() {
    if (host.dialogOpen())
        return;
    MenuPlayClick();
}

void FolderPlayback::MenuStopClick() {
    // Set before the player is told to stop, so it is in place whenever the clip's closing reaches
    // RealAudio1ClipClosed.
    StopRequested = true;
    // A switch still waiting for the folder list would start a clip after the stop.
    scan.dropWaiting();
    host.player().stop();
}

void FolderPlayback::MenuTmae1Click() {
    // The index and the list are read inside the lambda, when the switch runs, because the folder
    // may still be being listed at the click. The focus moves without waiting for that.
    whenFolderListed(
        [this] { switchGuarded(previousItem(ListIndex, FileList.size(), settings.Tmae)); });
    host.player().setFocus();
}

void FolderPlayback::MenuTugi1Click() {
    whenFolderListed(
        [this] { switchGuarded(nextItem(ListIndex, FileList.size(), settings.Tugi)); });
    host.player().setFocus();
}

// Gathers the mode and the checked state of both menu items and both buttons into one value. The
// repeat commands compute a new value from it, and applyRepeatState writes it back.
RepeatState FolderPlayback::repeatState() const {
    return {RepeatMode, parts.MenuRep1->isChecked(), parts.MenuRep2->isChecked(),
            parts.ToolButton7->isChecked(), parts.ToolButton8->isChecked()};
}

// Writes all five parts together so that menu, buttons and mode stay in step. repeatChanged is
// emitted even when the new state equals the old one.
void FolderPlayback::applyRepeatState(const RepeatState& state) {
    RepeatMode = state.repeatMode;
    parts.MenuRep1->setChecked(state.rep1Checked);
    parts.MenuRep2->setChecked(state.rep2Checked);
    parts.ToolButton7->setChecked(state.button7Down);
    parts.ToolButton8->setChecked(state.button8Down);
    emit repeatChanged();
}

void FolderPlayback::MenuRep1Click() {
    applyRepeatState(repeatOneCommand(repeatState()));
}

void FolderPlayback::MenuRep2Click() {
    applyRepeatState(repeatAllCommand(repeatState()));
}

void FolderPlayback::RealAudio1ClipOpened(const QString& url) {
    const ClipLocation location = splitClipUrl(url);
    CurFile = location.curFile;
    CurDir = location.curDir;
    showLabelText(*parts.Label2, titleLine(host.player().getTitle(), displayFileName(CurFile)));
    host.layOutForClip();

    StopRequested = false;
    // A stream brings no folder to list, so the list is emptied and hidden and its controls are
    // disabled until a clip that is no stream opens.
    if (IsStream) {
        clearFolderList();
        parts.ListBox1->hide();
        host.fitToContents();
        parts.MenuList->setEnabled(false);
        parts.ToolButton9->setEnabled(false);
        if (parts.MenuRep1->isChecked())
            MenuRep1Click();
        // Checked only now, so it sees the state the command above may have left.
        if (parts.MenuRep2->isChecked())
            MenuRep2Click();
    } else {
        parts.MenuList->setEnabled(true);
        parts.ToolButton9->setEnabled(true);
        // ListSwitch marks an opening that comes from within the list, such as a replay, where the
        // folder need not be scanned again.
        if (!ListSwitch)
            ScanFolder();
    }
    // Cleared last, since the test above needs it; from here on the flag no longer covers the next
    // opening.
    ListSwitch = false;
}

void FolderPlayback::RealAudio1ClipClosed() {
    // The mode is kept as it was when the clip closed, so changing repeat while the list is
    // awaited does not alter how this end is handled.
    const Repeat closedUnder = RepeatMode;
    const auto continueAfterClip = [this, closedUnder] {
        // The flags as they are now: a switch that waited for the list before this end has
        // made the end not ours to continue.
        continueAfterClipEnd(clipEndPolicy({ListSwitch, StopRequested, closedUnder,
                                            int(FileList.size()), ListIndex, settings.Rep}));
    };
    // Waits for the folder list only when the decision depends on it; otherwise the end is handled
    // at once.
    if (clipEndNeedsList({ListSwitch, StopRequested, RepeatMode}))
        whenFolderListed(continueAfterClip);
    else
        continueAfterClip();
}

void FolderPlayback::continueAfterClipEnd(const ClipEndDecision& decision) {
    switch (decision.action) {
    case ClipEndAction::ApplyZoom:
        host.applyZoom();
        break;
    case ClipEndAction::ReplaySame:
        // Set before play, so that the opening which follows does not scan the folder again.
        ListSwitch = true;
        host.player().play();
        break;
    case ClipEndAction::SwitchTo:
        switchToListItem(decision.item, true);
        break;
    case ClipEndAction::EndQuietly:
        ListSwitch = true;
        break;
    }
}

void FolderPlayback::RealAudio1PlayStateChange(int newState) {
    // A state for which no buttons are given leaves them as they were.
    if (const auto buttons = buttonsForPlayState(newState)) {
        parts.ToolButton1->setEnabled(buttons->play);
        parts.ToolButton2->setEnabled(buttons->pause);
        parts.ToolButton3->setEnabled(buttons->stop);
    }
}
