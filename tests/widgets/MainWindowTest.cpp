#include "WindowFixture.h"
#include "app/CommandTable.h"
#include "app/ErrorGuard.h"
#include "app/PelmorError.h"
#include "app/Unit1.h"
#include "playback/FolderListBox.h"
#include "playback/OpenMedia.h"
#include "playback/PositionSlider.h"
#include "playback/StatusBar.h"
#include "playback/Winding.h"
#include "view/ViewSizing.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QStandardPaths>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace testing_support;

namespace {

class MainWindow : public WindowFixture {};

TEST_F(MainWindow, StartsWithDefaultsWhenThereIsNoSettingsFile) {
    start();
    EXPECT_EQ(form->windowTitle(), "Pelmor");
    EXPECT_TRUE(form->ListBox1->isHidden());
    EXPECT_EQ(form->ListBox1->width(), 120);
    EXPECT_EQ(form->Label1->text(), "x1.0");
    // These are actions, whose visibility is a flag of their own, so the check means something
    // although the window has not been shown. For the list box isHidden() is used instead, as a
    // child of an unshown window is never visible.
    EXPECT_FALSE(form->MenuKotei1->isVisible() || form->MenuKotei1->isEnabled());
    EXPECT_FALSE(form->MenuKotei2->isVisible() || form->MenuKotei2->isEnabled());
    EXPECT_FALSE(form->mmk1->isEnabled());
    EXPECT_FALSE(form->MenuCapt1->isVisible());
    EXPECT_EQ(form->settings.CapStr, dir.path() + "/");
    EXPECT_TRUE(player->sources.isEmpty());
    EXPECT_FALSE(form->Timer1.isActive() || form->winding().rewinding() ||
                 form->winding().forwarding() || form->TimerV.isActive());
    EXPECT_TRUE(boxes.shown.isEmpty());
    // The client area of the design before any clip: 320 x 210.
    EXPECT_EQ(form->centralWidget()->size(), QSize(320, 210));
}

TEST_F(MainWindow, AnEmptyCaptureFolderIsTheExecutablesUnlessThatIsNotWritable) {
    const QString pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    ASSERT_FALSE(pictures.isEmpty());
    const struct {
        QString exeDir;
        QString capStr;
    } cases[] = {
        {dir.path() + "/", dir.path() + "/"},
        // A program whose folder takes no files.
        {dir.path() + "/missing/bin/", pictures + "/"},
        // An installed program: its writable folder is every user's.
        {dir.path() + "/usr/bin/", pictures + "/"},
    };
    // The made usr/bin does take files, so being writable is not enough to be chosen. The
    // share/pelmor folder beside it completes the layout of an installed program. The missing
    // folder of the second case fails even for a user who may write everywhere.
    ASSERT_TRUE(QDir().mkpath(dir.path() + "/usr/bin") &&
                QDir().mkpath(dir.path() + "/usr/share/pelmor"));
    for (const auto& c : cases) {
        exeDir = c.exeDir;
        QFile::remove(iniPath()); // the exit wrote the last case's folder
        start();
        EXPECT_EQ(form->settings.CapStr, c.capStr) << c.exeDir.toStdString();
        form.reset();
    }
    // A folder the user chose stays as it is.
    start({}, "[Option]\nCapStr=/srv/shots/\n");
    EXPECT_EQ(form->settings.CapStr, "/srv/shots/");
}

TEST_F(MainWindow, RestoresPositionListAndOfferedItemsFromTheSettings) {
    // ListWid is written in hexadecimal: 0x96 is 150, the list width expected below. The client
    // area then grows from 320 to 320 + 2 + 150 = 472, with its height unchanged. Static2 is left
    // out so that one fixed-size command is offered and the other is not.
    start({}, "[Setting]\nIti=1\nLeft=300\nTop=200\nList=1\nListWid=0x96\n"
              "[Option]\nStatic1=1\nCapture=1\n");
    EXPECT_EQ(form->pos(), QPoint(300, 200));
    EXPECT_FALSE(form->ListBox1->isHidden());
    EXPECT_EQ(form->ListBox1->width(), 150);
    EXPECT_EQ(form->centralWidget()->size(), QSize(320 + 2 + 150, 210));
    EXPECT_TRUE(form->MenuKotei1->isVisible() && form->MenuKotei1->isEnabled());
    EXPECT_TRUE(form->PKotei1->isVisible() && form->PKotei1->isEnabled());
    EXPECT_TRUE(form->mmk1->isEnabled());
    EXPECT_FALSE(form->mmk2->isEnabled());
    EXPECT_TRUE(form->MenuCapt1->isVisible() && form->MenuCapt1->isEnabled());
}

TEST_F(MainWindow, OpensTheArgumentWithoutAQuestionEvenWithRepeatAllAtStart) {
    // Loop=1 turns on repeat all during start-up, and a file opened while repeating normally
    // raises a question. The argument has to get past it, so the list of boxes must stay empty.
    start("/media/clips/a.rm", "[Option]\nLoop=1\n");
    ASSERT_EQ(player->sources, QList{MediaSource::localFile("/media/clips/a.rm")});
    EXPECT_EQ(form->folderPlayback().repeatMode(), Repeat::All);
    EXPECT_TRUE(form->MenuRep2->isChecked());
    EXPECT_TRUE(form->ToolButton8->isChecked());
    EXPECT_TRUE(boxes.shown.isEmpty());
}

TEST_F(MainWindow, TheSliderAndStatusLineFollowThePictureAndItsPressesReachTheWindow) {
    start("/media/clips/a.rm");
    // Lengths and positions are in milliseconds: 12'000 is 0:12 and 225'000 is 225 seconds, or
    // 3:45. The slider takes the raw milliseconds as its range and value.
    player->length = 225'000;
    player->position = 12'000;
    player->changeState(PlayState::Playing);
    EXPECT_EQ(form->RealAudio3->text(), "再生中  0:12 / 3:45");
    EXPECT_EQ(form->RealAudio2->maximum(), 225'000);
    EXPECT_EQ(form->RealAudio2->value(), 12'000);

    // The picture has no menu of its own: a right press on it opens the window's.
    int shown = 0;
    // A popup menu may hold the caller in its own event loop until it closes. The close is
    // therefore queued from aboutToShow, so that it runs once the menu is up and lets sendEvent()
    // return.
    QObject::connect(form->PopupMenu1, &QMenu::aboutToShow, [&] {
        ++shown;
        QTimer::singleShot(0, form->PopupMenu1, &QMenu::close);
    });
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 5), QPointF(5, 5), Qt::RightButton,
                      Qt::RightButton, Qt::NoModifier);
    // The press goes to the player widget, not to the window; the menu opens because the event is
    // passed up from there.
    QApplication::sendEvent(player, &press);
    EXPECT_EQ(shown, 1);
}

// The main menu and the right-click menu as the program has always had them, item by item
// in the order they are shown: caption, keys (given at start or with the item), handler and
// the setting that offers the item.
struct MenuRow {
    ItemPlace place;
    const char* name;
    const char* caption = nullptr; // none: a separator
    QList<QKeySequence> keys = {};
    bool keysAtStart = false;
    void (TForm1::*handler)() = nullptr;
    // Null for an item that is offered whatever the settings say.
    bool Settings::*offeredBy = nullptr;
};

QKeySequence ctrl(Qt::Key key) {
    return QKeySequence(Qt::CTRL | key);
}
QKeySequence pad(Qt::Key key) {
    // The keypad flag makes this a different sequence from the same digit on the main keyboard, so
    // 1 and keypad 1 can belong to two items without clashing.
    return QKeySequence(Qt::KeypadModifier | key);
}

using enum ItemPlace;
using F = TForm1;
using S = Settings;
// Compared with commandTable() index by index, so a new command has to be added at the same
// position in both. A row with just a place and a name is a separator.
const MenuRow menuRows[] = {
    {File1, "Open1", "開く(&O)", {ctrl(Qt::Key_O)}, false, &F::Open1Click},
    {File1, "MenuLine1"},
    {File1, "MenuPlay", "再生/一時停止(&P)", {Qt::Key_Space}, true, &F::MenuPlayClick},
    {File1, "MenuStop", "停止(&S)", {Qt::Key_Backspace}, true, &F::MenuStopClick},
    {File1, "MenuTmae1", "前を再生(&U)", {}, false, &F::MenuTmae1Click},
    {File1, "MenuTugi1", "次を再生(&D)", {}, false, &F::MenuTugi1Click},
    {File1, "MenuLine3"},
    {File1, "MenuRep1", "一つをリピート(&E)", {Qt::Key_F10}, false, &F::MenuRep1Click},
    {File1, "MenuRep2", "すべてリピート(&R)", {Qt::Key_F11}, false, &F::MenuRep2Click},
    {File1, "MenuLine2"},
    {File1, "Exit1", "終了(&X)", {ctrl(Qt::Key_Q)}, false, &F::Exit1Click},
    {Show1, "MenuList", "フォルダリストの表示/非表示", {Qt::Key_F12}, false, &F::MenuListClick},
    {Show1, "MenuTopW", "常に最前面に表示", {Qt::Key_F9}, false, &F::MenuTopWClick},
    {Show1, "MenuLine4"},
    {Show1, "MenuFull", "フルスクリーン切替", {Qt::Key_Z}, true, &F::MenuFullClick},
    {Show1, "MenuOrig", "オリジナル", {Qt::Key_1}, true, &F::MenuOrigClick},
    {Show1, "MenuWid2", "2倍表示", {Qt::Key_2}, true, &F::MenuWid2Click},
    {Show1, "MenuWid3", "3倍表示", {Qt::Key_3}, true, &F::MenuWid3Click},
    {Show1, "MenuWid4", "0.5倍表示", {Qt::Key_4}, true, &F::MenuWid4Click},
    {Show1, "MenuWid1", "1.5倍表示", {Qt::Key_5}, true, &F::MenuWid1Click},
    {Show1, "MenuWid5", "2.5倍表示", {Qt::Key_6}, true, &F::MenuWid5Click},
    {Show1, "MenuLineK"},
    {Show1, "MenuKotei1", "固定サイズ１", {Qt::Key_7}, true, &F::MenuKotei1Click, &S::Static1},
    {Show1, "MenuKotei2", "固定サイズ２", {Qt::Key_8}, true, &F::MenuKotei2Click, &S::Static2},
    {Opti1, "MenuOpti", "Pelmorの設定(&S)", {}, false, &F::MenuOptiClick},
    {Opti1, "MenuOptR", "RealPlayerの設定(&R)", {}, false, &F::MenuOptRClick},
    {Help1, "MenuHelp", "ヘルプ(&H)", {Qt::Key_F1}, false, &F::MenuHelpClick},
    {Help1, "MenuAbut", "バージョン情報(&A)", {}, false, &F::MenuAbutClick},
    {Help1, "MenuVerR", "RealPlayerのバージョン(&B)", {}, false, &F::MenuVerRClick},
    // Enter is both Enter keys, the main keyboard's and the numeric pad's.
    {Hidden, "MenuPlay2", "再生２", {Qt::Key_Return, Qt::Key_Enter}, true, &F::MenuPlay2Click},
    {Hidden, "mm10", "お", {pad(Qt::Key_1)}, true, &F::MenuOrigClick},
    {Hidden, "mm20", "201", {pad(Qt::Key_2)}, true, &F::MenuWid2Click},
    {Hidden, "mm30", "301", {pad(Qt::Key_3)}, true, &F::MenuWid3Click},
    {Hidden, "mm05", "051", {pad(Qt::Key_4)}, true, &F::MenuWid4Click},
    {Hidden, "mm15", "151", {pad(Qt::Key_5)}, true, &F::MenuWid1Click},
    {Hidden, "mm25", "251", {pad(Qt::Key_6)}, true, &F::MenuWid5Click},
    {Hidden, "mmk1", "ko1", {pad(Qt::Key_7)}, true, &F::MenuKotei1Click, &S::Static1},
    {Hidden, "mmk2", "ko2", {pad(Qt::Key_8)}, true, &F::MenuKotei2Click, &S::Static2},
    {MenuBar, "MenuCapt1", "キャプチャ(&K)", {Qt::Key_F8}, false, &F::MenuCapt1Click, &S::Capture},
    {PopupMenu1, "PPlay1", "再生/一時停止", {}, false, &F::MenuPlayClick},
    {PopupMenu1, "PStop1", "停止", {}, false, &F::MenuStopClick},
    {PopupMenu1, "PTmae1", "前を再生", {}, false, &F::MenuTmae1Click},
    {PopupMenu1, "PTugi1", "次を再生", {}, false, &F::MenuTugi1Click},
    {PopupMenu1, "N5"},
    {PopupMenu1, "PFull1", "フルスクリーン切替", {}, false, &F::MenuFullClick},
    {PopupMenu1, "POrig1", "オリジナル", {}, false, &F::MenuOrigClick},
    {PopupMenu1, "PWide2", "2倍表示", {}, false, &F::MenuWid2Click},
    {PopupMenu1, "PWide3", "3倍表示", {}, false, &F::MenuWid3Click},
    {PopupMenu1, "PWide4", "0.5倍表示", {}, false, &F::MenuWid4Click},
    {PopupMenu1, "PWide1", "1.5倍表示", {}, false, &F::MenuWid1Click},
    {PopupMenu1, "PWide5", "2.5倍表示", {}, false, &F::MenuWid5Click},
    {PopupMenu1, "N8"},
    {PopupMenu1, "PKotei1", "固定サイズ1", {}, false, &F::MenuKotei1Click, &S::Static1},
    {PopupMenu1, "PKotei2", "固定サイズ2", {}, false, &F::MenuKotei2Click, &S::Static2},
};

TEST(CommandTable, HoldsEveryMenuItemWithItsCaptionKeysHandlerAndOffer) {
    const auto table = commandTable();
    // Has to stop the test, since the loop below uses the table's index to read menuRows and a
    // longer table would run past its end.
    ASSERT_EQ(table.size(), std::size(menuRows));
    for (std::size_t i = 0; i < table.size(); ++i) {
        const CommandItem& item = table[i];
        const MenuRow& row = menuRows[i];
        SCOPED_TRACE(row.name);
        EXPECT_STREQ(item.name, row.name);
        EXPECT_EQ(item.place, row.place);
        EXPECT_EQ(item.isSeparator(), row.caption == nullptr);
        if (item.isSeparator())
            continue;
        EXPECT_STREQ(item.caption, row.caption);
        EXPECT_EQ(item.keys, row.keys);
        EXPECT_EQ(item.keysAtStart, row.keysAtStart);
        EXPECT_TRUE(item.handler == row.handler);
        EXPECT_TRUE(item.offeredBy == row.offeredBy);
        const QString name = QString::fromLatin1(row.name);
        // The window starts at original size, so the two visible items for that size start
        // disabled. The hidden mm10 runs the same command but is not excepted here, so it must
        // start enabled.
        EXPECT_EQ(item.enabledAtFirst, name != "MenuOrig" && name != "POrig1");
        EXPECT_EQ(item.checkable, name == "MenuRep1" || name == "MenuRep2" || name == "MenuTopW");
    }
}

TEST(CommandTable, GivesTheToolbarButtonsTheHandlersOfTheirMenuItems) {
    const std::pair<QToolButton * TForm1::*, void (TForm1::*)()> buttons[] = {
        {&F::ToolButton1, &F::MenuPlayClick},  {&F::ToolButton2, &F::MenuPlayClick},
        {&F::ToolButton3, &F::MenuStopClick},  {&F::ToolButton4, &F::MenuTugi1Click},
        {&F::ToolButton5, &F::MenuTmae1Click}, {&F::ToolButton6, &F::MenuTopWClick},
        {&F::ToolButton7, &F::MenuRep1Click},  {&F::ToolButton8, &F::MenuRep2Click},
        {&F::ToolButton9, &F::MenuListClick},
    };
    std::size_t listed = 0;
    for (const CommandItem& item : commandTable())
        listed += item.buttons.size();
    // The wind buttons act on press and release: no command runs them.
    EXPECT_EQ(listed, std::size(buttons));
    for (std::size_t i = 0; i < std::size(buttons); ++i) {
        const auto& [button, handler] = buttons[i];
        int found = 0;
        for (const CommandItem& item : commandTable()) {
            if (!item.buttons.contains(button))
                continue;
            ++found;
            EXPECT_TRUE(item.handler == handler) << "button " << i << " in " << item.name;
        }
        EXPECT_EQ(found, 1) << "button " << i;
    }
}

TEST(CommandTable, PutsTheItemsOfEachSizeCommandInItsRow) {
    const struct {
        ZoomRow row;
        void (TForm1::*handler)();
        QStringList items; // the menu's, the right-click menu's and the hidden one
    } rows[] = {
        {ZoomRow::Orig, &F::MenuOrigClick, {"MenuOrig", "POrig1", "mm10"}},
        {ZoomRow::Wid1, &F::MenuWid1Click, {"MenuWid1", "PWide1", "mm15"}},
        {ZoomRow::Wid2, &F::MenuWid2Click, {"MenuWid2", "PWide2", "mm20"}},
        {ZoomRow::Wid3, &F::MenuWid3Click, {"MenuWid3", "PWide3", "mm30"}},
        {ZoomRow::Wid4, &F::MenuWid4Click, {"MenuWid4", "PWide4", "mm05"}},
        {ZoomRow::Wid5, &F::MenuWid5Click, {"MenuWid5", "PWide5", "mm25"}},
        {ZoomRow::Kotei1, &F::MenuKotei1Click, {"MenuKotei1", "PKotei1", "mmk1"}},
        {ZoomRow::Kotei2, &F::MenuKotei2Click, {"MenuKotei2", "PKotei2", "mmk2"}},
    };
    std::size_t inRows = 0;
    for (const CommandItem& item : commandTable()) {
        if (item.sizeRow)
            ++inRows;
        // Full screen has no row: no display mode disables its items.
        if (item.handler == &F::MenuFullClick) {
            EXPECT_FALSE(item.sizeRow) << item.name;
        }
    }
    // Eight size commands with three items each make 24. The total also catches an item put in a
    // row although it belongs to none of the size commands, provided the rows themselves match
    // below.
    EXPECT_EQ(inRows, 3 * std::size(rows));
    for (const auto& r : rows) {
        QStringList items;
        for (const CommandItem& item : commandTable()) {
            // An item without a row is unequal to every row, so it is passed over here.
            if (item.sizeRow != r.row)
                continue;
            items << QString::fromLatin1(item.name);
            EXPECT_TRUE(item.handler == r.handler) << item.name;
        }
        // The table goes through the menus, then the hidden items, then the right-click menu,
        // while the lists above put the hidden one last. Sorting both sides leaves the order out
        // of the comparison.
        items.sort();
        QStringList expected = r.items;
        expected.sort();
        EXPECT_EQ(items, expected) << r.items.first().toStdString();
    }
}

TEST(CommandTable, NoKeyRunsTwoItemsAndTheHooksKeysAreNoShortcuts) {
    QList<QKeySequence> keys;
    for (const CommandItem& item : commandTable())
        for (const QKeySequence& key : item.keys) {
            // Looked up before it is added, so a key fails at its second use, also when both uses
            // are in the same item.
            EXPECT_FALSE(keys.contains(key)) << key.toString().toStdString() << " twice";
            keys << key;
        }
    // A key that is a shortcut would reach the key hook only as a shortcut override.
    for (Qt::Key hookKey : {Qt::Key_Escape, Qt::Key_PageUp, Qt::Key_PageDown, Qt::Key_Left,
                            Qt::Key_Right, Qt::Key_Up, Qt::Key_Down, Qt::Key_Delete})
        EXPECT_FALSE(keys.contains(QKeySequence(hookKey)))
            << QKeySequence(hookKey).toString().toStdString();
}

TEST_F(MainWindow, BuildsTheMenusShortcutsAndOfferedItemsFromTheCommandTable) {
    // Static2 is left out on purpose: with Static1 and Capture on, the loop below meets both
    // offered items and ones that are withheld.
    start({}, "[Option]\nStatic1=1\nCapture=1\n");
    QStringList bar;
    for (QAction* action : form->menuBar()->actions())
        bar << action->text();
    // The capture command stands in the bar itself, last.
    EXPECT_EQ(
        bar, (QStringList{"ファイル(&F)", "表示(&V)", "設定(&O)", "ヘルプ(&H)", "キャプチャ(&K)"}));

    const std::pair<ItemPlace, QWidget*> holders[] = {
        {File1, form->File1},           {Show1, form->Show1},       {Opti1, form->Opti1},
        {Help1, form->Help1},           {MenuBar, form->menuBar()}, {Hidden, form.get()},
        {PopupMenu1, form->PopupMenu1},
    };
    const QList<QWidget*> menus = {form->File1, form->Show1, form->Opti1, form->Help1,
                                   form->PopupMenu1};
    // Walks each holder's actions in step with the table's items for that place. The table gives
    // the order, so a wrong caption, a swapped pair and an extra action all fail.
    for (const auto& [place, holder] : holders) {
        QList<QAction*> shown = holder->actions();
        if (place == MenuBar)
            shown = shown.mid(4); // after the four menus
        if (place == Hidden)
            shown.removeAll(form->MenuCapt1); // also on the window, for its shortcut
        // Counts the table items of this place matched so far, and is at the same time the index
        // of the next action to compare.
        int at = 0;
        for (const CommandItem& command : commandTable()) {
            if (command.place != place)
                continue;
            SCOPED_TRACE(command.name);
            // Stops before at() is called with an index past the end, which happens when the menu
            // has fewer actions than the table.
            ASSERT_LT(at, shown.size());
            QAction* action = shown.at(at++);
            if (command.isSeparator()) {
                EXPECT_TRUE(action->isSeparator());
                continue;
            }
            EXPECT_EQ(action, form.get()->*command.item);
            EXPECT_EQ(action->objectName(), command.name);
            EXPECT_EQ(action->text(), QString::fromUtf8(command.caption));
            EXPECT_EQ(action->shortcuts(), command.keys);
            EXPECT_EQ(action->isCheckable(), command.checkable);
            const bool offered = isOffered(command, form->settings);
            // Both conditions count: an offered item may still start disabled, as MenuOrig does at
            // original size.
            EXPECT_EQ(action->isEnabled(), offered && command.enabledAtFirst);
            if (place != Hidden) {
                EXPECT_EQ(action->isVisible(), offered);
            }
            // Actions outside the drop-down menus must belong to the window itself, since their
            // shortcuts have to work from there. They must also be absent from every menu, or a
            // hidden command would be seen.
            if (place == Hidden || place == MenuBar) {
                EXPECT_TRUE(form->actions().contains(action));
                for (QWidget* menu : menus)
                    EXPECT_FALSE(menu->actions().contains(action));
            }
        }
        EXPECT_EQ(at, shown.size()) << "more items than the table holds";
    }
}

TEST_F(MainWindow, EveryTopLevelMenuShowsAtTheNarrowestWidthWithEveryItemOffered) {
    // All three settings that offer extra items are on, so the bar is at its fullest with the
    // capture command in it.
    start({}, "[Option]\nStatic1=1\nStatic2=1\nCapture=1\n");
    form->show();
    QApplication::processEvents();
    QMenuBar* bar = form->menuBar();
    // A precondition: on a wider bar the titles would fit anyway and the rest of the test would
    // prove nothing.
    ASSERT_EQ(bar->width(), 320);
    QStringList shown;
    for (QAction* menu : bar->actions()) {
        const QRect place = bar->actionGeometry(menu);
        // A title that did not fit has an empty or outlying rectangle, so it is missing from the
        // list and the comparison below names the ones that were left.
        if (!place.isEmpty() && bar->rect().contains(place))
            shown << menu->text();
    }
    EXPECT_EQ(shown, QStringList(
                         {"ファイル(&F)", "表示(&V)", "設定(&O)", "ヘルプ(&H)", "キャプチャ(&K)"}));
    // Qt's own object name for the arrow button. Not finding the button passes as well, because
    // then there is no arrow to be seen.
    const auto* overflow = bar->findChild<QToolButton*>(QStringLiteral("qt_menubar_ext_button"));
    EXPECT_TRUE(!overflow || overflow->isHidden()) << "the menu bar shows its overflow arrow";
}

// Nothing the window shows at start is bold: a bold face would be loaded for nothing (the
// Japanese one alone is over a mebibyte resident).
TEST_F(MainWindow, ShownWithItsFolderListItLoadsNoBoldFace) {
    // Earlier tests in the same process may have loaded bold faces already. Those are subtracted
    // below, so the test does not depend on the order in which tests run.
    const QStringList before = mappedBoldFaces();
    start({}, "[Setting]\nList=1\n[Option]\nStatic1=1\nStatic2=1\nCapture=1\n");
    form->show();
    // Paints the whole window into a picture, which forces the text to be drawn and its fonts to
    // be loaded without waiting for a real repaint.
    form->grab();
    QStringList loaded = mappedBoldFaces();
    loaded.removeIf([&](const QString& face) { return before.contains(face); });
    EXPECT_EQ(loaded, QStringList());
}

TEST_F(MainWindow, ToolbarButtonsHaveTheirPlacesImagesAndHints) {
    start();
    struct Case {
        QToolButton* button;
        int left;
        int image;
        const char* hint;
        bool toggle;
    };
    // Buttons are 24 wide, and a gap of 8 parts the groups: ToolButton3 ends at 48 + 24 = 72 and
    // ToolButton14 starts at 80, then ToolButton5 ends at 176 and ToolButton6 starts at 184.
    const Case cases[] = {
        {form->ToolButton1, 0, 0, "再生([Enter] 又は [Space])", false},
        {form->ToolButton2, 24, 1, "ポーズ([Enter] 又は [Space])", false},
        {form->ToolButton3, 48, 2, "停止(BackSpace)", false},
        {form->ToolButton14, 80, 10, "巻き戻し 5倍速(←)  20倍速([Ctrl] + ←)", false},
        {form->ToolButton15, 104, 11, "早送り 5倍速(→)  20倍速([Ctrl] + →)", false},
        {form->ToolButton4, 128, 3, "次を再生(↓)", false},
        {form->ToolButton5, 152, 4, "手前を再生(↑)", false},
        {form->ToolButton6, 184, 5, "常に最前面に表示(F9)", true},
        {form->ToolButton7, 208, 6, "1つをリピート(F10)", true},
        {form->ToolButton8, 232, 7, "すべてリピート(F11)", true},
        {form->ToolButton9, 256, 8, "リスト表示切替(F12)", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.button->geometry(), QRect(c.left, 0, 24, 24)) << c.hint;
        EXPECT_EQ(c.button->toolTip(), QString::fromUtf8(c.hint));
        EXPECT_EQ(c.button->isCheckable(), c.toggle) << c.hint;
        EXPECT_FALSE(c.button->icon().isNull()) << c.hint;
        // Equal cache keys mean that the button shares the icon of the image list at that index.
        // Comparing pixels would not notice a second copy of the same picture.
        EXPECT_EQ(c.button->icon().cacheKey(), form->ImageList1.at(c.image).cacheKey()) << c.hint;
    }
}

TEST_F(MainWindow, AnErrorInStartUpIsShownAndSkipsTheRestButTheWindowStillOpens) {
    // The player is made before the menus and controls are set up, so its failure shows which
    // later steps are skipped. The window must remain usable enough to show, to answer commands
    // and to save its settings.
    failPlayer = true;
    start("/media/a.rm", "[Option]\nLoop=1\n");
    ASSERT_EQ(boxes.shown, QStringList{"error|Pelmor|プレーヤーを作成できません."});
    EXPECT_EQ(form->RealAudio1, nullptr);
    EXPECT_EQ(form->folderPlayback().repeatMode(), Repeat::Off); // SetupMenusAndControls never ran
    EXPECT_TRUE(form->MenuPlay->shortcut().isEmpty());           // nor did its shortcuts
    // Commands that need the player say so instead of crashing.
    form->MenuPlay->trigger();
    form->MenuFull->trigger();
    // One box from start-up and one for each of the two commands triggered above.
    EXPECT_EQ(boxes.shown.size(), 3);
    EXPECT_EQ(boxes.shown.last(), "error|Pelmor|プレーヤーを利用できません.");
    form->show();
    form.reset(); // closing without a player still saves
    EXPECT_TRUE(QFile::exists(iniPath()));
}

// The main window under construction, as the player sees it while it is made.
TForm1* windowBeingBuilt() {
    // The form variable of the fixture is not filled in until the window is complete, so the
    // window is looked up among the application's top-level widgets. Null means that no TForm1 was
    // found at that moment.
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* form = qobject_cast<TForm1*>(widget))
            return form;
    return nullptr;
}

