/*
 * Checks the folder list by rendering it and reading pixels back, by counting delegate calls and
 * model signals, and by sending mouse and key events. The fixture's box is ten rows of 16 pixels
 * high and uses single-colour pictures, so a pixel's colour tells what was drawn there. setEntries
 * fills the list, setCurrentEntry marks a row and scrollToTop moves the view; marking and
 * scrolling are independent. The last test covers fileTypeIcon with a small icon theme written to
 * a temporary folder.
 */
#include "playback/FolderListBox.h"
#include "TestSupport.h"
#include "playback/FileNameCodec.h"
#include "playback/FileTypeIcon.h"

#include <QApplication>
#include <QDir>
#include <QFontMetrics>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QTemporaryDir>
#include <algorithm>
#include <gtest/gtest.h>
#include <set>

namespace {

using testing_support::spin;

// One flat colour, so a single sampled pixel is enough to tell which picture was drawn.
QIcon solidIcon(const QColor& colour) {
    QPixmap pixmap(16, 16);
    pixmap.fill(colour);
    return QIcon(pixmap);
}

// Passes painting on to the box's own delegate and notes which rows were drawn.
class CountingDelegate : public QAbstractItemDelegate {
public:
    // inner is only borrowed. setItemDelegate does not delete the delegate it replaces, so the
    // box's own one stays usable behind this one.
    explicit CountingDelegate(QAbstractItemDelegate* inner) : inner(inner) {}
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        painted.push_back(index.row());
        inner->paint(painter, option, index);
    }
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        ++sizeHints;
        return inner->sizeHint(option, index);
    }
    // Rows in the order they were painted, with repeats. Both counters are mutable because Qt
    // declares paint and sizeHint const.
    mutable std::vector<int> painted;
    mutable int sizeHints = 0;

private:
    QAbstractItemDelegate* inner;
};

// The number is padded to six digits, so alphabetical and numerical order agree: 7 gives "clip
// 000007.rm".
QStringList names(int count, const QString& suffix = ".rm") {
    QStringList list;
    list.reserve(count);
    for (int i = 0; i < count; ++i)
        list.append(QString("clip %1%2").arg(i, 6, 10, QChar('0')).arg(suffix));
    return list;
}

// The limits leave room for antialiasing. Red needs green below 60 and yellow needs it above 200,
// so no pixel counts as both.
bool isRed(QRgb p) {
    return qRed(p) > 200 && qGreen(p) < 60 && qBlue(p) < 60;
}
bool isYellow(QRgb p) {
    return qRed(p) > 200 && qGreen(p) > 200 && qBlue(p) < 60;
}

int countPixels(const QImage& image, const QRect& area, bool (*match)(QRgb)) {
    int n = 0;
    // QRect's bottom() and right() are the last pixels inside the area, hence the inclusive
    // bounds.
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            n += match(image.pixel(x, y));
    return n;
}

class FolderListBoxTest : public ::testing::Test {
protected:
    FolderListBox box;
    void SetUp() override {
        box.setPictures(solidIcon(Qt::green), solidIcon(Qt::blue), solidIcon(Qt::white));
        // The frame is added on both sides so that the viewport itself shows exactly ten rows.
        box.resize(240, 10 * 16 + 2 * box.frameWidth());
        box.show();
        spin(50);
    }
    // In viewport coordinates, the same ones viewportImage uses, so the rectangle can index the
    // image directly.
    QRect rowRect(int row) const { return box.visualRect(box.entriesModel()->index(row)); }
    QImage viewportImage() { return box.viewport()->grab().toImage(); }
};

TEST(FolderListBoxPictures, AreMadeOnceWhenFirstNeeded) {
    FolderListBox box;
    int asked = 0;
    // The three icons are, in order, for RealMedia, for MP3 and for other files. Filling the list
    // does not ask for them; the first picture() call makes all three.
    box.setPictureSource([&] {
        ++asked;
        return std::array<QIcon, 3>{solidIcon(Qt::green), solidIcon(Qt::blue),
                                    solidIcon(Qt::white)};
    });
    box.setEntries({"a.rm", "b.mp3"});
    EXPECT_EQ(asked, 0);
    EXPECT_EQ(box.picture(ListPicture::Mp3).toImage().pixelColor(8, 8), QColor(Qt::blue));
    EXPECT_EQ(box.picture(ListPicture::RealMedia).toImage().pixelColor(8, 8), QColor(Qt::green));
    // The pictures exist already, so this must not ask the source a second time.
    box.makePictures();
    EXPECT_EQ(asked, 1);
}

