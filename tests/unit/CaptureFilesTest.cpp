/*
 * Runs the counting, naming and writing of numbered BMP captures against a real temporary folder.
 * The fixture fills that folder with files, subfolders and links, and the function called then
 * returns a count, a number or a path, or throws. The write tests also look at what is on disk
 * afterwards, because a returned number proves neither that the pixels are right nor that a
 * failure left nothing behind. The naming tests need no folder and run without the fixture.
 */
#include "view/CaptureFiles.h"
#include "app/PelmorError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <csignal>
#include <functional>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>
#include <vector>

// Readable paths in failure messages.
void PrintTo(const QString& text, std::ostream* out) {
    *out << text.toStdString();
}

namespace {

// GoogleTest builds a new fixture for each test, so every test starts with its own empty folder,
// which QTemporaryDir deletes again at the end.
class CaptureFilesTest : public ::testing::Test {
protected:
    QTemporaryDir temp;
    // Ends in a separator so that a file name can be appended directly.
    QString folder() const { return temp.path() + '/'; }

    // A failed ASSERT here leaves only this helper; the calling test records the failure and goes
    // on. The file is closed, and so flushed, when the helper returns.
    void makeFile(const QString& name, const QByteArray& content = "x") {
        QFile file(folder() + name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
    }
    // "old PelCap/" becomes a folder named "old PelCap"; a name without the final slash becomes a
    // one-byte file.
    void makeEntries(const std::vector<QString>& names) {
        for (const QString& name : names) {
            if (name.endsWith('/'))
                ASSERT_TRUE(QDir(folder()).mkdir(name.chopped(1)));
            else
                makeFile(name);
        }
    }
    // Hidden and System are included so that a dot file or a dangling link left behind would show
    // up too. QDir sorts by name, which lets tests compare the list in a fixed order.
    QStringList entries() const {
        return QDir(folder()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System |
                                        QDir::NoDotAndDotDot);
    }
};

// The three channels follow different formulas, so swapped channels, flipped rows or shifted
// columns show up as wrong pixels. Pixel (1, 1), for example, is red 37, green 53, blue 18.
QImage testPicture(int width, int height) {
    QImage image(width, height, QImage::Format_ARGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, qRgb(x * 37 % 256, y * 53 % 256, (x * y * 11 + 7) % 256));
    return image;
}

// Returns an empty string when nothing was thrown, so comparing with an expected message also
// fails if the action wrongly succeeds. Exceptions of other types pass through to the test.
QString errorText(const std::function<void()>& action) {
    try {
        action();
    } catch (const PelmorError& error) {
        return error.text();
    }
    return {};
}

TEST_F(CaptureFilesTest, CountsEveryVisibleEntryContainingTheName) {
    struct Case {
        const char* name;
        std::vector<QString> entries; // a trailing '/' makes a folder
        QString capName;
        int expected;
    };
    // The directory's own "." and ".." entries count as well: "." matches a.bmp and those two,
    // giving 3 while .c.bmp stays hidden, and ".." matches x..y and the parent entry, giving 2. An
    // empty base name gives 0, although every name contains the empty string.
    const std::vector<Case> cases = {
        {"empty folder", {}, "PelCap", 0},
        {"numbered files",
         {"PelCap001.bmp", "PelCap002.bmp", "PelCap003.bmp", "PelCap004.bmp", "PelCap005.bmp",
          "PelCap006.bmp", "PelCap007.bmp", "PelCap008.bmp", "PelCap009.bmp"},
         "PelCap",
         9},
        {"any kind and extension",
         {"PelCap003.bmp", "PelCapNotes.txt", "old PelCap/", "other.bmp"},
         "PelCap",
         3},
        {"case differs", {"pelcap001.bmp", "PELCAP002.bmp", "Pel Cap003.bmp"}, "PelCap", 0},
        {"hidden entries left out", {".PelCap001.bmp", ".PelCap/", "x.PelCap.bmp"}, "PelCap", 1},
        {"empty base name", {"PelCap001.bmp", "a"}, "", 0},
        {"dot entries count too", {"a.bmp", "b", ".c.bmp"}, ".", 3},
        {"parent entry", {"x..y", "x.y"}, "..", 2},
        {"other base name", {"PelCap001.bmp", "Shot.png"}, "Shot", 1},
        {"non-ASCII names", {"キャプチャ001.bmp", "キャプ.bmp"}, "キャプチャ", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        // The swap gives this case a new folder and hands the previous one to dir, which deletes
        // it at the end of the iteration. Entries of one case therefore never add to the count of
        // the next.
        temp.swap(dir);
        makeEntries(c.entries);
        EXPECT_EQ(countCaptureEntries(folder(), c.capName), c.expected);
        // The folder named without its trailing separator is the same folder.
        EXPECT_EQ(countCaptureEntries(temp.path(), c.capName), c.expected);
    }
}

TEST_F(CaptureFilesTest, MissingFolderCountsNothing) {
    EXPECT_EQ(countCaptureEntries(folder() + "missing/", "PelCap"), 0);
}

TEST(CaptureFileNames, NumberHasAtLeastThreeDigits) {
    struct Case {
        QString capName;
        int number;
        QString expected;
    };
    // Three digits are a minimum, not a fixed width: 42 is padded to 042, while 1000 keeps all
    // four digits.
    const std::vector<Case> cases = {
        {"PelCap", 1, "PelCap001.bmp"},
        {"PelCap", 42, "PelCap042.bmp"},
        {"PelCap", 100, "PelCap100.bmp"},
        {"PelCap", 999, "PelCap999.bmp"},
        {"PelCap", 1000, "PelCap1000.bmp"},
        {"Shot", 10, "Shot010.bmp"},
        {"", 7, "007.bmp"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(captureFileName(c.capName, c.number), c.expected);
}

// A separator is added only when the folder lacks one, so both spellings give the same path.
TEST(CaptureFileNames, PathJoinsTheFolderAndTheName) {
    EXPECT_EQ(captureFilePath("/data/caps/", "PelCap001.bmp"), "/data/caps/PelCap001.bmp");
    EXPECT_EQ(captureFilePath("/data/caps", "PelCap001.bmp"), "/data/caps/PelCap001.bmp");
}

TEST_F(CaptureFilesTest, WritesABmpThatReadsBackAsTheSourcePixels) {
    // An odd width makes every row carry padding; each source format must end as 24 bits.
    const QImage picture = testPicture(7, 5);
    const std::vector<QImage::Format> formats = {QImage::Format_ARGB32, QImage::Format_RGB32,
                                                 QImage::Format_RGB888};
    // Each format gets its own number, since a number already taken would be skipped and the
    // returned value would differ.
    int number = 1;
    for (const QImage::Format format : formats) {
        SCOPED_TRACE(int(format));
        const int written =
            writeCaptureFile(picture.convertToFormat(format), folder(), "PelCap", number);
        ASSERT_EQ(written, number);
        const QString path = folder() + captureFileName("PelCap", number);

        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        // The file header of 14 bytes and the info header of 40 make 54; a shorter file must stop
        // the test before bytes 28 to 33 are read.
        ASSERT_GE(bytes.size(), 54);
        EXPECT_EQ(bytes.left(2), "BM");
        EXPECT_EQ(quint8(bytes[28]), 24);                 // bits per pixel
        EXPECT_EQ(bytes.mid(30, 4), QByteArray(4, '\0')); // BI_RGB
        EXPECT_EQ(bytes.size(), 54 + 5 * 24);             // 7*3 + 3 padding

        const QImage back(path, "BMP");
        ASSERT_EQ(back.size(), picture.size());
        // The mask drops alpha, which a 24-bit file doesn't store.
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x)
                ASSERT_EQ(back.pixel(x, y) & 0xffffff, picture.pixel(x, y) & 0xffffff)
                    << x << "," << y;
        ++number;
    }
}

// Numbers 2, 3 and 4 are taken by a file, a folder and a link, so a request for 2 must move on to
// 5 and return the number really used.
TEST_F(CaptureFilesTest, NeverReplacesAnExistingEntry) {
    makeFile("PelCap002.bmp", "keep me");
    ASSERT_TRUE(QDir(folder()).mkdir("PelCap003.bmp"));
    // The link's target doesn't exist, so a check that follows links would take the name for free,
    // and opening it for writing would create the target.
    ASSERT_EQ(::symlink((folder() + "target").toUtf8().constData(),
                        (folder() + "PelCap004.bmp").toUtf8().constData()),
              0);

    EXPECT_EQ(writeCaptureFile(testPicture(4, 4), folder(), "PelCap", 2), 5);

    QFile kept(folder() + "PelCap002.bmp");
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), "keep me");
    EXPECT_FALSE(QFileInfo::exists(folder() + "target")); // the dangling link was not followed
    EXPECT_FALSE(QImage(folder() + "PelCap005.bmp").isNull());
    // The next number is free again.
    EXPECT_EQ(writeCaptureFile(testPicture(4, 4), folder(), "PelCap", 6), 6);
}

// The folder must not be created on the way: the write fails and the message carries the complete
// path of the file it tried.
TEST_F(CaptureFilesTest, MissingFolderReportsTheFullPathAndLeavesNothing) {
    const QString missing = folder() + "missing/";
    const QString text =
        errorText([&] { writeCaptureFile(testPicture(8, 8), missing, "PelCap", 1); });
    EXPECT_EQ(text, QString::fromUtf8("ファイル %1PelCap001.bmp を作成できません").arg(missing));
    EXPECT_FALSE(QFileInfo::exists(missing));
    EXPECT_TRUE(entries().isEmpty());
}

TEST_F(CaptureFilesTest, UncreatableFileReportsItsPath) {
    makeFile("plain");
    struct Case {
        const char* name;
        QString capStr;
        QString capName;
    };
    std::vector<Case> cases = {
        {"folder is a file", folder() + "plain/", "PelCap"},
        {"name reaches into a missing folder", folder(), "sub/PelCap"},
    };
    if (::geteuid() != 0) // root writes into read-only folders
        cases.push_back({"read-only folder", folder() + "locked/", "PelCap"});
    // Made even when root skips its case, so the entry list expected at the end is the same for
    // every user.
    ASSERT_TRUE(QDir(folder()).mkdir("locked"));
    ASSERT_TRUE(QFile::setPermissions(folder() + "locked", QFile::ReadOwner | QFile::ExeOwner));

    // Number 12 appears in each message as 012, the same padding a successful write would use.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString text =
            errorText([&] { writeCaptureFile(testPicture(8, 8), c.capStr, c.capName, 12); });
        EXPECT_EQ(text, QString::fromUtf8("ファイル %1 を作成できません")
                            .arg(c.capStr + c.capName + "012.bmp"));
    }
    EXPECT_EQ(entries(), QStringList({"locked", "plain"}));
    EXPECT_TRUE(QDir(folder() + "locked").isEmpty());
}

TEST_F(CaptureFilesTest, FailedWriteLeavesNoPartialFile) {
    // A file-size limit makes the write fail half way, as a full disk would.
    rlimit saved{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    // By default SIGXFSZ ends the process; once it is ignored, the write past the limit returns an
    // error that the code can report.
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    // 100 bytes hold the 54-byte header but not the 64 rows of 192 bytes, a file of 12342 bytes in
    // all, so the failure comes after the file was created. Only the soft limit is lowered, which
    // an ordinary user may raise again.
    small.rlim_cur = 100;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);

    const QString text =
        errorText([&] { writeCaptureFile(testPicture(64, 64), folder(), "PelCap", 1); });

    ::setrlimit(RLIMIT_FSIZE, &saved);
    // Limit and handler belong to the whole process, so both are restored before the checks and
    // later tests run.
    std::signal(SIGXFSZ, previousHandler);
    EXPECT_EQ(text, QString::fromUtf8("ファイル %1PelCap001.bmp を作成できません").arg(folder()));
    EXPECT_TRUE(entries().isEmpty());
}

// A null image gets a message about its 0×0 size instead of the file error, and no file appears.
TEST_F(CaptureFilesTest, EmptyPictureIsReportedNotWritten) {
    // Nothing to capture is no file that cannot be created.
    const QString text = errorText([&] { writeCaptureFile(QImage(), folder(), "PelCap", 3); });
    EXPECT_EQ(text, QString::fromUtf8("表示サイズが 0×0 のため、映像をキャプチャできません"));
    EXPECT_TRUE(entries().isEmpty());
}

} // namespace