TEST_F(MainWindow, TheEngineOpensTheArgumentBeforeTheWindowIsBuiltAndItsEventsWaitInOrder) {
    // Starts as true so that the test also fails if the player is never given a source and the
    // callback never runs.
    bool panelsBuiltAtOpen = true;
    // Set before start(), because the source is handed to the player inside it. The inner callback
    // then runs at the very moment of opening, when the window has no central widget yet.
    playerMade = [&](FakePlayer& made) {
        made.onSetSource = [&](FakePlayer& opened) {
            const TForm1* building = windowBeingBuilt();
            panelsBuiltAtOpen = !building || building->centralWidget() != nullptr;
            // The engine answers before the window can: two clips, then an error.
            opened.openClip("/media/clips/a.rm", {}, 176, 144);
            opened.openClip("/media/clips/b.rm", {}, 352, 288);
            opened.fail(PlayerControl::General, "壊れています");
        };
    };
    start("/media/clips/a.rm");
    EXPECT_FALSE(panelsBuiltAtOpen);
    EXPECT_EQ(player->sources, QList{MediaSource::localFile("/media/clips/a.rm")});
    // Handled with the window's widgets, in the order they came.
    EXPECT_EQ(form->folderPlayback().curFile(), "b.rm");
    EXPECT_EQ(form->viewSizing().askedPictureSize(), QSize(352, 288));
    EXPECT_EQ(form->RealAudio1->parentWidget(), form->Panel3);
    // The player's boxes are shown one at a time over the window once it is on screen.
    EXPECT_TRUE(boxes.shown.isEmpty());
    form->show();
    EXPECT_TRUE(waitUntil([&] { return !boxes.shown.isEmpty(); }));
    EXPECT_EQ(boxes.shown, QStringList{"inform|Error|壊れています"});
}

