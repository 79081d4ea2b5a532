#include "playback/LoadFailures.h"

#include <gtest/gtest.h>

namespace {

LoadFailures failed(const QStringList& locations, const QStringList& lines) {
    LoadFailures failures;
    for (const QString& location : locations)
        failures.add(location, "loading failed", lines);
    return failures;
}

TEST(LoadFailures, OneBoxNamesTheFirstEntryAndHowManyFailed) {
    // The engine's log comes apart from its events: among the lines after the first failure
    // are those of later entries.
    const QStringList lines = {"Cannot open file '/m/a.rm': No such file or directory",
                               "Cannot open file '/m/b.rm': No such file or directory",
                               "Failed to open /m/a.rm.", "Failed to open /m/b.rm."};
    struct Case {
        QStringList locations;
        QStringList lines;
        QString text;
    };
    const Case cases[] = {
        {{"/m/a.rm"}, {}, "クリップを開けません: /m/a.rm\nloading failed"},
        // A single failure shows what the engine said, whatever it names.
        {{"/m/a.rm"},
         {"Failed to recognize file format.", "x", "y", "z", "dropped"},
         "クリップを開けません: /m/a.rm\nloading failed\nFailed to recognize file "
         "format.\nx\ny\nz"},
        {{"/m/a.rm", "/m/b.rm", "/m/c.rm"},
         lines,
         "リストの 3 個のクリップを開けません。最初のクリップ: /m/a.rm\nloading failed\n"
         "Cannot open file '/m/a.rm': No such file or directory\nFailed to open /m/a.rm."},
        // A location that reads like a placeholder stays as it is.
        {{"/m/%1.rm", "/m/%2.rm"},
         {},
         "リストの 2 個のクリップを開けません。最初のクリップ: /m/%1.rm\nloading failed"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(loadFailureText(failed(c.locations, c.lines)), c.text)
            << c.locations.join(' ').toStdString();
}

TEST(LoadFailures, TheFirstEntryKeepsItsReason) {
    LoadFailures failures;
    failures.add("rtp://h:1", "rtp:// には対応していません");
    failures.add("/m/a.rm", "loading failed", {"Failed to open /m/a.rm."});
    EXPECT_EQ(failures.count, 2);
    EXPECT_EQ(failures.firstLocation, "rtp://h:1");
    EXPECT_EQ(failures.firstReason, "rtp:// には対応していません");
    EXPECT_TRUE(failures.details.isEmpty());
}

} // namespace
