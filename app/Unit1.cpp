#include "app/Unit1.h"

#include "app/AtomicFile.h"
#include "app/BoxQueue.h"
#include "app/CommandTable.h"
#include "app/ErrorGuard.h"
#include "app/MessageBoxes.h"
#include "app/PelmorError.h"
#include "app/Trace.h"
#include "app/UiFont.h"
#include "app/UserFolders.h"
#include "playback/FileTypeIcon.h"
#include "playback/FolderListBox.h"
#include "playback/FolderPlayback.h"
#include "playback/KeyHook.h"
#include "playback/MediaOpening.h"
#include "playback/PlayerControl.h"
#include "playback/PositionSlider.h"
#include "playback/SourceText.h"
#include "playback/StatusBar.h"
#include "playback/Winding.h"
#include "view/Capture.h"
#include "view/ToolbarImages.h"
#include "view/ViewSizing.h"
#include "volume/WaveVolume.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QLayout>
#include <QScopeGuard>

TForm1::TForm1(const TForm1Services& services, QWidget* parent)
    : QMainWindow(parent), boxQueue(std::make_unique<BoxQueue>(*services.boxes)),
      services(services) {
    setWindowTitle(QStringLiteral("Pelmor"));
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint);
    // The engine opens and decodes the first clip while the window is built around it.
    startPlayerFirst();
    setFont(uiFontInPixels(12));
    buildPanels();
    buildToolBar();
    buildMenus();
    buildPopupMenu();
    buildTimers();
    makeViewSizing();
    makeCapture();
    makeWaveVolume();
    makeFolderPlayback();
    makeMediaOpening();
    startUpLimit.setSingleShot(true);
    startUpLimit.setInterval(2000);
    connect(&startUpLimit, &QTimer::timeout, this, &TForm1::pictureSettled);
    guarded([this] { FormCreate(); });
}

TForm1::~TForm1() {
    FormDestroy();
}

PlayerControl& TForm1::player() const {
    // Start-up goes on without a player that could not be made; its commands then fail
    // in the error box instead of crashing.
    if (!RealAudio1)
        throw PelmorError(QStringLiteral("プレーヤーを利用できません"));
    return *RealAudio1;
}

bool TForm1::guarded(const std::function<void()>& handler) {
    return runGuarded(*services.boxes, this, handler);
}

bool TForm1::guardedPlayerEvent(const std::function<void()>& handler) {
    return runGuarded(*boxQueue, this, handler);
}

void TForm1::startPlayerFirst() {
    EarlyStep step = EarlyStep::Settings;
    try {
        // Settings from Pelmor.ini. A save killed mid-way left its temporary file beside it,
        // which goes now rather than at the next save.
        removeLeftoverTemporaries(services.settingsPath);
        settings = LoadSettings(services.settingsPath);
        step = EarlyStep::Player;
        createRealAudio1();
        step = EarlyStep::Open;
        // Folder playback marks the source as its own once it is made.
        if (!services.argument.isEmpty()) {
            awaitingFirstPicture = true;
            trace(QStringLiteral("open ") + services.argument);
            RealAudio1->setSource(mediaSourceFor(services.argument));
        }
        step = EarlyStep::None;
    } catch (...) {
        earlyFailure = std::current_exception();
    }
    earlyFailedAt = step;
}

void TForm1::takeEarlyStep(EarlyStep step) {
    if (earlyFailedAt == step)
        std::rethrow_exception(earlyFailure);
}