// An error that waited while the window was built closes it by its own severity, not by
// the one of the player's later errors.
TEST_F(MainWindow, AWaitingSevereErrorClosesTheWindowWhateverCameAfterIt) {
    // The severe error comes first and the general one after it, both before the window can handle
    // either. If the severity were read from the player at handling time, the general one would
    // hide the severe one and the window would stay open.
    playerMade = [&](FakePlayer& made) {
        made.onSetSource = [&](FakePlayer& opened) {
            opened.fail(PlayerControl::Severe, "再生エンジンが終了しました");
            opened.fail(PlayerControl::General, "クリップを開けません");
        };
    };
    start("/media/clips/a.rm");
    form->show();
    ASSERT_TRUE(waitUntil([&] { return !form->isVisible(); }));
    // value(0) gives an empty string for an empty list, so a missing box is a failed comparison
    // rather than an access out of range.
    EXPECT_EQ(boxes.shown.value(0), "inform|Error|再生エンジンが終了しました");
}

TEST_F(MainWindow, AStepBeforeTheEarlyOnesThatFailsUndoesTheEarlyStart) {
    failMixer = true;
    // The file asks for a visible list 150 wide (0x96). Finding a hidden list and a width of 120,
    // the default, shows that the values already read were put back.
    start("/media/clips/a.rm", "[Setting]\nList=1\nListWid=0x96\n");
    ASSERT_EQ(boxes.shown, QStringList{"error|Pelmor|ミキサーを作成できません."});
    // As if the settings had never been read and the player never made.
    EXPECT_EQ(form->RealAudio1, nullptr);
    EXPECT_EQ(form->settings.ListWid, 120);
    EXPECT_TRUE(form->ListBox1->isHidden());
}

