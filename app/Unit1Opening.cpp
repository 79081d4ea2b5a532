// The main window's roads into the player: forwards to opening media, and drag and drop.
#include "app/Unit1.h"
#include "dialogs/Unit4.h"
#include "playback/FolderPlayback.h"
#include "playback/MediaOpening.h"

#include <QDropEvent>
#include <QMimeData>
#include <QTimer>
#include <QUrl>

// Ties the window to the object that opens media: the open command, received text and dropped
// files are forwarded to it, and it reaches back through the host callbacks. The forwards use the
// pointer unchecked, so makeMediaOpening must run before them, and only once ListBox1 and playback
// exist, as both are dereferenced here.
void TForm1::makeMediaOpening() {
    MediaOpeningHost host;
    host.guarded = [this](const std::function<void()>& handler) { return guarded(handler); };
    host.dialogOpen = [this](bool open) { DialogOpen = open; };
    host.exitBegun = [this] { return destroyed; };
    host.bringToFront = [this] { bringToFront(); };
    opening = std::make_unique<MediaOpening>(settings, services.exeDir, this, *ListBox1, *playback,
                                             std::move(host));
}

bool TForm1::openAfterConfirm(const QString& source) {
    return opening->openAfterConfirm(source);
}

FileChooserContext TForm1::fileChooserContext() {
    return opening->fileChooserContext();
}

void TForm1::Open1Click() {
    opening->Open1Click();
}

void TForm1::WMCopyData(const QByteArray& text) {
    opening->WMCopyData(text);
}

void TForm1::WMDropFiles(const QStringList& paths) {
    opening->WMDropFiles(paths);
}

void TForm1::dragEnterEvent(QDragEnterEvent* event) {
    // Any URL is enough to accept the drag; dropEvent then keeps the local files only.
    if (event->mimeData()->hasUrls())
        event->acceptProposedAction();
}

void TForm1::dropEvent(QDropEvent* event) {
    QStringList paths;
    for (const QUrl& url : event->mimeData()->urls()) {
        if (url.isLocalFile())
            paths << url.toLocalFile();
    }
    // The drop is finished at once; the question, if any, comes after it.
    event->acceptProposedAction();
    // Runs from the event loop after this handler has returned, hence the copy of paths. With the
    // window as context, the call is dropped if the window is destroyed first.
    QTimer::singleShot(0, this, [this, paths] { guarded([&] { WMDropFiles(paths); }); });
}
