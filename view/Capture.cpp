#include "view/Capture.h"

#include "app/PelmorError.h"
#include "app/Settings.h"
#include "app/UserFolders.h"
#include "playback/PlayerControl.h"
#include "view/CaptureFiles.h"

Capture::Capture(const Settings& settings, CaptureHost host)
    : settings(settings), host(std::move(host)) {}

void Capture::CountCaptures() {
    CaptureCount = countCaptureEntries(settings.CapStr, settings.CapName);
}

void Capture::MenuCapt1Click() {
    PlayerControl& player = host.player();
    // A fixed size of no width or height shows no pixel: that is what is wrong, not the file.
    if (player.size().isEmpty())
        throw PelmorError(emptyPictureText(host.askedPictureSize()));
    makeMissingPicturesFolder(settings.CapStr);
    // The video window's own picture at its display size; the idle area before any clip.
    const QImage shown = player.grab().toImage();
    const int written =
        writeCaptureFile(shown, settings.CapStr, settings.CapName, CaptureCount + 1);
    // An existing file was skipped over: count on from the number really written.
    CaptureCount = written;
}
