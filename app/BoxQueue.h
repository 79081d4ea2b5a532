#pragma once

#include "app/MessageBoxes.h"

#include <QObject>
#include <QPointer>
#include <QQueue>
#include <functional>

// Boxes asked for while the player's events are handled. A box runs an event loop of its
// own: shown from inside one of the engine's events, it would hold that event and every
// later one until it is closed. So each box waits its turn and is shown from the top of the
// event loop, one at a time, once its owner's window is on screen (a box asked for before
// that waits for it, and then stands over the window); the engine's events go on being
// handled while a box is open. A question needs its answer at once and is asked directly.
class BoxQueue : public QObject, public MessageBoxes {
public:
    explicit BoxQueue(MessageBoxes& boxes, QObject* parent = nullptr);

    bool confirm(QWidget* owner, const QString& text, const QString& caption) override;
    void error(QWidget* owner, const QString& text, const QString& caption) override;
    void inform(QWidget* owner, const QString& text, const QString& caption) override;
    // As inform; beforeShown runs when the box's turn has come, just before it is shown.
    void inform(QWidget* owner, const QString& text, const QString& caption,
                std::function<void()> beforeShown);

    // The program is ending: boxes that wait are dropped, and no new one is taken.
    void close();
    bool isShowing() const { return showing; }
    qsizetype waiting() const { return queue.size(); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Box {
        bool error;
        QPointer<QWidget> owner;
        QString text;
        QString caption;
        std::function<void()> beforeShown;
    };
    void enqueue(Box box);
    void showSoon();
    void showNext();
    bool onScreen(QWidget* owner);

    MessageBoxes& boxes;
    QQueue<Box> queue;
    QList<QPointer<QWidget>> seenWindows;
    bool showing = false;
    bool scheduled = false;
    bool closed = false;
};
