// The main window's fixed components: the panels, the toolbar, the menus and the timers,
// as the window is designed before start-up gives them their run-time state.
#include "app/Trace.h"
#include "app/Unit1.h"

#include "playback/FolderListBox.h"
#include "playback/FolderScan.h"
#include "playback/PlayerControl.h"
#include "playback/Winding.h"
#include "view/ToolbarImages.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QToolButton>

namespace {

QWidget* makePanel(QWidget* parent, const QColor& colour, QRect geometry) {
    auto* panel = new QWidget(parent);
    panel->setGeometry(geometry);
    if (colour.isValid()) {
        panel->setAutoFillBackground(true);
        QPalette palette = panel->palette();
        palette.setColor(QPalette::Window, colour);
        panel->setPalette(palette);
    }
    return panel;
}

QLabel* makeLabel(QWidget* parent, const QString& text, QPoint at, const QColor& colour,
                  const QColor& background = {}) {
    auto* label = new QLabel(text, parent);
    label->move(at);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, colour);
    if (background.isValid()) {
        label->setAutoFillBackground(true);
        palette.setColor(QPalette::Window, background);
    }
    label->setPalette(palette);
    label->adjustSize();
    return label;
}

} // namespace

void TForm1::buildPanels() {
    makeVolumeSliderAccessible();
    client = new QWidget(this);
    setCentralWidget(client);
    client->setFixedSize(355, 297);

    Panel1 = makePanel(client, {}, {0, 0, 320, 257});
    Panel2 = makePanel(Panel1, Qt::black, {0, 0, 320, 145});
    Panel3 = makePanel(Panel2, Qt::black, {0, 0, 320, 121});
    Panel4 = makePanel(Panel1, {}, {0, 257 - 110, 320, 110});
    ToolBar1 = makePanel(Panel4, {}, {0, 13, 320, 27});
    Panel5 = makePanel(Panel4, {}, {0, 40, 320, 40});
    Label2 = makeLabel(Panel5, {}, {8, 6}, Qt::yellow);
    Label1 = makeLabel(Panel5, QStringLiteral("x1.0"), {8, 24}, QColor(0, 255, 0), Qt::darkBlue);
    PanelV1 = makePanel(Panel5, Qt::black, {50, 25, 210, 10});
    Panel8 = makePanel(PanelV1, Qt::white, {0, 4, 210, 2});
    PanelV2 = makePanel(PanelV1, palette().color(QPalette::Button), {0, 0, 10, 10});
    LabelV1 = makeLabel(Panel5, QStringLiteral("0"), {270, 24}, Qt::white);
    // The volume slider is a slider to assistive technology (volume/VolumeAccessible).
    PanelV1->setObjectName(QStringLiteral("PanelV1"));
    PanelV1->setAccessibleName(QStringLiteral("音量"));
    LabelV1->setAccessibleDescription(QStringLiteral("クリックでミュートの切替(Delete)"));

    ListBox1 = new FolderListBox(client);
    ListBox1->setGeometry(322, 0, 31, 257);
    ListBox1->setAccessibleName(QStringLiteral("フォルダリスト"));
    ListBox1->hide();
    connect(ListBox1, &FolderListBox::entryClicked, this,
            [this](int item) { guarded([&] { ListBox1Click(item); }); });
    folderScan = new FolderScan(this);
    connect(folderScan, &FolderScan::finished, this, [this](const QStringList& names) {
        trace(QStringLiteral("listed %1").arg(names.size()));
        guarded([&] {
            FileList = names;
            FillFolderList();
        });
    });
}

QToolButton* TForm1::toolButton(int left, int image, const QString& name, const QString& hint,
                                bool toggle) {
    auto* button = new QToolButton(ToolBar1);
    // A screen reader says what the button does; the key stays in the description.
    button->setAccessibleName(name);
    button->setAccessibleDescription(hint);
    button->setGeometry(left, 0, 24, 24);
    button->setAutoRaise(true);
    button->setIconSize({16, 16});
    button->setFocusPolicy(Qt::NoFocus);
    button->setToolTip(hint);
    button->setCheckable(toggle);
    button->setIcon(ImageList1.value(image));
    return button;
}

