/*
 * Checks the window's volume knob, figure, keys and mute against pretend mixer lines that record
 * each write as text. A test makes a window with startShown, sends key and mouse events or calls
 * handlers directly, and compares the figure, the knob and the recorded writes. Percent, knob and
 * level are one value on three scales: 50 % is a knob at 100 pixels and a level of 32768 out of
 * 65535. The lines outlive the window, and closing it can write to them, so the old window must go
 * before a test sets the lines up anew.
 */
#include "WindowFixture.h"
#include "volume/VolumeRules.h"
#include "volume/WaveVolume.h"

#include <QAccessible>
#include <QApplication>
#include <QCursor>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QWindow>
#include <functional>

namespace {

using Line = FakeMixerLines::Line;

class VolumeWindow : public WindowFixture {
protected:
    // Shows the window because key needs its native handle and dragTo its place on the screen.
    void startShown(const QByteArray& ini = {}) {
        form.reset(); // one window at a time: the old one's exit writes too
        start({}, ini);
        form->show();
        // The engine is ready at once; tests that need the wait drive Timer4 themselves.
        form->Timer4.stop();
        mixer.writes.clear();
    }
    // Gives the line itself, so a test can change it as another program would. Ask again after
    // destinations is replaced; an old reference would point into the old list.
    Line& wave() { return mixer.destinations[0][1]; }
    QString figure() const { return form->LabelV1->text(); }
    // Two pixels for each percent, from 0 to 200.
    int knob() const { return form->PanelV2->x(); }
    // isHidden reads the knob's own state, so the answer does not depend on whether the window is
    // on screen.
    bool knobShown() const { return !form->PanelV2->isHidden(); }
    // The text of a full write: device, line, left, right, mute. Both channels get the same level,
    // so 24248 unmuted reads "volume 0 1 24248 24248 0". A mute alone is recorded in another form.
    static QString volumeWrite(int level, bool mute, int line = 1) {
        return QString("volume 0 %1 %2 %2 %3").arg(line).arg(level).arg(int(mute));
    }

