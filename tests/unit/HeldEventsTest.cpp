#include "app/HeldEvents.h"

#include <QStringList>
#include <gtest/gtest.h>

namespace {

TEST(HeldEvents, KeepsEventsInOrderUntilReleasedThenLetsThemThrough) {
    HeldEvents events;
    QStringList ran;
    events.deliver([&] { ran << "opened"; });
    events.deliver([&] { ran << "state 3"; });
    EXPECT_TRUE(ran.isEmpty());
    EXPECT_FALSE(events.released());

    events.release();
    EXPECT_EQ(ran, QStringList({"opened", "state 3"}));
    events.deliver([&] { ran << "closed"; });
    EXPECT_EQ(ran.last(), "closed"); // at once
    events.release();                // a second release runs nothing again
    EXPECT_EQ(ran.size(), 3);
}

TEST(HeldEvents, AnEventRaisedWhileTheHeldOnesRunWaitsItsTurn) {
    HeldEvents events;
    QStringList ran;
    events.deliver([&] {
        ran << "first";
        // A handler whose work raises the next event, as a clip-end that starts the next clip.
        events.deliver([&] { ran << "raised by first"; });
    });
    events.deliver([&] { ran << "second"; });
    events.release();
    EXPECT_EQ(ran, QStringList({"first", "second", "raised by first"}));
    EXPECT_TRUE(events.released());
}

} // namespace