void TForm1::connectButton(QToolButton* button, void (TForm1::*handler)()) {
    connect(button, &QToolButton::clicked, this, [this, button, handler] {
        // A toggle button's state follows the command, not the click that Qt applied.
        if (button->isCheckable())
            button->setChecked(!button->isChecked());
        guarded([&] { (this->*handler)(); });
    });
}

void TForm1::connectItem(QAction* action, void (TForm1::*handler)()) {
    connect(action, &QAction::triggered, this, [this, action, handler] {
        // The check mark decides what the command does, so undo Qt's own toggle first.
        if (action->isCheckable())
            action->setChecked(!action->isChecked());
        guarded([&] { (this->*handler)(); });
    });
}

void TForm1::buildToolBar() {
    ImageList1 = toolbarImages();
    ToolButton1 = toolButton(0, 0, QStringLiteral("再生"),
                             QStringLiteral("再生([Enter] 又は [Space])"), false);
    ToolButton2 = toolButton(24, 1, QStringLiteral("ポーズ"),
                             QStringLiteral("ポーズ([Enter] 又は [Space])"), false);
    ToolButton3 =
        toolButton(48, 2, QStringLiteral("停止"), QStringLiteral("停止(BackSpace)"), false);
    ToolButton14 = toolButton(80, 10, QStringLiteral("巻き戻し"),
                              QStringLiteral("巻き戻し 5倍速(←)  20倍速([Ctrl] + ←)"), false);
    ToolButton15 = toolButton(104, 11, QStringLiteral("早送り"),
                              QStringLiteral("早送り 5倍速(→)  20倍速([Ctrl] + →)"), false);
    ToolButton4 =
        toolButton(128, 3, QStringLiteral("次を再生"), QStringLiteral("次を再生(↓)"), false);
    ToolButton5 =
        toolButton(152, 4, QStringLiteral("手前を再生"), QStringLiteral("手前を再生(↑)"), false);
    ToolButton6 = toolButton(184, 5, QStringLiteral("常に最前面に表示"),
                             QStringLiteral("常に最前面に表示(F9)"), true);
    ToolButton7 = toolButton(208, 6, QStringLiteral("1つをリピート"),
                             QStringLiteral("1つをリピート(F10)"), true);
    ToolButton8 = toolButton(232, 7, QStringLiteral("すべてリピート"),
                             QStringLiteral("すべてリピート(F11)"), true);
    ToolButton9 = toolButton(256, 8, QStringLiteral("リスト表示切替"),
                             QStringLiteral("リスト表示切替(F12)"), false);

    // The wind buttons act on press and release, of either mouse button.
    ToolButton14->installEventFilter(this);
    ToolButton15->installEventFilter(this);
    connectButton(ToolButton1, &TForm1::MenuPlayClick);
    connectButton(ToolButton2, &TForm1::MenuPlayClick);
    connectButton(ToolButton3, &TForm1::MenuStopClick);
    connectButton(ToolButton4, &TForm1::MenuTugi1Click);
    connectButton(ToolButton5, &TForm1::MenuTmae1Click);
    connectButton(ToolButton6, &TForm1::MenuTopWClick);
    connectButton(ToolButton7, &TForm1::MenuRep1Click);
    connectButton(ToolButton8, &TForm1::MenuRep2Click);
    connectButton(ToolButton9, &TForm1::MenuListClick);
}

QAction* TForm1::menuItem(QMenu* menu, const QString& caption, void (TForm1::*handler)()) {
    auto* action = menu->addAction(caption);
    if (handler)
        connectItem(action, handler);
    return action;
}

QAction* TForm1::hiddenItem(const QString& caption, void (TForm1::*handler)()) {
    // Kept out of the menus but added to the window, so its shortcut works while enabled.
    auto* action = new QAction(caption, this);
    addAction(action);
    if (handler)
        connectItem(action, handler);
    return action;
}

