/*
 * Drives the real main window with a fake player and checks its size modes, full screen, list,
 * right-click menu, always-on-top mark and captures. A test first calls start with the settings
 * text it needs, because the window takes them up while it is built. Player calls and openClip
 * then supply what an engine would report, and menu handlers act on it. Results are read from
 * widget geometry, labels, recorded message boxes and files in the temporary folder. The expected
 * client heights are the picture area's height, at least 100, plus 110 for the rest of the window.
 */
#include "WindowFixture.h"
#include "playback/FolderListBox.h"
#include "view/Capture.h"
#include "view/ViewSizing.h"
#include "view/ZoomRules.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QScreen>
#include <QTimer>
#include <QToolButton>
#include <cstdlib>

using namespace testing_support;

namespace {

class Zoom : public WindowFixture {
protected:
    QString folder;
    // Only the media folder is made here; the window waits for start, so that each test can pass
    // its own settings.
    void SetUp() override { folder = makeFolder({"clip.rm"}); }
    QSize clientSize() const { return form->centralWidget()->size(); }
    QRect picture() const { return form->Panel3->geometry(); }
    // Gives the texts of the disabled items in the order of the list below, so the expected lists
    // in the tests depend on that order as well.
    QStringList disabledSizeItems() const {
        QStringList disabled;
        for (QAction* item :
             {form->MenuOrig, form->MenuWid1,   form->MenuWid2,   form->MenuWid3, form->MenuWid4,
              form->MenuWid5, form->MenuKotei1, form->MenuKotei2, form->POrig1,   form->PWide1,
              form->PWide2,   form->PWide3,     form->PWide4,     form->PWide5,   form->PKotei1,
              form->PKotei2,  form->mm10,       form->mm15,       form->mm20,     form->mm30,
              form->mm05,     form->mm25,       form->mmk1,       form->mmk2}) {
            if (!item->isEnabled())
                disabled << item->text();
        }
        return disabled;
    }
    QColor stripColour() const { return form->Panel5->palette().color(QPalette::Window); }
};

TEST_F(Zoom, ClipsAreLaidOutForTheirSizeAndMode) {
    // A width of 0 is stored on purpose: the last case needs a fixed size without any width.
    start({}, "[Option]\nStatic1=1\nSta1W=0\nSta1H=200\n");
    struct Case {
        int width, height;
        void (TForm1::*command)();
        QRect picture;
        QSize client;
        const char* label;
    };
    // A picture smaller than 320 x 100 is centred in that area. For x0.5, 176 x 144 becomes 88 x
    // 72, placed at (320 - 88) / 2 = 116 and (100 - 72) / 2 = 14, with a client height of 100 +
    // 110 = 210. Halves are dropped: 175 x 99 at x1.5 gives 262 x 148, not 262.5 x 148.5.
    const Case cases[] = {
        {176, 144, &TForm1::MenuOrigClick, {72, 0, 176, 144}, {320, 254}, "x1.0"},
        {176, 144, &TForm1::MenuWid4Click, {116, 14, 88, 72}, {320, 210}, "x0.5"},
        {175, 99, &TForm1::MenuWid1Click, {29, 0, 262, 148}, {320, 258}, "x1.5"},
        {352, 288, &TForm1::MenuWid2Click, {0, 0, 704, 576}, {704, 686}, "x2.0"},
        {0, 0, &TForm1::MenuWid3Click, {0, 0, 0, 0}, {320, 210}, "x3.0"},
        {0, 0, &TForm1::MenuKotei1Click, {0, 0, 0, 200}, {320, 310}, "固定1"},
    };
    // All cases share one window, so each also checks the change from the mode before it. The last
    // leaves the client at 320 x 310, where the list checks below start.
    for (const Case& c : cases) {
        openClip(folder + "clip.rm", c.width, c.height);
        (form.get()->*c.command)();
        EXPECT_EQ(picture(), c.picture) << c.label;
        EXPECT_EQ(clientSize(), c.client) << c.label;
        EXPECT_EQ(form->Label1->text(), QString::fromUtf8(c.label));
        // Without a clip size the picture panel is empty, yet the player keeps the idle area of
        // 320 x 100. The fixed size is the exception: it applies to the player even with no width.
        EXPECT_EQ(form->RealAudio1->size(),
                  c.width == 0 && form->viewSizing().zoomMode() != DisplayMode::Fixed1
                      ? QSize(320, 100)
                      : c.picture.size())
            << c.label;
    }
    // The list adds its width and a gap of two.
    form->MenuListClick();
    EXPECT_EQ(clientSize(), QSize(320 + 2 + 120, 310));
    EXPECT_EQ(form->ListBox1->geometry(), QRect(322, 0, 120, 310));
    form->MenuListClick();
    EXPECT_EQ(clientSize(), QSize(320, 310));
}

// ListWid is used as stored, below the dialog's range too, but the list never grows past
// what the window can hold: at start as in every later layout.
TEST_F(Zoom, TheListTakesItsStoredWidthUpToTheLargestExtent) {
    const std::pair<int, int> cases[] = {{50, 50}, {50000, MaxViewExtent}};
    for (const auto& [stored, shown] : cases) {
        SCOPED_TRACE(stored);
        // The old window goes before the settings file is rewritten. Without this, start would
        // build the new window while the old one still existed, as the assignment to form releases
        // it last.
        form.reset();
        start({}, "[Setting]\nList=1\nListWid=" + QByteArray::number(stored) + "\n");
        EXPECT_EQ(form->ListBox1->width(), shown);
        EXPECT_EQ(clientSize().width(), 320 + 2 + shown);
        // Reporting a clip causes another layout, which must come to the same list width as the
        // one at start.
        openClip(folder + "clip.rm");
        EXPECT_EQ(form->ListBox1->width(), shown);
        EXPECT_EQ(clientSize().width(), 320 + 2 + shown);
    }
}

TEST_F(Zoom, APictureTooLargeForTheScreenIsShownSmallerKeepingItsAspect) {
    start();
    const QSize available = form->screen()->availableGeometry().size();
    auto fitsTheScreen = [&] {
        return form->width() <= available.width() && form->height() <= available.height();
    };
    // Fitting alone would also accept a picture that is far too small; touching an edge shows that
    // the room was used up.
    auto touchesAnEdge = [&] {
        return form->width() == available.width() || form->height() == available.height();
    };
    // Compares the two ratios by cross-multiplying, without division. Rounding one side to whole
    // pixels shifts the difference by less than one natural side, so the sum of both sides is a
    // sufficient limit: 1120 for 640 x 480.
    auto keepsTheAspect = [&](QSize natural) {
        const QRect shown = picture();
        return std::abs(qint64(shown.width()) * natural.height() -
                        qint64(shown.height()) * natural.width()) <
               qint64(natural.width() + natural.height());
    };
    // The later checks compare with this unreduced picture, so the test stops here if the screen
    // cannot hold it.
    openClip(folder + "clip.rm", 640, 480);
    ASSERT_EQ(picture(), QRect(0, 0, 640, 480)) << "x1.0 fits: the size rule as it stands";

    form->MenuWid3Click(); // 1920 x 1440
    EXPECT_TRUE(fitsTheScreen());
    EXPECT_TRUE(touchesAnEdge());
    EXPECT_TRUE(keepsTheAspect({640, 480}));
    EXPECT_EQ(form->Label1->text(), "x3.0");
    EXPECT_EQ(form->RealAudio1->size(), picture().size());

    // The list takes room from the picture, and gives it back.
    const QRect withoutList = picture();
    form->MenuListClick();
    EXPECT_TRUE(fitsTheScreen());
    EXPECT_TRUE(keepsTheAspect({640, 480}));
    EXPECT_LT(picture().width(), withoutList.width());
    form->MenuListClick();
    EXPECT_EQ(picture(), withoutList);

    // A size that fits again is the size rule's own.
    form->MenuOrigClick();
    EXPECT_EQ(picture(), QRect(0, 0, 640, 480));
}

TEST_F(Zoom, AFixedSizeTooLargeForTheScreenIsShownSmaller) {
    // The first size has no height and so no aspect to keep: only its width is cut. The second is
    // too tall, and its width has to shrink with its height.
    start({}, "[Option]\nStatic1=1\nSta1W=30000\nSta1H=0\nStatic2=1\nSta2W=400\nSta2H=5000\n");
    const QSize available = form->screen()->availableGeometry().size();
    form->MenuKotei1Click();
    EXPECT_EQ(form->width(), available.width());
    EXPECT_EQ(picture().height(), 0);
    form->MenuKotei2Click();
    EXPECT_EQ(form->height(), available.height());
    // The limit is 400 + 5000, the same rounding allowance as in keepsTheAspect above.
    EXPECT_LT(std::abs(qint64(picture().width()) * 5000 - qint64(picture().height()) * 400), 5400);
}

TEST_F(Zoom, TheModeInForceHasItsItemsDisabled) {
    // Both fixed sizes are switched on, otherwise their items would be disabled as well and appear
    // in every list below.
    start({}, "[Option]\nStatic1=1\nStatic2=1\n");
    // Before any size command only the visible items of the own size are disabled.
    EXPECT_EQ(disabledSizeItems(), (QStringList{"オリジナル", "オリジナル"}));
    form->MenuWid2Click();
    EXPECT_EQ(disabledSizeItems(), (QStringList{"2倍表示", "2倍表示", "201"}));
    form->MenuKotei2Click();
    EXPECT_EQ(disabledSizeItems(), (QStringList{"固定サイズ２", "固定サイズ2", "ko2"}));
}

TEST_F(Zoom, FixedSizeItemsStayHiddenAndDisabledWithoutTheirSetting) {
    start();
    // Changing the mode twice enables the items of the mode that was left; the fixed-size items
    // must not be enabled along with them.
    form->MenuWid2Click();
    form->MenuOrigClick();
    for (QAction* item :
         {form->MenuKotei1, form->PKotei1, form->mmk1, form->MenuKotei2, form->PKotei2, form->mmk2})
        EXPECT_FALSE(item->isEnabled()) << item->text().toStdString();
    EXPECT_FALSE(form->MenuKotei1->isVisible());
}

TEST_F(Zoom, FullScreenNeedsASourceAndReturnsToTheEarlierMode) {
    start({}, "[Option]\nStatic1=1\nStatic2=1\n");
    // With no source open the command changes neither the mode nor the player.
    form->MenuFullClick();
    EXPECT_EQ(form->viewSizing().zoomMode(), DisplayMode::Original);
    EXPECT_FALSE(player->fullScreen);

    form->OpenSource(folder + "clip.rm");
    openClip(folder + "clip.rm");
    // Double size differs from the mode at start, so coming back to it proves that the earlier
    // mode was saved and not just reset.
    form->MenuWid2Click();
    form->MenuFullClick();
    EXPECT_EQ(form->viewSizing().zoomMode(), DisplayMode::FullScreen);
    EXPECT_EQ(form->viewSizing().savedZoomMode(), DisplayMode::Times2);
    EXPECT_TRUE(player->fullScreen);
    EXPECT_TRUE(form->Timer1.isActive());
    EXPECT_EQ(stripColour(), QColor(Qt::red));
    // No size is in force in full screen, so every size item can be chosen, also the one for the
    // saved mode.
    EXPECT_TRUE(disabledSizeItems().isEmpty());

    form->MenuFullClick();
    EXPECT_EQ(form->viewSizing().zoomMode(), DisplayMode::Times2);
    EXPECT_FALSE(player->fullScreen);
    EXPECT_FALSE(form->Timer1.isActive());
    EXPECT_EQ(stripColour(), QColor(Qt::black));
    EXPECT_EQ(disabledSizeItems(), (QStringList{"2倍表示", "2倍表示", "201"}));
}

TEST_F(Zoom, ASizeCommandInFullScreenLeavesItAtTheNewSize) {
    start();
    form->OpenSource(folder + "clip.rm");
    openClip(folder + "clip.rm", 176, 144);
    form->MenuFullClick();
    // The new size replaces the saved mode instead of returning to it: 3 x 176 = 528 and 3 x 144 =
    // 432.
    form->MenuWid3Click();
    EXPECT_EQ(form->viewSizing().zoomMode(), DisplayMode::Times3);
    EXPECT_FALSE(player->fullScreen);
    EXPECT_EQ(picture(), QRect(0, 0, 528, 432));
}

TEST_F(Zoom, StartingInFullScreenModeEntersItWhenTheFirstClipPlays) {
    // Bairitu=8 restores full screen as the mode, but the player is switched only when it reports
    // Playing; until then label and layout follow the saved mode.
    start({}, "[Setting]\nBaihen=1\nBairitu=8\n");
    EXPECT_EQ(form->viewSizing().zoomMode(), DisplayMode::FullScreen);
    EXPECT_EQ(form->Label1->text(), "x1.0");
    EXPECT_FALSE(player->fullScreen);
    openClip(folder + "clip.rm", 176, 144);
    EXPECT_EQ(picture(), QRect(72, 0, 176, 144)); // laid out for the saved mode 0
    player->changeState(PlayState::Playing);
    EXPECT_TRUE(player->fullScreen);
    EXPECT_TRUE(form->Timer1.isActive());
}

TEST_F(Zoom, AFixedSizeRestoredAtStartAppliesAtOnce) {
    start({}, "[Setting]\nBaihen=1\nBairitu=6\n[Option]\nStatic1=1\nSta1W=400\nSta1H=300\n");
    EXPECT_EQ(form->Label1->text(), "固定1");
    // The caption is wider than the "x1.0" the label was made with: its digit shows.
    EXPECT_GE(form->Label1->width(), form->Label1->sizeHint().width());
    // The fixed size needs no clip: 400 wide, and 300 + 110 = 410 high.
    EXPECT_EQ(clientSize(), QSize(400, 410));
    // SetupMenusAndControls enabled its items again.
    EXPECT_TRUE(form->MenuKotei1->isEnabled());
}

TEST_F(Zoom, TheRightClickMenuOpensOnceUntilReArmed) {
    start();
    int shown = 0;
    // Close each menu as soon as it opens, as a user dismissing it would.
    QObject::connect(form->PopupMenu1, &QMenu::aboutToShow, [&] {
        ++shown;
        // aboutToShow is emitted before the menu is on screen, so the close is queued for the
        // event loop; called directly, it would come too early.
        QTimer::singleShot(0, form->PopupMenu1, &QMenu::close);
    });
    EXPECT_FALSE(form->viewSizing().popupLatched());
    player->rButtonDown(0, 10, 10);
    EXPECT_TRUE(form->viewSizing().popupLatched());
    // The latch is still set from the first press, so this one opens nothing. A left press or a
    // change of the play state releases it.
    player->rButtonDown(0, 10, 10);
    EXPECT_EQ(shown, 1);
    EXPECT_TRUE(form->viewSizing().popupLatched());
    player->lButtonDown(0, 10, 10);
    player->rButtonDown(0, 10, 10);
    EXPECT_EQ(shown, 2);
    player->changeState(PlayState::Paused);
    player->rButtonDown(0, 10, 10);
    EXPECT_EQ(shown, 3);
}

TEST_F(Zoom, AlwaysOnTopFollowsTheMenuCheckMark) {
    start();
    form->show();
    // The button and the menu item are two ways to the same switch; whichever is used, both check
    // marks and the window flag must agree.
    form->ToolButton6->click();
    EXPECT_TRUE(form->MenuTopW->isChecked());
    EXPECT_TRUE(form->ToolButton6->isChecked());
    EXPECT_TRUE(form->windowFlags() & Qt::WindowStaysOnTopHint);
    form->MenuTopW->trigger();
    EXPECT_FALSE(form->MenuTopW->isChecked() || form->ToolButton6->isChecked());
    EXPECT_FALSE(form->windowFlags() & Qt::WindowStaysOnTopHint);
}

TEST_F(Zoom, CapturesAreNumberedAndACaptureFolderThatIsMissingShowsTheError) {
    start({}, "[Option]\nCapture=1\n");
    form->MenuCapt1->trigger();
    form->MenuCapt1->trigger();
    const QImage first(dir.path() + "/PelCap001.bmp");
    // No clip was opened, so the capture holds the idle area.
    EXPECT_EQ(first.size(), QSize(320, 100));
    EXPECT_TRUE(QFile::exists(dir.path() + "/PelCap002.bmp"));
    EXPECT_EQ(form->capture().captureCount(), 2);

    // The folder changes without a new count, so the next number tried is still 3.
    form->settings.CapStr = dir.path() + "/missing/";
    form->MenuCapt1->trigger();
    // The full stop at the end is added for the box; the PelmorError text has none.
    EXPECT_EQ(boxes.shown, QStringList{"error|Pelmor|ファイル " + dir.path() +
                                       "/missing/PelCap003.bmp を作成できません."});
    // A failed capture must not use up its number.
    EXPECT_EQ(form->capture().captureCount(), 2);
}

TEST_F(Zoom, AFixedSizeWithoutWidthOrHeightHasNothingToCaptureAndSaysSo) {
    struct Case {
        int width, height;
        const char* text;
    };
    // The message names the size asked for. A widget cannot have a negative width, so -5 could not
    // come from the player's own size.
    const Case cases[] = {
        {0, 200, "表示サイズが 0×200 のため、映像をキャプチャできません."},
        {-5, 200, "表示サイズが -5×200 のため、映像をキャプチャできません."},
        {200, 0, "表示サイズが 200×0 のため、映像をキャプチャできません."},
        {320, -1, "表示サイズが 320×-1 のため、映像をキャプチャできません."},
    };
    for (const Case& c : cases) {
        start({}, QString("[Option]\nCapture=1\nStatic1=1\nSta1W=%1\nSta1H=%2\n")
                      .arg(c.width)
                      .arg(c.height)
                      .toUtf8());
        // The boxes outlive each window, so messages of the case before would still be listed.
        boxes.shown.clear();
        form->MenuKotei1Click();
        form->MenuCapt1->trigger();
        EXPECT_EQ(boxes.shown, QStringList{"error|Pelmor|" + QString::fromUtf8(c.text)});
        EXPECT_EQ(form->capture().captureCount(), 0);
        EXPECT_EQ(QDir(dir.path()).entryList({"PelCap*"}), QStringList{});
        // A size that shows a picture captures again.
        form->MenuOrigClick();
        form->MenuCapt1->trigger();
        EXPECT_EQ(form->capture().captureCount(), 1);
        // The folder is shared by all cases: a file left here would be counted by the next window
        // at start, and its count would not be 0.
        ASSERT_TRUE(QFile::remove(dir.path() + "/PelCap001.bmp"));
    }
}

} // namespace
