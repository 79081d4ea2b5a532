#include "playback/PlayerControl.h"

#include <QHash>
#include <QMouseEvent>
#include <QPointer>

namespace {
QHash<QString, QPointer<PlayerControl>>& consoles() {
    static QHash<QString, QPointer<PlayerControl>> registry;
    return registry;
}
} // namespace

PlayerControl::PlayerControl(QWidget* parent) : QWidget(parent) {}

PlayerControl::~PlayerControl() {
    if (!consoleName.isEmpty() && consoles().value(consoleName) == this)
        consoles().remove(consoleName);
}

void PlayerControl::setConsole(const QString& name) {
    if (!consoleName.isEmpty() && consoles().value(consoleName) == this)
        consoles().remove(consoleName);
    consoleName = name;
    if (!name.isEmpty())
        consoles().insert(name, this);
}

void PlayerControl::mousePressEvent(QMouseEvent* event) {
    if (!reportsButtons()) {
        QWidget::mousePressEvent(event);
        return;
    }
    const QPoint at = event->position().toPoint();
    const int flags = static_cast<int>(event->modifiers());
    if (event->button() == Qt::LeftButton)
        emit lButtonDown(flags, at.x(), at.y());
    else if (event->button() == Qt::RightButton)
        emit rButtonDown(flags, at.x(), at.y());
    event->accept();
}

PlayerControl* PlayerConsole::find(const QString& name) {
    return consoles().value(name).data();
}

void PlayerConsole::bind(const QString& name, QObject* receiver, QPointer<PlayerControl>& player,
                         const std::function<void()>& changed) {
    if (player)
        QObject::disconnect(player, nullptr, receiver, nullptr);
    player = find(name);
    if (player) {
        QObject::connect(player, &PlayerControl::positionChanged, receiver, changed);
        QObject::connect(player, &PlayerControl::lengthChanged, receiver, changed);
        QObject::connect(player, &PlayerControl::playStateChange, receiver, changed);
        // A widget announces its end while it still looks alive: it can answer nothing more.
        QObject::connect(player, &QObject::destroyed, receiver, [&player, changed] {
            player = nullptr;
            changed();
        });
    }
    changed();
}
