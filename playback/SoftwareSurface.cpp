#include "playback/SoftwareSurface.h"

#include "app/Trace.h"

#include <QBackingStore>
#include <QGuiApplication>
#include <QPaintEngine>
#include <QPainter>
#include <QPointer>
#include <QSysInfo>
#include <QWidget>
#include <QWindow>
#include <cstdlib>
#include <memory>
#include <mpv/render.h>
#include <utility>

namespace {

// The renderer's vector code is fastest with pointer and stride on 64-byte boundaries.
constexpr qsizetype renderAlignment = 64;
// Frames only taken in are drawn into a square of one aligned line of pixels.
constexpr int takeInSide = renderAlignment / 4;

qsizetype alignedStride(int width) {
    return (width * 4 + renderAlignment - 1) / renderAlignment * renderAlignment;
}

QImage alignedFrame(const QSize& size) {
    const qsizetype stride = alignedStride(size.width());
    const size_t bytes = size_t(stride) * size_t(size.height());
    void* data = std::aligned_alloc(renderAlignment, bytes);
    if (!data)
        return {};
    QImage image(static_cast<uchar*>(data), size.width(), size.height(), stride,
                 QImage::Format_RGB32, std::free, data);
    image.fill(Qt::black);
    return image;
}

// Format_RGB32 and the 32-bit ARGB formats, byte by byte, with the alpha byte filled in
// (opaque), or left zero where nothing reads it, which the renderer does faster.
const char* pixelFormat(bool alphaRead) {
    const bool little = QSysInfo::ByteOrder == QSysInfo::LittleEndian;
    if (alphaRead)
        return little ? "bgra" : "argb";
    return little ? "bgr0" : "0rgb";
}

bool takesPixelsAsRendered(QImage::Format format) {
    return format == QImage::Format_RGB32 || format == QImage::Format_ARGB32 ||
           format == QImage::Format_ARGB32_Premultiplied;
}

} // namespace

std::unique_ptr<VideoSurface> createVideoSurface(mpv_render_context* context, QWidget* view) {
    return std::make_unique<SoftwareSurface>(context, view);
}