TEST_F(MainWindow, StartUpIsShownOnceItsPictureIsInOrThereIsNoneToWaitFor) {
    const struct {
        const char* label;
        QString argument;
        std::function<void(FakePlayer&)> engine; // what the engine does once the window shows
        // True for the case in which the announcement must come before the error box, not after
        // the user has dealt with it.
        bool beforeTheBox;
    } cases[] = {
        {"no argument", {}, [](FakePlayer&) {}, false},
        {"first frame", "/media/a.rm",
         [](FakePlayer& p) {
             p.openClip("/media/a.rm", {}, 176, 144);
             emit p.frameShown();
         },
         false},
        {"audio only", "/media/a.mp3", [](FakePlayer& p) { p.openClip("/media/a.mp3"); }, false},
        {"closed at once", "/media/a.rm", [](FakePlayer& p) { p.closeClip(); }, false},
        {"error", "/media/missing.rm",
         [](FakePlayer& p) { p.fail(PlayerControl::General, "ありません"); }, true},
    };
    for (const auto& c : cases) {
        start(c.argument);
        // Holds the number of boxes shown at the moment of the announcement; -1 means it has not
        // come yet. That one number answers both whether the signal was sent and whether a box
        // came first.
        int shownWhenAnnounced = -1;
        QObject::connect(form.get(), &TForm1::startUpShown,
                         [&] { shownWhenAnnounced = int(boxes.shown.size()); });
        form->show();
        // Gives a premature announcement time to arrive. Without this pause the -1 check below
        // could pass just because the event loop had not run.
        spin(50);
        // Without an argument there is no picture to wait for, so the engine stays idle and the
        // announcement has to come by itself.
        if (!c.argument.isEmpty()) {
            EXPECT_EQ(shownWhenAnnounced, -1) << c.label << ": the picture is awaited";
            c.engine(*player);
        }
        EXPECT_TRUE(waitUntil([&] { return shownWhenAnnounced >= 0; }, 1500)) << c.label;
        if (c.beforeTheBox) {
            EXPECT_EQ(shownWhenAnnounced, 0) << c.label;
        }
        form.reset();
        // The list is shared by all cases; a box left over from an earlier one would raise the
        // number recorded by the next.
        boxes.shown.clear();
    }
}

