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
    void setSize(const QSize& size) override;
    void paint(QPainter& painter, const QRect& target, const QRect& dirty) const override;
    void startClip() override;
    void blank() override;

private:
    static void onEngineUpdate(void* self);
    void takeUpdate();
    void render();

    mpv_render_context* context = nullptr;
    QImage frame;
    // A clip is starting or playing: its frames are shown as the engine offers them.
    bool accepting = false;
    // The image holds a frame of this clip (else it is black).
    bool hasFrame = false;
    std::atomic<bool> updateQueued{false};
};