    // Sends to the native window, where real key presses arrive, so the window's own routing of
    // keys is tested too. With repeat set the event counts as auto-repeat of a held key.
    void key(QEvent::Type type, int code, bool repeat = false) {
        QKeyEvent event(type, code, Qt::NoModifier, QString(), repeat);
        QApplication::sendEvent(form->windowHandle(), &event);
    }
    void mouse(QWidget* target, QEvent::Type type, Qt::MouseButton button = Qt::LeftButton) {
        const QPointF local(3, 3);
        // In Qt a release names its button but no longer counts it among those held down.
        const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : button;
        QMouseEvent event(type, local, target->mapToGlobal(local), button, held, Qt::NoModifier);
        QApplication::sendEvent(target, &event);
    }
    // Moves the pointer dx pixels right of the window's outer left edge while dragging.
    void dragTo(int dx) {
        // The pointer itself has to move: the event carries the same local point each time, so the
        // drag can learn dx from the cursor alone. The track starts 55 pixels in, hence 55 + 74
        // for a knob at 74.
        QCursor::setPos(form->frameGeometry().x() + dx, form->frameGeometry().y() + 100);
        mouse(form->PanelV2, QEvent::MouseMove);
    }
};

TEST_F(VolumeWindow, StartUpShowsTheWaveLineAsItIs) {
    struct Case {
        const char* what;
        QList<QList<Line>> destinations;
        QByteArray ini;
        QString figure;
        int knob;
        bool knobShown;
        int waveLine;
    };
    // The left channel gives the figure, so 65535 left and 0 right reads 100. Level 6554 is 10 %
    // and puts the knob at 20. A muted line still places its knob, at 100 for 50 %, but hides it.
    const Case cases[] = {
        {"half", {{{"Master", 65535, 65535}, {"Wave", 32768, 32768}}}, {}, "50", 100, true, 1},
        {"full", {{{"Master", 100, 100}, {"WAVE", 65535, 0}}}, {}, "100", 200, true, 1},
        {"muted", {{{"Master", 0, 0}, {"Wave", 32768, 32768, true}}}, {}, "Mute", 100, false, 1},
        {"no wave line: line 0", {{{"Speaker", 6554, 6554}, {"Mic", 0, 0}}}, {}, "10", 20, true, 0},
        {"second destination, PCM",
         {{{"Master", 0, 0}}, {{"Master", 0, 0}, {"PCM", 19661, 19661}}},
         "[Mixer]\nMixNo=1\n",
         "30",
         60,
         true,
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        form.reset(); // before the lines are set: its exit writes them
        mixer.destinations = c.destinations;
        startShown(c.ini);
        EXPECT_EQ(figure(), c.figure);
        EXPECT_EQ(knob(), c.knob);
        EXPECT_EQ(knobShown(), c.knobShown);
        EXPECT_EQ(form->waveVolume().waveLine(), c.waveLine);
        EXPECT_EQ(form->waveVolume().lastMixerNo(), 0);
        // Nothing has been changed yet, so the state to keep and the state to give back are the
        // same.
        EXPECT_EQ(form->waveVolume().keptVolume(), form->waveVolume().startVolume());
        EXPECT_EQ(form->waveVolume().keptMute(), form->waveVolume().startMute());
    }
}

// A destination outside the list counts as no mixer, in both directions. The figure then stays at
// 0 although the line that exists stands at 50 %.
TEST_F(VolumeWindow, WithoutAMixerOrItsDestinationNothingIsShownOrWritten) {
    struct Case {
        const char* what;
        int devices;
        QByteArray ini;
        int lastMixerNo;
    };
    const Case cases[] = {{"no device", 0, {}, -1},
                          {"destination 5 of one", 1, "[Mixer]\nMixNo=5\n", 0},
                          {"negative destination", 1, "[Mixer]\nMixNo=-1\n", 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        form.reset();
        mixer.deviceCount = c.devices;
        mixer.destinations =
            c.devices ? QList<QList<Line>>{{{"Wave", 32768, 32768}}} : QList<QList<Line>>{};
        startShown(c.ini);
        EXPECT_EQ(form->waveVolume().lastMixerNo(), c.lastMixerNo);
        EXPECT_EQ(figure(), "0");
        EXPECT_EQ(knob(), 0);
        // Goes through the ways a write could start: the start-up wait, a drag, a volume key's
        // tick, mute on and off, an opened clip and finally the exit.
        form->Timer4Timer();
        form->PanelV2MouseDown();
        dragTo(55 + 100);
        form->PanelV2MouseUp();
        form->TimerVTimer();
        form->LabelV1Click();
        form->LabelV1Click();
        form->RealAudio1ClipOpened({}, "/x/a.rm");
        form.reset();
        EXPECT_TRUE(mixer.writes.isEmpty()) << mixer.writes.join("; ").toStdString();
    }
}

// The engine comes up with the player or never: the first tick decides, and the wait ends.
TEST_F(VolumeWindow, TheFirstTickWritesTheStartUpStateWhenTheEngineCameUpAndEndsTheWait) {
    struct Case {
        const char* what;
        bool engineReady;
        QStringList written;
    };
    const Case cases[] = {
        {"engine up", true, {volumeWrite(32768, true)}},
        {"engine failed", false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        form.reset();
        // Muted before the window starts, so the start-up state to be written is 32768 with mute
        // on.
        wave().muted = true;
        // Not startShown, which would stop the very timer under test.
        start();
        EXPECT_TRUE(form->Timer4.isActive());
        mixer.writes.clear();
        player->engineReady = c.engineReady;
        form->Timer4Timer();
        EXPECT_EQ(mixer.writes, c.written);
        EXPECT_FALSE(form->Timer4.isActive());
    }
}

// The first tick writes the kept state and not the one read at start-up. A slider moved to 30 % in
// the meantime is written as 19661, which is 65535 × 0.3 rounded.
TEST_F(VolumeWindow, AChangeMadeBeforeTheStartUpWriteOutlivesIt) {
    struct Case {
        const char* what;
        std::function<void(TForm1&)> change;
        QString written;
    };
    const Case cases[] = {
        {"slider to 30 %", [](TForm1& form) { form.moveVolumeTo(30); }, volumeWrite(19661, false)},
        {"muted", [](TForm1& form) { form.LabelV1Click(); }, volumeWrite(32768, true)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Closing the previous case's window gives the line its start-up state back, so both cases
        // begin at 50 %, unmuted.
        startShown();
        form->Timer4.start();
        c.change(*form);
        // Drops the write made by the change itself, leaving the tick's write alone to be
        // compared.
        mixer.writes.clear();
        form->Timer4Timer();
        EXPECT_EQ(mixer.writes, QStringList{c.written});
        EXPECT_FALSE(form->Timer4.isActive());
    }
}

TEST_F(VolumeWindow, DraggingTheKnobWritesEveryMove) {
    startShown();
    mouse(form->PanelV2, QEvent::MouseButtonPress, Qt::RightButton); // any button
    EXPECT_TRUE(form->waveVolume().knobDragging());
    mouse(form->PanelV2, QEvent::MouseButtonRelease, Qt::RightButton);
    EXPECT_FALSE(form->waveVolume().knobDragging());

    mouse(form->PanelV2, QEvent::MouseButtonPress);
    dragTo(55 + 74);
    EXPECT_EQ(knob(), 74);
    EXPECT_EQ(figure(), "37");
    // An odd position rounds down: 75 pixels is 37.5 % and shows 37, so the level written is 24248
    // again.
    dragTo(55 + 75);
    EXPECT_EQ(figure(), "37");
    dragTo(55 + 200);
    EXPECT_EQ(figure(), "100");
    dragTo(400); // past the end of the track: the knob stays, the write repeats
    EXPECT_EQ(knob(), 200);
    dragTo(55);
    EXPECT_EQ(knob(), 0);
    EXPECT_EQ(figure(), "0");
    dragTo(54); // just outside the band
    EXPECT_EQ(knob(), 0);
    // Six moves, six writes. The two moves outside the band, to 400 and to 54, repeat the level of
    // the move before them.
    EXPECT_EQ(mixer.writes, (QStringList{volumeWrite(24248, false), volumeWrite(24248, false),
                                         volumeWrite(65535, false), volumeWrite(65535, false),
                                         volumeWrite(0, false), volumeWrite(0, false)}));
    mouse(form->PanelV2, QEvent::MouseButtonRelease);
    mixer.writes.clear();
    // Once the button is up, moving the pointer changes neither the knob nor the line.
    dragTo(55 + 100);
    EXPECT_EQ(knob(), 0);
    EXPECT_TRUE(mixer.writes.isEmpty());

    // After a drag to 0 an opened clip writes nothing; above 0 it writes the kept state.
    openClip(makeFolder({"a.rm"}) + "a.rm");
    EXPECT_TRUE(mixer.writes.isEmpty());
    mouse(form->PanelV2, QEvent::MouseButtonPress);
    dragTo(55 + 120);
    mouse(form->PanelV2, QEvent::MouseButtonRelease);
    form->LabelV1Click();
    mixer.writes.clear();
    openClip(media.path() + "/a.rm");
    // The kept state includes the mute: the clip's write carries the 60 % of the last drag and
    // leaves the line silent.
    EXPECT_EQ(mixer.writes, QStringList{volumeWrite(levelOfPercent(60), true)});
}

// Pressing the key only starts TimerV and sets the direction; each tick then reads the line's left
// level and moves it by one percent. Two ticks from 50 give 52, with the knob at 104. At either
// end a tick writes nothing more.
TEST_F(VolumeWindow, HeldPageKeysStepFromTheLinesCurrentLevel) {
    startShown();
    key(QEvent::KeyPress, Qt::Key_PageUp);
    EXPECT_TRUE(form->TimerV.isActive());
    EXPECT_TRUE(form->waveVolume().volumeUp());
    EXPECT_TRUE(mixer.writes.isEmpty()); // the first step comes with the first tick
    form->TimerVTimer();
    form->TimerVTimer();
    EXPECT_EQ(figure(), "52");
    EXPECT_EQ(knob(), 104);
    EXPECT_EQ(wave().left, levelOfPercent(52));
    EXPECT_EQ(wave().right, levelOfPercent(52));
    // A change made elsewhere is taken up by the next tick.
    wave().left = levelOfPercent(99);
    form->TimerVTimer();
    form->TimerVTimer();
    EXPECT_EQ(figure(), "100");
    mixer.writes.clear();
    form->TimerVTimer();
    EXPECT_TRUE(mixer.writes.isEmpty());
    EXPECT_EQ(form->waveVolume().keptVolume(), 65535);
    // An auto-repeat release must not stop the timer, or a held key would stall at each repeat.
    key(QEvent::KeyRelease, Qt::Key_PageUp, true); // X's release before a repeat
    EXPECT_TRUE(form->TimerV.isActive());
    key(QEvent::KeyRelease, Qt::Key_PageUp);
    EXPECT_FALSE(form->TimerV.isActive());

    key(QEvent::KeyPress, Qt::Key_PageDown);
    EXPECT_FALSE(form->waveVolume().volumeUp());
    // One percent above the bottom, so a single tick reaches 0 and the next must stay silent.
    wave().left = levelOfPercent(1);
    form->TimerVTimer();
    EXPECT_EQ(mixer.writes, QStringList{volumeWrite(0, false)});
    form->TimerVTimer();
    EXPECT_EQ(mixer.writes.size(), 1);
    EXPECT_EQ(figure(), "0");
    key(QEvent::KeyRelease, Qt::Key_PageDown);
}

// Both keys share one timer and one direction, set by the key that was pressed first. Unlike
// Delete, a repeated Page Up press does count, which is how the held key recovers after the other
// one's release.
TEST_F(VolumeWindow, PageUpAndPageDownShareOneLatch) {
    startShown();
    key(QEvent::KeyPress, Qt::Key_PageUp);
    key(QEvent::KeyPress, Qt::Key_PageDown); // ignored while Page Up is held
    EXPECT_TRUE(form->waveVolume().volumeUp());
    key(QEvent::KeyRelease, Qt::Key_PageDown); // stops the timer all the same
    EXPECT_FALSE(form->TimerV.isActive());
    key(QEvent::KeyPress, Qt::Key_PageUp, true); // the held Page Up starts it again
    EXPECT_TRUE(form->TimerV.isActive());
    EXPECT_TRUE(form->waveVolume().volumeUp());
    key(QEvent::KeyRelease, Qt::Key_PageUp);
}

TEST_F(VolumeWindow, DeleteAndAClickOnTheFigureToggleMute) {
    startShown();
    key(QEvent::KeyPress, Qt::Key_Delete);
    key(QEvent::KeyPress, Qt::Key_Delete, true); // held: once per press
    EXPECT_EQ(figure(), "Mute");
    EXPECT_FALSE(knobShown());
    EXPECT_TRUE(wave().muted);
    // Muting writes the mute alone and leaves the line's level as it is, so unmuting returns to
    // 50.
    EXPECT_EQ(mixer.writes, QStringList{"mute 0 1 1"});

    // Muted: the knob takes no drag and the volume keys do nothing.
    mouse(form->PanelV2, QEvent::MouseButtonPress);
    EXPECT_FALSE(form->waveVolume().knobDragging());
    key(QEvent::KeyPress, Qt::Key_PageUp);
    form->TimerVTimer();
    key(QEvent::KeyRelease, Qt::Key_PageUp);
    // Still the one write from Delete: neither the drag nor the tick reached the line.
    EXPECT_EQ(mixer.writes.size(), 1);

    key(QEvent::KeyRelease, Qt::Key_Delete);
    mouse(form->LabelV1, QEvent::MouseButtonPress);
    mouse(form->LabelV1, QEvent::MouseButtonRelease);
    EXPECT_EQ(figure(), "50");
    EXPECT_TRUE(knobShown());
    EXPECT_FALSE(wave().muted);
    EXPECT_EQ(mixer.writes.last(), "mute 0 1 0");
    mouse(form->LabelV1, QEvent::MouseButtonPress, Qt::RightButton);
    mouse(form->LabelV1, QEvent::MouseButtonRelease, Qt::RightButton);
    EXPECT_EQ(figure(), "50"); // only the left button clicks
}

// The value is on the track, PanelV1, and counts percent, not pixels: setting 37 puts the knob at
// 74.
TEST_F(VolumeWindow, AssistiveTechnologySeesTheKeptPercentAndSetsItLikeTheKnob) {
    startShown();
    // The track's interface is made with the track, before the control it reports on.
    QAccessibleInterface* slider = QAccessible::queryAccessibleInterface(form->PanelV1);
    ASSERT_NE(slider, nullptr);
    ASSERT_NE(slider->valueInterface(), nullptr);
    EXPECT_EQ(slider->role(), QAccessible::Slider);
    EXPECT_EQ(slider->valueInterface()->currentValue().toInt(), 50);
    EXPECT_EQ(slider->text(QAccessible::Value), "50");

    slider->valueInterface()->setCurrentValue(37);
    EXPECT_EQ(knob(), 74);
    EXPECT_EQ(figure(), "37");
    EXPECT_EQ(slider->valueInterface()->currentValue().toInt(), 37);
    slider->valueInterface()->setCurrentValue(150); // held to the slider's range
    EXPECT_EQ(figure(), "100");
    // The 150 is cut to 100 before it is written, so the line gets 65535 and no level beyond it.
    EXPECT_EQ(mixer.writes,
              (QStringList{volumeWrite(levelOfPercent(37), false), volumeWrite(65535, false)}));
}

TEST_F(VolumeWindow, ExitGivesTheStartUpStateBackUnlessVolumSaysNo) {
    for (const bool keep : {false, true}) {
        SCOPED_TRACE(keep ? "Volum on" : "Volum off");
        form.reset();
        // Set again for each round, so both start from a muted line at 50 %.
        wave() = {"Wave", 32768, 32768, true};
        startShown(keep ? "[Setting]\nVolum=1\n" : "");
        // Unmutes first, because a muted knob takes no drag.
        form->LabelV1Click();
        mouse(form->PanelV2, QEvent::MouseButtonPress);
        // Position 180 is 90 %. The button is never released, so the exit comes in the middle of a
        // drag.
        dragTo(55 + 180);
        mixer.writes.clear();
        form.reset();
        if (keep) {
            EXPECT_TRUE(mixer.writes.isEmpty());
            EXPECT_EQ(wave().left, levelOfPercent(90));
            EXPECT_FALSE(wave().muted);
        } else {
            // Level and mute go back in a single write, over both the unmuting and the drag.
            EXPECT_EQ(mixer.writes, QStringList{volumeWrite(32768, true)});
            EXPECT_TRUE(wave().muted);
        }
    }
}

} // namespace
