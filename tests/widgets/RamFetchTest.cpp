/*
 * Fetches small files from a local web server to check that the idle limit and the overall limit
 * each end a RamFetch with their own message, and that a quick answer passes both.
 */
#include "playback/RamFetch.h"

#include "LocalWebServer.h"
#include "TestSupport.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <optional>

using namespace testing_support;

namespace {

TEST(RamFetch, ASlowOrSilentServerEndsTheFetchWithATimeOut) {
    QTemporaryDir dir;
    writeFile(dir.path() + "/slow.ram", "http://example.com/a.rm\nhttp://example.com/b.rm\n");
    writeFile(dir.path() + "/silent.ram", "http://example.com/a.rm\n");
    writeFile(dir.path() + "/quick.ram", "http://example.com/a.rm\n");
    LocalWebServer web(dir.path());
    // A byte every 100 ms never leaves the line idle, but takes five seconds in all.
    web.trickle("slow.ram", 100);
    web.silence("silent.ram");

    struct Case {
        const char* name;
        int idleMs;
        int overallMs;
        QString error;
    };
    // The 48 bytes of slow.ram need about 4.8 s, so the overall limit of 1 s ends it before the
    // idle limit of 2 s can count; silent.ram turns this round.
    const Case cases[] = {
        {"slow.ram", 2'000, 1'000, "1 秒以内に読み込めませんでした"},
        {"silent.ram", 1'000, 30'000, "サーバーが 1 秒間応答しません"},
        {"quick.ram", 1'000, 30'000, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RamFetch fetch(nullptr, c.idleMs, c.overallMs);
        std::optional<RamRead> read;
        QObject::connect(&fetch, &RamFetch::finished, [&](const RamRead& r) { read = r; });
        fetch.start(web.url(c.name));
        // Waits less than the 30 s overall limit, so silent.ram can only pass through its idle
        // limit.
        ASSERT_TRUE(waitUntil([&] { return read.has_value(); }, 20'000));
        EXPECT_EQ(read->error, c.error);
        EXPECT_EQ(read->entries.isEmpty(), !c.error.isEmpty());
    }
}

} // namespace
