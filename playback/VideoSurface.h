#pragma once

#include <QObject>
#include <QRect>
#include <QSize>
#include <memory>

class QPainter;
class QRegion;
class QWidget;
struct mpv_render_context;

// Where the engine's picture goes. The player paints whatever the surface holds, so the
// widget's own painting (and grabbing it) always shows the last frame. Destroying a surface
// frees its render context, which must happen before the engine is destroyed.
class VideoSurface : public QObject {
    Q_OBJECT
public:
    ~VideoSurface() override = default;

    virtual bool isReady() const = 0;
    // Holds a frame of the current clip, which paint draws.
    virtual bool hasPicture() const = 0;
    // The picture's size on screen; the engine scales and letterboxes into it.
    virtual void setSize(const QSize& size) = 0;
    // Paints the part dirty of the picture placed in target (black without one).
    virtual void paint(QPainter& painter, const QRect& target, const QRegion& dirty) = 0;
    // A clip starts: its frames wait until showClip, so that the first one is drawn once, at
    // the size the window gives the clip.
    virtual void startClip() = 0;
    // The window has laid the clip out: its frames are drawn as the engine offers them.
    virtual void showClip() = 0;
    // The clip went: black, and late frames of it are ignored until the next clip starts.
    virtual void blank() = 0;

signals:
    // The engine has news for the picture. Sent before the surface looks at it, so that the
    // player takes the engine's earlier events first: a clip's start comes before its frames.
    void updateArriving();
    void frameChanged();
};

// The surface for this machine: the engine's software renderer, drawing for view. It takes
// the render context.
std::unique_ptr<VideoSurface> createVideoSurface(mpv_render_context* context, QWidget* view);
