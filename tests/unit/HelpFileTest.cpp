#include "TestSupport.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringDecoder>
#include <chm_lib.h>
#include <gtest/gtest.h>
#include <optional>

using namespace testing_support;

namespace {

QString helpFile() {
    return QFileInfo(pelmorBinary()).absolutePath() + "/Pelmor.chm";
}

// The built help file as a reader sees it, through chmlib.
class HelpFileReader {
public:
    HelpFileReader() : file(chm_open(QFile::encodeName(helpFile()).constData())) {}
    ~HelpFileReader() {
        if (file)
            chm_close(file);
    }
    HelpFileReader(const HelpFileReader&) = delete;
    HelpFileReader& operator=(const HelpFileReader&) = delete;

    bool isOpen() const { return file != nullptr; }

    std::optional<QByteArray> object(const QString& path) {
        chmUnitInfo unit;
        if (chm_resolve_object(file, path.toUtf8().constData(), &unit) != CHM_RESOLVE_SUCCESS)
            return std::nullopt;
        QByteArray bytes(qsizetype(unit.length), '\0');
        const LONGINT64 read = chm_retrieve_object(
            file, &unit, reinterpret_cast<unsigned char*>(bytes.data()), 0, unit.length);
        if (read != LONGINT64(unit.length))
            return std::nullopt;
        return bytes;
    }

private:
    chmFile* file;
};

// Text in the code page readers decode a Japanese help file with; nullopt when it is not.
std::optional<QString> fromCodePage(const QByteArray& bytes) {
    QStringDecoder decoder("windows-31j");
    EXPECT_TRUE(decoder.isValid()) << "no CP932 decoder";
    const QString text = decoder(bytes);
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

bool isUtf8(const QByteArray& bytes) {
    QStringDecoder decoder(QStringDecoder::Utf8);
    const QString text = decoder(bytes);
    return !decoder.hasError();
}

struct SitemapEntry {
    QString name;
    QString local;
    friend bool operator==(const SitemapEntry&, const SitemapEntry&) = default;
};

std::vector<SitemapEntry> sitemapEntries(const QString& text) {
    static const QRegularExpression entry(
        R"re(<param name="Name" value="([^"]*)"><param name="Local" value="([^"]*)">)re");
    std::vector<SitemapEntry> entries;
    for (const auto& match : entry.globalMatch(text))
        entries.push_back({match.captured(1), match.captured(2)});
    return entries;
}

QString decodedObject(HelpFileReader& reader, const QString& path) {
    const std::optional<QByteArray> bytes = reader.object(path);
    EXPECT_TRUE(bytes) << path.toStdString() << " is not in the help file";
    if (!bytes)
        return {};
    // Japanese text in UTF-8 is what readers would show garbled.
    EXPECT_FALSE(isUtf8(*bytes)) << path.toStdString() << " is UTF-8";
    const std::optional<QString> text = fromCodePage(*bytes);
    EXPECT_TRUE(text) << path.toStdString() << " is no CP932";
    return text.value_or(QString());
}

TEST(HelpFileTest, IsACompiledHelpFileBesideTheProgram) {
    QFile file(helpFile());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << helpFile().toStdString();
    EXPECT_EQ(file.read(4), "ITSF");
}

// The contents tree shows these titles, in this order, in a reader of Japanese help files;
// one page for every window and feature.
TEST(HelpFileTest, ContentsTitlesDecodeAsJapaneseAndNameAPageEach) {
    HelpFileReader reader;
    ASSERT_TRUE(reader.isOpen());
    const std::vector<SitemapEntry> expected{
        {"Pelmor ヘルプ", "index.html"},
        {"メインウィンドウ", "window.html"},
        {"ファイルを開く", "open.html"},
        {"再生・停止・早送り・巻き戻し", "playback.html"},
        {"フォルダリストとリピート", "folder.html"},
        {"表示サイズとフルスクリーン", "view.html"},
        {"音量", "volume.html"},
        {"キャプチャ", "capture.html"},
        {"キー操作", "keys.html"},
        {"設定ダイアログ", "settingsdialog.html"},
        {"関連付け", "settingsdialog.html#associations"},
        {"ファイルの選択", "chooser.html"},
        {"フォルダの選択", "folderpicker.html"},
        {"バージョン情報とヘルプ", "about.html"},
        {"設定ファイル", "settings.html"},
    };
    EXPECT_EQ(sitemapEntries(decodedObject(reader, "/Pelmor.hhc")), expected);

    for (const SitemapEntry& entry : expected) {
        SCOPED_TRACE(entry.local.toStdString());
        const QString page = decodedObject(reader, "/" + entry.local.section('#', 0, 0));
        EXPECT_TRUE(page.contains("charset=Shift_JIS"));
        if (!entry.local.contains('#')) {
            EXPECT_TRUE(page.contains("<title>" + entry.name + "</title>"));
        }
    }
    // The settings dialog's associations page sends the user to this section.
    EXPECT_TRUE(decodedObject(reader, "/settingsdialog.html")
                    .contains(R"(id="associations">【関連付け】)"));
    EXPECT_TRUE(decodedObject(reader, "/keys.html").contains("F1"));
}

TEST(HelpFileTest, HasAJapaneseIndexAndFullTextSearch) {
    HelpFileReader reader;
    ASSERT_TRUE(reader.isOpen());
    const std::vector<SitemapEntry> index = sitemapEntries(decodedObject(reader, "/Pelmor.hhk"));
    QStringList keywords;
    for (const SitemapEntry& entry : index) {
        keywords << entry.name;
        EXPECT_TRUE(reader.object("/" + entry.local.section('#', 0, 0)))
            << entry.local.toStdString();
    }
    for (const char* keyword :
         {"関連付け", "音量", "キャプチャ", "ファイルの選択", "フォルダの選択"})
        EXPECT_TRUE(keywords.contains(QString::fromUtf8(keyword))) << keyword;

    const std::optional<QByteArray> search = reader.object("/$FIftiMain");
    ASSERT_TRUE(search);
    EXPECT_GT(search->size(), 0);
}

// #SYSTEM: a version, then records of code, length and data; 3 is the title, 4 starts with
// the language.
TEST(HelpFileTest, DeclaresJapaneseWithATitleInItsCodePage) {
    HelpFileReader reader;
    ASSERT_TRUE(reader.isOpen());
    const std::optional<QByteArray> system = reader.object("/#SYSTEM");
    ASSERT_TRUE(system);
    auto number = [&](qsizetype at, int bytes) {
        quint32 value = 0;
        for (int i = bytes - 1; i >= 0; --i)
            value = value << 8 | quint8(system->at(at + i));
        return value;
    };
    std::optional<quint32> language;
    std::optional<QString> title;
    for (qsizetype at = 4; at + 4 <= system->size();) {
        const quint32 code = number(at, 2);
        const qsizetype length = number(at + 2, 2);
        const QByteArray data = system->mid(at + 4, length);
        if (code == 3)
            title = fromCodePage(data.left(data.indexOf('\0')));
        if (code == 4 && data.size() >= 4)
            language = number(at + 4, 4);
        at += 4 + length;
    }
    EXPECT_EQ(language, 0x0411u);
    EXPECT_EQ(title, QString("Pelmor ヘルプ"));
}

} // namespace
