/*
 * Checks how a clip's artist, album and cover are picked from the metadata and track list the
 * engine reports, how cover bytes get a file name, and how an embedded picture is read out of a
 * media file. The first two work on values built in the tests, the last on fixture files. The
 * stream number found in the track list is the kind of index the picture reader takes.
 */
#include "TestSupport.h"
#include "desktop/CoverArt.h"
#include "playback/EngineTags.h"

#include <QCryptographicHash>
#include <QImage>
#include <gtest/gtest.h>

using namespace testing_support;

namespace {

// The map is taken by value, so the caller's copy stays unchanged; type and albumart replace
// entries of the same key.
QVariantMap track(const QString& type, bool albumart, QVariantMap more = {}) {
    more.insert("type", type);
    more.insert("albumart", albumart);
    return more;
}

TEST(ClipTags, ArtistAlbumAndCoverFromTheEnginesReport) {
    const QVariantList audioOnly = {track("audio", false, {{"ff-index", 0}})};
    const struct {
        const char* name;
        QVariantMap metadata;
        QVariantList tracks;
        // In order: artist, album, path of an external cover, and ff-index of an embedded one. An
        // external cover leaves the index at -1, and an embedded one leaves the path empty.
        ClipTags expected;
    } cases[] = {
        {"nothing", {}, {}, {}},
        {"keys in any letter case",
         {{"ARTIST", " Artist "}, {"Album", "アルバム"}, {"title", "T"}},
         audioOnly,
         {"Artist", "アルバム", "", -1}},
        {"a RealMedia author", {{"author", "Author"}}, {}, {"Author", "", "", -1}},
        {"the artist before the author",
         {{"author", "Author"}, {"artist", "Artist"}},
         {},
         {"Artist", "", "", -1}},
        {"a picture inside",
         {},
         audioOnly + QVariantList{track("video", true, {{"ff-index", 1}})},
         {"", "", "", 1}},
        {"a picture file beside it",
         {},
         {track("video", true, {{"external", true}, {"external-filename", "/m/cover.jpg"}})},
         {"", "", "/m/cover.jpg", -1}},
        {"the first cover the engine lists",
         {},
         {track("video", true, {{"ff-index", 2}}),
          track("video", true, {{"external", true}, {"external-filename", "/m/cover.jpg"}})},
         {"", "", "", 2}},
        {"a video is no cover", {}, {track("video", false, {{"ff-index", 0}})}, {}},
        {"a cover with no number", {}, {track("video", true)}, {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(clipTagsOf(c.metadata, c.tracks), c.expected) << c.name;
}

TEST(ClipTags, CoverFilesAreNamedByTheirContent) {
    const QByteArray png = QByteArray("\x89PNG\r\n\x1a\n", 8) + "rest";
    const QByteArray jpeg = QByteArray("\xff\xd8\xff\xe0", 4) + "rest";
    const QString pngHash = QCryptographicHash::hash(png, QCryptographicHash::Sha256).toHex();
    EXPECT_EQ(coverFileName(png), pngHash + ".png");
    EXPECT_TRUE(coverFileName(jpeg)->endsWith(".jpg"));
    // The _qba literal keeps the zero bytes in the RIFF size; a plain C string would end at the
    // first of them.
    EXPECT_TRUE(coverFileName("RIFF\x10\0\0\0WEBPVP8 "_qba)->endsWith(".webp"));
    EXPECT_NE(coverFileName(png), coverFileName(png + "x"));
    // The leading bytes decide the extension, so SVG text and empty data get no name at all.
    EXPECT_EQ(coverFileName("<svg/>"), std::nullopt);
    EXPECT_EQ(coverFileName({}), std::nullopt);
}

TEST(ClipTags, ThePictureInsideAnMp3IsReadFromTheFile) {
    const std::optional<QByteArray> picture = readAttachedPicture(fixture("tagged.mp3"), 1);
    // Stops here if nothing was read, because the next line dereferences the optional.
    ASSERT_TRUE(picture.has_value());
    const QImage image = QImage::fromData(*picture);
    EXPECT_EQ(image.size(), QSize(64, 64));
    EXPECT_GT(image.pixelColor(10, 10).red(), 250); // red, as yuv to png leaves it
    EXPECT_LT(image.pixelColor(10, 10).green(), 5);

    // A stream that is no picture, an index other than the cover's, a file without a cover and a
    // missing file all give an empty result instead of an error.
    EXPECT_EQ(readAttachedPicture(fixture("tagged.mp3"), 0), std::nullopt); // the sound
    EXPECT_EQ(readAttachedPicture(fixture("tagged.mp3"), 7), std::nullopt);
    EXPECT_EQ(readAttachedPicture(fixture("tone.mp3"), 1), std::nullopt);
    EXPECT_EQ(readAttachedPicture(fixture("missing.mp3"), 1), std::nullopt);
}

} // namespace