void TForm1::buildMenus() {
    // Every top-level menu, the capture command included, fits the narrowest window
    // (320 pixels) side by side: none hides behind the overflow arrow.
    menuBar()->setStyleSheet(QStringLiteral("QMenuBar { spacing: 0px; padding: 0px 1px; }"
                                            "QMenuBar::item { padding: 2px 3px; }"));
    File1 = menuBar()->addMenu(QStringLiteral("ファイル(&F)"));
    Open1 = menuItem(File1, QStringLiteral("開く(&O)"), &TForm1::Open1Click);
    Open1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_O));
    File1->addSeparator();
    MenuPlay = menuItem(File1, QStringLiteral("再生/一時停止(&P)"), &TForm1::MenuPlayClick);
    MenuStop = menuItem(File1, QStringLiteral("停止(&S)"), &TForm1::MenuStopClick);
    MenuTmae1 = menuItem(File1, QStringLiteral("前を再生(&U)"), &TForm1::MenuTmae1Click);
    MenuTugi1 = menuItem(File1, QStringLiteral("次を再生(&D)"), &TForm1::MenuTugi1Click);
    File1->addSeparator();
    MenuRep1 = menuItem(File1, QStringLiteral("一つをリピート(&E)"), &TForm1::MenuRep1Click);
    MenuRep1->setShortcut(Qt::Key_F10);
    MenuRep1->setCheckable(true);
    MenuRep2 = menuItem(File1, QStringLiteral("すべてリピート(&R)"), &TForm1::MenuRep2Click);
    MenuRep2->setShortcut(Qt::Key_F11);
    MenuRep2->setCheckable(true);
    File1->addSeparator();
    Exit1 = menuItem(File1, QStringLiteral("終了(&X)"), &TForm1::Exit1Click);
    Exit1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));

    Show1 = menuBar()->addMenu(QStringLiteral("表示(&V)"));
    MenuList =
        menuItem(Show1, QStringLiteral("フォルダリストの表示/非表示"), &TForm1::MenuListClick);
    MenuList->setShortcut(Qt::Key_F12);
    MenuTopW = menuItem(Show1, QStringLiteral("常に最前面に表示"), &TForm1::MenuTopWClick);
    MenuTopW->setShortcut(Qt::Key_F9);
    MenuTopW->setCheckable(true);
    Show1->addSeparator();
    MenuFull = menuItem(Show1, QStringLiteral("フルスクリーン切替"), &TForm1::MenuFullClick);
    MenuOrig = menuItem(Show1, QStringLiteral("オリジナル"), &TForm1::MenuOrigClick);
    MenuOrig->setEnabled(false);
    MenuWid2 = menuItem(Show1, QStringLiteral("2倍表示"), &TForm1::MenuWid2Click);
    MenuWid3 = menuItem(Show1, QStringLiteral("3倍表示"), &TForm1::MenuWid3Click);
    MenuWid4 = menuItem(Show1, QStringLiteral("0.5倍表示"), &TForm1::MenuWid4Click);
    MenuWid1 = menuItem(Show1, QStringLiteral("1.5倍表示"), &TForm1::MenuWid1Click);
    MenuWid5 = menuItem(Show1, QStringLiteral("2.5倍表示"), &TForm1::MenuWid5Click);
    Show1->addSeparator();
    MenuKotei1 = menuItem(Show1, QStringLiteral("固定サイズ１"), &TForm1::MenuKotei1Click);
    MenuKotei2 = menuItem(Show1, QStringLiteral("固定サイズ２"), &TForm1::MenuKotei2Click);

    Opti1 = menuBar()->addMenu(QStringLiteral("設定(&O)"));
    MenuOpti = menuItem(Opti1, QStringLiteral("Pelmorの設定(&S)"), &TForm1::MenuOptiClick);
    MenuOptR = menuItem(Opti1, QStringLiteral("RealPlayerの設定(&R)"), nullptr);
    connect(MenuOptR, &QAction::triggered, this,
            [this] { guarded([this] { player().showPlayerPreferences(this); }); });

    Help1 = menuBar()->addMenu(QStringLiteral("ヘルプ(&H)"));
    MenuHelp = menuItem(Help1, QStringLiteral("ヘルプ(&H)"), &TForm1::MenuHelpClick);
    MenuHelp->setShortcut(Qt::Key_F1);
    MenuAbut = menuItem(Help1, QStringLiteral("バージョン情報(&A)"), &TForm1::MenuAbutClick);
    MenuVerR = menuItem(Help1, QStringLiteral("RealPlayerのバージョン(&B)"), nullptr);
    connect(MenuVerR, &QAction::triggered, this,
            [this] { guarded([this] { player().showPlayerAbout(this); }); });

    MenuPlay2 = hiddenItem(QStringLiteral("再生２"), &TForm1::MenuPlay2Click);
    mm10 = hiddenItem(QStringLiteral("お"), &TForm1::MenuOrigClick);
    mm20 = hiddenItem(QStringLiteral("201"), &TForm1::MenuWid2Click);
    mm30 = hiddenItem(QStringLiteral("301"), &TForm1::MenuWid3Click);
    mm05 = hiddenItem(QStringLiteral("051"), &TForm1::MenuWid4Click);
    mm15 = hiddenItem(QStringLiteral("151"), &TForm1::MenuWid1Click);
    mm25 = hiddenItem(QStringLiteral("251"), &TForm1::MenuWid5Click);
    mmk1 = hiddenItem(QStringLiteral("ko1"), &TForm1::MenuKotei1Click);
    mmk2 = hiddenItem(QStringLiteral("ko2"), &TForm1::MenuKotei2Click);

    // A command in the menu bar itself.
    MenuCapt1 = menuBar()->addAction(QStringLiteral("キャプチャ(&K)"));
    connectItem(MenuCapt1, &TForm1::MenuCapt1Click);
    MenuCapt1->setShortcut(Qt::Key_F8);
    addAction(MenuCapt1);
}

