// The main window's folder list: listing the current clip's folder into ListBox1, the
// current-entry mark, and playing an entry with a click.
#include "app/Unit1.h"
#include "playback/FolderList.h"
#include "playback/FolderListBox.h"
#include "playback/FolderScan.h"
#include "playback/PlayerControl.h"

bool TForm1::ScanFolder() {
    // Names of another folder must not be joined to the new CurDir while the scan runs.
    if (CurDir != ListedDir) {
        FileList.clear();
        ListBox1->clear();
    }
    ListedDir = CurDir;
    folderScan->start(CurDir, CurFile, ExtNames);
    return true;
}

void TForm1::FillFolderList() {
    const FolderListPlacement placement = placeFolderList(FileList, CurFile, ListIndex);
    ListIndex = placement.listIndex;
    ListBox1->setEntries(FileList);
    ListBox1->setCurrentEntry(ListIndex);
    ListBox1->scrollToTop(placement.top);
}

void TForm1::SelectListItem(int item) {
    ListIndex = item;
    ListBox1->setCurrentEntry(item);
    ListBox1->scrollToTop(topEntryFor(item));
}

void TForm1::clearFolderList() {
    folderScan->cancel();
    FileList.clear();
    ListedDir.clear();
    ListBox1->clear();
}

void TForm1::ListBox1Click(int item) {
    player().setFocus();
    if (item < 0 || item >= FileList.size())
        return;
    // The same switch as next and previous: CurFile follows when the clip opens. While the
    // folder is read again the entry is found by its name in the new list.
    whenFolderListed([this, name = FileList.at(item)] {
        if (const qsizetype k = FileList.indexOf(name); k >= 0)
            switchToListItem(int(k), false);
    });
}
