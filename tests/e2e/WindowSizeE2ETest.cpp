#include "PrivateDisplay.h"
#include "TestSupport.h"
#include "TraceLog.h"
#include "XDriver.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtEndian>
#include <cstdlib>
#include <gtest/gtest.h>
#include <memory>
#include <ostream>

using namespace testing_support;

namespace {

QRect screenRect() {
    const QString info = x11::run("xwininfo", {"-root"});
    auto number = [&](const char* label) {
        return QRegularExpression(QString("%1:\\s+(\\d+)").arg(label))
            .match(info)
            .captured(1)
            .toInt();
    };
    return QRect(0, 0, number("Width"), number("Height"));
}

// Whether path holds a whole BMP file, as long as its header says: a capture's file is there
// from its creation on, before its bytes are written.
bool isWholeBitmap(const QString& path) {
    const QByteArray bytes = readFile(path);
    return bytes.size() >= 6 && bytes.startsWith("BM") &&
           qFromLittleEndian<quint32>(bytes.constData() + 2) == quint32(bytes.size());
}

// Share of the pixels inside area that are not black.
double brightShare(const QImage& image, const QRect& area) {
    return double(x11::brightPixels(image, area)) / (area.width() * area.height());
}

// A real pelmor window measured from outside. Its X window holds the menu bar above the
// panels; everything below the bar is what the layout decides.
class WindowSizeE2E : public ::testing::Test {
protected:
    // The menu bar's height, taken once from a window that has opened nothing: its panels
    // are then 320 x 210.
    static int menuBarHeight() {
        static int height = -1;
        if (height >= 0)
            return height;
        ProcessHome empty;
        PelmorProcess pelmor(empty.environment());
        EXPECT_TRUE(pelmor.start());
        const QString window = x11::waitForWindow(pelmor.pid());
        const QRect client = x11::clientGeometry(window);
        EXPECT_EQ(client.width(), 320) << "the empty picture area is not 320 wide";
        height = client.height() - 210;
        EXPECT_TRUE(height > 10 && height < 60) << "menu bar " << height << " high";
        x11::key(window, "ctrl+q");
        pelmor.waitForExit();
        return height;
    }

    void start(const QByteArray& ini, const QStringList& arguments) {
        menuBarHeight();
        writeFile(home.configDir() + "/Pelmor.ini", ini);
        QProcessEnvironment environment = home.environment();
        environment.insert("PELMOR_TRACE_FILE", trace.path());
        pelmor = std::make_unique<PelmorProcess>(environment);
        ASSERT_TRUE(pelmor->start(arguments));
        window = x11::waitForWindow(pelmor->pid());
        ASSERT_FALSE(window.isEmpty()) << "no window titled Pelmor";
    }

    QSize belowMenuBar() const {
        const QRect client = x11::clientGeometry(window);
        return {client.width(), client.height() - menuBarHeight()};
    }
    bool waitSize(QSize expected) {
        return waitUntil([&] { return belowMenuBar() == expected; }, 10000);
    }
    // The picture's place in the window's own coordinates, from its place in the panels.
    QRect inWindow(const QRect& panels) const { return panels.translated(0, menuBarHeight()); }
    bool waitPicture(const QRect& picture) {
        return waitUntil([&] { return brightShare(x11::grab(window), inWindow(picture)) > 0.5; },
                         10000);
    }

    // A visible window of pelmor other than its main window, titled as given.
    QString otherWindow(const QString& title = QStringLiteral("Pelmor")) const {
        for (const QString& id : x11::windowsOf(pelmor->pid())) {
            if (id != window && x11::run("xdotool", {"getwindowname", id}).trimmed() == title)
                return id;
        }
        return {};
    }

