#pragma once

#include "app/HeldEvents.h"
#include "app/Settings.h"
#include "desktop/ScreenKeeper.h"
#include "playback/EngineOptions.h"
#include "playback/TransportPolicy.h"
#include "view/ZoomRules.h"
#include "volume/AudioMixer.h"

#include <QByteArray>
#include <QList>
#include <QMainWindow>
#include <QStringList>
#include <QTimer>
#include <array>
#include <exception>
#include <functional>
#include <memory>

class BoxQueue;
struct CommandItem;
enum class ItemPlace;
class Capture;
class MessageBoxes;
class Shell;
class FolderListBox;
class FolderPlayback;
class MediaOpening;
class KeyHook;
struct KeyHookCommands;
class Winding;
class PlayerControl;
class PositionSlider;
class StatusBar;
class ViewSizing;
class WaveVolume;
struct SettingsDialogContext;
struct FileChooserContext;
class QAction;
class QLabel;
class QMenu;
class QToolButton;
class QIcon;

// What the main window is given from outside, so tests can put fakes in.
struct TForm1Services {
    // The player control, running with the engine options of the settings from the start.
    // It is made before the window's widgets, which take it in later.
    std::function<PlayerControl*(const EngineOptions& options)> createPlayer;
    std::function<TAudioMixer*()> createMixer;         // none: the window works without a mixer
    std::function<ScreenKeeper*()> createScreenKeeper; // none: the screen may blank
    MessageBoxes* boxes = nullptr;
    Shell* shell = nullptr;
    QString argument;     // the first command-line argument, or empty
    QString exeDir;       // with its trailing separator
    QString settingsPath; // full path of Pelmor.ini
};

// The main window, the hub: it builds the components (the video, the control panel, the
// folder list, the menus) under their layout names, owns one object per concern (folder
// playback, opening media, winding, the key hook, view sizing, the capture, the wave volume)
// and wires them to each other and to the player. Its handlers keep their inherited names as
// short forwards to those objects, defined in app/, one file per concern. What the concerns
// share through it is the settings record, given to each as const, and whether a dialog is
// open.
class TForm1 : public QMainWindow {
    Q_OBJECT
public:
    explicit TForm1(const TForm1Services& services, QWidget* parent = nullptr);
    ~TForm1() override;

    // Start-up, in the order the window depends on; the constructor runs it.
    void FormCreate();
    void SetupMenusAndControls();
    // Exit: gives back what it took and writes the settings. Runs once, from closeEvent
    // or the destructor, whichever comes first, after exitBegins.
    void FormDestroy();

    // Opening media. OpenSource and ConfirmRepeatChange are folder playback's.
    void OpenSource(const QString& source);
    bool ConfirmRepeatChange(Repeat ask);
    // Opens source unless the user declines to give up repeat or the exit began while the
    // question was open; false when nothing opened.
    bool openAfterConfirm(const QString& source);
    FileChooserContext fileChooserContext();
    void Open1Click();
    // Text handed over by a second start, and files dropped on the window.
    void WMCopyData(const QByteArray& text);
    void WMDropFiles(const QStringList& paths);

    // Transport.
    void MenuPlayClick();
    void MenuPlay2Click();
    void MenuStopClick();
    void MenuTmae1Click();
    void MenuTugi1Click();
    void MenuRep1Click();
    void MenuRep2Click();
    void Exit1Click();

    // Winding: the wind buttons' handlers and the steps of Timer2 and Timer3 go to winding.
    void ToolButton14MouseDown(Qt::MouseButton button);
    void ToolButton14MouseUp();
    void ToolButton15MouseDown(Qt::MouseButton button);
    void ToolButton15MouseUp();
    void Timer2Timer();
    void Timer3Timer();
    // Whether a wind button or arrow key is held.
    const Winding& winding() const { return *windingControl; }

    // Folder list.
    void ListBox1Click(int item);
    // The folder of the playing clip as a playlist, repeat and the transport: what the other
    // concerns and the tests may read of it.
    const FolderPlayback& folderPlayback() const { return *playback; }

