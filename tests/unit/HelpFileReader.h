#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>
#include <chm_lib.h>
#include <map>
#include <optional>
#include <set>

// The built help file as a reader sees it, through chmlib.
class HelpFileReader {
public:
    explicit HelpFileReader(const QString& path)
        : file(chm_open(QFile::encodeName(path).constData())) {}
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

// Each word of the full-text index ($FIftiMain) with the pages a viewer's search lists for
// it, read as xchm reads them; nullopt when the index is missing or not of the usual form.
// Words are the stored bytes (lower case); pages are the topics' local names.
class FullTextIndex {
public:
    static std::optional<FullTextIndex> read(HelpFileReader& reader) {
        const auto main = reader.object("/$FIftiMain");
        const auto topics = reader.object("/#TOPICS");
        const auto urlTable = reader.object("/#URLTBL");
        const auto urlStrings = reader.object("/#URLSTR");
        if (!main || !topics || !urlTable || !urlStrings || main->size() < 0x32)
            return std::nullopt;
        FullTextIndex index(*main, *topics, *urlTable, *urlStrings);
        if (!index.readWords())
            return std::nullopt;
        return index;
    }

    const std::map<QByteArray, std::set<QString>>& pagesByWord() const { return words; }

private:
    FullTextIndex(const QByteArray& main, const QByteArray& topics, const QByteArray& urlTable,
                  const QByteArray& urlStrings)
        : main(main), topics(topics), urlTable(urlTable), urlStrings(urlStrings) {}

    static quint32 number(const QByteArray& bytes, qsizetype at, int size) {
        if (at < 0 || at + size > bytes.size())
            return 0;
        quint32 value = 0;
        for (int i = size - 1; i >= 0; --i)
            value = value << 8 | quint8(bytes.at(at + i));
        return value;
    }

    // A big-endian number of 7-bit groups, the high bit saying another follows.
    static quint32 encodedInteger(const QByteArray& bytes, qsizetype& at) {
        quint32 value = 0;
        while (at < bytes.size()) {
            const quint8 byte = quint8(bytes.at(at++));
            value = value << 7 | (byte & 0x7F);
            if (!(byte & 0x80))
                break;
        }
        return value;
    }

    // The word-location codes: bits from the high end of each byte.
    class BitReader {
    public:
        BitReader(const QByteArray& bytes, qsizetype offset) : bytes(bytes), bit(offset * 8) {}
        bool atEnd() const { return bit >= bytes.size() * 8; }
        quint32 take() {
            if (atEnd())
                return 0;
            const quint32 value = (quint8(bytes.at(bit / 8)) >> (7 - bit % 8)) & 1;
            ++bit;
            return value;
        }
        quint64 take(int count) {
            quint64 value = 0;
            while (count-- > 0)
                value = value << 1 | take();
            return value;
        }
        // Scale 2, root r: a unary count n of leading ones, then r bits, or for n > 0 a
        // 1 and r + n - 1 more bits.
        quint64 scaleRoot(int root) {
            int ones = 0;
            while (!atEnd() && take())
                ++ones;
            if (ones == 0)
                return take(root);
            const int bits = root + ones - 1;
            return quint64(1) << bits | take(bits);
        }
        void toByte() { bit = (bit + 7) / 8 * 8; }

    private:
        const QByteArray& bytes;
        qsizetype bit;
    };

    QString topicPage(quint64 topic) const {
        const quint32 urlEntry = number(topics, qsizetype(topic) * 16 + 8, 4);
        const quint32 urlString = number(urlTable, urlEntry + 8, 4);
        const QByteArray rest = urlStrings.mid(urlString + 8);
        return QString::fromLatin1(rest.left(rest.indexOf('\0')));
    }

    bool readWords() {
        const int documentRoot = quint8(main.at(0x1F));
        const int countRoot = quint8(main.at(0x21));
        const int locationRoot = quint8(main.at(0x23));
        if (main.at(0x1E) != 2 || main.at(0x20) != 2 || main.at(0x22) != 2)
            return false;
        qsizetype node = number(main, 0x14, 4);
        const int depth = int(number(main, 0x18, 2));
        const qsizetype nodeSize = number(main, 0x2E, 4);
        // Index nodes: free space, then entries of length, shared prefix, the word's rest
        // and the child node; the first entry leads to the first leaf.
        for (int level = 1; level < depth; ++level) {
            const int length = quint8(main.at(node + 2));
            node = number(main, node + 2 + 1 + length, 4);
        }
        // Leaf nodes: the next leaf, 2 bytes, free space, then the words in order.
        for (int leaves = 0; node != 0 && leaves < 10000; ++leaves) {
            const qsizetype next = number(main, node, 4);
            const qsizetype end = node + nodeSize - number(main, node + 6, 2);
            QByteArray word;
            for (qsizetype at = node + 8; at < end && at < main.size();) {
                const int length = quint8(main.at(at));
                const int shared = quint8(main.at(at + 1));
                if (length == 0)
                    return false;
                word = word.left(shared) + main.mid(at + 2, length - 1);
                at += 2 + length; // the word's rest and its in-title byte
                const quint32 documents = encodedInteger(main, at);
                const qsizetype codes = number(main, at, 4);
                at += 4 + 2;
                encodedInteger(main, at); // the codes' length
                BitReader bits(main, codes);
                quint64 topic = 0;
                for (quint32 i = 0; i < documents && !bits.atEnd(); ++i) {
                    bits.toByte();
                    topic += bits.scaleRoot(documentRoot);
                    const quint64 locations = bits.scaleRoot(countRoot);
                    for (quint64 j = 0; j < locations && !bits.atEnd(); ++j)
                        bits.scaleRoot(locationRoot);
                    words[word].insert(topicPage(topic));
                }
            }
            node = next;
        }
        return !words.empty();
    }

    QByteArray main, topics, urlTable, urlStrings;
    std::map<QByteArray, std::set<QString>> words;
};
