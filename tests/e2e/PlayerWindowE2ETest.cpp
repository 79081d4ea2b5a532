#include "TestSupport.h"
#include "TraceLog.h"
#include "XDriver.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <algorithm>
#include <gtest/gtest.h>

using namespace testing_support;

namespace {

// A file written from scratch: sections Setting, Option and Mixer, each key appended to its
// section in the order it is written, so the one Mixer key comes after the Option keys.
const QStringList kKeysInFileOrder = {
    "Iti",     "List",   "Tugi",    "Tmae",     "Left",    "Top",     "ListWid",
    "ExtList", "Rep",    "Baihen",  "Bairitu",  "Volum",   "Static1", "Static2",
    "Sta1W",   "Sta1H",  "Sta2W",   "Sta2H",    "Capture", "CapStr",  "CapName",
    "Loop",    "LoopEX", "FoldDlg", "FoldName", "FoldOn",  "MixNo"};

QStringList keysOf(const QString& ini) {
    QStringList keys;
    for (const QString& line : ini.split('\n')) {
        const int equals = line.indexOf('=');
        if (equals > 0 && !line.startsWith(';'))
            keys << line.left(equals).trimmed();
    }
    return keys;
}

TEST(PlayerWindow, ShowsThePictureOfItsArgumentAndSavesEverySettingAtExit) {
    ProcessHome home;
    PelmorProcess pelmor(home.environment());
    ASSERT_TRUE(pelmor.start({fixture("long.rm")}));
    const QString window = x11::waitForWindow(pelmor.pid());
    ASSERT_FALSE(window.isEmpty()) << "no window titled Pelmor";

    // The 320 x 240 picture sits at the top of the client area once it plays.
    bool picture = false;
    waitUntil(
        [&] {
            const QImage shot = x11::grab(window);
            picture = x11::brightPixels(shot, QRect(0, 0, 320, 100)) > 2000;
            return picture;
        },
        15000);
    EXPECT_TRUE(picture) << "the picture never showed";

    x11::key(window, "ctrl+q");
    EXPECT_EQ(pelmor.waitForExit(), 0);

    const QString ini = QString::fromUtf8(readFile(home.configDir() + "/Pelmor.ini"));
    QStringList keys = keysOf(ini);
    ASSERT_GE(keys.size(), kKeysInFileOrder.size()) << ini.toStdString();
    keys = keys.mid(0, kKeysInFileOrder.size());
    EXPECT_EQ(keys, kKeysInFileOrder) << ini.toStdString();
}

TEST(PlayerWindow, StartsWithoutAFileAndSavesWhenTheWindowManagerClosesIt) {
    ProcessHome home;
    PelmorProcess pelmor(home.environment());
    ASSERT_TRUE(pelmor.start());
    const QString window = x11::waitForWindow(pelmor.pid());
    ASSERT_FALSE(window.isEmpty());
    // The window manager's close, as the close box gives it.
    x11::key(window, "alt+F4");
    EXPECT_EQ(pelmor.waitForExit(), 0);
    EXPECT_TRUE(QFile::exists(home.configDir() + "/Pelmor.ini"));
}

// The engine reads numbers only with a decimal point: under a locale with a decimal comma it
// starts after Qt has set that locale and the player has put "C" back for numbers.
TEST(PlayerWindow, PlaysUnderALocaleWithADecimalComma) {
    QTemporaryDir locales;
    const QString notMade = compileLocale(locales.path(), "de_DE");
    ASSERT_TRUE(notMade.isEmpty()) << notMade.toStdString();
    ProcessHome home;
    const TraceLog trace(home.dir.path() + "/trace");
    QProcessEnvironment environment = home.environment();
    environment.insert("PELMOR_TRACE_FILE", trace.path());
    environment.insert("LOCPATH", locales.path());
    environment.remove("LC_ALL");
    environment.insert("LC_NUMERIC", "de_DE.UTF-8");
    PelmorProcess pelmor(environment);
    ASSERT_TRUE(pelmor.start({fixture("long.rm")}));
    const QString window = x11::waitForWindow(pelmor.pid());
    ASSERT_FALSE(window.isEmpty());
    EXPECT_TRUE(waitUntil([&] { return trace.has("frame"); }, 15000)) << "no frame shown";
    EXPECT_FALSE(trace.has("error"));
    x11::key(window, "ctrl+q");
    EXPECT_EQ(pelmor.waitForExit(), 0);
}

// The file names of what a process has mapped: its program, libraries and plug-ins.
QSet<QString> mappedFiles(qint64 pid) {
    QSet<QString> names;
    for (const QString& line :
         QString::fromUtf8(readFile(QStringLiteral("/proc/%1/maps").arg(pid))).split('\n')) {
        const qsizetype path = line.indexOf('/');
        if (path >= 0)
            names << line.mid(path).section('/', -1);
    }
    return names;
}

// The player's pictures (toolbar, window icon) were rendered when it was built: until its
// first frame is on screen no SVG renderer is loaded, neither Qt Svg nor its plug-ins.
TEST(PlayerWindow, StartsWithoutAnSvgRenderer) {
    ProcessHome home;
    QProcessEnvironment environment = home.environment();
    const TraceLog trace(home.dir.path() + "/trace");
    environment.insert("PELMOR_TRACE_FILE", trace.path());
    PelmorProcess pelmor(environment);
    ASSERT_TRUE(pelmor.start({fixture("long.rm")}));
    const QString window = x11::waitForWindow(pelmor.pid());
    ASSERT_FALSE(window.isEmpty());
    ASSERT_TRUE(waitUntil([&] { return trace.has("frame"); }, 15000)) << "no frame shown";

    const QSet<QString> mapped = mappedFiles(pelmor.pid());
    ASSERT_TRUE(std::any_of(mapped.begin(), mapped.end(), [](const QString& name) {
        return name.startsWith("libQt6Gui");
    })) << "not the player's maps";
    for (const QString& name : mapped)
        EXPECT_FALSE(name.startsWith("libQt6Svg") || name.startsWith("libqsvg"))
            << name.toStdString();
    x11::key(window, "ctrl+q");
    EXPECT_EQ(pelmor.waitForExit(), 0);
}

} // namespace
