/*
 * Browses folders in a single picture list and opens the file chosen there. BrowseDir decides what
 * is listed, and each change to it made after FormCreate is followed by ListFolder, which refills
 * DirNames, FileNames and the list widget together. Row numbers tie these together: sub-folders
 * start at row 1, after the parent entry, and files follow them. Double clicks and key presses run
 * inside the context's guarded, while drawing comes back to the form through the delegate.
 */
#include "dialogs/Unit4.h"

#include "app/DialogFrame.h"
#include "app/Resources.h"
#include "app/UiFont.h"
#include "dialogs/FileChooserRules.h"
#include "playback/FolderEntries.h"
#include "playback/FolderListBox.h"

#include <QKeyEvent>
#include <QListWidget>
#include <QPainter>
#include <QScopeGuard>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

namespace {

constexpr QSize windowSize(200, 400);

class ChooserDelegate : public QStyledItemDelegate {
public:
    ChooserDelegate(TForm4* form, QObject* parent) : QStyledItemDelegate(parent), form(form) {}

    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override {
        return {RowPictureSize, PictureRowHeight};
    }
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        form->ListBox1DrawItem(*painter, option, index.row());
    }

private:
    // Not owned: the delegate is a child of the form's list, so it is destroyed along with the
    // form.
    TForm4* form;
};

} // namespace

TForm4::TForm4(FileChooserContext context, QWidget* owner)
    : QDialog(owner), context(std::move(context)) {
    setWindowTitle(QStringLiteral("ファイルの選択"));
    useDialogFrame(*this);
    setFont(uiFont(9));

    ListBox1 = new QListWidget(this);
    ListBox1->setAccessibleName(QStringLiteral("ファイルの一覧"));
    ListBox1->setSelectionMode(QAbstractItemView::SingleSelection);
    // Holds because ChooserDelegate::sizeHint gives one size for all rows; the view need not
    // measure each of them.
    ListBox1->setUniformItemSizes(true);
    ListBox1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ListBox1->setItemDelegate(new ChooserDelegate(this, ListBox1));
    // The filter sees a key press before the list does, so a key the chooser handles never moves
    // the list's selection as well.
    ListBox1->installEventFilter(this);
    // The lambda needs this->context: the constructor's parameter hides the member of the same
    // name and has already been moved from.
    connect(ListBox1, &QAbstractItemView::doubleClicked, this,
            [this] { this->context.guarded([this] { OpenSelected(); }); });
    auto* fill = new QVBoxLayout(this);
    fill->setContentsMargins(0, 0, 0, 0);
    fill->addWidget(ListBox1);

    // Built pictures at ratios 1 and 2; another ratio draws them from their SVGs now.
    const qreal ratio = devicePixelRatioF();
    // The order is fixed by pictureOf, which uses the ChooserPicture value as the index here.
    ImageList1 = {
        programPicture(QStringLiteral(":/chooser/00-folder.svg"), RowPictureSize, ratio),
        programPicture(QStringLiteral(":/chooser/01-parent.svg"), RowPictureSize, ratio),
        programPicture(QStringLiteral(":/toolbar/09-unknown-document.svg"), RowPictureSize, ratio)};
    FormCreate();
}

void TForm4::FormCreate() {
    BrowseDir = context.firstFolder;
}

void TForm4::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // The outer size is asked for: take off the frame the window manager adds.
    const QSize frame = frameGeometry().size() - geometry().size();
    // With a frame that adds 2 by 30 pixels, the inside becomes 198 by 370.
    resize(windowSize - frame);
    move(0, 0);
    ListFolder();
}

void TForm4::ListFolder() {
    // Widget and names are emptied before the folder is read, so that if reading throws, no old
    // row is left pointing at a missing name.
    ListBox1->clear();
    DirNames.clear();
    FileNames.clear();
    const ChooserTarget target = chooserTarget(BrowseDir);
    const ChooserListing listing =
        chooserListing(readFolderEntries(target.folder), target.prefix, context.extNames);
    DirNames = listing.dirNames;
    FileNames = listing.fileNames;
    ListBox1->addItems(chooserEntries(listing));
    ListBox1->clearSelection();
}

// Returns -1 when nothing is selected, as after ListFolder, so the result must be classified by
// chooserRowAt before it indexes a name list.
int TForm4::selectedEntry() const {
    const QList<QListWidgetItem*> selected = ListBox1->selectedItems();
    return selected.isEmpty() ? -1 : ListBox1->row(selected.first());
}

void TForm4::OpenSelected() {
    const int index = selectedEntry();
    switch (chooserRowAt(index, int(DirNames.size()), int(FileNames.size()))) {
    case ChooserRow::None:
        return;
    case ChooserRow::Parent:
        GoUp();
        return;
    case ChooserRow::Folder:
        // Row 1 is DirNames[0]. The slash keeps BrowseDir ending in a separator when entering a
        // folder.
        BrowseDir = chooserPath(BrowseDir, DirNames[index - 1]) + '/';
        ListFolder();
        return;
    case ChooserRow::File: {
        // With 3 sub-folders, row 5 is FileNames[5 - 1 - 3], the second file.
        const QString path = chooserPath(BrowseDir, FileNames[index - 1 - DirNames.size()]);
        // The chooser closes after the file opened and after a file the player refused (the
        // owner reports it); it stays when the user declined.
        bool declined = false;
        // The guard also runs when open throws: declined is then still false, so the dialog is
        // accepted while the exception travels on to guarded.
        const auto closeAfter = qScopeGuard([&] {
            if (!declined)
                accept();
        });
        declined = !context.open(path);
        return;
    }
    }
}

void TForm4::GoUp() {
    BrowseDir = parentBrowseDir(BrowseDir);
    ListFolder();
}

bool TForm4::eventFilter(QObject* watched, QEvent* event) {
    if (watched == ListBox1 && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        bool handled = false;
        // True stops the key here and false leaves it to the list. The value is set only once
        // ListBox1KeyDown has returned.
        context.guarded([&] { handled = ListBox1KeyDown(key); });
        return handled;
    }
    return QDialog::eventFilter(watched, event);
}

bool TForm4::ListBox1KeyDown(int key) {
    switch (chooserKeyAction(key)) {
    case ChooserKey::OpenSelected:
        OpenSelected();
        return true;
    case ChooserKey::GoUp:
        GoUp();
        return true;
    case ChooserKey::Close:
        reject();
        return true;
    case ChooserKey::ListOwn:
        return false;
    }
    return false;
}

// The index must be an existing row, since its item is read without a null check.
QPixmap TForm4::pictureOf(int index) const {
    const ChooserRow row = chooserRowAt(index, int(DirNames.size()), int(FileNames.size()));
    const ChooserPicture picture = chooserPictureFor(row, ListBox1->item(index)->text());
    switch (picture) {
    case ChooserPicture::RealMedia:
        return context.realMediaPicture;
    case ChooserPicture::Mp3:
        return context.mp3Picture;
    default:
        // The remaining pictures must have the values 0 to 2, the positions in ImageList1.
        return ImageList1[int(picture)];
    }
}

void TForm4::ListBox1DrawItem(QPainter& painter, const QStyleOptionViewItem& option, int index) {
    const QPalette& colours = ListBox1->palette();
    const bool selected = option.state & QStyle::State_Selected;
    const QPalette::ColorRole background = selected ? QPalette::Highlight : QPalette::Base;
    paintPictureRow(painter, option,
                    {pictureOf(index), ListBox1->item(index)->text(), colours.brush(background),
                     colours.color(selected ? QPalette::HighlightedText : QPalette::Text),
                     colours.color(background)},
                    ListBox1);
}
