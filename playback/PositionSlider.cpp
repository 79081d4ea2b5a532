/*
 * Mirrors a player's position and length in a slider and turns the release of the handle into a
 * seek. The player's signals run follow, which pulls the current values from it; nothing is sent
 * back until sliderReleased runs seekToHandle.
 */
#include "playback/PositionSlider.h"

#include "playback/PlayStateRule.h"
#include "playback/PlayerControl.h"

#include <QMouseEvent>
#include <QStyle>
#include <QStyleOptionSlider>

PositionSlider::PositionSlider(QWidget* parent) : QSlider(Qt::Horizontal, parent) {
    setFocusPolicy(Qt::NoFocus); // the window's keys stay the window's
    setRange(0, 0);
    setEnabled(false);
    connect(this, &QSlider::sliderReleased, this, &PositionSlider::seekToHandle);
}

void PositionSlider::setPlayer(PlayerControl* control) {
    followPlayer(control, this, player, [this] { follow(); });
}

void PositionSlider::follow() {
    const bool open = player && player->getPlayState() != PlayState::Stopped &&
                      player->getPlayState() != PlayState::Contacting;
    setEnabled(player &&
               canSeekNow(player->getPlayState(), player->cannotSeek(), player->getLength()));
    // During a drag the range and value stay put, or playback would pull the handle from under the
    // mouse.
    if (isSliderDown())
        return;
    setRange(0, open ? player->getLength() : 0);
    setValue(open ? player->getPosition() : 0);
}

void PositionSlider::seekToHandle() {
    // The clip may have closed, or the player gone, while the handle was held.
    if (player && isEnabled())
        player->setPosition(value());
}

// A press beside the handle moves it there first, so a click seeks to where it lands.
void PositionSlider::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && maximum() > minimum()) {
        QStyleOptionSlider option;
        initStyleOption(&option);
        const QRect handle =
            style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, this);
        if (!handle.contains(event->position().toPoint())) {
            // The handle's left edge travels the width less one handle, so half a handle is taken
            // off to centre it on the press: width 210, handle 10 and a press at 105 give 100 of
            // 200, mid-range.
            const int span = qMax(1, width() - handle.width());
            const int x = qRound(event->position().x()) - handle.width() / 2;
            setValue(QStyle::sliderValueFromPosition(minimum(), maximum(), x, span));
        }
    }
    // Runs last, so that the base class finds the handle under the press and starts a drag, whose
    // release seeks.
    QSlider::mousePressEvent(event);
}

void PositionSlider::wheelEvent(QWheelEvent* event) {
    event->ignore(); // the wheel would move the handle without seeking
}