    // Video view: sizes, full screen, always on top, the folder list's switch and the
    // picture's right-click menu go to view sizing (view/ViewSizing); the capture command
    // to the capture (view/Capture).
    void ApplyZoom();
    void MenuOrigClick();
    void MenuWid1Click();
    void MenuWid2Click();
    void MenuWid3Click();
    void MenuWid4Click();
    void MenuWid5Click();
    void MenuKotei1Click();
    void MenuKotei2Click();
    void MenuFullClick();
    void MenuTopWClick();
    void MenuListClick();
    void RealAudio1RButtonDown(int flags, int x, int y);
    void RealAudio1LButtonDown(int flags, int x, int y);
    void Timer1Timer();
    void MenuCapt1Click();
    void CountCaptures();
    // What view sizing and the capture hold: the display mode, the picture's size, the
    // capture count.
    const ViewSizing& viewSizing() const;
    const Capture& capture() const;

    // Help and the About box; the player's own preferences and About.
    void MenuHelpClick();
    void MenuAbutClick();
    void MenuOptRClick();
    void MenuVerRClick();

    // Settings dialog: opens it on a copy of the settings; its OK hands back the edited copy,
    // which applySettings stores and makes the running window follow.
    void MenuOptiClick();
    SettingsDialogContext settingsDialogContext();
    void applySettings(const Settings& edited);
    // Shows and enables the items their settings offer, hides and disables the others; a
    // hidden item is only enabled or disabled.
    void applyOfferedItems();

    // Wave volume: the slider, the volume keys and mute on the system mixer's wave line
    // (volume/WaveVolume). The handlers of its timers and components, and what the key hook
    // and the media controls ask of it.
    void Timer4Timer();
    void PanelV2MouseDown();
    void PanelV2MouseMove();
    void PanelV2MouseUp();
    void LabelV1Click();
    void TimerVTimer();
    void moveVolumeTo(int percent);
    // What the wave volume holds: its percent, its line, its mixer's counts.
    const WaveVolume& waveVolume() const;

    // Player events.
    void RealAudio1ClipOpened(const QString& shortClipName, const QString& url);
    void RealAudio1ClipClosed();
    void RealAudio1PlayStateChange(int newState);
    void RealAudio1ErrorMessage(int severity, const QString& errorString);

    // RealAudio1, for the commands that need it; throws when there is none.
    PlayerControl& player() const;

    // Runs a handler inside the standard error box guard.
    bool guarded(const std::function<void()>& handler);
    // The same for the player's events: their boxes wait their turn in the box queue.
    bool guardedPlayerEvent(const std::function<void()>& handler);
    // Restores a minimized window and brings it to the front.
    void bringToFront();
    // The program's folder, with its trailing separator.
    const QString& exeDir() const { return ExeDir; }

    // --- What the concerns share through the window ---
    // The settings record: read at start, written at exit, changed by the settings dialog's
    // OK (applySettings). Each concern is given it as const.
    Settings settings;
    // The settings dialog or the file chooser is open and has the keys: the key hook leaves
    // them to it, and Enter's play/pause does nothing.
    bool DialogOpen = false;

    // --- Components ---
    QWidget* client = nullptr; // the client area below the menu bar
    QWidget* Panel1 = nullptr;
    QWidget* Panel2 = nullptr;
    QWidget* Panel3 = nullptr;
    QWidget* Panel4 = nullptr;
    QWidget* ToolBar1 = nullptr;
    QWidget* Panel5 = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QWidget* PanelV1 = nullptr;
    QWidget* Panel8 = nullptr;
    QWidget* PanelV2 = nullptr;
    QLabel* LabelV1 = nullptr;
    FolderListBox* ListBox1 = nullptr;
    PlayerControl* RealAudio1 = nullptr;
    PositionSlider* RealAudio2 = nullptr;
    StatusBar* RealAudio3 = nullptr;

    QToolButton* ToolButton1 = nullptr;
    QToolButton* ToolButton2 = nullptr;
    QToolButton* ToolButton3 = nullptr;
    QToolButton* ToolButton4 = nullptr;
    QToolButton* ToolButton5 = nullptr;
    QToolButton* ToolButton6 = nullptr;
    QToolButton* ToolButton7 = nullptr;
    QToolButton* ToolButton8 = nullptr;
    QToolButton* ToolButton9 = nullptr;
    QToolButton* ToolButton14 = nullptr;
    QToolButton* ToolButton15 = nullptr;
    QList<QIcon> ImageList1;