    ProcessHome home;
    TraceLog trace{home.dir.path() + "/trace"};
    std::unique_ptr<PelmorProcess> pelmor;
    QString window;
};

struct NaturalSizeCase {
    const char* clip;
    QSize belowMenuBar; // PW x (PH + 110)
    QRect picture;      // in the panels' coordinates
    friend void PrintTo(const NaturalSizeCase& c, std::ostream* out) { *out << c.clip; }
};

class NaturalSizeE2E : public WindowSizeE2E,
                       public ::testing::WithParamInterface<NaturalSizeCase> {};

TEST_P(NaturalSizeE2E, TheWindowFitsTheClipsOwnSizeWithSmallPicturesCentred) {
    const NaturalSizeCase& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(start("", {fixture(c.clip)}));
    EXPECT_TRUE(waitSize(c.belowMenuBar)) << c.clip;
    EXPECT_EQ(belowMenuBar(), c.belowMenuBar) << c.clip;

    EXPECT_TRUE(waitPicture(c.picture)) << "no picture where " << c.clip << " belongs";
    // A picture narrower than the 320 area leaves black bars on either side.
    const QImage shot = x11::grab(window);
    const int height = c.picture.height();
    const QRect bars[] = {
        {0, 0, c.picture.left(), height},
        {c.picture.right() + 1, 0, c.belowMenuBar.width() - c.picture.right() - 1, height}};
    for (const QRect& bar : bars) {
        if (!bar.isEmpty()) {
            EXPECT_LT(brightShare(shot, inWindow(bar)), 0.01) << c.clip;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Fixtures, NaturalSizeE2E,
    ::testing::Values(NaturalSizeCase{"qcif.rm", {320, 254}, {72, 0, 176, 144}},
                      NaturalSizeCase{"cif.rm", {352, 398}, {0, 0, 352, 288}},
                      NaturalSizeCase{"qvga.rm", {320, 350}, {0, 0, 320, 240}},
                      NaturalSizeCase{"vga.rm", {640, 590}, {0, 0, 640, 480}}),
    [](const auto& info) { return QString(info.param.clip).section('.', 0, 0).toStdString(); });

TEST_F(WindowSizeE2E, DigitKeysZoomFullScreenAndTheFolderListResizeTheWindow) {
    // 320 x 240, long enough for every step.
    ASSERT_NO_FATAL_FAILURE(start("", {fixture("long.rm")}));
    ASSERT_TRUE(waitSize({320, 350}));

    const struct {
        const char* key;
        QSize belowMenuBar;
    } zooms[] = {{"2", {640, 590}}, {"3", {960, 830}}, {"4", {320, 230}},
                 {"5", {480, 470}}, {"6", {800, 710}}, {"1", {320, 350}}};
    for (const auto& zoom : zooms) {
        x11::key(window, zoom.key);
        EXPECT_TRUE(waitSize(zoom.belowMenuBar)) << "key " << zoom.key;
        EXPECT_EQ(belowMenuBar(), zoom.belowMenuBar) << "key " << zoom.key;
    }

    // Full screen: a window of the whole screen showing the picture.
    const QRect screen = screenRect();
    auto fullScreenWindow = [&] {
        for (const QString& id : x11::windowsOf(pelmor->pid())) {
            if (id != window && x11::clientGeometry(id) == screen)
                return id;
        }
        return QString();
    };
    x11::key(window, "z");
    QString full;
    ASSERT_TRUE(waitUntil([&] { return !(full = fullScreenWindow()).isEmpty(); }))
        << "no window of the screen's size";
    const QRect middle(screen.center() - QPoint(200, 150), QSize(400, 300));
    EXPECT_TRUE(waitUntil([&] { return brightShare(x11::grab(full), middle) > 0.5; }))
        << "the full screen shows no picture";

    // Esc goes back to the window at x1.0, with the picture in it again.
    x11::key(full, "Escape");
    EXPECT_TRUE(waitUntil([&] { return fullScreenWindow().isEmpty(); })) << "Esc kept full screen";
    EXPECT_EQ(belowMenuBar(), QSize(320, 350));
    EXPECT_TRUE(waitPicture({0, 0, 320, 240})) << "the picture did not come back";

    // A size key in full screen leaves it and applies the size.
    x11::key(window, "z");
    ASSERT_TRUE(waitUntil([&] { return !(full = fullScreenWindow()).isEmpty(); }));
    x11::key(full, "3");
    EXPECT_TRUE(waitUntil([&] { return fullScreenWindow().isEmpty(); })) << "3 kept full screen";
    EXPECT_TRUE(waitSize({960, 830}));
    x11::key(window, "1");
    ASSERT_TRUE(waitSize({320, 350}));

    // The folder list adds itself and a 2-pixel gap at the right.
    x11::key(window, "F12");
    EXPECT_TRUE(waitSize({320 + 2 + 120, 350})) << "F12 did not show the list";
    x11::key(window, "F12");
    EXPECT_TRUE(waitSize({320, 350})) << "F12 did not hide the list";
}

// A screen of a small notebook, on an X server and window manager of the test's own.
class SmallScreenE2E : public WindowSizeE2E {
protected:
    // The window with the window manager's frame, in root coordinates.
    QRect frame() const {
        const QStringList extents =
            x11::property(window, "_NET_FRAME_EXTENTS").section('=', 1).split(',');
        if (extents.size() != 4)
            return {};
        return x11::clientGeometry(window).marginsAdded(
            QMargins(extents[0].trimmed().toInt(), extents[2].trimmed().toInt(),
                     extents[1].trimmed().toInt(), extents[3].trimmed().toInt()));
    }
    // The picture fills the video area when it is at least 320 x 100.
    QSize videoArea() const { return belowMenuBar() - QSize(0, 110); }
    void quitAndExpectSavedPlace(QPoint at) {
        x11::key(window, "ctrl+q");
        ASSERT_EQ(pelmor->waitForExit(), 0);
        const QString saved = QString::fromUtf8(readFile(home.configDir() + "/Pelmor.ini"));
        EXPECT_TRUE(saved.contains(QRegularExpression(QString("\\nLeft=%1\\r?\\n").arg(at.x()))))
            << saved.toStdString();
        EXPECT_TRUE(saved.contains(QRegularExpression(QString("\\nTop=%1\\r?\\n").arg(at.y()))))
            << saved.toStdString();
    }

    const QRect screen{0, 0, 1024, 600};
    PrivateDisplay display{screen.size()};
};

TEST_F(SmallScreenE2E, AClipTallerThanTheScreenIsShownSmallerWithTheWholeWindowOnIt) {
    ASSERT_TRUE(display.started());
    ASSERT_NO_FATAL_FAILURE(start("[Setting]\nIti=1\nLeft=200\nTop=150\n", {fixture("vga.rm")}));
    // 640 x 480 at x1.0 would leave the status bar below the screen: the window takes the
    // screen's height, moved up to its top, with the picture as large as it then can be.
    EXPECT_TRUE(waitUntil([&] { return frame() == QRect(200, 0, frame().width(), 600); }))
        << "frame at " << frame().x() << "," << frame().y() << " " << frame().width() << "x"
        << frame().height();
    const QSize picture = videoArea();
    EXPECT_LT(std::abs(picture.width() * 3 - picture.height() * 4), 7)
        << picture.width() << "x" << picture.height();
    EXPECT_TRUE(waitPicture({{0, 0}, picture})) << "no picture over the whole video area";
    quitAndExpectSavedPlace({200, 0});
}

TEST_F(SmallScreenE2E, AFixedSizeWiderThanTheScreenIsShownSmallerAtTheScreensEdge) {
    ASSERT_TRUE(display.started());
    ASSERT_NO_FATAL_FAILURE(start("[Setting]\nIti=1\nLeft=200\nTop=150\n[Option]\nStatic1=1\n"
                                  "Sta1W=2000\nSta1H=300\n",
                                  {fixture("long.rm")}));
    ASSERT_TRUE(waitSize({320, 350})) << "the clip did not open at its own size";
    EXPECT_TRUE(waitUntil([&] { return frame().topLeft() == QPoint(200, 150); }));

    x11::key(window, "7");
    EXPECT_TRUE(waitUntil([&] { return frame() == QRect(0, 150, 1024, frame().height()); }))
        << "frame at " << frame().x() << "," << frame().y() << " " << frame().width() << "x"
        << frame().height();
    const QSize picture = videoArea();
    EXPECT_LT(std::abs(picture.width() * 300 - picture.height() * 2000), 2300)
        << picture.width() << "x" << picture.height();

    // Back to the clip's own size, the window stays where it was put.
    x11::key(window, "1");
    EXPECT_TRUE(waitSize({320, 350}));
    EXPECT_EQ(frame().topLeft(), QPoint(0, 150));
    quitAndExpectSavedPlace({0, 150});
}

// Pixels of a and b (same size) that differ noticeably, as a share.
double differingShare(const QImage& a, const QImage& b) {
    int differing = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const QColor p = a.pixelColor(x, y);
            const QColor q = b.pixelColor(x, y);
            if (std::abs(p.red() - q.red()) + std::abs(p.green() - q.green()) +
                    std::abs(p.blue() - q.blue()) >
                48)
                ++differing;
        }
    }
    return double(differing) / (a.width() * a.height());
}

TEST_F(WindowSizeE2E, CaptureWritesNumberedBitmapsOfThePictureAsShown) {
    QTemporaryDir captures;
    ASSERT_TRUE(captures.isValid());
    const QString folder = captures.path() + "/";
    ASSERT_NO_FATAL_FAILURE(
        start("[Option]\nCapture=1\nCapStr=" + folder.toUtf8() + "\n", {fixture("qcif.rm")}));
    const QRect picture(72, 0, 176, 144);
    ASSERT_TRUE(waitPicture(picture));
    // Paused, the picture on screen and the one captured are the same frame.
    const qsizetype mark = trace.size();
    x11::key(window, "space");
    ASSERT_TRUE(waitUntil([&] { return trace.has("state", mark, "4"); })) << "no pause";
    spin(200);
    const QImage shown = x11::grab(window).copy(inWindow(picture));

    for (const QString& name : QStringList{"PelCap001.bmp", "PelCap002.bmp"}) {
        x11::key(window, "F8");
        EXPECT_TRUE(waitUntil([&] { return isWholeBitmap(folder + name); })) << name.toStdString();
        const QImage captured(folder + name, "BMP");
        ASSERT_EQ(captured.size(), QSize(176, 144)) << name.toStdString();
        EXPECT_GT(brightShare(captured, captured.rect()), 0.5) << name.toStdString();
        EXPECT_LT(differingShare(captured, shown), 0.05) << name.toStdString();
    }
    EXPECT_EQ(QDir(folder).entryList(QDir::Files).size(), 2);
}

TEST_F(WindowSizeE2E, CaptureIntoAMissingFolderShowsTheErrorBoxAndKeepsTheNumber) {
    QTemporaryDir captures;
    ASSERT_TRUE(captures.isValid());
    const QString missing = captures.path() + "/missing/";
    ASSERT_NO_FATAL_FAILURE(start("[Option]\nCapture=1\nCapStr=" + missing.toUtf8() + "\n", {}));

    x11::key(window, "F8");
    QString box;
    EXPECT_TRUE(waitUntil([&] { return !(box = otherWindow()).isEmpty(); })) << "no error box";
    EXPECT_FALSE(QFileInfo::exists(missing));
    EXPECT_EQ(QDir(captures.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
              QStringList{});

    // Once the folder exists, the capture that failed gets its number after all.
    if (!box.isEmpty()) {
        x11::key(box, "Return");
        EXPECT_TRUE(waitUntil([&] { return otherWindow().isEmpty(); })) << "the box stayed";
    }
    ASSERT_TRUE(QDir().mkpath(missing));
    x11::key(window, "F8");
    EXPECT_TRUE(waitUntil([&] { return isWholeBitmap(missing + "PelCap001.bmp"); }));
    // Before any clip, the idle 320 x 100 area.
    EXPECT_EQ(QImage(missing + "PelCap001.bmp", "BMP").size(), QSize(320, 100));
}

} // namespace
