/*
 * Checks how the text of a .ram list becomes entries and which locations may go on to the playback
 * engine. parseRamFile takes the bytes and the folder or URL the list came from, while
 * readLocalRamFile does the same for a file on disk and reports an error for what it refuses. A
 * typed text passes through mediaSourceFor and then engineSourceFor, which gives the engine's form
 * of the location or a refusal. Most tests are tables of plain strings; those that need real
 * files, pipes or folders create them in a temporary directory.
 */
#include "playback/RamFile.h"
#include "playback/RamReader.h"
#include "playback/SourceText.h"

#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

using Entries = QList<RamEntry>;

// Builds an expected entry with times in seconds. A time left out stays empty, which is not the
// same as 0.
RamEntry at(const QString& location, std::optional<double> start = {},
            std::optional<double> end = {}) {
    return {location, start, end};
}

TEST(RamFile, ParsesRealWorldLists) {
    struct Case {
        const char* name;
        QByteArray text;
        Entries expected;
    };
    // Serves only as text to resolve against; the test does not create it. sub/../y.ra becomes
    // /media/clips/y.ra, with the dots resolved.
    const QString folder = QStringLiteral("/media/clips");
    const std::vector<Case> cases = {
        {"file urls are percent-decoded to paths",
         "file:///home/u/a.rm\nfile:///home/u/b%20c.rm\nfile://localhost/d%E5%8B%95.rm\n",
         {at("/home/u/a.rm"), at("/home/u/b c.rm"), at(QStringLiteral("/d動.rm"))}},
        {"plain and relative paths, relative to the .ram's folder",
         "/abs/x.rm\nrel.rm\nsub/../y.ra\nfile://rel2.rm\n",
         {at("/abs/x.rm"), at("/media/clips/rel.rm"), at("/media/clips/y.ra"),
          at("/media/clips/rel2.rm")}},
        {"other urls unchanged",
         "http://example.com/a.rm\nrtsp://host:554/s.rm\npnm://h/x\n",
         {at("http://example.com/a.rm"), at("rtsp://host:554/s.rm"), at("pnm://h/x")}},
        {"comments, blank lines, spaces; CRLF, CR and LF line ends",
         "# list\r\n\r\n   \r\n  a.rm  \r\n#b.rm\rc.rm\rd.rm\n",
         {at("/media/clips/a.rm"), at("/media/clips/c.rm"), at("/media/clips/d.rm")}},
        {"a byte order mark", "\xEF\xBB\xBFhttp://h/a.rm\n", {at("http://h/a.rm")}},
        {"a --stop-- line ends the list", "a.rm\n--stop--\nb.rm\n", {at("/media/clips/a.rm")}},
        {"--stop-- must be the whole line",
         "a.rm\n--stop--x\n",
         {at("/media/clips/a.rm"), at("/media/clips/--stop--x")}},
        {"RealMedia parameters are taken off; start and end kept",
         "rtsp://h/a.rm?start=1:30&end=\"2:05.5\"&title=A%20B&author=x&copyright=(c)\n"
         "http://h/b.rm?id=7&clipinfo=\"title=T|artist name=N\"&START=12\n"
         "c.rm?title=C\n",
         {at("rtsp://h/a.rm", 90, 125.5), at("http://h/b.rm?id=7", 12), at("/media/clips/c.rm")}},
        {"times with hours and days; a bad time is ignored",
         "a.rm?start=1:00:00:01.25&end=1:02:03\nb.rm?start=soon\n",
         {at("/media/clips/a.rm", 86401.25, 3723), at("/media/clips/b.rm")}},
        {"a question mark without RealMedia parameters stays",
         "what?.rm\n",
         {at("/media/clips/what?.rm")}},
        {"no trailing newline", "a.rm", {at("/media/clips/a.rm")}},
        {"UTF-8 names", "動画.rm\n", {at(QStringLiteral("/media/clips/動画.rm"))}},
        {"empty file", "", {}},
        {"only comments", "# nothing\n--stop--\n", {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(parseRamFile(c.text, folder), c.expected) << c.name;
}

TEST(RamFile, RelativeEntriesOfAFetchedListFollowItsUrl) {
    // The list's URL takes the place of the folder. Its last part x.ram is dropped, so a.rm lands
    // in /lists/, ../b.rm one level higher, and /c.rm directly below the host.
    EXPECT_EQ(parseRamFile("a.rm\n../b.rm?start=5\n/c.rm\n", "http://h/lists/x.ram"),
              (Entries{at("http://h/lists/a.rm"), at("http://h/b.rm", 5), at("http://h/c.rm")}));
}

TEST(RamFile, RefusesTextsThatAreNoList) {
    // A true result means that a problem was found. Tab, CR and LF are allowed, while a zero byte,
    // an escape character and 7F are not.
    EXPECT_FALSE(ramTextProblem("a.rm\r\n\tb.rm\n"));
    // The length of 11 is needed because the text would otherwise end at its zero byte.
    EXPECT_TRUE(ramTextProblem(QByteArray("a.rm\n\0b.rm\n", 11)));
    EXPECT_TRUE(ramTextProblem("a.rm\x1b[2J\n"));
    EXPECT_TRUE(ramTextProblem("a.rm\x7f\n"));
    // The limit itself is still accepted; one byte more is not.
    EXPECT_FALSE(ramTextProblem(QByteArray(kRamFileLimit, 'a')));
    EXPECT_TRUE(ramTextProblem(QByteArray(kRamFileLimit + 1, 'a')));
}

TEST(RamFile, ReadsOnlyARegularFileOfAtMostTheLimit) {
    QTemporaryDir dir;
    const QString good = dir.filePath("good.ram");
    testing_support::writeFile(good, "# one\nclip.rm?start=2\n");
    const RamRead read = readLocalRamFile(good);
    EXPECT_TRUE(read.error.isEmpty());
    // The relative entry is resolved against the folder the list lies in, not against the working
    // directory.
    EXPECT_EQ(read.entries, Entries{at(dir.filePath("clip.rm"), 2)});

    // Far over the limit: refused without reading it whole.
    const QString big = dir.filePath("big.ram");
    {
        // The inner block closes the file before it is read below. resize brings it to 16 MiB
        // without the test having to write that much.
        QFile file(big);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_TRUE(file.resize(qint64(16) * 1024 * 1024));
    }
    EXPECT_FALSE(readLocalRamFile(big).error.isEmpty());

    const QString fifo = dir.filePath("pipe.ram");
    // An ASSERT, because without the pipe the next check would still pass, with the error for a
    // missing file. The same holds for the folder below.
    ASSERT_EQ(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    EXPECT_FALSE(readLocalRamFile(fifo).error.isEmpty()); // and does not wait for a writer
    ASSERT_TRUE(QDir(dir.path()).mkdir("folder.ram"));
    EXPECT_FALSE(readLocalRamFile(dir.filePath("folder.ram")).error.isEmpty());
    EXPECT_FALSE(readLocalRamFile(dir.filePath("missing.ram")).error.isEmpty());
}

TEST(RamFile, RamDetection) {
    struct Case {
        QString location;
        bool ram;
    };
    // The ending counts in any letter case, and in a URL it is looked for before the query, so
    // list.RAM?x=1 is a list. An rtsp address is not one even when it ends in .ram.
    const std::vector<Case> cases = {
        {"/home/u/list.RAM", true},
        {"/home/u/list.Ram", true},
        {"/home/u/ram", false},
        {"http://example.com/a.rm", false},
        {"http://example.com/list.ram", true},
        {"HTTPS://example.com/list.RAM?x=1", true},
        {"rtsp://example.com/list.ram", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(isRamFile(c.location), c.ram) << c.location.toStdString();
}

TEST(SourceText, OnlySchemeSlashSlashAtTheStartMakesAUrl) {
    const std::vector<std::pair<QString, std::optional<QString>>> cases = {
        {"HTTP://Host/a.rm", "http"},
        {"a+b.c-d://h/a.rm", "a+b.c-d"},
        {"file:///a.rm", "file"},
        {"C:\\a.rm", std::nullopt},
        {"/home/u/a://b.rm", std::nullopt},
        {"1http://h/a.rm", std::nullopt},
        {"://h/a.rm", std::nullopt},
        {"http:/h/a.rm", std::nullopt},
        {"http:", std::nullopt},
        {"動画://a.rm", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& [text, scheme] : cases)
        EXPECT_EQ(urlScheme(text), scheme) << text.toStdString();
}

TEST(SourceText, ATypedTextReachesTheGateAsAPathOrAUrl) {
    struct Case {
        QString typed;
        MediaSource source;
        QString engine;
    };
    const std::vector<Case> cases = {
        // A path as given, not decoded.
        {"/home/u/a%20b.rm", MediaSource::localFile("/home/u/a%20b.rm"), "/home/u/a%20b.rm"},
        {"/home/u/see http://x/a.rm", MediaSource::localFile("/home/u/see http://x/a.rm"),
         "/home/u/see http://x/a.rm"},
        {"https:/example.com/a.rm", MediaSource::localFile("https:/example.com/a.rm"),
         "https:/example.com/a.rm"},
        // A file URL names its path, decoded.
        {"file:///home/u/a%20b.rm", MediaSource::url("file:///home/u/a%20b.rm"), "/home/u/a b.rm"},
        {"FILE:///home/u/list.RAM", MediaSource::url("FILE:///home/u/list.RAM"),
         "/home/u/list.RAM"},
        {"HTTP://Example.com/a.rm", MediaSource::url("HTTP://Example.com/a.rm"),
         "http://Example.com/a.rm"},
        // A URL of another scheme stays a URL, which the gate refuses.
        {"ftp://example.com/a.rm", MediaSource::url("ftp://example.com/a.rm"), ""},
    };
    for (const Case& c : cases) {
        // The two steps run as for a typed text: first it is sorted into path or URL with its
        // spelling kept, then its text is turned into what the engine gets. An empty engine text
        // stands for a refusal.
        const MediaSource source = mediaSourceFor(c.typed);
        EXPECT_TRUE(source == c.source) << c.typed.toStdString();
        EXPECT_EQ(engineSourceFor(source.text).text, c.engine) << c.typed.toStdString();
    }
}

TEST(SourceText, OnlyFilesAndStreamingUrlsReachTheEngine) {
    struct Case {
        QString location;
        QString engine; // empty: refused
    };
    const std::vector<Case> cases = {
        {"/home/u/a.rm", "/home/u/a.rm"},
        {"rel/a.rm", "rel/a.rm"},
        {"C:\\Music\\a.rm", "C:\\Music\\a.rm"}, // no "://": a path
        {"see http://x/a.rm", "see http://x/a.rm"},
        {"/home/u/weird://name.rm", "/home/u/weird://name.rm"},
        {"-", "./-"}, // not standard input
        {"file:///home/u/a%20b.rm", "/home/u/a b.rm"},
        {"file:///-", "/-"},
        {"file://-", "./-"},
        {"http://example.com/a.rm", "http://example.com/a.rm"},
        // The engine knows schemes in lower case only; the rest stays as written.
        {"HTTPS://Example.com/A.rm", "https://Example.com/A.rm"},
        {"Http://h/Clip.RM?x=HTTP://", "http://h/Clip.RM?x=HTTP://"},
        {"rtsp://example.com:554/a.rm", "rtsp://example.com:554/a.rm"},
        {"RTSP://h/a", "rtsp://h/a"},
        {"file://HTTP://h/a.rm", ""},
        {"mms://h/a", "mms://h/a"},
        {"mmsh://h/a", "mmsh://h/a"},
        {"mmst://h/a", "mmst://h/a"},
        {"MmsH://h/a", "mmsh://h/a"},
        {"av://lavfi:sine", ""},
        {"lavfi://sine", ""},
        {"edl://%10%/etc/passwd", ""},
        {"memory://data", ""},
        {"fd://0", ""},
        {"fdclose://3", ""},
        {"tcp://127.0.0.1:39931?listen=1", ""},
        {"udp://127.0.0.1:1234", ""},
        {"data://abc", ""},
        {"smb://h/s/a.rm", ""},
        {"cdda://", ""},
        {"dvb://", ""},
        {"ftp://h/a.rm", ""},
        {"pnm://h/a.rm", ""},
        {"file://av://lavfi:sine", ""},
        {"file:///a%00b.rm", ""},
        {"", ""},
    };
    for (const Case& c : cases) {
        const EngineSource source = engineSourceFor(c.location);
        EXPECT_EQ(source.text, c.engine) << c.location.toStdString();
        // allowed() has to agree with the text: a refused location carries no text that could be
        // passed on by mistake, and the empty location counts as refused.
        EXPECT_EQ(source.allowed(), !c.engine.isEmpty()) << c.location.toStdString();
    }
    // The refusal has to name the scheme that was turned down.
    EXPECT_TRUE(engineSourceFor("pnm://h/a.rm").refusal.contains("pnm://"));
    EXPECT_TRUE(engineSourceFor("av://lavfi:x").refusal.contains("av://"));
}

TEST(SourceText, LocalFilesThatAreNoFilesAreNamed) {
    QTemporaryDir dir;
    testing_support::writeFile(dir.filePath("a.rm"), "x");
    EXPECT_FALSE(localFileProblem(dir.filePath("a.rm")));
    // A path that does not exist is no problem here; the function objects only to something that
    // exists and is no regular file, such as a folder, a pipe or a device.
    EXPECT_FALSE(localFileProblem(dir.filePath("missing.rm")));
    EXPECT_EQ(localFileProblem(dir.path()), QStringLiteral("フォルダです"));
    const QString fifo = dir.filePath("x.rm");
    // Without the pipe the path would be a missing one, for which no problem is reported.
    ASSERT_EQ(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    EXPECT_TRUE(localFileProblem(fifo));
    EXPECT_TRUE(localFileProblem("/dev/null"));
}

} // namespace