TEST_F(FolderListBoxTest, CurrentEntryRedAndSelectedOthersYellowOnBlack) {
    box.setEntries({"a.rm", "b.mp3", "c.txt", "d.ram"});
    box.setCurrentEntry(1);
    spin(20);
    const QImage image = viewportImage();
    for (int row = 0; row < 4; ++row) {
        const QRect rect = rowRect(row);
        EXPECT_EQ(rect.height(), 16);
        EXPECT_EQ(rect.top(), row * 16);
        // Starts 20 pixels in, beyond the 16-pixel picture, so that the picture's colour is not
        // counted as text.
        const QRect text(rect.left() + 20, rect.top() + 2, rect.width() - 20, 14);
        if (row == 1) {
            EXPECT_GT(countPixels(image, text, isRed), 5);
            EXPECT_EQ(countPixels(image, text, isYellow), 0);
            // Sampled near the right edge, beyond the short name, to show that the highlight fills
            // the whole row.
            EXPECT_EQ(image.pixelColor(rect.right() - 2, rect.center().y()),
                      box.palette().color(QPalette::Highlight));
        } else {
            EXPECT_GT(countPixels(image, text, isYellow), 5) << row;
            EXPECT_EQ(countPixels(image, text, isRed), 0) << row;
            EXPECT_EQ(image.pixelColor(rect.right() - 2, rect.center().y()), QColor(Qt::black));
        }
    }
    // The file type's picture at each row's top-left corner.
    EXPECT_EQ(image.pixelColor(0, 0), QColor(Qt::green));
    // The last pixel of row 1's picture, at y = 16 + 15 = 31; with the corner at (0, 0) above it
    // shows that pictures fill their 16 by 16 square.
    EXPECT_EQ(image.pixelColor(15, 16 + 15), QColor(Qt::blue));
    EXPECT_EQ(image.pixelColor(8, 2 * 16 + 8), QColor(Qt::white));
    EXPECT_EQ(image.pixelColor(8, 3 * 16 + 8), QColor(Qt::green));
    // Below the last entry: the black list background.
    EXPECT_EQ(image.pixelColor(100, 5 * 16 + 8), QColor(Qt::black));
    // Marking an entry also selects its row, so the selection and the red text agree.
    EXPECT_EQ(box.selectionModel()->selectedRows().value(0).row(), 1);
}

// Yellow text on black, antialiased edges included.
bool isInk(QRgb p) {
    // The sum also accepts dimmed edge pixels, such as 110 + 110 = 220, while the limit on blue
    // keeps white and bright grey out.
    return qRed(p) + qGreen(p) > 200 && qBlue(p) < 100;
}
// The lowest line of a row that holds text, counted from the row's top, or -1.
int lowestInk(const QImage& image, const QRect& row) {
    // Searches upwards from the bottom, so the first line with ink is the lowest one.
    for (int y = row.bottom(); y >= row.top(); --y)
        for (int x = row.left() + 20; x <= row.right(); ++x)
            if (isInk(image.pixel(x, y)))
                return y - row.top();
    return -1;
}

// A Japanese locale makes the list's face a Japanese one whose 12-pixel line is taller than
// what a row has below its 2-pixel margin: underscores and descenders still show.
TEST_F(FolderListBoxTest, EntriesShowTheirWholeTextInAFaceTallerThanTheRow) {
    QFont tall(QStringLiteral("Noto Sans CJK JP"));
    tall.setPixelSize(12);
    // Without a face this tall nothing could be cut off and the test would prove nothing, so it
    // stops here.
    ASSERT_GT(QFontMetrics(tall).height(), PictureRowHeight - 2) << "no taller face here";
    box.setFont(tall);
    box.setEntries({"a.rm", "b.rm", "c_.rm", "dy.rm", "曲.rm"});
    spin(20);
    const QImage image = viewportImage();
    // "b.rm" has nothing below the baseline, so it serves as the reference: the underscore must
    // reach at least one pixel lower and the y at least two.
    const int plain = lowestInk(image, rowRect(1));
    ASSERT_GE(plain, 0);
    EXPECT_GE(lowestInk(image, rowRect(2)), plain + 1) << "the underscore is cut";
    EXPECT_GE(lowestInk(image, rowRect(3)), plain + 2) << "the descender of y is cut";
    // The tallest glyphs keep their tops inside the row.
    const QRect tallest = rowRect(4);
    EXPECT_EQ(countPixels(image, QRect(tallest.left() + 20, tallest.top(), 40, 1), isInk), 0);
}

