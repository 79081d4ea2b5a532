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
    void paint(QPainter& painter, const QRect& target) const override;
    void setShowing(bool showing) override;

private:
    static void onEngineUpdate(void* self);
    void takeUpdate();
    void render();

    mpv_render_context* context = nullptr;
    QImage frame;
    bool showing = false;
    std::atomic<bool> updateQueued{false};
};
