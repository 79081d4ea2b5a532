/*
 * Triggers the Help menu's commands on a real main window and checks what reaches the recording
 * shell, message boxes and player. The About box is modal, so its tests go through withAboutBox,
 * which queues the checks first and then opens the box, letting them run inside the box's own
 * event loop. Shell requests are compared as whole lists, so a repeated or missing request shows
 * up as well as a wrong one.
 */
#include "WindowFixture.h"
#include "app/Shell.h"
#include "dialogs/Unit2.h"
#include "playback/Winding.h"

#include <QApplication>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QWindow>

using namespace testing_support;

namespace {

// The widgets Tab reaches, in order, starting from the first.
QList<QWidget*> tabOrder(QWidget& window) {
    QList<QWidget*> order;
    QWidget* widget = &window;
    // The focus chain is a ring, so the walk ends when it comes back to the window, which is
    // itself never listed. A StrongFocus widget passes the test because that policy contains the
    // TabFocus bit; a ClickFocus one does not.
    while ((widget = widget->nextInFocusChain()) != &window)
        if (widget->focusPolicy() & Qt::TabFocus)
            order << widget;
    return order;
}

class HelpAboutTest : public WindowFixture {
protected:
    void SetUp() override {
        start();
        form->show();
    }

    // Runs check on the About box once it is up, then closes it with its Close button.
    // A box left open by a failed check is closed anyway, so the test fails, never hangs.
    void withAboutBox(const std::function<void(TForm2&)>& check) {
        bool checked = false;
        // Queued before the menu item is triggered, because trigger() does not come back until the
        // box is closed. The callback first gets its turn in the box's event loop, when
        // activeModalWidget() can find it.
        QTimer::singleShot(0, [&] {
            auto* about = qobject_cast<TForm2*>(QApplication::activeModalWidget());
            checked = true;
            if (!about) {
                ADD_FAILURE() << "no modal About box";
                return;
            }
            // With the box as its context object the timer goes away with the box, so after a
            // normal close it cannot fire during a later test.
            QTimer::singleShot(5000, about, &QDialog::reject);
            check(*about);
            about->Button1->click();
        });
        form->MenuAbut->trigger();
        // Catches a trigger that returned without running an event loop, in which case the checks
        // would have been skipped silently.
        EXPECT_TRUE(checked);
    }
};

TEST_F(HelpAboutTest, HelpAsksTheShellForTheFileBesideTheProgram) {
    EXPECT_TRUE(form->MenuHelp->isEnabled());
    EXPECT_EQ(form->MenuHelp->shortcut(), QKeySequence(Qt::Key_F1));
    form->MenuHelp->trigger();
    EXPECT_EQ(shell.opened, QList<QUrl>{QUrl::fromLocalFile(dir.path() + "/Pelmor.chm")});
    EXPECT_TRUE(boxes.shown.isEmpty());
}

TEST_F(HelpAboutTest, HelpTheShellRefusesShowsFileNotFoundEachTime) {
    shell.answer = false;
    form->MenuHelp->trigger();
    // The refusal is not remembered: the second trigger asks the shell again and shows a second
    // box, hence two boxes and two recorded requests.
    form->MenuHelp->trigger();
    const QString box = "inform|File Not Found|Pelmor.chmが見つかりません";
    EXPECT_EQ(boxes.shown, (QStringList{box, box}));
    EXPECT_EQ(shell.opened.size(), 2);
}

TEST(DesktopShellTest, AMissingDocumentIsRefusedWithoutStartingAViewer) {
    // A fresh temporary folder guarantees that the file is missing. This is the real DesktopShell,
    // so the refusal must come before the desktop is asked to open anything.
    QTemporaryDir empty;
    DesktopShell shell;
    EXPECT_FALSE(shell.open(QUrl::fromLocalFile(empty.path() + "/Pelmor.chm")));
}

TEST_F(HelpAboutTest, AboutBoxShowsItsTextsOverTheMainWindow) {
    withAboutBox([&](TForm2& about) {
        EXPECT_EQ(about.parentWidget(), form.get());
        EXPECT_EQ(about.windowTitle(), "About");
        EXPECT_EQ(about.size(), QSize(242, 123));
        // Equal minimum and maximum sizes mean the user cannot resize the box.
        EXPECT_EQ(about.minimumSize(), about.maximumSize());
        EXPECT_EQ(about.font().family(), "ＭＳ Ｐゴシック");
        EXPECT_EQ(about.font().pointSize(), 9);
        EXPECT_EQ(about.Label1->text(), "Pelmor");
        EXPECT_TRUE(about.Label1->font().bold());
        EXPECT_EQ(about.Label3->text(), "ver 1.15");
        EXPECT_EQ(about.Label3->y(), about.Label1->y());
        EXPECT_GT(about.Label3->x(), about.Label1->x());
        EXPECT_EQ(about.Button1->text(), "Close");
        EXPECT_EQ(about.Button1->size(), QSize(75, 25));
        EXPECT_EQ(about.Button2->text(), "mail");
        EXPECT_EQ(about.Button3->text(), "homrpage");
        EXPECT_EQ(about.Button3->size(), about.Button2->size());
        // Top to bottom: labels, line, mail, home page.
        EXPECT_LT(about.Label1->geometry().bottom(), about.Bevel1->y());
        EXPECT_LT(about.Bevel1->geometry().bottom(), about.Button2->y());
        EXPECT_LT(about.Button2->geometry().bottom(), about.Button3->y());
        EXPECT_EQ(tabOrder(about), (QList<QWidget*>{about.Button1, about.Button2, about.Button3}));
        const QPoint offset = about.geometry().center() - form->geometry().center();
        // Centring halves widths and heights in whole pixels, so the two centres may differ by a
        // pixel in each direction.
        EXPECT_LE(offset.manhattanLength(), 2) << offset.x() << "," << offset.y();
        // The key hook keeps working while the box is open.
        EXPECT_FALSE(form->DialogOpen);
    });
    // The closed box must not stay behind as a child of the window, or one more would pile up with
    // every opening.
    EXPECT_TRUE(form->findChildren<TForm2*>().isEmpty());
}

TEST_F(HelpAboutTest, MailAndHomePageGoThroughTheShellAndTheBoxStaysOpen) {
    shell.answer = false; // no mail program, no browser: nothing to report
    withAboutBox([&](TForm2& about) {
        about.Button2->click();
        about.Button2->click();
        about.Button3->click();
        EXPECT_TRUE(about.isVisible());
    });
    const QUrl mail("mailto:" + QString(MakerMail));
    EXPECT_EQ(shell.opened, (QList<QUrl>{mail, mail, QUrl(MakerHomePage)}));
    EXPECT_EQ(shell.opened.first().scheme(), "mailto");
    EXPECT_EQ(shell.opened.last().scheme(), "https");
    EXPECT_TRUE(boxes.shown.isEmpty());
}

TEST_F(HelpAboutTest, ArrowKeysTypedIntoTheAboutBoxStillWind) {
    openClip(makeFolder({"a1.rm"}) + "a1.rm");
    player->length = 10000;
    player->position = 5000;
    // Drops the calls made by opening the clip, so the list at the end holds just what winding
    // caused.
    player->calls.clear();
    withAboutBox([&](TForm2& about) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Left, Qt::NoModifier);
        // Sent to the box's native window rather than to a widget, the way the window system
        // delivers a key. The press pauses playback and starts rewinding; the release plays on and
        // leaves the box open.
        QApplication::sendEvent(about.windowHandle(), &press);
        EXPECT_TRUE(form->winding().rewinding());
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_Left, Qt::NoModifier);
        QApplication::sendEvent(about.windowHandle(), &release);
        EXPECT_FALSE(form->winding().rewinding());
        EXPECT_TRUE(about.isVisible());
    });
    EXPECT_EQ(player->transportCalls(), (QStringList{"pause", "play"}));
}

TEST_F(HelpAboutTest, PlayerWindowsComeFromThePlayer) {
    form->MenuVerR->trigger();
    form->MenuOptR->trigger();
    EXPECT_EQ(player->calls, (QStringList{"about", "preferences"}));
}

} // namespace
