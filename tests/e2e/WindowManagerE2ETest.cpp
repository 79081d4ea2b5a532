#include "PrivateDisplay.h"
#include "TestSupport.h"
#include "XDriver.h"

#include <QRegularExpression>
#include <gtest/gtest.h>
#include <memory>

using namespace testing_support;

namespace {

// The real window and its dialogs as the window manager of the test run (openbox) frames
// and places them.
class WindowManagerE2E : public ::testing::Test {
protected:
    void start(const QStringList& arguments = {}) {
        pelmor = std::make_unique<PelmorProcess>(home.environment());
        ASSERT_TRUE(pelmor->start(arguments));
        window = x11::waitForWindow(pelmor->pid());
        ASSERT_FALSE(window.isEmpty()) << "no window titled Pelmor";
    }
    void quit() {
        x11::key(window, "ctrl+q");
        EXPECT_EQ(pelmor->waitForExit(), 0);
    }
    QString ini() const { return QString::fromUtf8(readFile(home.configDir() + "/Pelmor.ini")); }
    void expectSavedPlace(QPoint at) const {
        const QString saved = ini();
        EXPECT_TRUE(saved.contains(QRegularExpression(QString("\\nLeft=%1\\r?\\n").arg(at.x()))))
            << saved.toStdString();
        EXPECT_TRUE(saved.contains(QRegularExpression(QString("\\nTop=%1\\r?\\n").arg(at.y()))))
            << saved.toStdString();
    }
    void writeIni(const QByteArray& text) { writeFile(home.configDir() + "/Pelmor.ini", text); }

    // The outer frame's top-left corner, once the window manager has framed the window.
    QPoint framePosition() const {
        const QStringList extents =
            x11::property(window, "_NET_FRAME_EXTENTS").section('=', 1).split(',');
        if (extents.size() != 4)
            return {-1, -1};
        const QRect client = x11::clientGeometry(window);
        return client.topLeft() -
               QPoint(extents[0].trimmed().toInt(), extents[2].trimmed().toInt());
    }

    // A visible window of pelmor other than its main window, titled as given.
    QString dialogTitled(const QString& title) const {
        for (const QString& id : x11::windowsOf(pelmor->pid())) {
            if (id != window && x11::run("xdotool", {"getwindowname", id}).trimmed() == title)
                return id;
        }
        return {};
    }
    QString waitForDialog(const QString& title) const {
        QString id;
        waitUntil([&] { return !(id = dialogTitled(title)).isEmpty(); });
        return id;
    }
    bool visible(const QString& id) const { return x11::windowsOf(pelmor->pid()).contains(id); }

