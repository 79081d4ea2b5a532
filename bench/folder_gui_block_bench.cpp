// How long the GUI thread is kept from its events while the main window lists a folder of
// 100,000 clips: from the clip-opened event until the list is filled and painted. A 1 ms
// timer runs all along; the longest gap between its ticks is the longest block.
// Run: build/bench/folder_gui_block_bench [ENTRIES] (offscreen by default).

#include "FakeBoxes.h"
#include "FakePlayer.h"
#include "FakeShell.h"
#include "TestSupport.h"
#include "app/Unit1.h"
#include "playback/FolderList.h"
#include "playback/FolderListBox.h"
#include "playback/FolderPlayback.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTimer>
#include <algorithm>
#include <cstdio>

namespace {

QString makeFolder(const QTemporaryDir& folder, int entries) {
    const QString dir = folder.path() + "/";
    for (int i = 0; i < entries; ++i) {
        // Mixed case, so the collator has real work to do.
        const QString name = QString(i % 2 ? "clip %1.rm" : "Clip %1.rm").arg(i, 6, 10, QChar('0'));
        QFile(dir + name).open(QIODevice::WriteOnly);
    }
    return dir;
}

struct Ticks {
    QElapsedTimer clock;
    qint64 last = 0;
    qint64 longest = 0;
    void tick() {
        const qint64 now = clock.nsecsElapsed();
        longest = std::max(longest, now - last);
        last = now;
    }
};

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int entries = argc > 1 ? atoi(argv[1]) : 100000;
    const QTemporaryDir folder = testing_support::mediaFolder();
    const QString dir = makeFolder(folder, entries);
    const QString clip = dir + QString("Clip %1.rm").arg(entries / 2, 6, 10, QChar('0'));

    QTemporaryDir home;
    FakeBoxes boxes;
    FakeShell shell;
    FakePlayer* player = nullptr;
    TForm1Services services;
    services.createPlayer = [&](const EngineOptions&) -> PlayerControl* {
        return player = new FakePlayer;
    };
    services.boxes = &boxes;
    services.shell = &shell;
    services.exeDir = home.path() + "/";
    services.settingsPath = home.path() + "/Pelmor.ini";
    TForm1 form(services);
    form.show();
    form.ListBox1->show();
    testing_support::spin(200);

    Ticks ticks;
    QTimer ticker;
    ticker.setTimerType(Qt::PreciseTimer);
    ticker.setInterval(1);
    QObject::connect(&ticker, &QTimer::timeout, [&] { ticks.tick(); });
    ticker.start();
    testing_support::spin(50);
    ticks.longest = 0;
    ticks.clock.start();
    ticks.last = 0;

    player->openClip(clip, {}, 176, 144);
    testing_support::waitUntil([&] { return !form.folderPlayback().isListing(); }, 60000);
    const double filledMs = ticks.clock.nsecsElapsed() / 1e6;
    testing_support::spin(100); // the paint of the filled list
    ticker.stop();

    // What the same listing costs when done on the GUI thread in one go.
    QElapsedTimer inline_;
    inline_.start();
    const QStringList fileList =
        ::ScanFolder(dir, clip.section('/', -1), form.folderPlayback().extNames());
    form.ListBox1->setEntries(fileList);
    form.ListBox1->repaint();
    const double inlineMs = inline_.nsecsElapsed() / 1e6;

    std::printf("folder of %d clips, %lld listed\n", entries,
                qlonglong(form.folderPlayback().fileList().size()));
    std::printf("  longest GUI-thread block while listing: %7.1f ms (target <= 16 ms)\n",
                ticks.longest / 1e6);
    std::printf("  clip opened -> list filled:             %7.1f ms (in the background)\n",
                filledMs);
    std::printf("  the same listing on the GUI thread:     %7.1f ms\n", inlineMs);
    return form.folderPlayback().fileList().size() == entries ? 0 : 1;
}
