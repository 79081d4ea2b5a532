// The player with the real engine, its window held up while it hands a list's entries to
// the engine, as on a busy machine: the engine is done with the first entry before the
// next one reaches it. An executable of its own, since it stands in for one libmpv call.
#include "playback/MpvPlayer.h"

#include "TestSupport.h"

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QThread>
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <mpv/client.h>

using namespace testing_support;

namespace {

// While set, a load that replaces the engine's playlist returns only once the engine has
// taken that entry and is done with it.
bool holdUntilFirstEntryIsDone = false;

QByteArray engineProperty(mpv_handle* mpv, const char* name) {
    char* value = mpv_get_property_string(mpv, name);
    const QByteArray text(value ? value : "");
    mpv_free(value);
    return text;
}

// Waits without running the event loop: the window is busy in the middle of a handler.
void waitUntilTheEngineIsDoneWithItsOnlyEntry(mpv_handle* mpv) {
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 10000) {
        if (engineProperty(mpv, "playlist-count") == "1" &&
            engineProperty(mpv, "playlist-pos") == "-1")
            return;
        QThread::msleep(5);
    }
    ADD_FAILURE() << "the engine never finished the first entry";
}

} // namespace

extern "C" int mpv_command_async(mpv_handle* mpv, uint64_t reply, const char** args) {
    using Command = int (*)(mpv_handle*, uint64_t, const char**);
    static const auto next = reinterpret_cast<Command>(::dlsym(RTLD_NEXT, "mpv_command_async"));
    const int result = next(mpv, reply, args);
    if (holdUntilFirstEntryIsDone && args[0] && qstrcmp(args[0], "loadfile") == 0 && args[1] &&
        args[2] && qstrcmp(args[2], "replace") == 0)
        waitUntilTheEngineIsDoneWithItsOnlyEntry(mpv);
    return result;
}

namespace {

TEST(MpvPlayerSlowWindow, AListPlaysOnWhenItsFirstEntryFailedBeforeTheNextReachedTheEngine) {
    QTemporaryDir dir;
    const QString gone = dir.path() + "/gone.rm";
    writeFile(dir.path() + "/list.ram", (gone + "\n" + fixture("folder/a1.rm") + "\n").toUtf8());
    EngineOptions options;
    options.audioOutput = "null";
    MpvPlayer player(nullptr, options);
    QStringList opened;
    QStringList errors;
    QObject::connect(&player, &PlayerControl::clipOpened,
                     [&](const QString&, const QString& url) { opened << url; });
    QObject::connect(&player, &PlayerControl::errorMessage,
                     [&](int, const QString& text) { errors << text; });

    holdUntilFirstEntryIsDone = true;
    player.setSource(MediaSource::localFile(dir.path() + "/list.ram"));
    holdUntilFirstEntryIsDone = false;

    EXPECT_TRUE(waitUntil([&] { return !opened.isEmpty(); })) << "the list stopped";
    EXPECT_EQ(opened, QStringList{fixture("folder/a1.rm")});
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors[0].startsWith("クリップを開けません: " + gone + "\n"))
        << errors[0].toStdString();
}

} // namespace