    ProcessHome home;
    std::unique_ptr<PelmorProcess> pelmor;
    QString window;
};

TEST_F(WindowManagerE2E, TheRememberedPlaceIsTheOuterFrameAndStaysPutOverThreeStarts) {
    writeIni("[Setting]\nIti=1\nLeft=300\nTop=200\n");
    for (int run = 1; run <= 3; ++run) {
        SCOPED_TRACE(run);
        ASSERT_NO_FATAL_FAILURE(start());
        EXPECT_TRUE(waitUntil([&] { return framePosition() == QPoint(300, 200); }))
            << "frame at " << framePosition().x() << "," << framePosition().y();
        quit();
        const QString saved = ini();
        EXPECT_TRUE(saved.contains(QRegularExpression("\\nLeft=300\\r?\\n")))
            << saved.toStdString();
        EXPECT_TRUE(saved.contains(QRegularExpression("\\nTop=200\\r?\\n"))) << saved.toStdString();
    }
}

TEST_F(WindowManagerE2E, TheRememberedPlaceHoldsOverTenStartsThatEachOpenAClip) {
    writeIni("[Setting]\nIti=1\nLeft=200\nTop=150\n");
    // The menu bar's height, from a window that opened nothing: its panels are 320 x 210.
    ASSERT_NO_FATAL_FAILURE(start());
    ASSERT_TRUE(waitUntil([&] { return framePosition() == QPoint(200, 150); }));
    const int menuBar = x11::clientGeometry(window).height() - 210;
    quit();
    // The clip makes the window 320 x 254 below the menu bar, sooner or later than the window
    // manager frames it.
    const QSize resized(320, menuBar + 254);
    for (int run = 1; run <= 10; ++run) {
        SCOPED_TRACE(run);
        ASSERT_NO_FATAL_FAILURE(start({fixture("qcif.rm")}));
        EXPECT_TRUE(waitUntil([&] {
            return framePosition() == QPoint(200, 150) &&
                   x11::clientGeometry(window).size() == resized;
        })) << "frame at "
            << framePosition().x() << "," << framePosition().y();
        quit();
        expectSavedPlace({200, 150});
    }
}

// A window manager too busy to frame the new window before the first clip has resized it.
class SlowWindowManagerE2E : public WindowManagerE2E {
protected:
    PrivateDisplay display{{1280, 800}};
};

TEST_F(SlowWindowManagerE2E, AClipThatResizesTheWindowBeforeItIsFramedLeavesTheFrameInPlace) {
    ASSERT_TRUE(display.started());
    writeIni("[Setting]\nIti=1\nLeft=200\nTop=150\n");
    display.pauseWindowManager();
    pelmor = std::make_unique<PelmorProcess>(home.environment());
    ASSERT_TRUE(pelmor->start({fixture("cif.rm")}));
    // The window asks for the clip's width of 352 in its size hints, which the X server takes
    // at once, and for the size itself from the window manager, which waits.
    EXPECT_TRUE(waitUntil([&] {
        for (const QString& id :
             x11::run("xdotool", {"search", "--pid", QString::number(pelmor->pid())})
                 .split('\n', Qt::SkipEmptyParts)) {
            if (x11::property(id, "WM_NORMAL_HINTS").contains("minimum size: 352 by"))
                return true;
        }
        return false;
    })) << "the window did not ask for the clip's size";
    display.resumeWindowManager();

    window = x11::waitForWindow(pelmor->pid());
    ASSERT_FALSE(window.isEmpty()) << "no window titled Pelmor";
    EXPECT_TRUE(waitUntil([&] {
        return framePosition() == QPoint(200, 150) && x11::clientGeometry(window).width() == 352;
    })) << "frame at "
        << framePosition().x() << "," << framePosition().y();
    quit();
    expectSavedPlace({200, 150});
}

TEST_F(WindowManagerE2E, AlwaysOnTopTogglesOnTheWindowThatIsThere) {
    ASSERT_NO_FATAL_FAILURE(start());
    const QRect before = x11::clientGeometry(window);
    for (const bool onTop : {true, false}) {
        x11::key(window, "F9");
        EXPECT_TRUE(waitUntil([&] {
            return x11::property(window, "_NET_WM_STATE").contains("_NET_WM_STATE_ABOVE") == onTop;
        })) << "on top "
            << onTop;
        // Still the same X window, in the same place, and no other one.
        EXPECT_EQ(x11::windowsOf(pelmor->pid()), QStringList{window});
        EXPECT_EQ(x11::clientGeometry(window), before);
    }
    quit();
}

TEST_F(WindowManagerE2E, DialogsAndBoxesAreTransientForTheWindowWithACloseButtonOnly) {
    // A capture folder that does not exist, so F8 shows the error box.
    writeIni("[Option]\nCapture=1\nCapStr=" + home.dir.path().toUtf8() + "/missing/\n");
    ASSERT_NO_FATAL_FAILURE(start());
    const QString owner = QStringLiteral("0x%1").arg(window.toULongLong(), 0, 16);
    const struct {
        QStringList keys;
        const char* title;
        bool resizable; // openbox offers maximising whatever can be resized
    } dialogs[] = {{{"alt+o", "s"}, "設定", false},
                   {{"alt+h", "a"}, "About", false},
                   {{"F8"}, "Pelmor", false},
                   {{"ctrl+o"}, "開く", true}};
    for (const auto& d : dialogs) {
        SCOPED_TRACE(d.title);
        x11::focus(window);
        x11::run("xdotool", QStringList{"key", "--clearmodifiers"} + d.keys);
        const QString dialog = waitForDialog(QString::fromUtf8(d.title));
        ASSERT_FALSE(dialog.isEmpty()) << "no dialog after " << d.keys.join(' ').toStdString();
        EXPECT_TRUE(x11::property(dialog, "WM_TRANSIENT_FOR").endsWith(owner))
            << x11::property(dialog, "WM_TRANSIENT_FOR").toStdString();
        EXPECT_TRUE(
            x11::property(dialog, "_NET_WM_WINDOW_TYPE").contains("= _NET_WM_WINDOW_TYPE_DIALOG"));
        const QString actions = x11::property(dialog, "_NET_WM_ALLOWED_ACTIONS");
        EXPECT_TRUE(actions.contains("_NET_WM_ACTION_CLOSE")) << actions.toStdString();
        EXPECT_EQ(actions.contains("_NET_WM_ACTION_MAXIMIZE"), d.resizable)
            << actions.toStdString();

        // openbox offers minimising every dialog and hides the owner with it: both come back.
        x11::run("xdotool", {"windowminimize", "--sync", dialog});
        EXPECT_TRUE(waitUntil([&] { return visible(dialog) && visible(window); }))
            << "minimising the dialog left "
            << x11::windowsOf(pelmor->pid()).join(' ').toStdString();

        x11::key(dialog, "alt+F4");
        EXPECT_TRUE(waitUntil([&] { return !visible(dialog); })) << "the dialog stayed";
    }
    quit();
}

} // namespace
