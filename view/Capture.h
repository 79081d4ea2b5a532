#pragma once

#include <QSize>
#include <functional>

class PlayerControl;
struct Settings;

// What the capture asks of the main window.
struct CaptureHost {
    // RealAudio1, whose picture is captured; throws when there is none.
    std::function<PlayerControl&()> player;
    // The picture size the view was last laid out for, named when it shows no pixel.
    std::function<QSize()> askedPictureSize;
};

// The capture command: what the video window shows, into a numbered BMP file in CapStr.
// CaptureCount is the number of entries there whose name holds CapName, as counted last,
// plus one for every capture written since.
class Capture {
public:
    Capture(const Settings& settings, CaptureHost host);

    // Counts the capture folder's matching entries again: at start-up and when the capture
    // place changed.
    void CountCaptures();
    // Writes the next capture file; the count grows only when one was written.
    void MenuCapt1Click();

    int captureCount() const { return CaptureCount; }

private:
    const Settings& settings;
    CaptureHost host;
    int CaptureCount = 0;
};