SoftwareSurface::SoftwareSurface(mpv_render_context* context, QWidget* view)
    : context(context), view(view) {
    if (context)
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
// its other work meanwhile, so every frame is taken soon: a shown clip's by the paint that
// follows, any other only taken in at a few pixels. The first frame of a starting clip is
// drawn again, at its size, once the window has laid the clip out.
void SoftwareSurface::takeUpdate() {
    updateQueued = false;
    QPointer<SoftwareSurface> self(this);
    emit updateArriving();
    if (!self || !context || !(mpv_render_context_update(context) & MPV_RENDER_UPDATE_FRAME))
        return;
    if (clip == Clip::Shown) {
        showFrame();
        return;
    }
    takeInFrame();
    if (clip == Clip::Starting)
        frameWaiting = true;
}

void SoftwareSurface::showFrame() {
    hasFrame = true;
    frameCurrent = false;
    if (paintsSoon())
        renderPending = true;
    else
        renderFrameImage();
    emit frameChanged();
}

// A view in sight in an exposed window is painted at the next turn of the event loop.
bool SoftwareSurface::paintsSoon() const {
    const QWidget* window = view->window();
    return view->isVisible() && window->windowHandle() && window->windowHandle()->isExposed() &&
           !view->visibleRegion().isEmpty();
}

void SoftwareSurface::setSize(const QSize& newSize) {
    if (newSize == size)
        return;
    size = newSize;
    // The engine scales its last frame again; before the clip's first frame there is none.
    if (clip == Clip::Shown && hasFrame)
        showFrame();
}

bool SoftwareSurface::renderInto(uchar* pixels, QSize area, qsizetype stride, bool alphaRead) {
    int size[2] = {area.width(), area.height()};
    char format[8];
    qstrncpy(format, pixelFormat(alphaRead), sizeof format);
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

bool SoftwareSurface::renderPicture(uchar* pixels, QSize area, qsizetype stride, bool alphaRead) {
    lastPicture = {area, alphaRead};
    return renderInto(pixels, area, stride, alphaRead);
}

// The renderer sets itself up anew for each size and format it draws, which costs more than
// drawing. A starting clip's frame is therefore taken in at the size and format of the last
// picture, most likely those its own picture is drawn at next; else a few pixels do.
void SoftwareSurface::takeInFrame() {
    if (clip == Clip::Starting && lastPicture.area.isValid()) {
        const qsizetype stride = alignedStride(lastPicture.area.width());
        const std::unique_ptr<void, void (*)(void*)> pixels(
            std::aligned_alloc(renderAlignment, size_t(stride) * lastPicture.area.height()),
            std::free);
        if (pixels) {
            renderInto(static_cast<uchar*>(pixels.get()), lastPicture.area, stride,
                       lastPicture.alphaRead);
            return;
        }
    }
    alignas(renderAlignment) static quint32 pixels[takeInSide * takeInSide];
    renderInto(reinterpret_cast<uchar*>(pixels), QSize(takeInSide, takeInSide), renderAlignment,
               false);
}

// Renders the engine's frame (a new one, or its last one again) into the image.
void SoftwareSurface::renderFrameImage() {
    renderPending = false;
    if (!context || size.isEmpty())
        return;
    if (frame.size() != size)
        frame = alignedFrame(size);
    if (frame.isNull() || !renderPicture(frame.bits(), frame.size(), frame.bytesPerLine(), true))
        return;
    frameCurrent = true;
}

// The window's backing store, when the paint goes there, holds the view one to one and the
// view is wholly in sight: then nothing of another widget lies under target.
QImage* SoftwareSurface::backingStoreUnder(QPainter& painter, const QRect& target,
                                           QPoint& at) const {
    QBackingStore* store = view->backingStore();
    QPaintEngine* engine = painter.paintEngine();
    if (!store || !engine || engine->paintDevice() != store->paintDevice() ||
        engine->paintDevice()->devType() != QInternal::Image)
        return nullptr;
    auto* image = static_cast<QImage*>(engine->paintDevice());
    const QTransform& toDevice = painter.deviceTransform();
    if (!takesPixelsAsRendered(image->format()) || image->devicePixelRatio() != 1.0 ||
        toDevice.type() > QTransform::TxTranslate || target != view->rect() ||
        view->visibleRegion() != QRegion(target))
        return nullptr;
    at = toDevice.map(target.topLeft());
    if (!image->rect().contains(QRect(at, target.size())))
        return nullptr;
    return image;
}

// An X window without an alpha channel takes no alpha from its backing store; elsewhere (a
// compositor's surface, a window with alpha) it may count.
bool SoftwareSurface::alphaReadOnScreen() const {
    const QWindow* window = view->window()->windowHandle();
    return QGuiApplication::platformName() != QLatin1String("xcb") || !window ||
           window->format().hasAlpha();
}

void SoftwareSurface::paint(QPainter& painter, const QRect& target, const QRegion& dirty) {
    const QRect part = dirty.boundingRect() & target;
    if (!hasFrame || !context || target.size() != size) {
        painter.fillRect(part, Qt::black);
        return;
    }
    // Only a paint of the whole view may write all of it. An image that holds the frame
    // already is drawn as it is, since rendering it again costs more than the copy.
    QPoint at;
    QImage* store = dirty.contains(target) ? backingStoreUnder(painter, target, at) : nullptr;
    if (store && !frameCurrent) {
        uchar* pixels = store->bits() + at.y() * store->bytesPerLine() + at.x() * 4;
        if (renderPicture(pixels, size, store->bytesPerLine(), alphaReadOnScreen())) {
            renderPending = false;
            // The picture lives in the backing store now.
            frame = QImage();
            frameCurrent = false;
            markFirstDraw();
            return;
        }
    }
    if (renderPending || !frameCurrent)
        renderFrameImage();
    if (!frameCurrent) {
        painter.fillRect(part, Qt::black);
        return;
    }
    painter.drawImage(part.topLeft(), frame, part.translated(-target.topLeft()));
    if (store) {
        // Copied into the backing store, the picture lives there now too.
        frame = QImage();
        frameCurrent = false;
    }
    markFirstDraw();
}

void SoftwareSurface::markFirstDraw() {
    if (std::exchange(drawnOnce, true))
        return;
    trace(QStringLiteral("frame"));
}

void SoftwareSurface::startClip() {
    clip = Clip::Starting;
    frameWaiting = false;
    drawnOnce = false;
}

void SoftwareSurface::showClip() {
    if (clip != Clip::Starting)
        return;
    clip = Clip::Shown;
    if (std::exchange(frameWaiting, false))
        showFrame();
}

void SoftwareSurface::blank() {
    clip = Clip::None;
    frameWaiting = false;
    renderPending = false;
    if (!hasFrame)
        return;
    hasFrame = false;
    // Black until the next clip's first frame.
    frame = QImage();
    frameCurrent = false;
    emit frameChanged();
}
