#pragma once

#include "playback/VideoSurface.h"

#include <QImage>
#include <atomic>

class QWidget;
struct mpv_render_context;

// Frames drawn by the engine's software renderer. A frame is rendered while the view paints,
// straight into the window's backing store where the view is wholly in sight, so it costs
// one render and the window's one blit to the screen. Where that cannot be (a grab, a view
// partly covered or not shown) it is rendered into an image of the view's size that the
// paint draws.
class SoftwareSurface : public VideoSurface {
    Q_OBJECT
public:
    // Takes the engine's software render context (null: none could be made) and frees it.
    SoftwareSurface(mpv_render_context* context, QWidget* view);
    ~SoftwareSurface() override;

    bool isReady() const override { return context != nullptr; }
    bool hasPicture() const override { return hasFrame; }
    void setSize(const QSize& size) override;
    void paint(QPainter& painter, const QRect& target, const QRegion& dirty) override;
    void startClip() override;
    void showClip() override;
    void blank() override;

private:
    static void onEngineUpdate(void* self);
    void takeUpdate();
    bool renderInto(uchar* pixels, QSize area, qsizetype stride, bool alphaRead);
    // Renders the picture to be seen, at the size and in the format its next frames take.
    bool renderPicture(uchar* pixels, QSize area, qsizetype stride, bool alphaRead);
    bool alphaReadOnScreen() const;
    // Takes the engine's frame without drawing it anywhere to be seen.
    void takeInFrame();
    // A frame to show: drawn by the next paint when one comes soon, else into the image now.
    void showFrame();
    bool paintsSoon() const;
    // The backing store's pixels under target when the paint may render into them.
    QImage* backingStoreUnder(QPainter& painter, const QRect& target, QPoint& at) const;
    void renderFrameImage();
    void markFirstDraw();

    mpv_render_context* context = nullptr;
    QWidget* view;
    // The picture's size on screen.
    QSize size;
    // Only where the paint cannot render into the backing store; it then holds the picture.
    QImage frame;
    bool frameCurrent = false;
    // The engine has a frame the next paint renders.
    bool renderPending = false;
    enum class Clip { None, Starting, Shown };
    Clip clip = Clip::None;
    // The engine offered a frame while the clip was starting.
    bool frameWaiting = false;
    // The engine holds a frame of this clip that paint draws (else it draws black).
    bool hasFrame = false;
    bool drawnOnce = false;
    struct RenderTarget {
        QSize area;
        bool alphaRead = false;
    };
    RenderTarget lastPicture;
    std::atomic<bool> updateQueued{false};
};