TEST(ErrorGuard, AddsAFullStopOnlyAfterCharactersThatSortAfterIt) {
    // The last character decides, by its code. A question mark (0x3F) and Japanese letters lie
    // above the full stop (0x2E) and get one added. The closing bracket (0x29), the hyphen (0x2D)
    // and the space (0x20) lie below and do not, nor does a full stop itself or an empty message.
    const std::pair<QString, QString> cases[] = {
        {"書き込めません", "書き込めません."},
        {"Failed", "Failed."},
        {"Done.", "Done."},
        {"Why?", "Why?."},
        {"(x)", "(x)"},
        {"a-", "a-"},
        {"", ""},
        {"ends with space ", "ends with space "},
    };
    for (const auto& [message, shown] : cases)
        EXPECT_EQ(errorBoxText(message), shown) << message.toStdString();
}

TEST(ErrorGuard, ShowsTheBoxAndKeepsWhatRanBeforeTheError) {
    FakeBoxes boxes;
    QStringList done;
    // The throw ends the command, so "second" is never added. What ran before it is not undone:
    // runGuarded reports the failure through its result and the box, and leaves any cleaning up to
    // the command.
    const bool ok = runGuarded(boxes, nullptr, [&] {
        done << "first";
        throw PelmorError("/x/Pelmor.ini に書き込めません");
        done << "second";
    });
    EXPECT_FALSE(ok);
    EXPECT_EQ(done, QStringList{"first"});
    EXPECT_EQ(boxes.shown, QStringList{"error|Pelmor|/x/Pelmor.ini に書き込めません."});
}