void TForm1::FormCreate() {
    // The early start did three of these steps before the window was built; each is taken
    // over in its place, and its error shown there. Should a step before them fail, what the
    // early start did is undone, as if it never ran.
    bool settingsTaken = false;
    bool playerTaken = false;
    const auto undoEarlyStart = qScopeGuard([&] {
        if (!settingsTaken)
            settings = Settings{};
        if (playerTaken) {
            playerEvents.release();
        } else {
            delete RealAudio1;
            RealAudio1 = nullptr;
        }
    });

    // The system mixer first: the volume control below reads it.
    if (services.createMixer)
        volumeControl->takeMixer(std::unique_ptr<TAudioMixer>(services.createMixer()));

    // Colours, and the window follows its visible contents from now on.
    Panel5->setAutoFillBackground(true);
    QPalette strip = Panel5->palette();
    strip.setColor(QPalette::Window, Qt::black);
    Panel5->setPalette(strip);
    layout()->setSizeConstraint(QLayout::SetFixedSize);

    // Heights at start.
    Panel3->resize(Panel3->width(), 100);
    Panel2->resize(Panel2->width(), 100);
    Panel1->resize(Panel1->width(), 210);
    Panel4->move(0, 210 - 110);
    ListBox1->resize(ListBox1->width(), 210);

    // Files dropped on the window are opened.
    setAcceptDrops(true);

    // The key hook sees every key before any window does.
    AppHook = new KeyHook(keyHookCommands(), this);
    qApp->installEventFilter(AppHook);

    // The program's folder.
    ExeDir = services.exeDir;

    // The desktop's pictures of the two file types, for the folder list: looked up when the
    // list first needs them, or once the first frame is shown.
    ListBox1->setPictureSource([unknown = ImageList1.value(UnknownDocumentImage)] {
        return std::array<QIcon, 3>{fileTypeIcon(QStringLiteral("a.rm"), realMediaDocumentIcon()),
                                    fileTypeIcon(QStringLiteral("a.mp3"), mp3DocumentIcon()),
                                    unknown};
    });

    // Settings from Pelmor.ini, read before the engine started.
    takeEarlyStep(EarlyStep::Settings);
    settingsTaken = true;

    // The volume slider shows the wave line as it is now.
    volumeControl->startVolumeControl();

    // Paint what is pending before the engine comes up.
    sizing->fitToContents();

    // The picture's player control; the screen stays on while it plays.
    if (services.createScreenKeeper)
        ScreenKeeper1.reset(services.createScreenKeeper());
    takeEarlyStep(EarlyStep::Player);
    placeRealAudio1();
    playerTaken = true;

    // The start-up volume is written again once the engine is ready.
    Timer4.start();

    // The extension list, then the first argument, opened without a question when the
    // engine started; the player's events are handled from here on, in the order they came.
    playback->ParseExtList();
    takeEarlyStep(EarlyStep::Open);
    if (!services.argument.isEmpty())
        playback->takeOpenedSource(services.argument);
    playerEvents.release();

    // Captures go to the program's folder unless the settings name another.
    if (settings.CapStr.isEmpty())
        settings.CapStr = defaultCaptureFolder(ExeDir);

    // The window's place of the last exit, when it is to be kept.
    if (settings.Iti)
        sizing->moveFrameTo(QPoint(settings.Left, settings.Top));

    // The folder list as it was at the last exit.
    ListBox1->setVisible(settings.List);
    applyListWidth();

    // The display mode of the last exit.
    if (settings.Baihen)
        sizing->restoreZoomMode(DisplayMode(settings.Bairitu));

    // Menus, shortcuts and the controls that follow the player.
    SetupMenusAndControls();
}

void TForm1::createRealAudio1() {
    RealAudio1 = services.createPlayer(engineOptionsFrom(settings));
    // The first clip's picture, or the news that there is none to wait for: after the
    // handlers of that news, except for an error, which is settled before its box is shown.
    connect(RealAudio1, &PlayerControl::frameShown, this, &TForm1::pictureSettled);
    connect(RealAudio1, &PlayerControl::errorMessage, this, &TForm1::pictureSettled);
    connect(RealAudio1, &PlayerControl::clipClosed, this, &TForm1::pictureSettled,
            Qt::QueuedConnection);
    connect(
        RealAudio1, &PlayerControl::clipOpened, this,
        [this] {
            if (RealAudio1 && RealAudio1->getClipWidth() == 0)
                pictureSettled();
        },
        Qt::QueuedConnection);
    // Until FormCreate has built what the handlers use, the events wait in playerEvents.
    connect(RealAudio1, &PlayerControl::clipOpened, this,
            [this](const QString& name, const QString& url) {
                playerEvents.deliver([this, name, url] {
                    trace(QStringLiteral("opened ") + url);
                    guardedPlayerEvent([&] { RealAudio1ClipOpened(name, url); });
                });
            });
    connect(RealAudio1, &PlayerControl::clipClosed, this, [this] {
        playerEvents.deliver([this] {
            trace(QStringLiteral("closed"));
            guardedPlayerEvent([this] { RealAudio1ClipClosed(); });
        });
    });
    connect(RealAudio1, &PlayerControl::playStateChange, this, [this](int state) {
        playerEvents.deliver([this, state] {
            trace(QStringLiteral("state %1").arg(state));
            guardedPlayerEvent([&] { RealAudio1PlayStateChange(state); });
        });
    });
    connect(RealAudio1, &PlayerControl::lButtonDown, this, [this](int flags, int x, int y) {
        playerEvents.deliver(
            [this, flags, x, y] { guarded([&] { RealAudio1LButtonDown(flags, x, y); }); });
    });
    connect(RealAudio1, &PlayerControl::rButtonDown, this, [this](int flags, int x, int y) {
        playerEvents.deliver(
            [this, flags, x, y] { guarded([&] { RealAudio1RButtonDown(flags, x, y); }); });
    });
    connect(RealAudio1, &PlayerControl::errorMessage, this,
            [this](int severity, const QString& text) {
                playerEvents.deliver([=, this] {
                    trace(QStringLiteral("error %1 ").arg(severity) + text);
                    guardedPlayerEvent([&] { RealAudio1ErrorMessage(severity, text); });
                });
            });
    // The engine's own options live with the other settings.
    connect(RealAudio1, &PlayerControl::engineOptionsChanged, this,
            [this](const EngineOptions& options) {
                playerEvents.deliver([this, options] { storeEngineOptions(options, settings); });
            });
}

