/*
 * Keeps a profile as a list of lines, each with its raw bytes, decoded text and line end, so that
 * a write leaves the other lines as they were. Reads parse the decoded text anew on each call. A
 * write changes or inserts a line, then checks that the whole would be read back the same, and
 * undoes everything if it cannot be kept. All lines share one encoding, so a character it lacks
 * moves the whole text to UTF-8. bytes() joins the parts again.
 */
#include "ProfileText.h"

namespace {

enum class LineKind { Other, Section, Key };

struct ParsedLine {
    LineKind kind = LineKind::Other;
    QString name;
    QString value;
};

// The profile functions' blanks: ASCII white space only, so an ideographic space stays.
bool isBlank(QChar c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

QString trimmedBlanks(QStringView text) {
    while (!text.isEmpty() && isBlank(text.front()))
        text = text.mid(1);
    while (!text.isEmpty() && isBlank(text.back()))
        text.chop(1);
    return text.toString();
}

QString withoutTrailingBlanks(QStringView text) {
    while (!text.isEmpty() && isBlank(text.back()))
        text.chop(1);
    return text.toString();
}

// Blank lines, ";" comments and lines without "=" are kept but never match a name.
ParsedLine parseLine(const QString& raw) {
    const QString text = trimmedBlanks(raw);
    if (text.startsWith('[')) {
        // The last bracket closes the name, and text after it is ignored: "[a]b] x" is section
        // "a]b". Without a closing bracket the line is tested as a key like any other, so "[a=1"
        // is key "[a".
        const qsizetype close = text.lastIndexOf(']');
        if (close > 0)
            return {LineKind::Section, trimmedBlanks(QStringView(text).mid(1, close - 1)), {}};
    }
    if (text.startsWith(';'))
        return {};
    // The first "=" divides the line: "a=b=c" is key "a" with value "b=c".
    const qsizetype equals = text.indexOf('=');
    if (equals < 0)
        return {};
    return {LineKind::Key, trimmedBlanks(QStringView(text).left(equals)),
            trimmedBlanks(QStringView(text).mid(equals + 1))};
}

bool sameName(const QString& stored, const QString& wanted) {
    return stored.compare(wanted, Qt::CaseInsensitive) == 0;
}

// Takes off one pair of equal quotes. A lone quote, or two different ones, stays part of the
// value.
QString unquoted(const QString& value) {
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
        value.back() == value.front())
        return value.mid(1, value.size() - 2);
    return value;
}

// Cuts before the first character that does not fit whole into limit UTF-8 bytes.
QString cutToUtf8Bytes(const QString& text, qsizetype limit) {
    qsizetype bytes = 0;
    for (qsizetype i = 0; i < text.size();) {
        const bool pair =
            text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate();
        const char16_t unit = text.at(i).unicode();
        // The UTF-8 length of the character; an unpaired surrogate counts as 3. With a limit of 4,
        // "aあい" is cut to "aあ": 1 + 3 bytes fit, and 3 more would make 7.
        const int width = pair ? 4 : unit < 0x80 ? 1 : unit < 0x800 ? 2 : 3;
        if (bytes + width > limit)
            return text.left(i);
        bytes += width;
        i += pair ? 2 : 1;
    }
    return text;
}

bool hasLineBreak(const QString& text) {
    return text.contains('\n') || text.contains('\r');
}

// Refuses names that parseLine would take apart differently: key "a=b" with value "c" would read
// back as key "a" with value "b=c". An "=" in the value does no harm, as the first one divides. A
// line break would make two lines of one.
bool fitsOnOneLine(const QString& section, const QString& key, const QString& value) {
    return !hasLineBreak(section) && !hasLineBreak(key) && !hasLineBreak(value) &&
           !section.contains(']') && !key.contains('=') && !trimmedBlanks(key).isEmpty();
}

// One code unit of the encoding at offset: a byte, or a UTF-16 unit in its byte order.
char16_t unitAt(const QByteArray& bytes, qsizetype offset, ProfileEncoding encoding) {
    const auto byte = [&](qsizetype i) { return char16_t(uchar(bytes.at(i))); };
    switch (encoding) {
    case ProfileEncoding::Utf16Le:
        // Needs a byte at offset + 1, which is there because the constructor cuts off an odd last
        // byte before split.
        return char16_t(byte(offset) | byte(offset + 1) << 8);
    case ProfileEncoding::Utf16Be:
        return char16_t(byte(offset) << 8 | byte(offset + 1));
    default:
        return byte(offset);
    }
}

// Line ends are encoded only when the bytes are put together, so after a move to UTF-8 they follow
// the new encoding without being converted.
QByteArray encodedLineEnd(const QString& text, ProfileEncoding encoding) {
    return encodeProfileText(text, encoding).value_or(QByteArray());
}

} // namespace