TEST_F(MainWindow, SavesPositionAndModeAtExitWhateverTheSettingsSay) {
    // With Iti=0 the saved position is not wanted at start, yet leaving must still write the real
    // one, so 40 has to replace the 500 in the file.
    start({}, "[Setting]\nIti=0\nLeft=500\nBaihen=0\n");
    form->move(40, 60);
    form->MenuWid3Click();
    form->close();
    const QString saved = QString::fromUtf8(readFile(iniPath()));
    // The line end is part of the search, since "Left=40" alone would also be found in "Left=400".
    // Both kinds of line end are accepted.
    EXPECT_TRUE(saved.contains("Left=40\n") || saved.contains("Left=40\r\n"))
        << saved.toStdString();
    EXPECT_TRUE(saved.contains("Top=60")) << saved.toStdString();
    EXPECT_TRUE(saved.contains("Bairitu=3")) << saved.toStdString();
    EXPECT_TRUE(saved.contains("CapStr=" + dir.path() + "/")) << saved.toStdString();
}

TEST_F(MainWindow, ThePlayerStartsWithTheEngineOptionsAndItsPreferencesAreKept) {
    start({}, "[Engine]\nAudioDevice=pulse/pelmor_null\nHwDec=1\nNetCache=30\n");
    EXPECT_EQ(engineOptions.audioDevice, "pulse/pelmor_null");
    EXPECT_TRUE(engineOptions.hwDec);
    EXPECT_EQ(engineOptions.netCache, 30);

    // HwDec is not set on the new options and so is off. As the file had turned it on, finding it
    // off in the settings shows that the whole set is taken over, not just the values that were
    // filled in.
    EngineOptions chosen;
    chosen.audioDevice = "alsa/default";
    chosen.netCache = 5;
    emit player->engineOptionsChanged(chosen);
    EXPECT_EQ(form->settings.AudioDevice, "alsa/default");
    EXPECT_FALSE(form->settings.HwDec);
    EXPECT_EQ(form->settings.NetCache, 5);
}

