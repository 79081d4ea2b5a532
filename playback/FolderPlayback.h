#pragma once

#include "playback/FolderScan.h"
#include "playback/TransportPolicy.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

struct MediaSource;
struct Settings;
class FolderListBox;
class MessageBoxes;
class PlayerControl;
class QAction;
class QLabel;
class QToolButton;
class QWidget;

// The window's components folder playback keeps in step, by their layout names.
struct FolderPlaybackParts {
    QWidget* owner = nullptr; // the window: the repeat question's owner
    FolderListBox* ListBox1 = nullptr;
    QLabel* Label2 = nullptr;           // the title line
    QToolButton* ToolButton1 = nullptr; // play
    QToolButton* ToolButton2 = nullptr; // pause
    QToolButton* ToolButton3 = nullptr; // stop
    QAction* MenuRep1 = nullptr;
    QAction* MenuRep2 = nullptr;
    QToolButton* ToolButton7 = nullptr; // repeat one
    QToolButton* ToolButton8 = nullptr; // repeat all
    // The list command, offered only while the clip has a folder.
    QAction* MenuList = nullptr;
    QToolButton* ToolButton9 = nullptr;
};

// What folder playback asks of the window and of the other concerns.
struct FolderPlaybackHost {
    std::function<PlayerControl&()> player; // RealAudio1; throws when there is none
    std::function<bool(const std::function<void()>&)> guarded; // the standard error box
    std::function<bool()> dialogOpen; // a dialog has the keys: Enter does nothing
    // An opened clip's natural size is taken and the window laid out for the display mode.
    std::function<void()> layOutForClip;
    std::function<void()> fitToContents; // the window follows the hidden list
    std::function<void()> applyZoom;     // a clip's end that is not ours to continue
    std::function<void()> close;         // the orderly close of Exit, once events are done
};

// The folder of the playing clip as a playlist, with repeat and the transport commands:
// what plays after what, and how the player's events are read while the program itself
// switches clips.
class FolderPlayback : public QObject {
    Q_OBJECT
public:
    FolderPlayback(const Settings& settings, MessageBoxes& boxes, const FolderPlaybackParts& parts,
                   FolderPlaybackHost host, QObject* parent = nullptr);

    // Opening media: marks a stream and hands the source to the player.
    void OpenSource(const QString& source);
    // The same for a source the player was given before folder playback was made (the first
    // argument, opened while the window is built): marked, not given again.
    void takeOpenedSource(const QString& source);
    // Whether a running repeat may be given up for a new source; asks unless `LoopEX`.
    bool ConfirmRepeatChange(Repeat ask);

    // Transport.
    void MenuPlayClick();
    void MenuPlay2Click();
    void MenuStopClick();
    void MenuTmae1Click();
    void MenuTugi1Click();
    void MenuRep1Click();
    void MenuRep2Click();

    // The player's events.
    void RealAudio1ClipOpened(const QString& url);
    void RealAudio1ClipClosed();
    // The transport buttons follow the play state.
    void RealAudio1PlayStateChange(int newState);

    // The folder list: ExtNames from `ExtList`, a click on an entry.
    void ParseExtList();
    void ListBox1Click(int item);
    // At exit: a listing still under way goes nowhere, and the lists are emptied.
    void forgetLists();

    // What the other concerns and the tests see.
    const QString& curDir() const { return CurDir; }
    const QString& curFile() const { return CurFile; }
    // The current clip's path (CurDir + CurFile), or empty before any clip opened.
    QString currentClip() const;
    const QStringList& extNames() const { return ExtNames; }
    const QStringList& fileList() const { return FileList; }
    int listIndex() const { return ListIndex; }
    Repeat repeatMode() const { return RepeatMode; }
    bool listSwitch() const { return ListSwitch; }
    bool stopRequested() const { return StopRequested; }
    bool isStream() const { return IsStream; }
    // The clip's folder is being read in the background.
    bool isListing() const { return scan.isPending(); }

signals:
    // FileList and ListBox1 hold a newly read folder.
    void folderListed();
    // RepeatMode changed, and with it the repeat items and buttons.
    void repeatChanged();

private:
    void markStream(const MediaSource& source);
    // Starts listing CurDir in the background; FillFolderList runs when the names come.
    void ScanFolder();
    void FillFolderList();
    void SelectListItem(int item);
    void clearFolderList();
    void switchToListItem(int item, bool setCurFile);
    void switchGuarded(std::optional<int> item);
    // Runs a command that walks the folder list now, or once the list being read is there.
    void whenFolderListed(const std::function<void()>& command);
    void continueAfterClipEnd(const ClipEndDecision& decision);
    RepeatState repeatState() const;
    void applyRepeatState(const RepeatState& state);

    const Settings& settings;
    MessageBoxes& boxes;
    const FolderPlaybackParts parts;
    const FolderPlaybackHost host;
    FolderScan scan;

    const QString TempDir; // clips under it count as streams
    QString CurDir;
    QString CurFile;
    QStringList ExtNames;
    QStringList FileList;
    QString ListedDir; // the folder FileList's names belong to, or are being read from
    int ListIndex = 0;
    Repeat RepeatMode = Repeat::Off;
    bool ListSwitch = false;
    bool StopRequested = false;
    bool IsStream = false;
};
