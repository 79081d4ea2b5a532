/*
 * Shows the folder list as a table whose rows a delegate paints. The model holds the names and the
 * number of the current entry; the delegate reads a row's name, picture kind and current mark from
 * it and takes the pixmap from the box, which makes the pictures on first need. Current entry and
 * selection are separate: the first is a text colour, the second a background. setCurrentEntry
 * moves both, while a click or key moves the selection alone and is reported through entryClicked.
 */
#include "playback/FolderListBox.h"

#include "app/UiFont.h"
#include "playback/FileNameCodec.h"

#include <QFontMetrics>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPainter>
#include <QStyledItemDelegate>
#include <algorithm>

// In a row of 16, a line of 12 starts at 2 and a line of 15 at 1. A line of 18 starts at -2, above
// the row, so that its lower edge still meets the row's.
int rowTextTop(int rowHeight, int lineHeight) {
    return std::min(2, rowHeight - lineHeight);
}

// The painter's font and pen are left changed, so a caller that goes on painting must set its own.
void paintPictureRow(QPainter& painter, const QStyleOptionViewItem& option, const PictureRow& row,
                     const QWidget* list) {
    const QRect rect = option.rect;
    painter.fillRect(rect, row.background);
    painter.drawPixmap(QRect(rect.topLeft(), QSize(RowPictureSize, RowPictureSize)), row.picture);
    painter.setFont(option.font);
    painter.setPen(row.text);
    const int lineHeight = QFontMetrics(option.font).height();
    // The text starts at a fixed 20 pixels, not worked out from RowPictureSize: a picture wider
    // than that would run under the name.
    const QRect line(rect.left() + 20, rect.top() + rowTextTop(rect.height(), lineHeight),
                     rect.width() - 20, lineHeight);
    // Rows carry the name in its lossless form; it is made readable only here, at the moment of
    // drawing.
    painter.drawText(line, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine,
                     displayFileName(row.name));
    if (option.state & QStyle::State_HasFocus) {
        QStyleOptionFocusRect focus;
        // The qualified call copies just the base part both option types share, such as the
        // rectangle, state and palette.
        focus.QStyleOption::operator=(option);
        focus.backgroundColor = row.focusBackground;
        list->style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, &painter, list);
    }
}

namespace {

const QColor currentColor(255, 0, 0);
const QColor entryColor(255, 255, 0);

// Roles of this list's own, numbered above Qt's so that they cannot clash with the standard ones.
enum Role { IsCurrentRole = Qt::UserRole + 1, PictureRole };

class FolderListDelegate : public QStyledItemDelegate {
public:
    // The box is the delegate's parent as well as its source of pictures, so the pointer stays
    // valid for as long as the delegate lives.
    explicit FolderListDelegate(FolderListBox* box) : QStyledItemDelegate(box), box(box) {}

    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override {
        return {RowPictureSize, PictureRowHeight};
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        const bool selected = option.state & QStyle::State_Selected;
        const auto kind = static_cast<ListPicture>(index.data(PictureRole).toInt());
        // Background and text colour are chosen independently: a current entry that is also
        // selected is red on the highlight colour.
        paintPictureRow(*painter, option,
                        {box->picture(kind), index.data(Qt::DisplayRole).toString(),
                         selected ? option.palette.brush(QPalette::Highlight) : QBrush(Qt::black),
                         index.data(IsCurrentRole).toBool() ? currentColor : entryColor,
                         option.palette.color(QPalette::Highlight)},
                        box);
    }

private:
    FolderListBox* box;
};

} // namespace

// The list is flat: only the invisible root has rows, an entry has none below it.
int FolderListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(names.size());
}

QVariant FolderListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= names.size())
        return {};
    switch (role) {
    case Qt::DisplayRole:
        return names[index.row()];
    case IsCurrentRole:
        return index.row() == current;
    case PictureRole:
        return int(listPictureFor(names[index.row()]));
    default:
        return {};
    }
}

// current is left as it was and may now mean another name or lie past the end;
// FolderListBox::setEntries applies it again afterwards.
void FolderListModel::setEntries(const QStringList& entries) {
    beginResetModel();
    names = entries;
    endResetModel();
}

// Both rows are announced, the old one to lose its colour and the new one to gain it. A number
// outside the list is stored all the same, and then no row is marked; announce skips it because it
// has no index to report.
void FolderListModel::setCurrentEntry(int k) {
    const int old = current;
    current = k;
    const auto announce = [this](int row) {
        if (row < 0 || row >= names.size())
            return;
        const QModelIndex changed = index(row);
        emit dataChanged(changed, changed, {IsCurrentRole});
    };
    announce(old);
    if (k != old)
        announce(k);
}

