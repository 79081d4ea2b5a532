// The main window's fixed components: the panels, the toolbar, the menus and the timers,
// as the window is designed before start-up gives them their run-time state. The menus'
// items come from the command table.
#include "app/Unit1.h"

#include "app/CommandTable.h"
#include "app/Trace.h"
#include "playback/FolderListBox.h"
#include "playback/PlayerControl.h"
#include "playback/Winding.h"
#include "view/ToolbarImages.h"
#include "volume/WaveVolume.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QToolButton>

namespace {

// An invalid colour, which {} gives, leaves the panel unfilled, so its parent's background shows
// through. A valid one needs autoFillBackground as well, since a plain QWidget does not paint its
// palette's Window colour by itself.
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

// No layout holds these labels, so adjustSize comes last and sizes the label once, for the text it
// has now; a longer text set later does not widen it. Without a valid background only the text is
// drawn.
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

// Parents are made before their children, and each geometry is relative to its parent. Panel4
// starts at 257 - 110 = 147; of its 110 pixels the toolbar takes 13 to 40 and Panel5 40 to 80. The
// 13 above and the 30 below stay free for the position slider and the status bar, which
// SetupMenusAndControls places there.
void TForm1::buildPanels() {
    WaveVolume::makeSliderAccessible();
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
    // Made after Panel8, so it is stacked above that line. At 10 pixels wide in a track of 210 it
    // has 200 pixels of travel.
    PanelV2 = makePanel(PanelV1, palette().color(QPalette::Button), {0, 0, 10, 10});
    LabelV1 = makeLabel(Panel5, QStringLiteral("0"), {270, 24}, Qt::white);
    // The volume slider is a slider to assistive technology (volume/VolumeAccessible).
    PanelV1->setObjectName(QStringLiteral("PanelV1"));
    PanelV1->setAccessibleName(QStringLiteral("音量"));
    LabelV1->setAccessibleDescription(QStringLiteral("クリックでミュートの切替(Delete)"));

    ListBox1 = new FolderListBox(client);
    ListBox1->setGeometry(322, 0, 31, 257);
    ListBox1->setAccessibleName(QStringLiteral("フォルダリスト"));
    // Hidden until FormCreate applies the saved List setting.
    ListBox1->hide();
    connect(ListBox1, &FolderListBox::entryClicked, this,
            [this](int item) { guarded([&] { ListBox1Click(item); }); });
}

// Needs ToolBar1 as parent and ImageList1 already filled. The button is 24 pixels wide, so
// neighbours in a group are 24 apart: 0, 24 and 48.
QToolButton* TForm1::toolButton(int left, int image, const QString& name, const QString& hint,
                                bool toggle) {
    auto* button = new QToolButton(ToolBar1);
    // A screen reader says what the button does; the key stays in the description.
    button->setAccessibleName(name);
    button->setAccessibleDescription(hint);
    button->setGeometry(left, 0, 24, 24);
    button->setAutoRaise(true);
    button->setIconSize({16, 16});
    // A click on the toolbar leaves the keyboard focus where it was.
    button->setFocusPolicy(Qt::NoFocus);
    button->setToolTip(hint);
    button->setCheckable(toggle);
    // value() gives an empty icon for an index outside the list, so a missing image costs the
    // picture and not the button.
    button->setIcon(ImageList1.value(image));
    return button;
}

// Qt flips a checkable button before it emits clicked. An unchecked ToolButton7 therefore arrives
// here checked, is set back to unchecked, and the handler sees the state from before the click.
// setChecked does not emit clicked, so this cannot call itself.
void TForm1::connectButton(QToolButton* button, void (TForm1::*handler)()) {
    connect(button, &QToolButton::clicked, this, [this, button, handler] {
        // A toggle button's state follows the command, not the click that Qt applied.
        if (button->isCheckable())
            button->setChecked(!button->isChecked());
        // The toggle is already undone here, so a handler that throws leaves the button as it was,
        // and the error is dealt with by guarded instead of passing into Qt's event loop.
        guarded([&] { (this->*handler)(); });
    });
}

// A shortcut arrives here just as a click on the item does. setChecked does not emit triggered, so
// undoing the toggle does not run the command again.
void TForm1::connectItem(QAction* action, void (TForm1::*handler)()) {
    connect(action, &QAction::triggered, this, [this, action, handler] {
        // The check mark decides what the command does, so undo Qt's own toggle first.
        if (action->isCheckable())
            action->setChecked(!action->isChecked());
        guarded([&] { (this->*handler)(); });
    });
}

// Buttons call the command handlers directly and not through the actions, so the toolbar can be
// built before the menus. The table holds pointers to the button members, so its loop must come
// after every button is made.
void TForm1::buildToolBar() {
    // Filled first, because toolButton picks each icon from it by index.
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
    // The other buttons run the command of a menu item.
    for (const CommandItem& command : commandTable())
        for (QToolButton* TForm1::*button : command.buttons)
            connectButton(this->*button, command.handler);
}

// The menu members are null until buildMenus and buildPopupMenu set them, so a place looked up too
// early also gives null.
QMenu* TForm1::menuAt(ItemPlace place) const {
    switch (place) {
    case ItemPlace::File1:
        return File1;
    case ItemPlace::Show1:
        return Show1;
    case ItemPlace::Opti1:
        return Opti1;
    case ItemPlace::Help1:
        return Help1;
    case ItemPlace::PopupMenu1:
        return PopupMenu1;
    case ItemPlace::MenuBar:
    case ItemPlace::Hidden:
        break;
    }
    return nullptr;
}

// The item members have no value until this function sets them, so the menus must be built before
// anything reads one.
void TForm1::addCommandItem(const CommandItem& command) {
    QMenu* menu = menuAt(command.place);
    // A separator row has to name a place that has a menu, as menu is used unchecked. It returns
    // before the row's item and handler are touched.
    if (command.isSeparator()) {
        menu->addSeparator();
        return;
    }
    const QString caption = QString::fromUtf8(command.caption);
    QAction* action = nullptr;
    if (menu) {
        action = menu->addAction(caption);
    } else if (command.place == ItemPlace::MenuBar) {
        action = menuBar()->addAction(caption);
        // Qt lets a shortcut work through a visible widget that holds its action; with the window
        // as a second holder, the key still works while the menu bar is hidden.
        addAction(action);
    } else {
        // Kept out of the menus but added to the window, so its shortcut works while enabled.
        action = new QAction(caption, this);
        addAction(action);
    }
    action->setObjectName(QString::fromLatin1(command.name));
    action->setCheckable(command.checkable);
    action->setEnabled(command.enabledAtFirst);
    // Rows marked keysAtStart get their keys in SetupMenusAndControls instead, and have no
    // shortcut until then.
    if (!command.keysAtStart)
        action->setShortcuts(command.keys);
    connectItem(action, command.handler);
    // The member only points at the action; the menu, the menu bar or the window made above as its
    // parent owns it.
    this->*command.item = action;
}

// The four menus must exist before the loop, which finds them through menuAt. Items placed on the
// bar itself come after them, and within a menu the items follow the table's order. Popup rows are
// skipped because PopupMenu1 is still null here.
void TForm1::buildMenus() {
    // The application's style keeps the bar compact enough for the narrowest window.
    File1 = menuBar()->addMenu(QStringLiteral("ファイル(&F)"));
    Show1 = menuBar()->addMenu(QStringLiteral("表示(&V)"));
    Opti1 = menuBar()->addMenu(QStringLiteral("設定(&O)"));
    Help1 = menuBar()->addMenu(QStringLiteral("ヘルプ(&H)"));
    for (const CommandItem& command : commandTable())
        if (command.place != ItemPlace::PopupMenu1)
            addCommandItem(command);
}

void TForm1::buildPopupMenu() {
    PopupMenu1 = new QMenu(this);
    for (const CommandItem& command : commandTable())
        if (command.place == ItemPlace::PopupMenu1)
            addCommandItem(command);
}

// Sets intervals in milliseconds and connects the timers without starting any; FormCreate starts
// Timer4. It runs after buildToolBar because Winding is handed the two wind buttons, and winding()
// may not be called before this has made windingControl.
void TForm1::buildTimers() {
    Timer1.setInterval(1000);
    Timer4.setInterval(100);
    TimerV.setInterval(50);
    connect(&Timer1, &QTimer::timeout, this, [this] { guarded([this] { Timer1Timer(); }); });
    connect(&Timer4, &QTimer::timeout, this, [this] { guarded([this] { Timer4Timer(); }); });
    connect(&TimerV, &QTimer::timeout, this, [this] { guarded([this] { TimerVTimer(); }); });
    // Rewind and fast forward step from Timer2 and Timer3, which winding keeps.
    windingControl = std::make_unique<Winding>(
        ToolButton14, ToolButton15,
        WindingHost{[this]() -> PlayerControl& { return player(); },
                    [this](const std::function<void()>& step) { return guarded(step); }});
}
