/*
 * Turns mouse presses on the picture into signals, and keeps a follower's callback tied to one
 * control at a time.
 */
#include "playback/PlayerControl.h"

#include <QMouseEvent>

PlayerControl::PlayerControl(QWidget* parent) : QWidget(parent) {}

void PlayerControl::mousePressEvent(QMouseEvent* event) {
    const QPoint at = event->position().toPoint();
    const int flags = static_cast<int>(event->modifiers());
    if (event->button() == Qt::LeftButton)
        emit lButtonDown(flags, at.x(), at.y());
    else if (event->button() == Qt::RightButton)
        emit rButtonDown(flags, at.x(), at.y());
    // Accepted for every button, so the press does not travel on to the parent widget.
    event->accept();
}

void followPlayer(PlayerControl* control, QObject* receiver, QPointer<PlayerControl>& player,
                  const std::function<void()>& changed) {
    // Without this, binding the same control again would run changed twice for each signal.
    if (player)
        QObject::disconnect(player, nullptr, receiver, nullptr);
    player = control;
    if (player) {
        QObject::connect(player, &PlayerControl::positionChanged, receiver, changed);
        QObject::connect(player, &PlayerControl::lengthChanged, receiver, changed);
        QObject::connect(player, &PlayerControl::playStateChange, receiver, changed);
        // A widget announces its end while it still looks alive: it can answer nothing more.
        QObject::connect(player, &QObject::destroyed, receiver, [&player, changed] {
            // player is the caller's own variable, held by reference, so it must live as long as
            // this connection. It is cleared first so that changed finds no control.
            player = nullptr;
            changed();
        });
    }
    changed();
}
