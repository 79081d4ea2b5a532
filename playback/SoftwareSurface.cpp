#include "playback/SoftwareSurface.h"

#include "app/Trace.h"

#include <QPainter>
#include <QPointer>
#include <cstdlib>
#include <mpv/render.h>
#include <utility>

namespace {

// The renderer's vector code wants pointer and stride on 64-byte boundaries; anything less
// makes it convert through a copy of the whole frame.
constexpr qsizetype renderAlignment = 64;
constexpr qsizetype pixelsPerBlock = renderAlignment / 4;

QImage alignedFrame(const QSize& size) {
    const qsizetype stride =
        (size.width() * 4 + renderAlignment - 1) / renderAlignment * renderAlignment;
    const size_t bytes = size_t(stride) * size_t(size.height());
    void* data = std::aligned_alloc(renderAlignment, bytes);
    if (!data)
        return {};
    QImage image(static_cast<uchar*>(data), size.width(), size.height(), stride,
                 QImage::Format_RGB32, std::free, data);
    image.fill(Qt::black);
    return image;
}

// The renderer leaves the fourth byte of each pixel undefined; Format_RGB32 wants it 0xff.
// One pass over the whole buffer in blocks of 16 pixels, which compiles to vector code.
void makeOpaque(QImage& image) {
    auto* pixel = reinterpret_cast<quint32*>(image.bits());
    const qsizetype count = image.sizeInBytes() / 4;
    const qsizetype blocks = count / pixelsPerBlock;
    for (qsizetype b = 0; b < blocks; ++b, pixel += pixelsPerBlock)
        for (qsizetype i = 0; i < pixelsPerBlock; ++i)
            pixel[i] |= 0xff000000u;
    for (qsizetype i = 0; i < count % pixelsPerBlock; ++i)
        pixel[i] |= 0xff000000u;
}

} // namespace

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

// The engine waits for each frame it offers to be rendered (up to a timeout), holding up
// its other work meanwhile, so every frame is taken at once: a shown clip's is drawn, any
// other only taken in at a few pixels. The first frame of a starting clip is drawn again,
// at its size, once the window has laid the clip out.
void SoftwareSurface::takeUpdate() {
    updateQueued = false;
    QPointer<SoftwareSurface> self(this);
    emit updateArriving();
    if (!self || !context || !(mpv_render_context_update(context) & MPV_RENDER_UPDATE_FRAME))
        return;
    if (clip == Clip::Shown) {
        render();
        return;
    }
    takeInFrame();
    if (clip == Clip::Starting)
        frameWaiting = true;
}

void SoftwareSurface::setSize(const QSize& newSize) {
    if (newSize == size)
        return;
    size = newSize;
    // The engine scales its last frame again; before the clip's first frame there is none.
    if (clip == Clip::Shown && hasFrame)
        render();
}

bool SoftwareSurface::renderInto(uchar* pixels, QSize area, qsizetype stride) {
    int size[2] = {area.width(), area.height()};
    char format[] = "bgr0"; // the byte order of Format_RGB32 on little-endian machines
    size_t lineBytes = static_cast<size_t>(stride);
    int noWait = 0; // draw the frame now instead of waiting for its display time
    mpv_render_param params[] = {
        {MPV_RENDER_PARAM_SW_SIZE, size},
        {MPV_RENDER_PARAM_SW_FORMAT, format},
        {MPV_RENDER_PARAM_SW_STRIDE, &lineBytes},
        {MPV_RENDER_PARAM_SW_POINTER, pixels},
        {MPV_RENDER_PARAM_BLOCK_FOR_TARGET_TIME, &noWait},
        {MPV_RENDER_PARAM_INVALID, nullptr},
    };
    return mpv_render_context_render(context, params) >= 0;
}

void SoftwareSurface::takeInFrame() {
    alignas(renderAlignment) static quint32 pixels[pixelsPerBlock * pixelsPerBlock];
    renderInto(reinterpret_cast<uchar*>(pixels), QSize(pixelsPerBlock, pixelsPerBlock),
               renderAlignment);
}

void SoftwareSurface::render() {
    if (!context || size.isEmpty())
        return;
    if (frame.size() != size)
        frame = alignedFrame(size);
    if (frame.isNull() || !renderInto(frame.bits(), frame.size(), frame.bytesPerLine()))
        return;
    makeOpaque(frame);
    if (!hasFrame)
        trace(QStringLiteral("frame"));
    hasFrame = true;
    emit frameChanged();
}

void SoftwareSurface::paint(QPainter& painter, const QRect& target, const QRect& dirty) const {
    const QRect part = dirty & target;
    if (frame.isNull()) {
        painter.fillRect(part, Qt::black);
        return;
    }
    if (frame.size() == target.size()) {
        painter.drawImage(part.topLeft(), frame, part.translated(-target.topLeft()));
        return;
    }
    // Between a resize and the next frame: keep the picture's shape inside the new area.
    QRect place(QPoint(), frame.size().scaled(target.size(), Qt::KeepAspectRatio));
    place.moveCenter(target.center());
    for (const QRect& uncovered : QRegion(part).subtracted(place))
        painter.fillRect(uncovered, Qt::black);
    painter.drawImage(place, frame);
}

void SoftwareSurface::startClip() {
    clip = Clip::Starting;
    frameWaiting = false;
}

void SoftwareSurface::showClip() {
    if (clip != Clip::Starting)
        return;
    clip = Clip::Shown;
    if (std::exchange(frameWaiting, false))
        render();
}

void SoftwareSurface::blank() {
    clip = Clip::None;
    frameWaiting = false;
    if (!hasFrame)
        return;
    hasFrame = false;
    // Black until the next clip's first frame, which makes a new image.
    frame = QImage();
    emit frameChanged();
}