FolderListBox::FolderListBox(QWidget* parent)
    : QTableView(parent), listModel(new FolderListModel(this)) {
    // The headers are hidden before the model comes: a visible header is measured when the
    // model is set, and the style measures its sections in a bold face the list never shows.
    horizontalHeader()->hide();
    horizontalHeader()->setStretchLastSection(true);
    verticalHeader()->hide();
    // The style's own minimum may be greater than PictureRowHeight, so it is replaced along with
    // the default height.
    verticalHeader()->setMinimumSectionSize(PictureRowHeight);
    verticalHeader()->setDefaultSectionSize(PictureRowHeight);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    setModel(listModel);
    setItemDelegate(new FolderListDelegate(this));
    setShowGrid(false);
    setWordWrap(false);
    setTabKeyNavigation(false);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Scrolling by whole rows lets scrollToTop put an entry exactly at the upper edge.
    setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    // The program scrolls the list itself (two entries above the current one).
    setAutoScroll(false);
    // Clicks may focus it, the Tab key never does.
    setFocusPolicy(Qt::ClickFocus);
    QPalette colours = palette();
    colours.setColor(QPalette::Base, Qt::black);
    colours.setColor(QPalette::Window, Qt::black);
    setPalette(colours);
    setFont(uiFontInPixels(12));
    // A click is reported even on the row already selected, unlike a key, which must move to
    // another row.
    connect(this, &QAbstractItemView::clicked, this,
            [this](const QModelIndex& index) { emit entryClicked(index.row()); });
}

// Unlike setPictureSource, this makes the pixmaps at once and repaints, so rows already on screen
// change too.
void FolderListBox::setPictures(const QIcon& realMedia, const QIcon& mp3, const QIcon& unknown) {
    setPictureSource([=] { return std::array<QIcon, 3>{realMedia, mp3, unknown}; });
    makePictures();
    viewport()->update();
}

// Only stores the source; it runs when a row first needs a picture. Until then pixmaps made
// earlier stay in place.
void FolderListBox::setPictureSource(PictureSource source) {
    pictureSource = std::move(source);
}

// Runs from the const picture() during painting, so it must cost nothing once the pictures exist:
// the source is emptied as it is called, and later calls return at the first test. Without a
// source the pictures stay as they are.
void FolderListBox::makePictures() const {
    if (!pictureSource)
        return;
    const std::array<QIcon, 3> icons = std::exchange(pictureSource, {})();
    const QSize size(RowPictureSize, RowPictureSize);
    // The pixmaps are made for the scale in force now and then kept; at a ratio of 2 they have up
    // to twice the pixels each way.
    const qreal ratio = devicePixelRatioF();
    // The source must give its icons in the order of ListPicture: RealMedia at 0, Mp3 at 1,
    // Unknown at 2.
    for (const ListPicture kind : {ListPicture::RealMedia, ListPicture::Mp3, ListPicture::Unknown})
        pictures[int(kind)] = icons[size_t(kind)].pixmap(size, ratio);
}

QPixmap FolderListBox::picture(ListPicture kind) const {
    makePictures();
    return pictures[int(kind)];
}

void FolderListBox::setEntries(const QStringList& entries) {
    listModel->setEntries(entries);
    // Resetting the model makes the view drop its selection, so the current entry is applied
    // again, now against the new names.
    setCurrentEntry(listModel->currentEntry());
}

int FolderListBox::count() const {
    return int(listModel->entries().size());
}

// A number outside the list gives an empty name.
QString FolderListBox::entry(int k) const {
    return listModel->entries().value(k);
}

// Moving the selection from here does not emit entryClicked, which comes only from clicks and
// keys, so an owner may call this while handling that signal without starting a loop. With
// auto-scroll off the list does not move either; scrollToTop does that. A number outside the list,
// such as -1, clears the selection.
void FolderListBox::setCurrentEntry(int k) {
    listModel->setCurrentEntry(k);
    if (k >= 0 && k < count())
        selectionModel()->setCurrentIndex(listModel->index(k), QItemSelectionModel::ClearAndSelect);
    else
        selectionModel()->clear();
}

int FolderListBox::currentEntry() const {
    return listModel->currentEntry();
}

// The range test also covers an empty list, where even 0 names no row. Near the end the view goes
// only as far as it can, and the entry may stand below the top.
void FolderListBox::scrollToTop(int top) {
    if (top >= 0 && top < count())
        scrollTo(listModel->index(top), QAbstractItemView::PositionAtTop);
}

// The table handles the key itself; comparing the row before and after shows whether it moved. Up
// on the first row therefore reports nothing, and neither does a key that leaves no row current,
// since row() is then -1.
void FolderListBox::keyPressEvent(QKeyEvent* event) {
    const int before = currentIndex().row();
    QTableView::keyPressEvent(event);
    const int after = currentIndex().row();
    if (after >= 0 && after != before)
        emit entryClicked(after);
}