// The encoding has to be known first: the length of the byte order mark and the width of a unit
// both depend on it.
ProfileText::ProfileText(const QByteArray& contents)
    : fileEncoding(detectProfileEncoding(contents)) {
    const QByteArray body = contents.mid(byteOrderMark(fileEncoding).size());
    // In UTF-16 a body of 5 bytes ends in half a unit. The first 4 are split into lines, the fifth
    // is kept for bytes(), and writeString refuses changes.
    intact = body.size() % profileCodeUnitSize(fileEncoding) == 0;
    if (!intact)
        strayByte = body.right(1);
    split(body.chopped(strayByte.size()));
    // Added lines end the way the first ended line of the file does.
    for (const Line& line : lines) {
        if (!line.end.isEmpty()) {
            lineEnd = line.end;
            break;
        }
    }
}

// CR, LF and CR LF each end a line. Neither byte occurs inside a multi-byte character of
// UTF-8 or CP932, so the split is the same on bytes as on characters.
void ProfileText::split(const QByteArray& body) {
    const int unit = profileCodeUnitSize(fileEncoding);
    qsizetype start = 0;
    for (qsizetype at = 0; at < body.size(); at += unit) {
        // Compares whole units, not bytes: in UTF-16 the byte 0A is also half of other characters,
        // such as U+010A.
        const char16_t c = unitAt(body, at, fileEncoding);
        if (c != '\r' && c != '\n')
            continue;
        const bool crlf =
            c == '\r' && at + unit < body.size() && unitAt(body, at + unit, fileEncoding) == '\n';
        Line line;
        line.raw = body.mid(start, at - start);
        line.end = crlf ? "\r\n" : QString(QChar(c));
        lines.append(line);
        if (crlf)
            at += unit;
        // For CR LF the position is on the LF by now. In "a\r\nb" the CR is at 1, at moves to 2,
        // and the next line starts at 3.
        start = at + unit;
    }
    // Only a last line without a line end is left over here; a file that ends in one gets no empty
    // line added.
    if (start < body.size())
        lines.append({body.mid(start), {}, true, {}});
    // Decoded line by line, so invalid bytes mark only their own line as inexact.
    for (Line& line : lines) {
        const DecodedText decoded = decodeProfileText(line.raw, fileEncoding);
        line.text = decoded.text;
        line.exact = decoded.exact;
    }
}

// Gives the index of the header line. Names compare without regard to case, and the first match
// wins.
std::optional<qsizetype> ProfileText::findSection(const QString& section) const {
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const ParsedLine line = parseLine(lines.at(i).text);
        if (line.kind == LineKind::Section && sameName(line.name, section))
            return i;
    }
    return std::nullopt;
}

// One past the section's last line: the next header, or the end of the list.
qsizetype ProfileText::sectionEnd(qsizetype header) const {
    for (qsizetype i = header + 1; i < lines.size(); ++i)
        if (parseLine(lines.at(i).text).kind == LineKind::Section)
            return i;
    return lines.size();
}

// Only the first section of that name is searched, as the profile functions do.
std::optional<qsizetype> ProfileText::findKey(qsizetype header, const QString& key) const {
    const qsizetype end = sectionEnd(header);
    for (qsizetype i = header + 1; i < end; ++i) {
        const ParsedLine line = parseLine(lines.at(i).text);
        if (line.kind == LineKind::Key && sameName(line.name, key))
            return i;
    }
    return std::nullopt;
}

QString ProfileText::readString(const QString& section, const QString& key,
                                const QString& defaultValue) const {
    const std::optional<qsizetype> header = findSection(section);
    const std::optional<qsizetype> at = header ? findKey(*header, key) : std::nullopt;
    // Only a missing key gives the default. A key that is there with nothing after "=" gives the
    // empty text.
    if (!at)
        return withoutTrailingBlanks(defaultValue);
    // The quotes go before the cut, so they do not count towards the limit.
    return cutToUtf8Bytes(unquoted(parseLine(lines.at(*at).text).value), readLimit);
}

int ProfileText::readInteger(const QString& section, const QString& key, int defaultValue) const {
    // A missing key comes back as empty text, which profileInteger answers with defaultValue, just
    // as it does for text that is no number.
    return profileInteger(readString(section, key, QString()), defaultValue);
}

// Any number but 0 is true; a word such as "yes" is no integer and gives the default.
bool ProfileText::readBool(const QString& section, const QString& key, bool defaultValue) const {
    return readInteger(section, key, defaultValue ? 1 : 0) != 0;
}

bool ProfileText::writeString(const QString& section, const QString& key, const QString& value) {
    if (!intact || !fitsOnOneLine(section, key, value))
        return false;
    // The check for reading back needs the new line in place, so the state is saved first and put
    // back as a whole on failure. QList shares its data until one side changes, so the copy is
    // cheap.
    const QList<Line> linesBefore = lines;
    const ProfileEncoding encodingBefore = fileEncoding;
    const bool modifiedBefore = modified;
    if (!insertValue(section, key, value) || (!readsBackTheSame() && !convertToUtf8())) {
        lines = linesBefore;
        fileEncoding = encodingBefore;
        modified = modifiedBefore;
        return false;
    }
    return true;
}

