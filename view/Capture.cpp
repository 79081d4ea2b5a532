// The main window's frame capture: what the video window shows, into numbered BMP files.
#include "app/PelmorError.h"
#include "app/Unit1.h"
#include "app/UserFolders.h"
#include "playback/PlayerControl.h"
#include "view/CaptureFiles.h"

void TForm1::CountCaptures() {
    CaptureCount = countCaptureEntries(settings.CapStr, settings.CapName);
}

void TForm1::MenuCapt1Click() {
    // A fixed size of no width or height shows no pixel: that is what is wrong, not the file.
    if (player().size().isEmpty())
        throw PelmorError(emptyPictureText(askedPicture));
    makeMissingPicturesFolder(settings.CapStr);
    // The video window's own picture at its display size; the idle area before any clip.
    const QImage shown = player().grab().toImage();
    const int written =
        writeCaptureFile(shown, settings.CapStr, settings.CapName, CaptureCount + 1);
    // An existing file was skipped over: count on from the number really written.
    CaptureCount = written;
}
