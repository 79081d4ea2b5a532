#include "HelpFileReader.h"
#include "TestSupport.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringDecoder>
#include <algorithm>
#include <gtest/gtest.h>
#include <optional>
#include <set>

using namespace testing_support;

namespace {

QString helpFile() {
    return QFileInfo(pelmorBinary()).absolutePath() + "/Pelmor.chm";
}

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
    HelpFileReader reader(helpFile());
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
        {"索引と検索", "search.html"},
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

// What a reader shows of a page: its text without tags and comments.
QString visibleText(const QString& page) {
    static const QRegularExpression markup("<!--.*?-->|<[^>]*>",
                                           QRegularExpression::DotMatchesEverythingOption);
    return QString(page).remove(markup);
}

// The pages of the contents, once each, without anchors.
QStringList contentsPages(HelpFileReader& reader) {
    QStringList pages;
    for (const SitemapEntry& entry : sitemapEntries(decodedObject(reader, "/Pelmor.hhc"))) {
        const QString page = entry.local.section('#', 0, 0);
        if (!pages.contains(page))
            pages << page;
    }
    return pages;
}

// Viewers show a binary index in preference to the sitemap, and chmcmd writes "?" there for
// every byte above 0x7F: the file has none, so the Japanese keywords of the sitemap show.
TEST(HelpFileTest, IndexShowsJapaneseKeywordsThatEachOpenAPageNamingThem) {
    HelpFileReader reader(helpFile());
    ASSERT_TRUE(reader.isOpen());
    EXPECT_FALSE(reader.object("/$WWKeywordLinks/BTree"));

    const std::vector<SitemapEntry> index = sitemapEntries(decodedObject(reader, "/Pelmor.hhk"));
    std::set<QString> indexedPages;
    for (const SitemapEntry& entry : index) {
        SCOPED_TRACE((entry.name + " -> " + entry.local).toStdString());
        const QString page = entry.local.section('#', 0, 0);
        const QString anchor = entry.local.section('#', 1);
        const QString text = decodedObject(reader, "/" + page);
        EXPECT_TRUE(visibleText(text).contains(entry.name));
        if (!anchor.isEmpty()) {
            EXPECT_TRUE(text.contains("id=\"" + anchor + "\""));
        }
        indexedPages.insert(page);
    }
    // Every page of the contents is found through the index, and so is each feature.
    for (const QString& page : contentsPages(reader))
        EXPECT_TRUE(indexedPages.count(page)) << page.toStdString() << " has no keyword";
    const std::vector<SitemapEntry> features{
        {"音量", "volume.html"},
        {"消音", "volume.html"},
        {"関連付け", "settingsdialog.html#associations"},
        {"キャプチャ", "capture.html"},
        {"フォルダリスト", "folder.html"},
        {"すべてリピート", "folder.html"},
        {"早送り", "playback.html"},
        {"表示サイズ", "view.html"},
        {"キー操作", "keys.html"},
        {"ファイルの選択", "chooser.html"},
        {"フォルダの選択", "folderpicker.html"},
        {"設定ファイル", "settings.html"},
        {"全文検索", "search.html"},
    };
    for (const SitemapEntry& feature : features)
        EXPECT_NE(std::find(index.begin(), index.end(), feature), index.end())
            << feature.name.toStdString();
}

// chmcmd's full-text index holds words of Latin letters and digits only (Japanese is found
// through the index, as search.html says). Each such word of a page finds that page, also
// right after Japanese punctuation, whose second byte the indexer reads as a letter.
TEST(HelpFileTest, FullTextSearchFindsEveryLatinWordOfEveryPage) {
    HelpFileReader reader(helpFile());
    ASSERT_TRUE(reader.isOpen());
    const std::optional<FullTextIndex> index = FullTextIndex::read(reader);
    ASSERT_TRUE(index) << "no full-text index";
    auto found = [&](const QString& word, const QString& page) {
        const auto pages = index->pagesByWord().find(word.toLatin1());
        return pages != index->pagesByWord().end() && pages->second.count(page) > 0;
    };

    const std::vector<std::pair<QString, QString>> examples{
        {"realmedia", "settingsdialog.html"}, // "（RealMedia）"
        {"enter", "keys.html"},               // "Space、Enter"
        {"ctrl", "playback.html"},            // "。Ctrl と一緒なら"
        {"pelcap001", "capture.html"},
        {"xchm", "about.html"},
    };
    for (const auto& [word, page] : examples)
        EXPECT_TRUE(found(word, page)) << word.toStdString() << " on " << page.toStdString();

    static const QRegularExpression latinWord(
        R"([0-9](?:[0-9a-z]|\.(?=[0-9a-z]))*|[a-z][a-z0-9]*)");
    for (const QString& page : contentsPages(reader)) {
        const QString text = visibleText(decodedObject(reader, "/" + page)).toLower();
        for (const QRegularExpressionMatch& word : latinWord.globalMatch(text))
            EXPECT_TRUE(found(word.captured(), page))
                << word.captured().toStdString() << " on " << page.toStdString();
    }
}

// #SYSTEM: a version, then records of code, length and data; 3 is the title, 4 starts with
// the language.
TEST(HelpFileTest, DeclaresJapaneseWithATitleInItsCodePage) {
    HelpFileReader reader(helpFile());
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