// Three cases: the key exists and its line is replaced, only the section exists and the line is
// inserted there, or neither does and both lines go to the end. canHold comes before newLine in
// each, as it may switch the encoding that newLine uses. It leaves the number of lines alone, so
// the indices found stay valid.
bool ProfileText::insertValue(const QString& section, const QString& key, const QString& value) {
    const std::optional<qsizetype> header = findSection(section);
    const std::optional<qsizetype> at = header ? findKey(*header, key) : std::nullopt;
    if (at) {
        const ParsedLine old = parseLine(lines.at(*at).text);
        // An equal value changes nothing and does not mark the text as modified; quotes around the
        // stored value stay.
        if (unquoted(old.value) == value)
            return true;
        // The key keeps the spelling it has in the file, the line its line end.
        const QString text = old.name + '=' + value;
        if (!canHold({text}))
            return false;
        const QString end = lines.at(*at).end;
        lines[*at] = newLine(text);
        // newLine sets the usual line end, so the old one is put back; a last line without one
        // stays without.
        lines[*at].end = end;
    } else if (header) {
        const QString text = key + '=' + value;
        if (!canHold({text}))
            return false;
        qsizetype end = sectionEnd(*header);
        // Steps back over blank lines, so the key joins the others and the gap before the next
        // section stays. With the header at 0, a key at 1, a blank at 2 and the next header at 3,
        // the new line goes to 2.
        while (end > *header + 1 && trimmedBlanks(lines.at(end - 1).text).isEmpty())
            --end;
        lines.insert(end, newLine(text));
    } else {
        const QString headerText = '[' + section + ']';
        const QString text = key + '=' + value;
        if (!canHold({headerText, text}))
            return false;
        lines.append(newLine(headerText));
        lines.append(newLine(text));
    }
    modified = true;
    return true;
}

bool ProfileText::writeInteger(const QString& section, const QString& key, int value) {
    return writeString(section, key, QString::number(value));
}

bool ProfileText::writeBool(const QString& section, const QString& key, bool value) {
    return writeString(section, key, value ? "1" : "0");
}

// Without a byte order mark the next read guesses the encoding again: CP932 bytes that happen
// to be valid UTF-8 as a whole would then read as other text.
bool ProfileText::readsBackTheSame() const {
    // The other encodings have a byte order mark or are valid UTF-8, so only CP932 needs the
    // comparison.
    if (fileEncoding != ProfileEncoding::Cp932)
        return true;
    const QByteArray written = bytes();
    // Being taken for UTF-8 does no harm if the text is the same, as when the last Japanese value
    // gives way to plain ASCII.
    return detectProfileEncoding(written) == ProfileEncoding::Cp932 ||
           decodeProfileText(written, ProfileEncoding::Utf8).text ==
               decodeProfileText(written, ProfileEncoding::Cp932).text;
}

// Rather than lose a character (the profile functions would write "?" for it), the whole
// text moves to UTF-8; the byte order mark keeps it readable for Windows tools.
bool ProfileText::canHold(const QStringList& texts) {
    const auto encodable = [](const QStringList& all, ProfileEncoding encoding) {
        for (const QString& text : all)
            if (!encodeProfileText(text, encoding))
                return false;
        return true;
    };
    if (encodable(texts, fileEncoding))
        return true;
    // The new texts are tried in UTF-8 first, so the lines are not converted for a text that would
    // fail anyway, such as one with an unpaired surrogate.
    return encodable(texts, ProfileEncoding::Utf8WithBom) && convertToUtf8();
}

bool ProfileText::convertToUtf8() {
    // All lines are encoded before the first is changed, so a failure leaves the text as it was.
    QList<QByteArray> converted;
    for (const Line& line : lines) {
        // An inexact line stops the conversion: its text holds U+FFFD where the raw bytes still
        // have the original, which would be lost.
        const std::optional<QByteArray> raw =
            line.exact ? encodeProfileText(line.text, ProfileEncoding::Utf8WithBom) : std::nullopt;
        if (!raw)
            return false;
        converted.append(*raw);
    }
    for (qsizetype i = 0; i < lines.size(); ++i)
        lines[i].raw = converted.at(i);
    fileEncoding = ProfileEncoding::Utf8WithBom;
    modified = true;
    return true;
}

// Callers ask canHold first, so the text has a form in the current encoding.
ProfileText::Line ProfileText::newLine(const QString& text) const {
    return {encodeProfileText(text, fileEncoding).value_or(QByteArray()), text, true, lineEnd};
}

// Built from the raw bytes, not the decoded text, so sequences that could not be decoded are
// written as they were read.
QByteArray ProfileText::bytes() const {
    QByteArray data = byteOrderMark(fileEncoding);
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const Line& line = lines.at(i);
        // A last line without a line end gets one when lines follow it.
        const QString end = line.end.isEmpty() && i + 1 < lines.size() ? lineEnd : line.end;
        data += line.raw + encodedLineEnd(end, fileEncoding);
    }
    // The odd byte cut off on construction goes back to the very end.
    return data + strayByte;
}