// --- Opening media ---

TEST(OpenSourceRules, MarkStreamsAndTypeThePlayerSource) {
    const QString temp = "/tmp/";
    // Names that are no URL are relative names, which mean the folder where they were typed:
    // the table's are typed in "/", wherever the tests run from.
    const QString before = QDir::currentPath();
    // The current folder belongs to the whole process, so it is put back to the old one further
    // down, once the relative names have been tried.
    ASSERT_TRUE(QDir::setCurrent("/"));
    constexpr MediaSource::Kind Path = MediaSource::Kind::LocalFile;
    constexpr MediaSource::Kind Url = MediaSource::Kind::Url;
    struct Case {
        QString source;
        bool stream;
        MediaSource::Kind kind;
    };
    // The kind and the stream mark are decided separately: an ftp address is a URL but no stream,
    // while a plain path in the temporary folder is a path and a stream. Paths are cleaned before
    // the comparison, so /home/u/../../tmp/a.rm counts as /tmp/a.rm. Whole components have to
    // match in the same letter case, which keeps out /tmpfoo and /TMP, and /tmp itself is not
    // inside itself.
    const Case cases[] = {
        {"/home/u/Music/a.rm", false, Path},
        {"HTTP://Example.COM/Live.rm", true, Url},
        {"http://x/tmp/a.rm", true, Url},
        {"/home/u/see http://x/a.rm", false, Path},
        // A URL of another scheme is a URL too, which the engine's gate refuses.
        {"ftp://example.com/a.rm", false, Url},
        {"pnm://example.com/a.rm", false, Url},
        // Every scheme that plays as a stream is a stream, in any letter case.
        {"https://example.com/a.rm", true, Url},
        {"rtsp://example.com:554/a.rm", true, Url},
        {"Rtsp://example.com/a.rm", true, Url},
        {"mms://example.com/a.asf", true, Url},
        {"mmsh://example.com/a.asf", true, Url},
        {"MMST://example.com/a.asf", true, Url},
        {"https:/example.com/a.rm", false, Path},
        {"/home/u/Temporary Internet Files/a.rm", true, Path},
        {"/home/u/Temporary Internet Files/Content.IE5/X1/a.rm", true, Path},
        {"/home/u/temporary internet files/a.rm", false, Path},
        {"/home/u/Old Temporary Internet Files/a.rm", false, Path},
        // The temporary folder, by whole components from the start.
        {"/tmp/Clip.rm", true, Path},
        {"/tmp/videos/a.rm", true, Path},
        {"//tmp/./a.rm", true, Path},
        {"/home/u/../../tmp/a.rm", true, Path},
        {"/home/u/tmp/videos/a.rm", false, Path},
        {"/var/tmp/a.rm", false, Path},
        {"/mnt/data/TMP/a.rm", false, Path},
        {"/TMP/Clip.rm", false, Path},
        {"/tmpfoo/a.rm", false, Path},
        {"/tmp", false, Path},
        {"/home/u/My Music/#1 100%.rm", false, Path},
        // A file URL names its file, decoded as the engine reads it.
        {"file:///tmp/a.rm", true, Url},
        {"FILE:///tmp/a%20b.rm", true, Url},
        {"file://localhost/tmp/a.rm", true, Url},
        {"file:///home/u/a.rm", false, Url},
    };
    for (const Case& c : cases) {
        const MediaSource source = mediaSourceFor(c.source);
        EXPECT_EQ(isStreamSource(source, temp), c.stream) << c.source.toStdString();
        // The source text must come through unchanged, including its letter case and any escapes;
        // cleaning is for the stream decision alone.
        EXPECT_EQ(source, (MediaSource{c.kind, c.source})) << c.source.toStdString();
    }
    // Typed in the temporary folder, the same relative names lie inside it.
    ASSERT_TRUE(QDir::setCurrent(temp));
    // The same ftp name was no stream when typed in "/". From here it also reads as a relative
    // path below /tmp, and that makes it one, although its kind is still a URL.
    EXPECT_TRUE(isStreamSource(mediaSourceFor("ftp://example.com/a.rm"), temp));
    EXPECT_TRUE(isStreamSource(mediaSourceFor("a.rm"), temp));
    QDir::setCurrent(before);
    // A temporary folder elsewhere, given without its separator.
    EXPECT_TRUE(isStreamSource(MediaSource::localFile(QDir::homePath() + "/tmp/videos/a.rm"),
                               QDir::homePath() + "/tmp"));
    EXPECT_FALSE(isStreamSource(MediaSource::localFile("/tmp/a.rm"), QDir::homePath() + "/tmp/"));
}

TEST_F(MainWindow, OpenSourceClearsListSwitchAndSetsTheSource) {
    start();
    // Repeat one plays the clip that ended again, as a switch of the program's own.
    form->MenuRep1Click();
    player->closeClip();
    // Makes sure the flag really is set, since otherwise the check that OpenSource clears it would
    // pass without testing anything.
    ASSERT_TRUE(form->folderPlayback().listSwitch());
    form->OpenSource("http://example.com/live.rm");
    EXPECT_TRUE(form->folderPlayback().isStream());
    EXPECT_FALSE(form->folderPlayback().listSwitch());
    EXPECT_EQ(player->currentSource, MediaSource::url("http://example.com/live.rm"));
    form->OpenSource("/srv/a.rm");
    EXPECT_FALSE(form->folderPlayback().isStream());
    EXPECT_EQ(player->currentSource, MediaSource::localFile("/srv/a.rm"));
}

TEST_F(MainWindow, ConfirmRepeatChangeAsksOnlyWhileRepeatingWithoutLoopEx) {
    start();
    // With repeat off there is nothing to give up, so the answer is yes and no box appears.
    EXPECT_TRUE(form->ConfirmRepeatChange(Repeat::Off));
    EXPECT_TRUE(boxes.shown.isEmpty());

    form->MenuRep2Click();
    boxes.answer = false;
    // A refusal must change nothing: the mode stays at repeat all, and the menu item and the
    // toolbar button stay checked.
    EXPECT_FALSE(form->ConfirmRepeatChange(form->folderPlayback().repeatMode()));
    EXPECT_EQ(
        boxes.shown,
        QStringList{
            "confirm|確認 - Pelmor|リピート再生中です。再生ファイルを変更してもいいですか？"});
    EXPECT_EQ(form->folderPlayback().repeatMode(), Repeat::All);
    EXPECT_TRUE(form->MenuRep2->isChecked() && form->ToolButton8->isChecked());

    boxes.answer = true;
    EXPECT_TRUE(form->ConfirmRepeatChange(form->folderPlayback().repeatMode()));
    // Agreeing also ends the repeat, and all four marks are cleared with it. The menu items and
    // buttons have to follow the mode, whichever of them was used to set it.
    EXPECT_EQ(form->folderPlayback().repeatMode(), Repeat::Off);
    EXPECT_FALSE(form->MenuRep1->isChecked() || form->MenuRep2->isChecked());
    EXPECT_FALSE(form->ToolButton7->isChecked() || form->ToolButton8->isChecked());
}

