#pragma once

#include "playback/VideoSurface.h"

#include <QImage>
#include <atomic>

struct mpv_render_context;

// Frames rendered by the engine's software renderer into an image of the widget's size.
class SoftwareSurface : public VideoSurface {
    Q_OBJECT
public:
    explicit SoftwareSurface(mpv_handle* mpv);
    ~SoftwareSurface() override;

    bool isReady() const override { return context != nullptr; }
    bool hasPicture() const override { return hasFrame; }
    void setSize(const QSize& size) override;
    void paint(QPainter& painter, const QRect& target, const QRect& dirty) const override;
    void startClip() override;
    void showClip() override;
    void blank() override;

private:
    static void onEngineUpdate(void* self);
    void takeUpdate();
    bool renderInto(uchar* pixels, QSize area, qsizetype stride);
    // Takes the engine's frame without drawing it anywhere to be seen.
    void takeInFrame();
    void render();

    mpv_render_context* context = nullptr;
    // The picture's size on screen; the image takes it at the next render.
    QSize size;
    QImage frame;
    enum class Clip { None, Starting, Shown };
    Clip clip = Clip::None;
    // The engine offered a frame while the clip was starting.
    bool frameWaiting = false;
    // The image holds a frame of this clip (else nothing is drawn but black).
    bool hasFrame = false;
    std::atomic<bool> updateQueued{false};
};
