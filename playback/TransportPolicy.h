#pragma once

#include <QString>
#include <optional>

// Pure decisions of the transport commands and the player's events; FolderPlayback applies
// them to the flags, the player and the buttons.

// The repeat modes: the current clip again and again, or the whole folder list.
enum class Repeat : int { Off = 0, One = 1, All = 2 };

// What happens when a clip closes.
enum class ClipEndAction {
    ApplyZoom,  // not ours to continue: lay the window out again
    ReplaySame, // ListSwitch := true; Play
    SwitchTo,   // CurFile := item; switch to item
    EndQuietly, // ListSwitch := true; nothing more
};

struct ClipEndState {
    bool listSwitch = false;
    bool stopRequested = false;
    Repeat repeatMode = Repeat::Off;
    int items = 0; // entries of the folder list
    int listIndex = 0;
    bool rep = false; // repeat-all stops at the end of the list
};

struct ClipEndDecision {
    ClipEndAction action = ClipEndAction::ApplyZoom;
    int item = -1; // for SwitchTo
    bool operator==(const ClipEndDecision&) const = default;
};

ClipEndDecision clipEndPolicy(const ClipEndState& state);

// Whether what follows a clip's end depends on the folder list (its size and the position):
// only repeat-all's rows do.
bool clipEndNeedsList(const ClipEndState& state);

// The items previous and next switch to, if any. Only positions of the list
// (0 to items - 1) come back; with `Tmae`/`Tugi` on they wrap around.
std::optional<int> previousItem(int listIndex, int items, bool tmae);
std::optional<int> nextItem(int listIndex, int items, bool tugi);

// Enabled states of ToolButton1 (play), ToolButton2 (pause), ToolButton3 (stop) for a
// play state; none for transitional states, which leave the buttons as they are.
struct TransportButtons {
    bool play = false;
    bool pause = false;
    bool stop = false;
    bool operator==(const TransportButtons&) const = default;
};
std::optional<TransportButtons> buttonsForPlayState(int playState);

// Play/pause: stopped or paused plays, playing pauses, anything else does nothing.
enum class PlayPauseAction { Play, Pause, Nothing };
PlayPauseAction playPauseAction(int playState);

// The repeat commands: the menu check marks decide; the toggle buttons follow.
struct RepeatState {
    Repeat repeatMode = Repeat::Off;
    bool rep1Checked = false; // MenuRep1
    bool rep2Checked = false; // MenuRep2
    bool button7Down = false; // ToolButton7
    bool button8Down = false; // ToolButton8
    bool operator==(const RepeatState&) const = default;
};
RepeatState repeatOneCommand(RepeatState state);
RepeatState repeatAllCommand(RepeatState state);

// Label2's text for a clip title (possibly empty) and file name.
QString titleLine(const QString& title, const QString& curFile);

// CurDir and CurFile of a clip's url. A local path splits after its last '/' (a ':' is an
// ordinary character of a file name here); a "file://" url is taken as its path. Any
// other url (http) splits after its last ':', so CurFile is what follows the scheme's or
// the port's colon. With no separator CurDir is empty.
struct ClipLocation {
    QString curDir;
    QString curFile;
    bool operator==(const ClipLocation&) const = default;
};
ClipLocation splitClipUrl(const QString& url);