TEST_F(MainWindow, LoopExAcceptsANewFileAndKeepsRepeating) {
    start({}, "[Option]\nLoopEX=1\n");
    form->MenuRep1Click();
    EXPECT_TRUE(form->ConfirmRepeatChange(form->folderPlayback().repeatMode()));
    EXPECT_TRUE(boxes.shown.isEmpty());
    // With LoopEX on, the change is accepted without a box. A stop is requested for the clip that
    // is playing, while the repeat mode and its check mark stay for the new file.
    EXPECT_TRUE(form->folderPlayback().stopRequested());
    EXPECT_EQ(form->folderPlayback().repeatMode(), Repeat::One);
    EXPECT_TRUE(form->MenuRep1->isChecked());
}

TEST_F(MainWindow, HandedOverTextAndDropsGoThroughTheQuestion) {
    start();
    // The handed-over bytes are read as UTF-8, which the Japanese folder name checks.
    form->WMCopyData(QByteArray("/srv/ビデオ/a.rm"));
    EXPECT_EQ(player->currentSource, MediaSource::localFile("/srv/ビデオ/a.rm"));

    form->WMCopyData(QByteArray()); // a second start without a file opens nothing
    EXPECT_EQ(player->currentSource, MediaSource::localFile("/srv/ビデオ/a.rm"));

    // Of several dropped files the first is opened and the others are ignored.
    form->WMDropFiles({"/srv/one.rm", "/srv/two.rm", "/srv/three.rm"});
    EXPECT_EQ(player->currentSource, MediaSource::localFile("/srv/one.rm"));

    form->MenuRep2Click();
    boxes.answer = false;
    form->WMDropFiles({"/srv/four.rm"});
    EXPECT_EQ(player->currentSource, MediaSource::localFile("/srv/one.rm"));
    EXPECT_EQ(boxes.shown.size(), 1);

    // Nor does it ask about the repeat it leaves alone.
    form->WMCopyData(QByteArray());
    EXPECT_EQ(boxes.shown.size(), 1);
    EXPECT_EQ(form->folderPlayback().repeatMode(), Repeat::All);
    EXPECT_EQ(player->currentSource, MediaSource::localFile("/srv/one.rm"));
}

// The window may be closed while the repeat question is open: the answer then opens nothing.
TEST_F(MainWindow, AnAnswerAfterTheExitBeganOpensNothing) {
    start();
    form->MenuRep2Click();
    // The close happens while the question is still open, so the answer comes back to a window
    // that is already leaving. openAfterConfirm has to notice this after asking and return false;
    // a check made before the question would be too early.
    boxes.whileAsking = [&] { form->close(); };
    EXPECT_FALSE(form->openAfterConfirm("/srv/late.rm"));
    EXPECT_EQ(boxes.shown.size(), 1);
}

TEST(OpenDialogFolder, TakesTheFirstFolderThatApplies) {
    struct Case {
        bool foldOn;
        QString foldName;
        QString curDir;
        QString expected;
    };
    // A switched-on favourite folder wins even when its name is empty, which gives an empty
    // result. Otherwise the current folder is taken, then the favourite name although it is
    // switched off, and last the program's own folder.
    const Case cases[] = {
        {true, "/fav/", "/cur/", "/fav/"},  {true, "", "/cur/", ""},
        {false, "/fav/", "/cur/", "/cur/"}, {false, "/fav/", "", "/fav/"},
        {false, "", "", "/exe/"},
    };
    for (const Case& c : cases) {
        Settings settings;
        settings.FoldOn = c.foldOn;
        settings.FoldName = c.foldName;
        EXPECT_EQ(openDialogFolder(settings, c.curDir, "/exe/"), c.expected);
    }
}

TEST(OpenDialog, ShowsTheTwoFiltersAsWrittenAndMatchesAnyLetterCase) {
    QTemporaryDir dir;
    for (const char* name : {"a.rm", "B.RAM", "c.Ra", "d.mp3", "e.rmvb"})
        writeFile(dir.path() + "/" + name, "x");
    std::unique_ptr<QFileDialog> dialog(makeOpenDialog(nullptr, dir.path()));
    // The combo box is found by the name Qt gives it in its own dialog. A native system dialog has
    // no such child, and the test would stop at the null check.
    auto* types = dialog->findChild<QComboBox*>("fileTypeCombo");
    ASSERT_NE(types, nullptr);
    ASSERT_EQ(types->count(), 2);
    EXPECT_EQ(types->itemText(0), "RealMedia (*.rm*.ram*.ra)");
    EXPECT_EQ(types->itemText(1), "すべてのファイル (*.*)");
    EXPECT_EQ(dialog->directory().absolutePath(), QDir(dir.path()).absolutePath());

    // What the first filter lets through, as the dialog's own model sees it.
    auto* model = dialog->findChild<QFileSystemModel*>();
    ASSERT_NE(model, nullptr);
    const QModelIndex root = model->index(dir.path());
    QStringList offered;
    // The model reads the folder in the background, so its rows turn up some time after the dialog
    // is made. The list is rebuilt on every try, because rows may be added or filtered between two
    // looks; after 5000 ms the comparison below fails with whatever was found.
    waitUntil(
        [&] {
            offered.clear();
            for (int row = 0; row < model->rowCount(root); ++row)
                offered << model->fileName(model->index(row, 0, root));
            return offered.size() >= 3;
        },
        5000);
    offered.sort();
    // Capitals sort before small letters, so B.RAM comes first. The label reads like one long
    // pattern, but what passes is the endings rm, ram and ra in any letter case: d.mp3 stays out,
    // and so does e.rmvb, although it begins with rm.
    EXPECT_EQ(offered, (QStringList{"B.RAM", "a.rm", "c.Ra"}));
}

} // namespace