// Names copied from Windows are Shift-JIS bytes: they show as their Japanese text, and the
// entry keeps the name as it is on disk.
TEST_F(FolderListBoxTest, ANameThatIsNoUtf8ShowsAsCp932) {
    const QString sjis = decodeFileName("\x83\x65\x83\x58\x83\x67.rm");
    box.setEntries({"a.rm", "テスト.rm", sjis});
    spin(20);
    const QImage image = viewportImage();
    // The same word, once from UTF-8 and once from Shift-JIS bytes, has to give identical pixels.
    EXPECT_TRUE(image.copy(rowRect(1)) == image.copy(rowRect(2)));
    EXPECT_EQ(box.entry(2), sjis);
}

TEST_F(FolderListBoxTest, SwitchAnnouncesAndRepaintsOnlyTheOldAndNewEntry) {
    box.setEntries(names(10));
    box.setCurrentEntry(1);
    spin(30);
    // Put in place after the first painting has settled, and cleared again before the switch, so
    // that only the switch's own repaints are counted.
    auto* counting = new CountingDelegate(box.itemDelegate());
    box.setItemDelegate(counting);
    spin(30);
    std::vector<std::pair<int, int>> changed;
    QObject::connect(box.entriesModel(), &QAbstractItemModel::dataChanged,
                     [&](const QModelIndex& from, const QModelIndex& to) {
                         changed.emplace_back(from.row(), to.row());
                     });
    counting->painted.clear();
    box.setCurrentEntry(8);
    spin(30);
    // Each row is announced by itself, the old one first; a single range from 1 to 8 would repaint
    // the rows between them as well.
    EXPECT_EQ(changed, (std::vector<std::pair<int, int>>{{1, 1}, {8, 8}}));
    // Compared as a set because a row may be painted more than once.
    EXPECT_EQ(std::set<int>(counting->painted.begin(), counting->painted.end()),
              (std::set<int>{1, 8}));

    // A previous position the list no longer has is left alone.
    box.setEntries(names(3));
    changed.clear();
    box.setCurrentEntry(2);
    // The previous entry was 8 and only rows 0 to 2 are left, so the new row alone is announced.
    EXPECT_EQ(changed, (std::vector<std::pair<int, int>>{{2, 2}}));
    box.setItemDelegate(nullptr);
}

TEST_F(FolderListBoxTest, ScrollsSoTheGivenEntryIsFirst) {
    box.setEntries(names(100));
    box.scrollToTop(5);
    spin(20);
    EXPECT_EQ(box.indexAt(QPoint(5, 5)).row(), 5);
    box.setCurrentEntry(50);
    spin(20);
    EXPECT_EQ(box.indexAt(QPoint(5, 5)).row(), 5) << "marking alone does not scroll";
    box.clear();
    EXPECT_EQ(box.count(), 0);
    // Clearing removes the rows but keeps the position, so currentEntry can lie beyond the list
    // until it is set again.
    EXPECT_EQ(box.currentEntry(), 50);
}

TEST_F(FolderListBoxTest, ClicksAnywhereOnARowAndKeysReportTheEntry) {
    box.setEntries(names(10));
    box.setCurrentEntry(0);
    std::vector<int> clicked;
    QObject::connect(&box, &FolderListBox::entryClicked, [&](int k) { clicked.push_back(k); });
    // Three pixels from the right edge, beyond the name, and at y = 3 * 16 + 8 = 56, the middle of
    // row 3.
    const QPoint point(box.viewport()->width() - 3, 3 * 16 + 8);
    for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        QMouseEvent event(type, point, box.viewport()->mapToGlobal(point), Qt::LeftButton,
                          type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton,
                          Qt::NoModifier);
        QApplication::sendEvent(box.viewport(), &event);
    }
    // A press and its release together report the entry once.
    EXPECT_EQ(clicked, std::vector<int>{3});

    QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
    QApplication::sendEvent(&box, &down);
    // The key moves on from the clicked row 3 and is reported through the same signal as a click.
    EXPECT_EQ(clicked, (std::vector<int>{3, 4}));
}

