#include "WindowFixture.h"
#include "app/ErrorGuard.h"
#include "app/PelmorError.h"
#include "app/Unit1.h"
#include "playback/FolderListBox.h"
#include "playback/OpenMedia.h"
#include "playback/Winding.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QLabel>
#include <QMenuBar>
#include <QStandardPaths>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace testing_support;

namespace {

class MainWindow : public WindowFixture {
protected:
    QStringList menuCaptions(QMenu* menu) const {
        QStringList captions;
        for (QAction* action : menu->actions())
            captions << (action->isSeparator() ? QStringLiteral("-") : action->text());
        return captions;
    }
};

TEST_F(MainWindow, StartsWithDefaultsWhenThereIsNoSettingsFile) {
    start();
    EXPECT_EQ(form->windowTitle(), "Pelmor");
    EXPECT_TRUE(form->ListBox1->isHidden());
    EXPECT_EQ(form->ListBox1->width(), 120);
    EXPECT_EQ(form->Label1->text(), "x1.0");
    EXPECT_FALSE(form->MenuKotei1->isVisible() || form->MenuKotei1->isEnabled());
    EXPECT_FALSE(form->MenuKotei2->isVisible() || form->MenuKotei2->isEnabled());
    EXPECT_FALSE(form->mmk1->isEnabled());
    EXPECT_FALSE(form->MenuCapt1->isVisible());
    EXPECT_EQ(form->settings.CapStr, dir.path() + "/");
    EXPECT_TRUE(player->sources.isEmpty());
    EXPECT_FALSE(form->Timer1.isActive() || form->winding->rewinding() ||
                 form->winding->forwarding() || form->TimerV.isActive());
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
    start("/media/clips/a.rm", "[Option]\nLoop=1\n");
    ASSERT_EQ(player->sources, QStringList{"file:///media/clips/a.rm"});
    EXPECT_TRUE(player->autoStart);
    EXPECT_EQ(player->console(), "tow");
    EXPECT_TRUE(player->reportsButtons());
    EXPECT_EQ(form->RepeatMode, Repeat::All);
    EXPECT_TRUE(form->MenuRep2->isChecked());
    EXPECT_TRUE(form->ToolButton8->isChecked());
    EXPECT_TRUE(boxes.shown.isEmpty());
}

TEST_F(MainWindow, MenusCarryTheirCaptionsAndShortcuts) {
    start();
    QStringList bar;
    for (QAction* action : form->menuBar()->actions())
        bar << action->text();
    // The capture command stands in the bar itself, last, shown only with Capture on.
    EXPECT_EQ(
        bar, (QStringList{"ファイル(&F)", "表示(&V)", "設定(&O)", "ヘルプ(&H)", "キャプチャ(&K)"}));
    EXPECT_EQ(menuCaptions(form->File1),
              (QStringList{"開く(&O)", "-", "再生/一時停止(&P)", "停止(&S)", "前を再生(&U)",
                           "次を再生(&D)", "-", "一つをリピート(&E)", "すべてリピート(&R)", "-",
                           "終了(&X)"}));
    EXPECT_EQ(menuCaptions(form->Show1),
              (QStringList{"フォルダリストの表示/非表示", "常に最前面に表示", "-",
                           "フルスクリーン切替", "オリジナル", "2倍表示", "3倍表示", "0.5倍表示",
                           "1.5倍表示", "2.5倍表示", "-", "固定サイズ１", "固定サイズ２"}));
    EXPECT_EQ(menuCaptions(form->PopupMenu1),
              (QStringList{"再生/一時停止", "停止", "前を再生", "次を再生", "-",
                           "フルスクリーン切替", "オリジナル", "2倍表示", "3倍表示", "0.5倍表示",
                           "1.5倍表示", "2.5倍表示", "-", "固定サイズ1", "固定サイズ2"}));
    EXPECT_FALSE(form->MenuOrig->isEnabled());
    EXPECT_FALSE(form->POrig1->isEnabled());

    struct Case {
        QAction* item;
        QKeySequence key;
    };
    const Case cases[] = {
        {form->Open1, QKeySequence(Qt::CTRL | Qt::Key_O)},
        {form->Exit1, QKeySequence(Qt::CTRL | Qt::Key_Q)},
        {form->MenuPlay, QKeySequence(Qt::Key_Space)},
        {form->MenuPlay2, QKeySequence(Qt::Key_Return)},
        {form->MenuStop, QKeySequence(Qt::Key_Backspace)},
        {form->MenuRep1, QKeySequence(Qt::Key_F10)},
        {form->MenuRep2, QKeySequence(Qt::Key_F11)},
        {form->MenuList, QKeySequence(Qt::Key_F12)},
        {form->MenuTopW, QKeySequence(Qt::Key_F9)},
        {form->MenuFull, QKeySequence(Qt::Key_Z)},
        {form->MenuOrig, QKeySequence(Qt::Key_1)},
        {form->MenuWid2, QKeySequence(Qt::Key_2)},
        {form->MenuWid3, QKeySequence(Qt::Key_3)},
        {form->MenuWid4, QKeySequence(Qt::Key_4)},
        {form->MenuWid1, QKeySequence(Qt::Key_5)},
        {form->MenuWid5, QKeySequence(Qt::Key_6)},
        {form->MenuKotei1, QKeySequence(Qt::Key_7)},
        {form->MenuKotei2, QKeySequence(Qt::Key_8)},
        {form->mm10, QKeySequence(Qt::KeypadModifier | Qt::Key_1)},
        {form->mm25, QKeySequence(Qt::KeypadModifier | Qt::Key_6)},
        {form->mmk2, QKeySequence(Qt::KeypadModifier | Qt::Key_8)},
        {form->MenuHelp, QKeySequence(Qt::Key_F1)},
        {form->MenuCapt1, QKeySequence(Qt::Key_F8)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.item->shortcut(), c.key) << c.item->text().toStdString();

    // Hidden items live on the window, never in a menu.
    for (QAction* hidden : {form->MenuPlay2, form->mm10, form->mm20, form->mm30, form->mm05,
                            form->mm15, form->mm25, form->mmk1, form->mmk2}) {
        EXPECT_TRUE(form->actions().contains(hidden));
        for (QMenu* menu : {form->File1, form->Show1, form->Opti1, form->Help1})
            EXPECT_FALSE(menu->actions().contains(hidden));
    }
}

TEST_F(MainWindow, EveryTopLevelMenuShowsAtTheNarrowestWidthWithEveryItemOffered) {
    start({}, "[Option]\nStatic1=1\nStatic2=1\nCapture=1\n");
    form->show();
    QApplication::processEvents();
    QMenuBar* bar = form->menuBar();
    ASSERT_EQ(bar->width(), 320);
    QStringList shown;
    for (QAction* menu : bar->actions()) {
        const QRect place = bar->actionGeometry(menu);
        if (!place.isEmpty() && bar->rect().contains(place))
            shown << menu->text();
    }
    EXPECT_EQ(shown, QStringList(
                         {"ファイル(&F)", "表示(&V)", "設定(&O)", "ヘルプ(&H)", "キャプチャ(&K)"}));
    const auto* overflow = bar->findChild<QToolButton*>(QStringLiteral("qt_menubar_ext_button"));
    EXPECT_TRUE(!overflow || overflow->isHidden()) << "the menu bar shows its overflow arrow";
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
        EXPECT_EQ(c.button->icon().cacheKey(), form->ImageList1.at(c.image).cacheKey()) << c.hint;
    }
}

TEST_F(MainWindow, AnErrorInStartUpIsShownAndSkipsTheRestButTheWindowStillOpens) {
    failPlayer = true;
    start("/media/a.rm", "[Option]\nLoop=1\n");
    ASSERT_EQ(boxes.shown, QStringList{"error|Pelmor|プレーヤーを作成できません."});
    EXPECT_EQ(form->RealAudio1, nullptr);
    EXPECT_EQ(form->RepeatMode, Repeat::Off);          // SetupMenusAndControls never ran
    EXPECT_TRUE(form->MenuPlay->shortcut().isEmpty()); // nor did its shortcuts
    // Commands that need the player say so instead of crashing.
    form->MenuPlay->trigger();
    form->MenuFull->trigger();
    EXPECT_EQ(boxes.shown.size(), 3);
    EXPECT_EQ(boxes.shown.last(), "error|Pelmor|プレーヤーを利用できません.");
    form->show();
    form.reset(); // closing without a player still saves
    EXPECT_TRUE(QFile::exists(iniPath()));
}

TEST(ErrorGuard, AddsAFullStopOnlyAfterCharactersThatSortAfterIt) {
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
    start({}, "[Setting]\nIti=0\nLeft=500\nBaihen=0\n");
    form->move(40, 60);
    form->ZoomMode = DisplayMode::Times3;
    form->close();
    const QString saved = QString::fromUtf8(readFile(iniPath()));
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

    EngineOptions chosen;
    chosen.audioDevice = "alsa/default";
    chosen.netCache = 5;
    emit player->engineOptionsChanged(chosen);
    EXPECT_EQ(form->settings.AudioDevice, "alsa/default");
    EXPECT_FALSE(form->settings.HwDec);
    EXPECT_EQ(form->settings.NetCache, 5);
}

// --- Opening media ---

TEST(OpenSourceRules, MarkStreamsAndBuildThePlayerSource) {
    const QString temp = "/tmp/";
    struct Case {
        QString source;
        bool stream;
        QString playerSource;
    };
    const Case cases[] = {
        {"/home/u/Music/a.rm", false, "file:///home/u/Music/a.rm"},
        {"HTTP://Example.COM/Live.rm", true, "HTTP://Example.COM/Live.rm"},
        {"http://x/tmp/a.rm", true, "http://x/tmp/a.rm"},
        {"/home/u/see http://x/a.rm", false, "file:///home/u/see http://x/a.rm"},
        {"ftp://example.com/a.rm", false, "file://ftp://example.com/a.rm"},
        {"pnm://example.com/a.rm", false, "file://pnm://example.com/a.rm"},
        // Every scheme that plays as a stream is a stream, in any letter case.
        {"https://example.com/a.rm", true, "https://example.com/a.rm"},
        {"rtsp://example.com:554/a.rm", true, "rtsp://example.com:554/a.rm"},
        {"Rtsp://example.com/a.rm", true, "Rtsp://example.com/a.rm"},
        {"mms://example.com/a.asf", true, "mms://example.com/a.asf"},
        {"mmsh://example.com/a.asf", true, "mmsh://example.com/a.asf"},
        {"MMST://example.com/a.asf", true, "MMST://example.com/a.asf"},
        {"https:/example.com/a.rm", false, "file://https:/example.com/a.rm"},
        {"/home/u/Temporary Internet Files/a.rm", true,
         "file:///home/u/Temporary Internet Files/a.rm"},
        {"/home/u/Temporary Internet Files/Content.IE5/X1/a.rm", true,
         "file:///home/u/Temporary Internet Files/Content.IE5/X1/a.rm"},
        {"/home/u/temporary internet files/a.rm", false,
         "file:///home/u/temporary internet files/a.rm"},
        {"/home/u/Old Temporary Internet Files/a.rm", false,
         "file:///home/u/Old Temporary Internet Files/a.rm"},
        // The temporary folder, by whole components from the start.
        {"/tmp/Clip.rm", true, "file:///tmp/Clip.rm"},
        {"/tmp/videos/a.rm", true, "file:///tmp/videos/a.rm"},
        {"//tmp/./a.rm", true, "file:////tmp/./a.rm"},
        {"/home/u/../../tmp/a.rm", true, "file:///home/u/../../tmp/a.rm"},
        {"/home/u/tmp/videos/a.rm", false, "file:///home/u/tmp/videos/a.rm"},
        {"/var/tmp/a.rm", false, "file:///var/tmp/a.rm"},
        {"/mnt/data/TMP/a.rm", false, "file:///mnt/data/TMP/a.rm"},
        {"/TMP/Clip.rm", false, "file:///TMP/Clip.rm"},
        {"/tmpfoo/a.rm", false, "file:///tmpfoo/a.rm"},
        {"/tmp", false, "file:///tmp"},
        {"/home/u/My Music/#1 100%.rm", false, "file:///home/u/My Music/#1 100%.rm"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(isStreamSource(c.source, temp), c.stream) << c.source.toStdString();
        EXPECT_EQ(playerSourceFor(c.source), c.playerSource) << c.source.toStdString();
    }
    // A temporary folder elsewhere, given without its separator.
    EXPECT_TRUE(isStreamSource(QDir::homePath() + "/tmp/videos/a.rm", QDir::homePath() + "/tmp"));
    EXPECT_FALSE(isStreamSource("/tmp/a.rm", QDir::homePath() + "/tmp/"));
}

TEST_F(MainWindow, OpenSourceClearsListSwitchAndSetsTheSource) {
    start();
    form->ListSwitch = true;
    form->OpenSource("http://example.com/live.rm");
    EXPECT_TRUE(form->IsStream);
    EXPECT_FALSE(form->ListSwitch);
    EXPECT_EQ(player->currentSource, "http://example.com/live.rm");
    form->OpenSource("/srv/a.rm");
    EXPECT_FALSE(form->IsStream);
    EXPECT_EQ(player->currentSource, "file:///srv/a.rm");
}

TEST_F(MainWindow, ConfirmRepeatChangeAsksOnlyWhileRepeatingWithoutLoopEx) {
    start();
    EXPECT_TRUE(form->ConfirmRepeatChange(Repeat::Off));
    EXPECT_TRUE(boxes.shown.isEmpty());

    form->MenuRep2Click();
    boxes.answer = false;
    EXPECT_FALSE(form->ConfirmRepeatChange(form->RepeatMode));
    EXPECT_EQ(
        boxes.shown,
        QStringList{
            "confirm|確認 - Pelmor|リピート再生中です。再生ファイルを変更してもいいですか？"});
    EXPECT_EQ(form->RepeatMode, Repeat::All);
    EXPECT_TRUE(form->MenuRep2->isChecked() && form->ToolButton8->isChecked());

    boxes.answer = true;
    EXPECT_TRUE(form->ConfirmRepeatChange(form->RepeatMode));
    EXPECT_EQ(form->RepeatMode, Repeat::Off);
    EXPECT_FALSE(form->MenuRep1->isChecked() || form->MenuRep2->isChecked());
    EXPECT_FALSE(form->ToolButton7->isChecked() || form->ToolButton8->isChecked());
}

TEST_F(MainWindow, LoopExAcceptsANewFileAndKeepsRepeating) {
    start({}, "[Option]\nLoopEX=1\n");
    form->MenuRep1Click();
    EXPECT_TRUE(form->ConfirmRepeatChange(form->RepeatMode));
    EXPECT_TRUE(boxes.shown.isEmpty());
    EXPECT_TRUE(form->StopRequested);
    EXPECT_EQ(form->RepeatMode, Repeat::One);
    EXPECT_TRUE(form->MenuRep1->isChecked());
}

TEST_F(MainWindow, HandedOverTextAndDropsGoThroughTheQuestion) {
    start();
    form->WMCopyData(QByteArray("/srv/ビデオ/a.rm"));
    EXPECT_EQ(player->currentSource, "file:///srv/ビデオ/a.rm");

    form->WMCopyData(QByteArray()); // a second start without a file opens nothing
    EXPECT_EQ(player->currentSource, "file:///srv/ビデオ/a.rm");

    form->WMDropFiles({"/srv/one.rm", "/srv/two.rm", "/srv/three.rm"});
    EXPECT_EQ(player->currentSource, "file:///srv/one.rm");

    form->MenuRep2Click();
    boxes.answer = false;
    form->WMDropFiles({"/srv/four.rm"});
    EXPECT_EQ(player->currentSource, "file:///srv/one.rm");
    EXPECT_EQ(boxes.shown.size(), 1);

    // Nor does it ask about the repeat it leaves alone.
    form->WMCopyData(QByteArray());
    EXPECT_EQ(boxes.shown.size(), 1);
    EXPECT_EQ(form->RepeatMode, Repeat::All);
    EXPECT_EQ(player->currentSource, "file:///srv/one.rm");
}

TEST(OpenDialogFolder, TakesTheFirstFolderThatApplies) {
    struct Case {
        bool foldOn;
        QString foldName;
        QString curDir;
        QString expected;
    };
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
    waitUntil(
        [&] {
            offered.clear();
            for (int row = 0; row < model->rowCount(root); ++row)
                offered << model->fileName(model->index(row, 0, root));
            return offered.size() >= 3;
        },
        5000);
    offered.sort();
    EXPECT_EQ(offered, (QStringList{"B.RAM", "a.rm", "c.Ra"}));
}

} // namespace