    QMenu* File1 = nullptr;
    QMenu* Show1 = nullptr;
    QMenu* Opti1 = nullptr;
    QMenu* Help1 = nullptr;
    QMenu* PopupMenu1 = nullptr;
    QAction *Open1, *MenuPlay, *MenuStop, *MenuTmae1, *MenuTugi1, *MenuRep1, *MenuRep2, *Exit1;
    QAction *MenuList, *MenuTopW, *MenuFull, *MenuOrig, *MenuWid2, *MenuWid3, *MenuWid4, *MenuWid1,
        *MenuWid5, *MenuKotei1, *MenuKotei2;
    QAction *MenuOpti, *MenuOptR, *MenuHelp, *MenuAbut, *MenuVerR;
    QAction *MenuPlay2, *mm10, *mm20, *mm30, *mm05, *mm15, *mm25, *mmk1, *mmk2;
    QAction* MenuCapt1;
    QAction *PPlay1, *PStop1, *PTmae1, *PTugi1, *PFull1, *POrig1, *PWide2, *PWide3, *PWide4,
        *PWide1, *PWide5, *PKotei1, *PKotei2;

    QTimer Timer1;
    QTimer Timer4;
    QTimer TimerV;

signals:
    // The exit sequence is about to begin: nothing may be handed over from now on.
    void exitBegins();
    // What start-up opened is on screen (its first frame, or the window when no picture is
    // awaited): work that is not needed for it runs from here on.
    void startUpShown();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    // The wind buttons' presses and releases.
    bool eventFilter(QObject* watched, QEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    // Boxes asked for while the player's events are handled, shown one at a time.
    std::unique_ptr<BoxQueue> boxQueue;
    QString ExeDir;
    // Keeps the screen on while a clip plays.
    std::unique_ptr<ScreenKeeper> ScreenKeeper1;
    // The application-wide key hook.
    KeyHook* AppHook = nullptr;
    std::unique_ptr<Winding> windingControl;
    // A clip that closes while it is wound (it ended anyway, or was switched) ends the winding.
    void endWindingOnClose();
    // The key hook's Esc in full screen.
    void leaveFullScreenByEsc();
    // The folder list takes ListWid, and a shown list widens or narrows the window at once.
    void applyListWidth();
    // The size items of the row in force are disabled, the others enabled; an item its
    // setting does not offer is left as it is.
    void enableSizeItems(std::optional<ZoomRow> inForce);

    void buildPanels();
    void buildToolBar();
    void buildMenus();
    void buildPopupMenu();
    void buildTimers();
    void makeViewSizing();
    void makeCapture();
    void makeWaveVolume();
    // Start-up begins with the engine: the settings, RealAudio1 and the first argument's
    // open, before any widget is built. What fails there is thrown again at the step of
    // FormCreate it belongs to; the player's events wait in playerEvents until FormCreate
    // reaches the open.
    enum class EarlyStep { Settings, Player, Open, None };
    void startPlayerFirst();
    void takeEarlyStep(EarlyStep step);
    void createRealAudio1();
    // What the key hook's keys do here.
    KeyHookCommands keyHookCommands();
    // Makes the item of a row of the command table where the row places it.
    void addCommandItem(const CommandItem& command);
    // The menu of a place; none for the menu bar itself and the hidden items.
    QMenu* menuAt(ItemPlace place) const;
    void placeRealAudio1();
    EarlyStep earlyFailedAt = EarlyStep::None;
    std::exception_ptr earlyFailure;
    HeldEvents playerEvents;
    // startUpShown goes out once the window is shown and the first argument's picture is in,
    // its clip turned out to have none, or the wait took too long.
    void pictureSettled();
    void finishStartUp();
    bool awaitingFirstPicture = false;
    bool startUpFinished = false;
    QTimer startUpLimit;
    QToolButton* toolButton(int left, int image, const QString& name, const QString& hint,
                            bool toggle);
    void connectButton(QToolButton* button, void (TForm1::*handler)());
    void connectItem(QAction* action, void (TForm1::*handler)());
    // Made once the components it keeps in step are built.
    void makeFolderPlayback();
    std::unique_ptr<FolderPlayback> playback;
    // The Open command, hand-overs and drops, which open through folder playback.
    void makeMediaOpening();
    std::unique_ptr<MediaOpening> opening;

    TForm1Services services;
    bool destroyed = false;
    std::unique_ptr<ViewSizing> sizing;
    std::unique_ptr<Capture> captureCommand;
    // Deleted before the widgets it works with.
    std::unique_ptr<WaveVolume> volumeControl;
};
