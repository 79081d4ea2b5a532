#include "playback/RamFile.h"

#include <gtest/gtest.h>

namespace {

TEST(RamFile, ParsesEntries) {
    struct Case {
        const char* name;
        QByteArray text;
        QStringList expected;
    };
    const QString folder = QStringLiteral("/media/clips");
    const std::vector<Case> cases = {
        {"file urls become plain paths, without percent-decoding",
         "file:///home/u/a.rm\nfile:///home/u/b%20c.rm\n",
         {"/home/u/a.rm", "/home/u/b%20c.rm"}},
        {"plain and relative paths, relative to the .ram's folder",
         "/abs/x.rm\nrel.rm\nsub/../y.ra\nfile://rel2.rm\n",
         {"/abs/x.rm", "/media/clips/rel.rm", "/media/clips/y.ra", "/media/clips/rel2.rm"}},
        {"other urls unchanged",
         "http://example.com/a.rm\nrtsp://host:554/s.rm\npnm://h/x\n",
         {"http://example.com/a.rm", "rtsp://host:554/s.rm", "pnm://h/x"}},
        {"comments, blank lines, spaces and CRLF are skipped",
         "# list\r\n\r\n   \r\n  a.rm  \r\n#b.rm\r\n",
         {"/media/clips/a.rm"}},
        {"a --stop-- line ends the list", "a.rm\n--stop--\nb.rm\n", {"/media/clips/a.rm"}},
        {"--stop-- must be the whole line",
         "a.rm\n--stop--x\n",
         {"/media/clips/a.rm", "/media/clips/--stop--x"}},
        {"no trailing newline", "a.rm", {"/media/clips/a.rm"}},
        {"UTF-8 names", "動画.rm\n", {QStringLiteral("/media/clips/動画.rm")}},
        {"empty file", "", {}},
        {"only comments", "# nothing\n--stop--\n", {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(parseRamFile(c.text, folder), c.expected) << c.name;
}

TEST(RamFile, EngineLocationAndRamDetection) {
    struct Case {
        QString source;
        QString location;
        bool ram;
    };
    const std::vector<Case> cases = {
        {"file:///home/u/a.rm", "/home/u/a.rm", false},
        {"file:///home/u/a%20b.rm", "/home/u/a%20b.rm", false},
        {"FILE:///home/u/list.RAM", "/home/u/list.RAM", true},
        {"file:///home/u/list.Ram", "/home/u/list.Ram", true},
        {"http://example.com/a.rm", "http://example.com/a.rm", false},
        {"http://example.com/list.ram", "http://example.com/list.ram", false},
        {"/plain/path.ram", "/plain/path.ram", true},
        {"file:///home/u/ram", "/home/u/ram", false},
    };
    for (const Case& c : cases) {
        const QString location = engineLocation(c.source);
        EXPECT_EQ(location, c.location) << c.source.toStdString();
        EXPECT_EQ(isRamFile(location), c.ram) << c.source.toStdString();
    }
}

} // namespace
