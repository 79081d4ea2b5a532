#include "ProfileFile.h"

#include "AtomicFile.h"

#include <QFile>
#include <QFileInfo>

namespace {

const QByteArray byteOrderMark = "\xEF\xBB\xBF";

enum class LineKind { Other, Section, Key };

struct Line {
    LineKind kind = LineKind::Other;
    QByteArray name;
    QByteArray value;
};

// Blank lines, ";" comments and lines without "=" are kept but never match a name.
Line parseLine(const QByteArray& raw) {
    const QByteArray text = raw.trimmed();
    if (text.startsWith('[')) {
        const qsizetype close = text.lastIndexOf(']');
        if (close > 0)
            return {LineKind::Section, text.mid(1, close - 1).trimmed(), {}};
    }
    if (text.startsWith(';'))
        return {};
    const qsizetype equals = text.indexOf('=');
    if (equals < 0)
        return {};
    return {LineKind::Key, text.left(equals).trimmed(), text.mid(equals + 1).trimmed()};
}

bool sameName(const QByteArray& stored, const QString& wanted) {
    return QString::fromUtf8(stored).compare(wanted, Qt::CaseInsensitive) == 0;
}

QByteArray unquoted(const QByteArray& value) {
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
        value.back() == value.front())
        return value.mid(1, value.size() - 2);
    return value;
}

// Cuts before the first character that does not fit whole into limit bytes.
QByteArray cutUtf8(const QByteArray& bytes, qsizetype limit) {
    if (bytes.size() <= limit)
        return bytes;
    qsizetype end = limit;
    while (end > 0 && (uchar(bytes.at(end)) & 0xC0) == 0x80)
        --end;
    return bytes.left(end);
}

bool hasLineBreak(const QString& text) {
    return text.contains('\n') || text.contains('\r');
}

bool fitsOnOneLine(const QString& section, const QString& key, const QString& value) {
    return !hasLineBreak(section) && !hasLineBreak(key) && !hasLineBreak(value) &&
           !section.contains(']') && !key.contains('=') && !key.trimmed().isEmpty();
}

} // namespace

ProfileFile::ProfileFile(const QString& path) : filePath(path) {
    const QFileInfo info(path);
    if (!info.exists())
        return;
    QFile file(path);
    if (!info.isFile() || !file.open(QIODevice::ReadOnly)) {
        readable = false;
        return;
    }
    QByteArray data = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        readable = false;
        return;
    }
    if (data.startsWith(byteOrderMark)) {
        hasByteOrderMark = true;
        data.remove(0, byteOrderMark.size());
    }
    const qsizetype firstBreak = data.indexOf('\n');
    if (firstBreak > 0 && data.at(firstBreak - 1) == '\r')
        lineEnd = "\r\n";
    if (data.endsWith('\n'))
        data.chop(1);
    if (data.isEmpty())
        return;
    for (QByteArray& line : data.split('\n')) {
        if (line.endsWith('\r'))
            line.chop(1);
        lines.append(line);
    }
}

std::optional<qsizetype> ProfileFile::findSection(const QString& section) const {
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const Line line = parseLine(lines.at(i));
        if (line.kind == LineKind::Section && sameName(line.name, section))
            return i;
    }
    return std::nullopt;
}

qsizetype ProfileFile::sectionEnd(qsizetype header) const {
    for (qsizetype i = header + 1; i < lines.size(); ++i)
        if (parseLine(lines.at(i)).kind == LineKind::Section)
            return i;
    return lines.size();
}

// Only the first section of that name is searched, as the profile API does.
std::optional<qsizetype> ProfileFile::findKey(qsizetype header, const QString& key) const {
    const qsizetype end = sectionEnd(header);
    for (qsizetype i = header + 1; i < end; ++i) {
        const Line line = parseLine(lines.at(i));
        if (line.kind == LineKind::Key && sameName(line.name, key))
            return i;
    }
    return std::nullopt;
}

