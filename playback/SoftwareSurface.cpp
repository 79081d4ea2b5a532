#include "playback/SoftwareSurface.h"

#include <QPainter>
#include <mpv/render.h>

std::unique_ptr<VideoSurface> createVideoSurface(mpv_handle* mpv) {
    return std::make_unique<SoftwareSurface>(mpv);
}

SoftwareSurface::SoftwareSurface(mpv_handle* mpv) {
    char apiType[] = MPV_RENDER_API_TYPE_SW;
    mpv_render_param params[] = {
        {MPV_RENDER_PARAM_API_TYPE, apiType},
        {MPV_RENDER_PARAM_INVALID, nullptr},
    };
    if (mpv_render_context_create(&context, mpv, params) < 0) {
        context = nullptr;
        return;
    }
    mpv_render_context_set_update_callback(context, &SoftwareSurface::onEngineUpdate, this);
}

SoftwareSurface::~SoftwareSurface() {
    // After this returns the engine calls onEngineUpdate no more.
    if (context)
        mpv_render_context_free(context);
}

// On an engine thread: only hand the work to the GUI thread, once per batch.
void SoftwareSurface::onEngineUpdate(void* self) {
    auto* surface = static_cast<SoftwareSurface*>(self);
    if (surface->updateQueued.exchange(true))
        return;
    QMetaObject::invokeMethod(surface, &SoftwareSurface::takeUpdate, Qt::QueuedConnection);
}

void SoftwareSurface::takeUpdate() {
    updateQueued = false;
    if (!context)
        return;
    if ((mpv_render_context_update(context) & MPV_RENDER_UPDATE_FRAME) && showing)
        render();
}

void SoftwareSurface::setSize(const QSize& size) {
    if (size == frame.size())
        return;
    if (size.isEmpty()) {
        frame = QImage();
        return;
    }
    frame = QImage(size, QImage::Format_RGB32);
    frame.fill(Qt::black);
    render();
}

void SoftwareSurface::render() {
    if (!context || !showing || frame.isNull())
        return;
    int size[2] = {frame.width(), frame.height()};
    char format[] = "bgr0"; // the byte order of Format_RGB32 on little-endian machines
    size_t stride = static_cast<size_t>(frame.bytesPerLine());
    int noWait = 0; // draw the frame now instead of waiting for its display time
    mpv_render_param params[] = {
        {MPV_RENDER_PARAM_SW_SIZE, size},
        {MPV_RENDER_PARAM_SW_FORMAT, format},
        {MPV_RENDER_PARAM_SW_STRIDE, &stride},
        {MPV_RENDER_PARAM_SW_POINTER, frame.bits()},
        {MPV_RENDER_PARAM_BLOCK_FOR_TARGET_TIME, &noWait},
        {MPV_RENDER_PARAM_INVALID, nullptr},
    };
    if (mpv_render_context_render(context, params) < 0)
        return;
    // The fourth byte is left undefined by the renderer; the image format wants it opaque.
    for (int y = 0; y < frame.height(); ++y) {
        auto* pixel = reinterpret_cast<quint32*>(frame.scanLine(y));
        for (int x = 0; x < frame.width(); ++x)
            pixel[x] |= 0xff000000u;
    }
    emit frameChanged();
}

void SoftwareSurface::paint(QPainter& painter, const QRect& target) const {
    if (frame.isNull())
        return;
    if (frame.size() == target.size()) {
        painter.drawImage(target.topLeft(), frame);
        return;
    }
    // Between a resize and the next frame: keep the picture's shape inside the new area.
    const QSize fitted = frame.size().scaled(target.size(), Qt::KeepAspectRatio);
    QRect place(QPoint(), fitted);
    place.moveCenter(target.center());
    painter.drawImage(place, frame);
}

void SoftwareSurface::setShowing(bool on) {
    if (on == showing)
        return;
    showing = on;
    if (showing) {
        render();
    } else if (!frame.isNull()) {
        frame.fill(Qt::black);
        emit frameChanged();
    }
}
