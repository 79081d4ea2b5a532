// Folder playback: opening a source, listing the current clip's folder into ListBox1, the
// current-entry mark, and switching to an entry of the list.
#include "playback/FolderPlayback.h"

#include "app/MessageBoxes.h"
#include "app/PathText.h"
#include "app/Settings.h"
#include "app/Trace.h"
#include "playback/FolderList.h"
#include "playback/FolderListBox.h"
#include "playback/OpenMedia.h"
#include "playback/PlayerControl.h"
#include "playback/SourceText.h"

#include <QDir>
#include <QTimer>
#include <exception>
#include <utility>

FolderPlayback::FolderPlayback(const Settings& settings, MessageBoxes& boxes,
                               const FolderPlaybackParts& parts, FolderPlaybackHost host,
                               QObject* parent)
    : QObject(parent), settings(settings), boxes(boxes), parts(parts), host(std::move(host)),
      TempDir(withTrailingSeparator(QDir::tempPath())) {
    connect(&scan, &FolderScan::finished, this, [this](const QStringList& names) {
        trace(QStringLiteral("listed %1").arg(names.size()));
        this->host.guarded([&] {
            FileList = names;
            FillFolderList();
        });
        emit folderListed();
    });
}

QString FolderPlayback::currentClip() const {
    return CurFile.isEmpty() ? QString() : CurDir + CurFile;
}

void FolderPlayback::OpenSource(const QString& source) {
    trace(QStringLiteral("open ") + source);
    const MediaSource media = mediaSourceFor(source);
    markStream(media);
    host.player().setSource(media);
    ListSwitch = false;
}

void FolderPlayback::takeOpenedSource(const QString& source) {
    markStream(mediaSourceFor(source));
    ListSwitch = false;
}

void FolderPlayback::markStream(const MediaSource& source) {
    IsStream = isStreamSource(source, TempDir);
    // What waited for the old clip's folder list must not follow the new source.
    scan.dropWaiting();
}

bool FolderPlayback::ConfirmRepeatChange(Repeat ask) {
    if (settings.LoopEX) {
        StopRequested = true;
        return true;
    }
    if (ask == Repeat::Off)
        return true;
    const bool ok = boxes.confirm(
        parts.owner, QStringLiteral("リピート再生中です。再生ファイルを変更してもいいですか？"),
        QStringLiteral("確認 - Pelmor"));
    if (!ok)
        return false;
    applyRepeatState({});
    return true;
}

void FolderPlayback::ParseExtList() {
    ExtNames = ::ParseExtList(settings.ExtList);
}

void FolderPlayback::ScanFolder() {
    // Names of another folder must not be joined to the new CurDir while the scan runs.
    if (CurDir != ListedDir) {
        FileList.clear();
        parts.ListBox1->clear();
    }
    ListedDir = CurDir;
    scan.start(CurDir, CurFile, ExtNames);
}

void FolderPlayback::FillFolderList() {
    const FolderListPlacement placement = placeFolderList(FileList, CurFile, ListIndex);
    ListIndex = placement.listIndex;
    parts.ListBox1->setEntries(FileList);
    parts.ListBox1->setCurrentEntry(ListIndex);
    parts.ListBox1->scrollToTop(placement.top);
}

void FolderPlayback::SelectListItem(int item) {
    ListIndex = item;
    parts.ListBox1->setCurrentEntry(item);
    parts.ListBox1->scrollToTop(topEntryFor(item));
}

void FolderPlayback::clearFolderList() {
    scan.cancel();
    FileList.clear();
    ListedDir.clear();
    parts.ListBox1->clear();
}

void FolderPlayback::forgetLists() {
    ExtNames.clear();
    scan.cancel();
    FileList.clear();
}

void FolderPlayback::ListBox1Click(int item) {
    host.player().setFocus();
    if (item < 0 || item >= FileList.size())
        return;
    // The same switch as next and previous: CurFile follows when the clip opens. While the
    // folder is read again the entry is found by its name in the new list.
    whenFolderListed([this, name = FileList.at(item)] {
        if (const qsizetype k = FileList.indexOf(name); k >= 0)
            switchToListItem(int(k), false);
    });
}

void FolderPlayback::switchToListItem(int item, bool setCurFile) {
    ListSwitch = true;
    if (setCurFile)
        CurFile = FileList.at(item);
    host.player().setSource(MediaSource::localFile(CurDir + FileList.at(item)));
    SelectListItem(item);
}

void FolderPlayback::switchGuarded(std::optional<int> item) {
    // A player that fails while switching ends the program in the orderly way, silently.
    try {
        if (item)
            switchToListItem(*item, false);
    } catch (const std::exception&) {
        QTimer::singleShot(0, this, [this] { host.close(); });
    }
}

void FolderPlayback::whenFolderListed(const std::function<void()>& command) {
    // While the clip's folder is read FileList is not the clip's yet: the command waits for
    // it, and acts as if the list had been read when the clip opened.
    if (scan.isPending())
        scan.whenListed([this, command] { host.guarded(command); });
    else
        command();
}