// A big folder costs what the visible rows cost: rows share one size, only rows on screen
// are drawn, and a switch announces just the two entries that change.
TEST_F(FolderListBoxTest, HundredThousandEntriesCostOnlyTheVisibleRows) {
    auto* counting = new CountingDelegate(box.itemDelegate());
    box.setItemDelegate(counting);
    box.setEntries(names(100000));
    box.setCurrentEntry(77777);
    // Two entries stay visible above the current one: the top row is 77775, so 77777 is the third
    // row, found at y = 37 below.
    box.scrollToTop(topEntryFor(77777));
    box.repaint();
    EXPECT_EQ(box.indexAt(QPoint(5, 2 * 16 + 5)).row(), 77777);
    const auto onScreen = [](const std::vector<int>& rows) {
        // The ten rows that fit in the viewport, 77775 to 77784.
        return std::all_of(rows.begin(), rows.end(),
                           [](int row) { return row >= 77775 && row < 77775 + 10; });
    };
    EXPECT_TRUE(onScreen(counting->painted));
    // Asking for the size of every row would take 100000 calls; a small bound shows that one size
    // is shared.
    EXPECT_LT(counting->sizeHints, 100);

    int changedRows = 0;
    QObject::connect(box.entriesModel(), &QAbstractItemModel::dataChanged,
                     [&](const QModelIndex& from, const QModelIndex& to) {
                         // Counts the rows in each announced range, so a signal covering the whole
                         // list would show up as a huge number.
                         changedRows += to.row() - from.row() + 1;
                     });
    counting->painted.clear();
    // The last entry marked is 77783, still on screen, so no scrolling adds repaints of its own.
    for (int k = 77778; k < 77784; ++k) {
        box.setCurrentEntry(k);
        QApplication::processEvents();
    }
    // Six switches, each announcing the old and the new row.
    EXPECT_EQ(changedRows, 2 * 6);
    EXPECT_TRUE(onScreen(counting->painted));
    EXPECT_LT(counting->sizeHints, 100);
    box.setItemDelegate(nullptr);
}

// The desktop's icon by MIME type: the type's own icon, else its generic one, else ours.
TEST(FileTypeIcon, ThemeIconOfTheTypeOrTheFallback) {
    QTemporaryDir themes;
    const QString folder = themes.path() + "/PelmorTest/16x16/mimetypes/";
    ASSERT_TRUE(QDir().mkpath(folder));
    // Qt recognises a theme by this index file, and the Directories entry names the folder where
    // the icons below are saved.
    testing_support::writeFile(themes.path() + "/PelmorTest/index.theme",
                               "[Icon Theme]\nName=PelmorTest\nDirectories=16x16/mimetypes\n\n"
                               "[16x16/mimetypes]\nSize=16\nType=Fixed\n");
    const auto save = [&](const QString& name, const QColor& colour) {
        QImage image(16, 16, QImage::Format_ARGB32);
        image.fill(colour);
        ASSERT_TRUE(image.save(folder + name + ".png"));
    };
    save("video-x-generic", Qt::red);  // generic icon of application/vnd.rn-realmedia
    save("audio-mpeg", Qt::green);     // own icon of audio/mpeg
    save("audio-x-generic", Qt::gray); // not used: the own icon comes first
    // Theme name and search paths are global to the application, so they are kept here and
    // restored at the end for the tests that follow.
    const QStringList savedPaths = QIcon::themeSearchPaths();
    const QString savedTheme = QIcon::themeName();
    QIcon::setThemeSearchPaths({themes.path()});
    QIcon::setThemeName("PelmorTest");

    const QIcon fallback = solidIcon(Qt::blue);
    const auto colourOf = [](const QIcon& icon) {
        return icon.pixmap(16, 16).toImage().pixelColor(8, 8);
    };
    EXPECT_EQ(colourOf(fileTypeIcon("a.rm", fallback)), QColor(Qt::red));
    EXPECT_EQ(colourOf(fileTypeIcon("a.mp3", fallback)), QColor(Qt::green));
    // No icon in the theme fits this name, so the caller's fallback comes back.
    EXPECT_EQ(colourOf(fileTypeIcon("a.zzz", fallback)), QColor(Qt::blue));

    QIcon::setThemeSearchPaths(savedPaths);
    QIcon::setThemeName(savedTheme);
}

} // namespace
