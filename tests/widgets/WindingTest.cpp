/*
 * Tests winding with a held button, apart from the window. A press pauses the player, a timer then
 * seeks step by step while the button is held, and the release plays on. Winding reaches its
 * player and its error guard through the two functions in WindingHost, so a test can take the
 * player away in the middle of a press. The fake player's list of calls shows the order in which
 * things happened.
 */
#include "playback/Winding.h"
#include "FakePlayer.h"
#include "TestSupport.h"
#include "app/PelmorError.h"

#include <QToolButton>
#include <gtest/gtest.h>

using namespace testing_support;

namespace {

// Winding on its own: a fake player, the two wind buttons, and a guard that keeps the errors
// the window's error box would show.
class WindingTest : public ::testing::Test {
protected:
    // Declared before winding, as are the other members it uses, so they are built before it and
    // destroyed after it.
    FakePlayer fakePlayer;
    bool playerGone = false;
    QToolButton rewindButton;
    QToolButton forwardButton;
    QStringList errors;
    Winding winding{&rewindButton, &forwardButton,
                    WindingHost{[this]() -> PlayerControl& {
                                    // Checked whenever Winding asks for the player, so setting the
                                    // flag makes the next request throw.
                                    if (playerGone)
                                        throw PelmorError(
                                            QStringLiteral("プレーヤーを利用できません"));
                                    return fakePlayer;
                                },
                                [this](const std::function<void()>& step) {
                                    // True means that the step ran to its end, false that it
                                    // failed and its text was kept. Exceptions of other types pass
                                    // through.
                                    try {
                                        step();
                                        return true;
                                    } catch (const PelmorError& error) {
                                        errors << error.text();
                                        return false;
                                    }
                                }}};
    int seeks() const { return int(fakePlayer.calls.filter(QStringLiteral("seek:")).size()); }
};

TEST_F(WindingTest, StepsComeFromTheTimerWhileHeldAndStopAtTheEnd) {
    fakePlayer.length = 6200;
    fakePlayer.position = 5000;
    winding.forwardPress(Qt::LeftButton);
    // Nobody calls the steps here: the timer runs them, 500 ms each, until the length.
    ASSERT_TRUE(waitUntil([&] { return seeks() >= 4; }));
    // The third step would reach 6500 and is cut to the length, 6200; steps go on there while the
    // button is held. Only the first five calls are compared, as the timer may have added more by
    // now.
    EXPECT_EQ(fakePlayer.calls.mid(0, 5),
              (QStringList{"pause", "seek:5500", "seek:6000", "seek:6200", "seek:6200"}));
    winding.forwardRelease();
    EXPECT_EQ(fakePlayer.calls.last(), "play");

    fakePlayer.calls.clear();
    fakePlayer.position = 700;
    winding.rewindPress(Qt::RightButton);
    ASSERT_TRUE(waitUntil([&] { return seeks() >= 2; }));
    // Less than a full step remains before the start at 700, so the seek is held at 0.
    EXPECT_EQ(fakePlayer.calls.mid(0, 3), (QStringList{"pause", "seek:0", "seek:0"}));
    winding.rewindRelease();
    EXPECT_EQ(fakePlayer.calls.last(), "play");
    EXPECT_TRUE(errors.isEmpty());
}

TEST_F(WindingTest, AStepThatFailsIsShownInTheGuardAndTheReleaseStillResumes) {
    fakePlayer.length = 10000;
    struct Direction {
        void (Winding::*press)(Qt::MouseButton);
        void (Winding::*release)();
        bool (Winding::*winds)() const;
        QToolButton* button;
    };
    const Direction directions[] = {
        {&Winding::rewindPress, &Winding::rewindRelease, &Winding::rewinding, &rewindButton},
        {&Winding::forwardPress, &Winding::forwardRelease, &Winding::forwarding, &forwardButton},
    };
    for (const Direction& direction : directions) {
        errors.clear();
        fakePlayer.calls.clear();
        (winding.*direction.press)(Qt::LeftButton);
        ASSERT_TRUE(direction.button->isDown());
        // Taken away only after the press, which needs the player itself for its pause.
        playerGone = true;
        ASSERT_TRUE(waitUntil([&] { return !errors.isEmpty(); }));
        EXPECT_EQ(errors.first(), "プレーヤーを利用できません");
        // The error ends the step where it happened; the press is still held.
        EXPECT_TRUE((winding.*direction.winds)());
        // Back in time for the release, so that its play has a player to reach.
        playerGone = false;
        (winding.*direction.release)();
        EXPECT_FALSE((winding.*direction.winds)());
        EXPECT_FALSE(direction.button->isDown());
        EXPECT_EQ(fakePlayer.transportCalls(), (QStringList{"pause", "play"}));
    }
}

} // namespace