void TForm1::pictureSettled() {
    awaitingFirstPicture = false;
    finishStartUp();
}

void TForm1::finishStartUp() {
    if (startUpFinished || destroyed || !isVisible() || awaitingFirstPicture)
        return;
    startUpFinished = true;
    startUpLimit.stop();
    ListBox1->makePictures();
    emit startUpShown();
}

void TForm1::placeRealAudio1() {
    RealAudio1->setParent(Panel3);
    RealAudio1->setGeometry(0, 0, 320, 100);
    // Named here, not when made: the first accessible name reaches the session bus for the
    // accessibility bridge, which need not delay the engine's open.
    RealAudio1->setAccessibleName(QStringLiteral("映像"));
    RealAudio1->show();
    sizing->pictureMade(RealAudio1);
}

void TForm1::applyOfferedItems() {
    for (const CommandItem& command : commandTable()) {
        if (!command.offeredBy)
            continue;
        const bool offered = isOffered(command, settings);
        QAction* item = this->*command.item;
        // A hidden item stays hidden; offered, its shortcut works.
        if (command.place != ItemPlace::Hidden)
            item->setVisible(offered);
        item->setEnabled(offered);
    }
}

void TForm1::enableSizeItems(std::optional<ZoomRow> inForce) {
    for (const CommandItem& command : commandTable()) {
        if (!command.sizeRow)
            continue;
        QAction* item = this->*command.item;
        if (command.sizeRow == inForce)
            item->setEnabled(false);
        else if (isOffered(command, settings))
            item->setEnabled(true);
    }
}

void TForm1::SetupMenusAndControls() {
    // Items offered by the settings.
    applyOfferedItems();

    // The shortcuts given at start.
    for (const CommandItem& command : commandTable())
        if (command.keysAtStart)
            (this->*command.item)->setShortcuts(command.keys);

    // A fixed size restored at start applies at once.
    sizing->applyRestoredFixedSize();

    // The number the next capture file gets.
    CountCaptures();

    // Repeat-all at start.
    if (settings.Loop)
        MenuRep2Click();

    // The position slider and the status bar follow RealAudio1's clip.
    RealAudio2 = new PositionSlider(Panel4);
    RealAudio2->setPlayer(RealAudio1);
    RealAudio2->setGeometry(0, 0, Panel4->width(), 13);
    RealAudio2->setAccessibleName(QStringLiteral("再生位置"));
    RealAudio2->show();
    RealAudio3 = new StatusBar(Panel4);
    RealAudio3->setPlayer(RealAudio1);
    RealAudio3->setGeometry(0, 80, Panel4->width(), 30);
    RealAudio3->show();
    sizing->consoleMade(RealAudio2, RealAudio3);
}

void TForm1::FormDestroy() {
    if (destroyed)
        return;
    destroyed = true;
    boxQueue->close();
    emit exitBegins();
    guarded([this] {
        volumeControl->giveBackStartVolume();
        Settings saved = settings;
        const QPoint place = sizing->framePosition();
        saved.Left = place.x();
        saved.Top = place.y();
        saved.Bairitu = int(sizing->zoomMode());
        // The engine goes before the widgets that show it.
        delete RealAudio1;
        RealAudio1 = nullptr;
        delete RealAudio2;
        RealAudio2 = nullptr;
        delete RealAudio3;
        RealAudio3 = nullptr;
        ScreenKeeper1.reset();
        playback->forgetLists();
        volumeControl->freeMixer();
        SaveSettings(services.settingsPath, saved);
    });
}

void TForm1::Exit1Click() {
    close();
}

void TForm1::showEvent(QShowEvent* event) {
    // After the first paint; a picture that takes longer than this is not waited for.
    if (!startUpFinished && !startUpLimit.isActive()) {
        QTimer::singleShot(0, this, &TForm1::finishStartUp);
        startUpLimit.start();
    }
    QMainWindow::showEvent(event);
}

void TForm1::closeEvent(QCloseEvent* event) {
    FormDestroy();
    event->accept();
}

void TForm1::bringToFront() {
    if (isMinimized())
        showNormal();
    raise();
    activateWindow();
}