void TForm1::buildPopupMenu() {
    PopupMenu1 = new QMenu(this);
    PPlay1 = menuItem(PopupMenu1, QStringLiteral("再生/一時停止"), &TForm1::MenuPlayClick);
    PStop1 = menuItem(PopupMenu1, QStringLiteral("停止"), &TForm1::MenuStopClick);
    PTmae1 = menuItem(PopupMenu1, QStringLiteral("前を再生"), &TForm1::MenuTmae1Click);
    PTugi1 = menuItem(PopupMenu1, QStringLiteral("次を再生"), &TForm1::MenuTugi1Click);
    PopupMenu1->addSeparator();
    PFull1 = menuItem(PopupMenu1, QStringLiteral("フルスクリーン切替"), &TForm1::MenuFullClick);
    POrig1 = menuItem(PopupMenu1, QStringLiteral("オリジナル"), &TForm1::MenuOrigClick);
    POrig1->setEnabled(false);
    PWide2 = menuItem(PopupMenu1, QStringLiteral("2倍表示"), &TForm1::MenuWid2Click);
    PWide3 = menuItem(PopupMenu1, QStringLiteral("3倍表示"), &TForm1::MenuWid3Click);
    PWide4 = menuItem(PopupMenu1, QStringLiteral("0.5倍表示"), &TForm1::MenuWid4Click);
    PWide1 = menuItem(PopupMenu1, QStringLiteral("1.5倍表示"), &TForm1::MenuWid1Click);
    PWide5 = menuItem(PopupMenu1, QStringLiteral("2.5倍表示"), &TForm1::MenuWid5Click);
    PopupMenu1->addSeparator();
    PKotei1 = menuItem(PopupMenu1, QStringLiteral("固定サイズ1"), &TForm1::MenuKotei1Click);
    PKotei2 = menuItem(PopupMenu1, QStringLiteral("固定サイズ2"), &TForm1::MenuKotei2Click);
}

void TForm1::buildTimers() {
    Timer1.setInterval(1000);
    Timer4.setInterval(100);
    TimerV.setInterval(50);
    connect(&Timer1, &QTimer::timeout, this, [this] { guarded([this] { Timer1Timer(); }); });
    connect(&Timer4, &QTimer::timeout, this, [this] { guarded([this] { Timer4Timer(); }); });
    connect(&TimerV, &QTimer::timeout, this, [this] { guarded([this] { TimerVTimer(); }); });
    // Rewind and fast forward step from Timer2 and Timer3, which winding keeps.
    winding = std::make_unique<Winding>(
        ToolButton14, ToolButton15,
        WindingHost{[this]() -> PlayerControl& { return player(); },
                    [this](const std::function<void()>& step) { return guarded(step); }});
}
