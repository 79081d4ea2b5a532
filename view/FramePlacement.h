#pragma once

#include <QMargins>
#include <QObject>
#include <QPoint>
#include <optional>

class QWidget;

// What a report of the window's place calls for while its frame is on the way to a place.
enum class PlacementStep {
    Wait,    // not framed yet, or a resize of the window is still on its way
    Done,    // the frame is there, or the window manager keeps it elsewhere
    Correct, // ask for the place again
};
PlacementStep placementStep(bool framed, bool sizeSettled, QPoint frame, QPoint wanted,
                            int correctionsLeft);

// Puts the outer frame of a top-level window of fixed size at a place of the screen, and
// keeps it there until the window manager reports it there.
//
// X window managers take a place by the frame only when it is asked for so. Qt asks so only
// before the window is framed, and every later resize sends the window's place as Qt last
// knew it, which then counts for the window's inside: a resize that leaves before the window
// manager's report of the frame has come back moves the window by its frame's size. So each
// report is checked until the frame is where it belongs with the window's final size.
class FramePlacement : public QObject {
    Q_OBJECT
public:
    explicit FramePlacement(QWidget& window);

    void moveFrameTo(QPoint at);
    // A window that grew past the edges of its screen's available area moves back inside.
    void keepOnScreen();
    // Where the frame is, or where it is going while it is on the way.
    QPoint framePosition() const;
    // What the window manager's frame adds around the window; none before it is framed.
    QMargins frameMargins() const;

signals:
    // The window manager has framed the window: the frame's size is known from now on.
    void framed();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void placeBeforeMapping();
    void requestPlace();
    void checkReport();

    QWidget& window;
    std::optional<QPoint> wanted;
    int correctionsLeft = 0;
    bool watchingWindow = false;
    bool wasFramed = false;
};
