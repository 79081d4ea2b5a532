#include "TestSupport.h"
#include "TraceLog.h"
#include "XDriver.h"

#include <QFile>
#include <QImage>
#include <cstdio>
#include <gtest/gtest.h>
#include <memory>
#include <optional>

using namespace testing_support;

namespace {

constexpr int listWidth = 160;
constexpr int rowHeight = 16;

// Yellow text of the list and the title line on black, antialiased edges included.
bool isInk(QRgb pixel) {
    return qRed(pixel) + qGreen(pixel) > 200 && qBlue(pixel) < 100;
}

// The lowest line of a row that holds text, counted from the row's top, or -1.
int lowestInk(const QImage& shot, const QRect& row) {
    for (int y = row.bottom(); y >= row.top(); --y)
        for (int x = row.left(); x <= row.right(); ++x)
            if (isInk(shot.pixel(x, y)))
                return y - row.top();
    return -1;
}

// A real pelmor playing the first clip of a folder with the list shown, watched through
// its trace and pictures of its window.
class FolderListText : public ::testing::Test {
protected:
    // The window goes first; the files are removed by their bytes, which the temporary
    // folder's own clean-up cannot see when they are not UTF-8.
    void TearDown() override {
        pelmor.reset();
        for (const QByteArray& path : made)
            std::remove(path.constData());
    }

    // Copies of a clip in the media folder under the given names, which need not be UTF-8:
    // written by their bytes, as Qt's files would turn such a name into another.
    void fillFolder(const QList<QByteArray>& names, const QString& clip) {
        const QByteArray content = readFile(clip);
        ASSERT_FALSE(content.isEmpty()) << clip.toStdString();
        for (const QByteArray& name : names) {
            const QByteArray path = QFile::encodeName(media.path()) + "/" + name;
            FILE* file = std::fopen(path.constData(), "wb");
            ASSERT_TRUE(file) << name.toHex().toStdString();
            made << path;
            const size_t written =
                std::fwrite(content.constData(), 1, size_t(content.size()), file);
            std::fclose(file);
            ASSERT_EQ(written, size_t(content.size()));
        }
    }

    void start(const QString& clip, const QProcessEnvironment& environment) {
        writeFile(home.configDir() + "/Pelmor.ini",
                  QString("[Setting]\nList=1\nListWid=%1\n").arg(listWidth).toUtf8());
        QProcessEnvironment traced = environment;
        traced.insert("PELMOR_TRACE_FILE", trace.path());
        pelmor = std::make_unique<PelmorProcess>(traced);
        ASSERT_TRUE(pelmor->start({clip}));
        window = x11::waitForWindow(pelmor->pid());
        ASSERT_FALSE(window.isEmpty()) << "no window titled Pelmor";
    }

    // The rows of the list in a picture of the window, counted from the current one: the band
    // of the selection colour with the list's black below it, at the list's right edge.
    std::optional<QRect> row(const QImage& shot, int fromCurrent) const {
        const int x = shot.width() - 4;
        for (int y = 0; y + rowHeight < shot.height(); ++y) {
            const QRgb band = shot.pixel(x, y);
            bool uniform = qGray(band) > 40;
            for (int k = 1; uniform && k < rowHeight; ++k)
                uniform = shot.pixel(x, y + k) == band;
            if (uniform && shot.pixel(x, y + rowHeight) == qRgb(0, 0, 0))
                return QRect(shot.width() - listWidth + 2, y + fromCurrent * rowHeight,
                             listWidth - 4, rowHeight);
        }
        return std::nullopt;
    }

    // Waits until rows 1 to `rows` below the current one show text; the picture then.
    std::optional<QImage> listed(int rows) {
        QImage shot;
        const bool shown = waitUntil([&] {
            shot = x11::grab(window);
            for (int k = 1; k <= rows; ++k) {
                const std::optional<QRect> area = row(shot, k);
                if (!area || lowestInk(shot, *area) < 0)
                    return false;
            }
            return true;
        });
        if (!shown)
            return std::nullopt;
        return shot;
    }

    // Presses Down and waits until the next clip plays.
    bool playNext() {
        const qsizetype mark = trace.size();
        x11::key(window, "Down");
        return waitUntil([&] {
            bool opened = false;
            for (const TraceEvent& event : trace.eventsFrom(mark)) {
                opened = opened || event.kind == "opened";
                if (opened && event.kind == "state" && event.text == "3")
                    return true;
            }
            return false;
        });
    }

