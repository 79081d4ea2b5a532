/*
 * Feeds raw file bytes to ProfileText and checks the values it reads and the bytes it gives out
 * after writes. The larger tables go through expectReads and expectWrites, which build a new
 * ProfileText for each row; the remaining tests call the class directly. A read goes from the
 * bytes through the detected encoding to a value or to the default asked for. After writes the
 * whole byte sequence is compared, so a change to an untouched line, a line end or the byte order
 * mark fails too. Refused writes and unedited texts must give back exactly their input.
 */
#include "app/ProfileText.h"

#include <QByteArray>
#include <QString>
#include <gtest/gtest.h>
#include <vector>

namespace {

// QByteArray::fromHex skips characters that are no hex digits, so a mistyped digit shortens the
// sample instead of raising an error.
QByteArray hex(const char* digits) {
    return QByteArray::fromHex(digits);
}

// "テスト" and "表" (second byte 5C, the backslash) in CP932.
const QByteArray testCp932 = hex("836583588367");
const QByteArray hyouCp932 = hex("955c");

// The UTF-16 form of ASCII or Japanese text, as a file holds it after its byte order mark.
QByteArray utf16(const QString& text, bool littleEndian) {
    QByteArray bytes;
    for (const QChar c : text) {
        // Each QChar is one 16-bit unit, so a character above U+FFFF goes out as two surrogates,
        // each in the chosen byte order. For テ (U+30C6) high is 30 and low is C6, which gives C6
        // 30 in little endian and 30 C6 in big endian.
        const char high = char(c.unicode() >> 8), low = char(c.unicode() & 0xFF);
        bytes.append(littleEndian ? low : high).append(littleEndian ? high : low);
    }
    return bytes;
}

// One lookup. The file is given as bytes, so a row also fixes the encoding and the line ends; name
// labels the row in a failure message.
struct ReadCase {
    const char* name;
    QByteArray file;
    QString section;
    QString key;
    QString expected; // "DEF" is the default asked for
};

// EXPECT_EQ lets the loop go on after a failing row, so one run reports all wrong rows. The
// default must not also occur as a value in a row's file, or a missed key could not be told from a
// found one.
void expectReads(const std::vector<ReadCase>& cases, const QString& defaultValue = "DEF") {
    for (const ReadCase& c : cases)
        EXPECT_EQ(ProfileText(c.file).readString(c.section, c.key, defaultValue), c.expected)
            << c.name;
}

// What the Windows profile functions are publicly known to do (the conformance tests that
// Wine runs on Windows), as far as a Pelmor.ini meets it. Left different on purpose:
// - integers follow TIniFile.ReadInteger ("12abc" is the default), not GetPrivateProfileInt
//   ("42A9" is 42, "4294967297" wraps to 1);
// - a character the ANSI code page lacks turns the file into UTF-8 with a byte order mark
//   instead of becoming "?";
// - a new file is UTF-8 with LF line ends (Windows: ANSI, CR LF);
// - keys before any section and the empty key name are never read (Windows finds them only
//   through the wide functions with an empty name, which Pelmor never asks for);
// - only ASCII blanks are trimmed, so an ideographic space in a value stays;
// - the read limit counts UTF-8 bytes and never cuts inside a character.
TEST(ProfileTextTest, ReadsAsTheWindowsProfileFunctionsDo) {
    const QByteArray windows = "[section1]\r\nname1=val1\r\nname2=\"val2\"\r\nname3\r\n"
                               "name4=a\r\n[section2]\r\n";
    // The same text with each CR LF pair turned into a single CR. If a lone CR did not end a line,
    // the whole file would be one line and neither name1 nor name4 would be found.
    QByteArray crOnly = windows;
    crOnly.replace("\r\n", "\r");
    expectReads({
        {"plain", windows, "section1", "name1", "val1"},
        {"names ignore case", windows, "section1", "NaMe1", "val1"},
        {"quotes stripped", windows, "section1", "name2", "val2"},
        {"one character", windows, "section1", "name4", "a"},
        {"line without equals sign is no key", windows, "section1", "name3", "DEF"},
        {"missing key", windows, "section1", "notakey", "DEF"},
        {"missing section", windows, "notasection", "name1", "DEF"},
        {"section without keys", windows, "section2", "name1", "DEF"},
        {"CR-only lines", crOnly, "section1", "name1", "val1"},
        {"CR-only lines, later key", crOnly, "section1", "name4", "a"},
        {"blanks inside the brackets", "[ section1 ]\r\nk=v\r\n", "section1", "k", "v"},
    });
    // Trailing blanks of the default are dropped, inner ones kept.
    EXPECT_EQ(ProfileText(windows).readString("section1", "x", "default  "), "default");
    EXPECT_EQ(ProfileText(windows).readString("section1", "x", "one two  "), "one two");
}

TEST(ProfileTextTest, ReadsValuesByTheProfileRules) {
    // Quotes come off as one matching pair: two double quotes on each side of v leave one on each
    // side, and a lone quote stays because it has no partner. The section lookup stops at the
    // first header that matches without regard to case: in [A], j=1, [a], k=2 the header [a] has
    // the same name as [A] but is not searched, so k gives DEF. A line without an equals sign is
    // passed over, and the search goes on to a later k=v.
    expectReads({
        {"names ignore case", "[setting]\nLISTWID=7\n", "Setting", "ListWid", "7"},
        {"blanks around name and value", "[A]\n  k \t=   v w  \n", "A", "k", "v w"},
        {"ideographic space is no blank", "[A]\nk=\u3000v\n", "A", "k", "\u3000v"},
        {"text after the header", "[A] ; note\nk=v\n", "A", "k", "v"},
        {"double quotes removed", "[A]\nk=\"  v  \"\n", "A", "k", "  v  "},
        {"single quotes removed", "[A]\nk='v'\n", "A", "k", "v"},
        {"only one pair removed", "[A]\nk=\"\"v\"\"\n", "A", "k", "\"v\""},
        {"unmatched quotes kept", "[A]\nk=\"v'\n", "A", "k", "\"v'"},
        {"lone quote kept", "[A]\nk=\"\n", "A", "k", "\""},
        {"empty value", "[A]\nk=\n", "A", "k", ""},
        {"equals sign in value", "[A]\nk=a=b\n", "A", "k", "a=b"},
        {"first of two keys", "[A]\nk=1\nk=2\n", "A", "k", "1"},
        {"key of the next section", "[A]\n[B]\nk=1\n", "A", "k", "DEF"},
        {"only the first section of a name", "[A]\nj=1\n[a]\nk=2\n", "A", "k", "DEF"},
        {"key before any section", "k=1\n[A]\n", "A", "k", "DEF"},
        {"commented key", "[A]\n;k=1\n", "A", "k", "DEF"},
        {"line without equals sign, then the key", "[A]\nk\nk=v\n", "A", "k", "v"},
        {"no final line break", "[A]\nk=v", "A", "k", "v"},
        {"CRLF lines", "[A]\r\nk=v\r\n", "A", "k", "v"},
        {"mixed line ends", "[A]\rj=1\r\nk=v\n", "A", "k", "v"},
        {"lone CR ends the line", "[A]\nk=v\rj=w\n", "A", "j", "w"},
        {"Japanese names and value", "[設定]\nフォルダ= /動画/ \n", "設定", "フォルダ", "/動画/"},
    });
}

TEST(ProfileTextTest, ReadsEveryEncodingWindowsWrites) {
    // The second value ends in a backslash right before the line end and also holds 表, whose CP932
    // form contains the backslash byte 5C. Both must come back as text, with nothing treated as an
    // escape.
    const QString text = "[Option]\r\nCapName=テスト\r\nCapStr=D:\\表示\\\r\n";
    // The same text spelled out in CP932 bytes, where 8E A6 is 示. It is built by hand so that the
    // expected reading does not depend on the encoder being tested.
    const QByteArray cp932 =
        "[Option]\r\nCapName=" + testCp932 + "\r\nCapStr=D:\\" + hyouCp932 + hex("8ea6") + "\\\r\n";
    struct Case {
        const char* name;
        QByteArray file;
        ProfileEncoding encoding;
    };
    const std::vector<Case> cases = {
        {"UTF-8", text.toUtf8(), ProfileEncoding::Utf8},
        {"UTF-8 with BOM", "\xEF\xBB\xBF" + text.toUtf8(), ProfileEncoding::Utf8WithBom},
        {"UTF-16 LE", "\xFF\xFE" + utf16(text, true), ProfileEncoding::Utf16Le},
        {"UTF-16 BE", "\xFE\xFF" + utf16(text, false), ProfileEncoding::Utf16Be},
        {"CP932: no BOM and no UTF-8", cp932, ProfileEncoding::Cp932},
    };
    // The rows differ only in how the text is stored, so both reads must give the same strings for
    // each of them, with no byte order mark left in front of the section header.
    for (const Case& c : cases) {
        const ProfileText ini(c.file);
        EXPECT_EQ(ini.encoding(), c.encoding) << c.name;
        EXPECT_EQ(ini.readString("Option", "CapName", "DEF"), "テスト") << c.name;
        EXPECT_EQ(ini.readString("Option", "CapStr", "DEF"), "D:\\表示\\") << c.name;
    }
    // Valid UTF-8 up to a last byte that only starts a sequence (C8) is no UTF-8: ﾈ in CP932.
    const ProfileText cut("[A]\r\nk=" + hex("c8"));
    EXPECT_EQ(cut.encoding(), ProfileEncoding::Cp932);
    EXPECT_EQ(cut.readString("A", "k", "DEF"), "ﾈ");
    // A byte that is no CP932 spoils its own character only.
    const ProfileText broken("[A]\r\nk=" + testCp932 + "\x80\r\nj=v\r\n");
    // The byte 80 turns into one U+FFFD. The CR LF after it still ends the line, which is why j on
    // the next line is found.
    EXPECT_EQ(broken.readString("A", "k", "DEF"), "テスト\uFFFD");
    EXPECT_EQ(broken.readString("A", "j", "DEF"), "v");
}

TEST(ProfileTextTest, LongValuesAreCutWithoutSplittingACharacter) {
    struct Case {
        const char* name;
        QString value;
        QString expected;
    };
    const QString ascii(3000, 'a');
    const QString kana(1000, QChar(0x3042)); // あ, three bytes each
    // The rows put the limit at 2047 bytes of UTF-8. One a and 682 kana fill it exactly (1 + 3 *
    // 682 = 2047). With ab in front, 681 kana make 2045 bytes and one more would make 2048, so the
    // cut falls before it. U+FEFF takes three bytes and leaves 2044 for the letters. The emoji
    // needs four bytes where only two are left, so it is dropped whole and not halved into a lone
    // surrogate.
    const std::vector<Case> cases = {
        {"ascii", ascii, ascii.left(2047)},
        {"exactly the limit", ascii.left(2047), ascii.left(2047)},
        {"kana ending on the limit", "a" + kana, "a" + kana.left(682)},
        {"kana across the limit", "ab" + kana, "ab" + kana.left(681)},
        {"quotes removed before cutting", "\"" + ascii.left(2047) + "\"", ascii.left(2047)},
        {"leading U+FEFF kept", QChar(0xFEFF) + ascii, QChar(0xFEFF) + ascii.left(2044)},
        {"emoji across the limit", ascii.left(2045) + "😀", ascii.left(2045)},
    };
    for (const Case& c : cases) {
        const QString read =
            ProfileText("[A]\nk=" + c.value.toUtf8() + "\n").readString("A", "k", "");
        EXPECT_EQ(read, c.expected) << c.name;
        // Measured after encoding, because the length of a QString counts 16-bit units: the row of
        // one a and 682 kana has 683 of them but 2047 bytes.
        EXPECT_LE(read.toUtf8().size(), ProfileText::readLimit) << c.name;
    }
}

// The arguments of one writeString call, in the order they are passed.
struct Write {
    QString section, key, value;
};

// The writes are applied one after the other to the same ProfileText, and expected is the whole
// file after the last of them.
struct WriteCase {
    const char* name;
    QByteArray file;
    std::vector<Write> writes;
    QByteArray expected;
};

// One object takes all writes of a row, so a later write has to find sections and keys that an
// earlier one added. Each write must report success, including one that leaves the bytes as they
// were.
void expectWrites(const std::vector<WriteCase>& cases) {
    for (const WriteCase& c : cases) {
        ProfileText ini(c.file);
        for (const Write& w : c.writes)
            EXPECT_TRUE(ini.writeString(w.section, w.key, w.value)) << c.name;
        EXPECT_EQ(ini.bytes(), c.expected) << c.name;
    }
}

TEST(ProfileTextTest, WritesKeepTheRestOfTheFile) {
    // In the first row the third write goes back to section A, so j lands below k and not at the
    // end of the file. A replaced line is written anew as name, equals sign and value: the
    // indented K = old becomes K=new, with the file's spelling of the name but without its blanks.
    // If the line already reads as the wanted value it is not rewritten, so its quotes and blanks
    // survive. In the row with mixed ends, y keeps its CR while the added z takes CR LF from the
    // first line.
    expectWrites({
        {"new file",
         {},
         {{"A", "k", "1"}, {"B", "x", "2"}, {"A", "j", ""}},
         "[A]\nk=1\nj=\n[B]\nx=2\n"},
        {"replaced in place, spelling and other lines kept",
         "; top\n[other]\nfoo = bar\nbaz\n\n[a]\n  K = old\nz=9\n",
         {{"A", "k", "new"}},
         "; top\n[other]\nfoo = bar\nbaz\n\n[a]\nK=new\nz=9\n"},
        {"a line that already reads as the value is kept",
         "[A]\n  k = \"v\"  \nj = 1\n",
         {{"A", "k", "v"}, {"A", "j", "1"}},
         "[A]\n  k = \"v\"  \nj = 1\n"},
        {"new key before the blank lines ending its section",
         "[A]\nx=1\n; last\n\n\n[B]\ny=2\n",
         {{"a", "k", "v"}},
         "[A]\nx=1\n; last\nk=v\n\n\n[B]\ny=2\n"},
        {"new key in an empty section", "[A]\n\n[B]\n", {{"A", "k", "v"}}, "[A]\nk=v\n\n[B]\n"},
        {"new section after a last line without break",
         "[A]\nx=1",
         {{"B", "k", "v"}},
         "[A]\nx=1\n[B]\nk=v\n"},
        {"replaced last line keeps having no break", "[A]\nx=1", {{"A", "x", "2"}}, "[A]\nx=2"},
        {"only the first section of a name",
         "[A]\n[A]\nk=1\n",
         {{"A", "k", "2"}},
         "[A]\nk=2\n[A]\nk=1\n"},
        {"CRLF kept",
         "[A]\r\nx=1\r\n",
         {{"A", "x", "2"}, {"A", "y", "3"}},
         "[A]\r\nx=2\r\ny=3\r\n"},
        {"CR only kept", "[A]\rx=1\r", {{"A", "x", "2"}, {"B", "y", "3"}}, "[A]\rx=2\r[B]\ry=3\r"},
        {"each line keeps its own end; new lines take the first",
         "[A]\r\nx=1\ny=1\r",
         {{"A", "y", "2"}, {"A", "z", "3"}},
         "[A]\r\nx=1\ny=2\rz=3\r\n"},
        {"value stored unescaped",
         {},
         {{"A", "k", " \"a\\b;c\" "}, {"A", "j", "/動画/ユーザー"}},
         "[A]\nk= \"a\\b;c\" \nj=/動画/ユーザー\n"},
    });
}

TEST(ProfileTextTest, WritesInTheFilesEncoding) {
    const QByteArray nec = hex("8740");  // ①, an NEC special character
    const QByteArray ibm = hex("ed40");  // 纊: CP932 also has it as FA 5C, which encoding gives
    const QByteArray wave = hex("8160"); // ～
    // The first line shows whether untouched lines are copied as bytes. Decoding and encoding it
    // again would turn ED 40 into FA 5C, so finding ED 40 in the result proves that it was left
    // alone.
    const QByteArray cp932 = "; " + nec + ibm + "\r\n[Option]\r\nCapName=x\r\n";
    // While the file stays in its encoding only the written lines change. A switch to UTF-8
    // concerns the whole file: the mark EF BB BF goes in front and the other lines are converted
    // as well, as with ①纊, while the CR LF line ends remain. The name of a new section can force
    // the switch just as a value can.
    expectWrites({
        {"CP932 value, foreign bytes kept",
         cp932,
         {{"Option", "CapName", "テスト"}, {"Option", "CapStr", "D:\\表\\～"}},
         "; " + nec + ibm + "\r\n[Option]\r\nCapName=" + testCp932 + "\r\nCapStr=D:\\" + hyouCp932 +
             "\\" + wave + "\r\n"},
        {"UTF-16 LE",
         "\xFF\xFE" + utf16("[A]\r\nk=1\r\n", true),
         {{"A", "k", "テスト"}, {"B", "j", "2"}},
         "\xFF\xFE" + utf16("[A]\r\nk=テスト\r\n[B]\r\nj=2\r\n", true)},
        {"UTF-16 BE",
         "\xFE\xFF" + utf16("[A]\nk=1\n", false),
         {{"A", "k", "表"}},
         "\xFE\xFF" + utf16("[A]\nk=表\n", false)},
        {"UTF-8 with BOM",
         "\xEF\xBB\xBF[A]\nx=1\n",
         {{"A", "x", "テスト"}},
         "\xEF\xBB\xBF[A]\nx=テスト\n"},
        {"a value CP932 cannot hold turns the file into UTF-8 with BOM",
         cp932,
         {{"Option", "CapName", "Ü 😀"}},
         "\xEF\xBB\xBF; ①纊\r\n[Option]\r\nCapName=Ü 😀\r\n"},
        {"nor a look-alike: U+301C would come back as U+FF5E",
         cp932,
         {{"Option", "CapName", "\u301C"}},
         "\xEF\xBB\xBF; ①纊\r\n[Option]\r\nCapName=\u301C\r\n"},
        // Once k's line is ASCII, the rest (E3 81 B1: 縺ｱ) would read as UTF-8 (ぱ).
        {"CP932 that would read as UTF-8 after the write",
         "[A]\r\nk=" + testCp932 + "\r\nj=" + hex("e381b1") + "\r\n",
         {{"A", "k", "1"}},
         "\xEF\xBB\xBF[A]\r\nk=1\r\nj=縺ｱ\r\n"},
        {"new section in a value CP932 cannot hold",
         "[A]\r\nk=" + testCp932 + "\r\n",
         {{"Ü", "k", "v"}},
         "\xEF\xBB\xBF[A]\r\nk=テスト\r\n[Ü]\r\nk=v\r\n"},
    });
    // The rows with this sample depend on it being taken for CP932. The byte 87 cannot start a
    // UTF-8 sequence, so the text is no valid UTF-8.
    EXPECT_EQ(ProfileText(cp932).encoding(), ProfileEncoding::Cp932);
}

TEST(ProfileTextTest, WritesThatWouldLoseBytesAreRefused) {
    struct Case {
        const char* name;
        QByteArray file;
        Write write;
    };
    const QByteArray cp932 = "[A]\r\nk=" + testCp932 + "\r\n";
    // Written as they stand, these texts would read back as something else: a value of one, line
    // break, k=two would add a second k line, and a key of k=j with value v would read as key k
    // with value j=v. In the last row the single byte x after the 16-bit units has no partner, so
    // it belongs to no character.
    const std::vector<Case> cases = {
        {"line break in value", "[A]\nk=old\n", {"A", "k", "one\nk=two"}},
        {"CR in value", "[A]\nk=old\n", {"A", "k", "one\rtwo"}},
        {"equals sign in key", "[A]\nk=old\n", {"A", "k=j", "v"}},
        {"bracket in section", "[A]\nk=old\n", {"A]", "k", "v"}},
        {"line break in section", "[A]\nk=old\n", {"A\n", "k", "v"}},
        {"blank key", "[A]\nk=old\n", {"A", " ", "v"}},
        // Converting to UTF-8 would lose the byte that is no CP932.
        {"conversion of a file with broken bytes", cp932 + "; \x80\r\n", {"A", "k", "😀"}},
        {"odd-sized UTF-16", "\xFF\xFE" + utf16("[A]\nk=1\n", true) + "x", {"A", "k", "2"}},
    };
    // A refusal has to leave no trace: the call returns false, the object does not count as
    // modified, and the bytes are those it was built from.
    for (const Case& c : cases) {
        ProfileText ini(c.file);
        EXPECT_FALSE(ini.writeString(c.write.section, c.write.key, c.write.value)) << c.name;
        EXPECT_FALSE(ini.isModified()) << c.name;
        EXPECT_EQ(ini.bytes(), c.file) << c.name;
    }
}

TEST(ProfileTextTest, UnchangedTextGivesBackItsBytes) {
    // Inputs that a pass through text could alter: bytes that are no CP932, a half unit at the end
    // of UTF-16, and a second EF BB BF that belongs to the text because only the first is the
    // mark. The last one needs its length of 9 given, since QByteArray would otherwise stop at the
    // first zero byte.
    const std::vector<QByteArray> files = {
        {},
        "no line end",
        "\r\n\r\r\n\n\n\r",
        "[A]\r\nk=" + testCp932 + "\x80\x81\r\n",
        "\xFF\xFE" + utf16("[A]\rk=1", true) + "x",
        "\xFE\xFF" + utf16("[A]\r\n", false),
        "\xEF\xBB\xBF\xEF\xBB\xBF[A]\n",
        QByteArray("[A]\0k=1\n\0", 9),
    };
    for (const QByteArray& file : files)
        EXPECT_EQ(ProfileText(file).bytes(), file) << file.toHex().toStdString();
}

TEST(ProfileTextTest, IntegersAndFlagsAreWrittenAsDecimalDigits) {
    // Starts from an empty text, so the first write also creates the section, and the three keys
    // follow in the order of the calls.
    ProfileText ini;
    EXPECT_TRUE(ini.writeInteger("A", "n", -42));
    EXPECT_TRUE(ini.writeBool("A", "yes", true));
    EXPECT_TRUE(ini.writeBool("A", "no", false));
    EXPECT_EQ(ini.bytes(), "[A]\nn=-42\nyes=1\nno=0\n");
}

TEST(ProfileTextTest, FlagsReadAnyNonZeroAsYes) {
    // Each default below is chosen so that the source of the answer shows. zero is read with the
    // default true, so false must come from the file; letters is read with both defaults and
    // returns each, as abc is no number.
    const ProfileText ini("[A]\ntwo=2\nzero=0\nminus=-1\nletters=abc\n");
    EXPECT_TRUE(ini.readBool("A", "two", false));
    EXPECT_TRUE(ini.readBool("A", "minus", false));
    EXPECT_FALSE(ini.readBool("A", "zero", true));
    EXPECT_FALSE(ini.readBool("A", "letters", false));
    EXPECT_TRUE(ini.readBool("A", "letters", true));
    EXPECT_TRUE(ini.readBool("A", "missing", true));
}

} // namespace