QString ProfileFile::readString(const QString& section, const QString& key,
                                const QString& defaultValue) const {
    const std::optional<qsizetype> header = findSection(section);
    const std::optional<qsizetype> at = header ? findKey(*header, key) : std::nullopt;
    if (!at)
        return defaultValue;
    return QString::fromUtf8(cutUtf8(unquoted(parseLine(lines.at(*at)).value), readLimit));
}

int ProfileFile::readInteger(const QString& section, const QString& key, int defaultValue) const {
    return profileInteger(readString(section, key, QString()), defaultValue);
}

bool ProfileFile::readBool(const QString& section, const QString& key, bool defaultValue) const {
    return readInteger(section, key, defaultValue ? 1 : 0) != 0;
}

bool ProfileFile::writeString(const QString& section, const QString& key, const QString& value) {
    if (!readable || !fitsOnOneLine(section, key, value))
        return false;
    const std::optional<qsizetype> header = findSection(section);
    if (!header) {
        lines.append('[' + section.toUtf8() + ']');
        lines.append(key.toUtf8() + '=' + value.toUtf8());
    } else if (const std::optional<qsizetype> at = findKey(*header, key)) {
        // The key keeps the spelling it has in the file.
        lines[*at] = parseLine(lines.at(*at)).name + '=' + value.toUtf8();
    } else {
        qsizetype end = sectionEnd(*header);
        while (end > *header + 1 && lines.at(end - 1).trimmed().isEmpty())
            --end;
        lines.insert(end, key.toUtf8() + '=' + value.toUtf8());
    }
    modified = true;
    return true;
}

bool ProfileFile::writeInteger(const QString& section, const QString& key, int value) {
    return writeString(section, key, QString::number(value));
}

bool ProfileFile::writeBool(const QString& section, const QString& key, bool value) {
    return writeString(section, key, value ? "1" : "0");
}

bool ProfileFile::save() {
    if (!modified)
        return true;
    QByteArray data = hasByteOrderMark ? byteOrderMark : QByteArray();
    for (const QByteArray& line : lines)
        data += line + lineEnd;
    if (!replaceFileAtomically(filePath, data))
        return false;
    modified = false;
    return true;
}

namespace {

int digitValue(QChar c, int base) {
    const char16_t u = c.toLower().unicode();
    if (u >= '0' && u <= '9')
        return u - '0';
    if (base == 16 && u >= 'a' && u <= 'f')
        return u - 'a' + 10;
    return -1;
}

std::optional<quint64> digitsValue(QStringView digits, int base, quint64 limit) {
    if (digits.isEmpty())
        return std::nullopt;
    quint64 value = 0;
    for (const QChar c : digits) {
        const int digit = digitValue(c, base);
        if (digit < 0)
            return std::nullopt;
        value = value * quint64(base) + quint64(digit);
        if (value > limit)
            return std::nullopt;
    }
    return value;
}

} // namespace

int profileInteger(const QString& text, int defaultValue) {
    QString value = text;
    if (value.size() > 2 && value.startsWith(QLatin1String("0x"), Qt::CaseInsensitive))
        value = '$' + value.mid(2);
    QStringView rest(value);
    while (rest.startsWith(' '))
        rest = rest.mid(1);
    const bool negative = rest.startsWith('-');
    if (negative || rest.startsWith('+'))
        rest = rest.mid(1);
    const bool hex = rest.startsWith('$');
    if (hex)
        rest = rest.mid(1);
    const quint64 limit = hex ? 0xFFFFFFFFull : negative ? 0x80000000ull : 0x7FFFFFFFull;
    const std::optional<quint64> magnitude = digitsValue(rest, hex ? 16 : 10, limit);
    if (!magnitude)
        return defaultValue;
    const quint32 bits = quint32(*magnitude);
    return int(negative ? 0u - bits : bits);
}
