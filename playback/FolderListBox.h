#pragma once

#include "playback/FolderList.h"

#include <QAbstractListModel>
#include <QIcon>
#include <QPixmap>
#include <QStringList>
#include <QTableView>
#include <array>
#include <functional>
#include <utility>

class QStyleOptionViewItem;

// Rows of lists of pictures and names: ListBox1 and the file chooser.
inline constexpr int PictureRowHeight = 16;
inline constexpr int RowPictureSize = 16;

// How one such row looks.
struct PictureRow {
    QPixmap picture;
    QString name; // a file name, shown as displayFileName shows it
    QBrush background;
    QColor text;
    QColor focusBackground; // behind the focus frame, for styles that contrast with it
};

// Where a row's text line starts, from the row's top: 2 pixels down, or higher for a line
// that would not end inside the row (a Japanese face's 12-pixel line is 17 pixels tall), so
// that descenders and underscores always show.
int rowTextTop(int rowHeight, int lineHeight);

// Draws a row into option's rectangle: the background, the picture at the left, the name
// after it in option's font and, when option has the focus, the style's focus frame.
void paintPictureRow(QPainter& painter, const QStyleOptionViewItem& option, const PictureRow& row,
                     const QWidget* list);

// The entries of ListBox1 and which of them is the current clip.
class FolderListModel : public QAbstractListModel {
    Q_OBJECT
public:
    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

    void setEntries(const QStringList& entries);
    const QStringList& entries() const { return names; }
    int currentEntry() const { return current; }
    // Marks entry k as current and announces only the rows that change look: the old
    // current entry (while it is still a row) and k.
    void setCurrentEntry(int k);

private:
    QStringList names;
    int current = 0;
};

// ListBox1: the folder list, yellow names on black with the current clip in red and
// selected, one 16-pixel row per entry with the file type's picture before the name.
// Large folders stay cheap: a one-column table of fixed 16-pixel rows needs no layout pass
// over its rows (a list view's costs about 20 ms for 100,000), and only the rows of the
// damaged parts are drawn.
class FolderListBox : public QTableView {
    Q_OBJECT
public:
    explicit FolderListBox(QWidget* parent = nullptr);

    // The pictures drawn before .rm-like entries, .mp3-like entries and all others.
    void setPictures(const QIcon& realMedia, const QIcon& mp3, const QIcon& unknown);
    // The same pictures, made by source only when one is first needed or makePictures is
    // called: finding the desktop's icons takes a while.
    using PictureSource = std::function<std::array<QIcon, 3>()>;
    void setPictureSource(PictureSource source);
    void makePictures() const;
    QPixmap picture(ListPicture kind) const;

    // Replaces all entries at once; the current mark keeps its position.
    void setEntries(const QStringList& entries);
    void clear() { setEntries({}); }
    int count() const;
    QString entry(int k) const;

    // Makes entry k the current one (red, selected); repaints the old and the new entry.
    void setCurrentEntry(int k);
    int currentEntry() const;
    // Scrolls so that entry top is the first visible one.
    void scrollToTop(int top);

    FolderListModel* entriesModel() const { return listModel; }

signals:
    // An entry was chosen with the mouse or with the keyboard.
    void entryClicked(int k);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    FolderListModel* listModel;
    mutable PictureSource pictureSource;
    mutable QPixmap pictures[3];
};
