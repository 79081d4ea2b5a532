#pragma once

#include <QObject>
#include <QRect>
#include <QSize>
#include <memory>

class QPainter;
struct mpv_handle;

// Where the engine's picture goes. The player paints whatever the surface holds, so the
// widget's own painting (and grabbing it) always shows the last frame. Destroying a surface
// frees its render context, which must happen before the engine is destroyed.
class VideoSurface : public QObject {
    Q_OBJECT
public:
    ~VideoSurface() override = default;

    virtual bool isReady() const = 0;
    // The picture's size on screen; the engine scales and letterboxes into it.
    virtual void setSize(const QSize& size) = 0;
    virtual void paint(QPainter& painter, const QRect& target) const = 0;
    // Whether the engine has a picture to show: without one the surface is black and
    // ignores late frames of the clip that went.
    virtual void setShowing(bool showing) = 0;

signals:
    void frameChanged();
};

// The surface for this machine: the software renderer.
std::unique_ptr<VideoSurface> createVideoSurface(mpv_handle* mpv);