    // The title line: the top of the black strip below the toolbar, left of the list.
    QImage titleLine() const {
        const QImage shot = x11::grab(window);
        return shot.copy(0, shot.height() - 70, shot.width() - listWidth, 22);
    }

    QTemporaryDir media = mediaFolder();
    QList<QByteArray> made;
    ProcessHome home;
    TraceLog trace{home.dir.path() + "/trace"};
    std::unique_ptr<PelmorProcess> pelmor;
    QString window;
};

// A name copied from Windows is Shift-JIS bytes: it shows in the list and the title line as
// the same name written in UTF-8 does, and the file it names plays.
TEST_F(FolderListText, AShiftJisNameShowsAsItsJapaneseText) {
    const QByteArray sjis = "\x83\x65\x83\x58\x83\x67.rm"; // テスト.rm
    // A clip without a title, so the title line shows the file name alone.
    ASSERT_NO_FATAL_FAILURE(fillFolder({"a.rm", "テスト.rm", sjis}, fixture("cif.rm")));
    ASSERT_NO_FATAL_FAILURE(start(media.path() + "/a.rm", home.environment()));

    const std::optional<QImage> shot = listed(2);
    ASSERT_TRUE(shot) << "the list never showed its entries";
    const QRect first = *row(*shot, 1);
    const QRect second = *row(*shot, 2);
    EXPECT_TRUE(shot->copy(first) == shot->copy(second)) << "the two names look different";

    ASSERT_TRUE(playNext());
    const QImage utf8Title = titleLine();
    ASSERT_TRUE(playNext()) << "the second name did not play";
    EXPECT_TRUE(titleLine() == utf8Title) << "the title lines look different";
    EXPECT_FALSE(trace.has("error"));
    EXPECT_FALSE(trace.has("box"));
}

// Under a Japanese locale the list's face falls back to a Japanese one whose line is taller
// than a row; underscores and descenders still show.
TEST_F(FolderListText, UnderAJapaneseLocaleEntriesShowTheirWholeText) {
    // The locale may not be installed: it is made for this test alone.
    QTemporaryDir locales;
    const QString notMade = compileLocale(locales.path(), "ja_JP");
    ASSERT_TRUE(notMade.isEmpty()) << notMade.toStdString();
    QProcessEnvironment environment = home.environment();
    environment.insert("LOCPATH", locales.path());
    environment.insert("LANG", "ja_JP.UTF-8");
    environment.remove("LC_ALL");

    // In this order in every locale: the current clip, then one without a part below the
    // line, then an underscore, then a descender.
    ASSERT_NO_FATAL_FAILURE(fillFolder({"a.rm", "b.rm", "c_.rm", "dy.rm"}, fixture("long.rm")));
    ASSERT_NO_FATAL_FAILURE(start(media.path() + "/a.rm", environment));

    const std::optional<QImage> shot = listed(3);
    ASSERT_TRUE(shot) << "the list never showed its entries";
    const int plain = lowestInk(*shot, *row(*shot, 1));
    EXPECT_GE(lowestInk(*shot, *row(*shot, 2)), plain + 1) << "the underscore is cut";
    EXPECT_GE(lowestInk(*shot, *row(*shot, 3)), plain + 2) << "the descender of y is cut";
}

// Under a C locale the window's text, Latin letters and digits included, comes from the same
// Japanese faces as under a Japanese one: no Western face is loaded besides them.
TEST_F(FolderListText, UnderACLocaleTheWindowLoadsTheFacesOfAJapaneseOne) {
    ASSERT_NO_FATAL_FAILURE(fillFolder({"a.rm", "b1.rm", "テスト.rm"}, fixture("long.rm")));
    QMap<QString, QStringList> fonts;
    for (const QString locale : {"ja_JP.UTF-8", "C"}) {
        ASSERT_NO_FATAL_FAILURE(
            start(media.path() + "/a.rm", underLocale(home.environment(), locale)));
        // Letters, digits and Japanese drawn in the list, the status and the title line.
        ASSERT_TRUE(listed(2)) << "the list never showed its entries under "
                               << locale.toStdString();
        fonts[locale] = mappedFontFiles(pelmor->pid());
        pelmor.reset();
    }
    ASSERT_FALSE(fonts["ja_JP.UTF-8"].isEmpty()) << "no font file mapped";
    EXPECT_EQ(fonts["C"], fonts["ja_JP.UTF-8"]);
}

} // namespace
