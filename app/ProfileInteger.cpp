/*
 * Reads a profile value as a 32-bit integer. The blanks, the sign and the hexadecimal mark are
 * taken off in that order, and what is left must be digits to the end, within a limit that depends
 * on sign and base.
 */
#include "ProfileInteger.h"

#include <QStringView>
#include <optional>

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
        // Cannot overflow: value is at most 0xFFFFFFFF here, and 16 times that plus 15 fits 64
        // bits.
        value = value * quint64(base) + quint64(digit);
        if (value > limit)
            return std::nullopt;
    }
    return value;
}

} // namespace

int profileInteger(const QString& text, int defaultValue) {
    QString value = text;
    // Counts at the very start only: "0x1F" becomes "$1F" and gives 31, but "-0x1F" gives the
    // default.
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
    // Negated as unsigned, so "-2147483648" needs no positive int of that size.
    return int(negative ? 0u - bits : bits);
}
