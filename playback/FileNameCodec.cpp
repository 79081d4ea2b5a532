/*
 * Converts file names between bytes and QString without loss, and makes a readable form for the
 * screen. Decoding walks the bytes, taking whole UTF-8 sequences and escaping each byte that
 * belongs to none; encoding looks for those escapes and turns the text between them into UTF-8.
 * Both sides rest on the same range of lone surrogates, which well-formed UTF-8 cannot yield.
 */
#include "playback/FileNameCodec.h"

#include "app/ProfileEncoding.h"

namespace {

// Added to a stray byte: 0xE9 becomes U+DCE9. Bytes below 0x80 are valid by themselves, so the
// escapes start at U+DC80.
constexpr char16_t escapeBase = 0xDC00;

bool isContinuation(unsigned char byte, unsigned char low = 0x80, unsigned char high = 0xBF) {
    return byte >= low && byte <= high;
}

// Length of the well-formed UTF-8 sequence starting at i, or 0 when there is none.
qsizetype sequenceLength(const QByteArray& bytes, qsizetype i) {
    // Past the end this reads as 0, which is no continuation byte, so a sequence cut off by the
    // end of the name counts as malformed.
    const auto at = [&](qsizetype k) -> unsigned char {
        return k < bytes.size() ? static_cast<unsigned char>(bytes[k]) : 0;
    };
    const unsigned char lead = at(i);
    if (lead < 0x80)
        return 1;
    if (lead >= 0xC2 && lead <= 0xDF)
        return isContinuation(at(i + 1)) ? 2 : 0;
    if (lead >= 0xE0 && lead <= 0xEF) {
        // After 0xE0 a lower second byte would be an overlong form. After 0xED a higher one would
        // spell a surrogate: ED B2 80 would decode to U+DC80 and be mistaken for an escaped byte.
        const unsigned char low = lead == 0xE0 ? 0xA0 : 0x80;
        const unsigned char high = lead == 0xED ? 0x9F : 0xBF;
        return isContinuation(at(i + 1), low, high) && isContinuation(at(i + 2)) ? 3 : 0;
    }
    if (lead >= 0xF0 && lead <= 0xF4) {
        // The same for four bytes: no overlong forms after 0xF0, nothing beyond U+10FFFF after
        // 0xF4.
        const unsigned char low = lead == 0xF0 ? 0x90 : 0x80;
        const unsigned char high = lead == 0xF4 ? 0x8F : 0xBF;
        return isContinuation(at(i + 1), low, high) && isContinuation(at(i + 2)) &&
                       isContinuation(at(i + 3))
                   ? 4
                   : 0;
    }
    return 0;
}

// Appends the code point of a well-formed sequence. QString::fromUtf8 would drop a byte
// order mark at the start of the piece it is given, losing it from the name.
void appendSequence(QString& decoded, const QByteArray& bytes, qsizetype i, qsizetype length) {
    // Indexed by length: the bits of the lead byte that belong to the code point. E3 81 82 gives
    // 3, then 0xC1, then U+3042.
    static constexpr unsigned char leadBits[] = {0, 0x7F, 0x1F, 0x0F, 0x07};
    char32_t codePoint = static_cast<unsigned char>(bytes[i]) & leadBits[length];
    for (qsizetype k = 1; k < length; ++k)
        codePoint = (codePoint << 6) | (static_cast<unsigned char>(bytes[i + k]) & 0x3F);
    if (QChar::requiresSurrogates(codePoint)) {
        decoded += QChar(QChar::highSurrogate(codePoint));
        decoded += QChar(QChar::lowSurrogate(codePoint));
    } else {
        decoded += QChar(char16_t(codePoint));
    }
}

bool isEscapedByte(char16_t unit) {
    return unit >= escapeBase + 0x80 && unit <= escapeBase + 0xFF;
}

} // namespace

QString decodeFileName(const QByteArray& bytes) {
    // The quick way is taken only if it leads back to the same bytes, which fails for a replaced
    // byte as well as for a lost byte order mark.
    QString decoded = QString::fromUtf8(bytes);
    if (decoded.toUtf8() == bytes)
        return decoded;
    decoded.clear();
    for (qsizetype i = 0; i < bytes.size();) {
        const qsizetype length = sequenceLength(bytes, i);
        if (length == 0) {
            decoded += QChar(char16_t(escapeBase + static_cast<unsigned char>(bytes[i])));
            ++i;
        } else {
            appendSequence(decoded, bytes, i, length);
            i += length;
        }
    }
    return decoded;
}

QByteArray encodeFileName(const QString& name) {
    QByteArray encoded;
    qsizetype start = 0; // first unit not yet encoded
    for (qsizetype i = 0; i < name.size(); ++i) {
        const char16_t unit = name[i].unicode();
        // Behind a high surrogate the unit is half of an ordinary character: U+1F480 is D83D DC80,
        // and its second half lies in the escape range.
        const bool paired = i > 0 && name[i - 1].isHighSurrogate();
        if (!isEscapedByte(unit) || paired)
            continue;
        encoded += name.mid(start, i - start).toUtf8();
        encoded += char(unit - escapeBase);
        start = i + 1;
    }
    // start moves to at least 1 at the first escape, so 0 means the name holds none.
    if (start == 0)
        return name.toUtf8();
    encoded += name.mid(start).toUtf8();
    return encoded;
}

QString displayFileName(const QString& name) {
    // One escaped byte is enough to have the whole name decoded anew from its bytes; a name
    // without any is shown as it is.
    for (qsizetype i = 0; i < name.size(); ++i) {
        const bool paired = i > 0 && name[i - 1].isHighSurrogate();
        if (isEscapedByte(name[i].unicode()) && !paired)
            return decodeProfileText(encodeFileName(name), ProfileEncoding::Cp932).text;
    }
    return name;
}
