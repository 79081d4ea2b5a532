#pragma once

#include <QDialog>
#include <QPixmap>
#include <QStringList>
#include <array>
#include <functional>

class QListWidget;
class QPainter;
class QStyleOptionViewItem;

// What the file chooser is given by the window that opens it.
struct FileChooserContext {
    QString firstFolder;  // the standard open dialog's first folder
    QStringList extNames; // the folder list's extensions
    QPixmap realMediaPicture;
    QPixmap mp3Picture;
    // Opens a chosen file, after asking whether to give up repeat; false when the user
    // declined, so nothing was opened.
    std::function<bool(const QString& path)> open;
    // Runs a handler inside the owner's standard error box guard.
    std::function<bool(const std::function<void()>&)> guarded;
};

// The file chooser: one folder at a time as a single list of the parent entry, the
// sub-folders and the files whose extensions the folder list takes. Choosing a file hands
// it to the context's open; nothing is returned to the caller.
class TForm4 : public QDialog {
    Q_OBJECT
public:
    // Created for one Open command.
    TForm4(FileChooserContext context, QWidget* owner);

    // Chooses the starting folder.
    void FormCreate();
    // Fills the list from BrowseDir; nothing is selected afterwards.
    void ListFolder();
    // Acts on the selected entry: goes up, into a folder, or opens a file and closes.
    void OpenSelected();
    // Shows the parent folder.
    void GoUp();
    void ListBox1DrawItem(QPainter& painter, const QStyleOptionViewItem& option, int index);

    QString BrowseDir;
    QStringList DirNames;
    QStringList FileNames;
    QListWidget* ListBox1 = nullptr;
    // A yellow folder, the parent entry's arrow, a file of another type.
    std::array<QPixmap, 3> ImageList1;

protected:
    // Places the window at the top-left corner of the screen and lists the first folder.
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool ListBox1KeyDown(int key);
    int selectedEntry() const;
    QPixmap pictureOf(int index) const;

    FileChooserContext context;
};
