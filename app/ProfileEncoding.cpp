/*
 * Turns profile bytes into text and back, and finds the encoding when only the bytes are known.
 * UTF-8 and UTF-16 go through Qt's converters, CP932 through iconv with UTF-8 as the step between.
 * Decoding replaces what it cannot read and reports that, while encoding refuses, and checks its
 * result by decoding it again. Byte order marks are kept apart: callers strip and add them.
 */
#include "ProfileEncoding.h"

#include <QStringDecoder>
#include <QStringEncoder>

#include <cerrno>
#include <cstring>
#include <iconv.h>

namespace {

const QByteArray utf8Bom = "\xEF\xBB\xBF";
const QByteArray utf16LeBom = "\xFF\xFE";
const QByteArray utf16BeBom = "\xFE\xFF";
const QByteArray replacementUtf8 = "\xEF\xBF\xBD";

// glibc's CP932 is Microsoft's table for code page 932, NEC and IBM extensions included.
const char* const cp932Name = "CP932";

// Owns one iconv handle for one direction. It cannot be copied, as two owners would close the same
// handle twice.
class Iconv {
public:
    Iconv(const char* to, const char* from) : handle(iconv_open(to, from)) {}
    ~Iconv() {
        if (usable())
            iconv_close(handle);
    }
    Iconv(const Iconv&) = delete;
    Iconv& operator=(const Iconv&) = delete;

    // iconv_open reports failure as -1, not as null.
    bool usable() const { return handle != iconv_t(-1); }

    // The input converted. A sequence that cannot be converted ends the conversion (nullopt),
    // or with a replacement given, is skipped byte by byte, each byte giving the replacement.
    std::optional<QByteArray> convert(const QByteArray& input, const QByteArray& replacement,
                                      bool& exact) {
        exact = true;
        if (!usable())
            return std::nullopt;
        QByteArray output;
        // Only a first guess at the size, based on one CP932 byte giving up to three in UTF-8, as
        // half-width katakana do: 10 bytes get room for 46. The loop enlarges it when needed.
        output.resize(input.size() * 3 + 16);
        char* in = const_cast<char*>(input.constData());
        size_t inLeft = size_t(input.size());
        qsizetype done = 0;
        for (;;) {
            // Leaves room for a whole UTF-8 character, so that a retry after E2BIG can move on.
            if (output.size() - done < replacement.size() + 4)
                output.resize(output.size() * 2);
            // Taken anew in each round, because a resize may have moved the buffer.
            char* out = output.data() + done;
            size_t outLeft = size_t(output.size() - done);
            // With no input left (empty input, or the last byte was skipped), the call with null
            // input only completes the conversion state.
            const size_t result = inLeft > 0 ? iconv(handle, &in, &inLeft, &out, &outLeft)
                                             : iconv(handle, nullptr, nullptr, &out, &outLeft);
            done = output.size() - qsizetype(outLeft);
            if (result != size_t(-1) && inLeft == 0) {
                output.truncate(done);
                return output;
            }
            // A full buffer is no error in the text: the next round enlarges it and goes on where
            // iconv stopped.
            if (result != size_t(-1) || errno == E2BIG)
                continue;
            exact = false;
            // EILSEQ is an invalid sequence and EINVAL one cut off at the end; skipping a byte
            // helps with no other error.
            if (replacement.isEmpty() || (errno != EILSEQ && errno != EINVAL))
                return std::nullopt;
            if (output.size() - done < replacement.size())
                output.resize(output.size() * 2 + replacement.size());
            std::memcpy(output.data() + done, replacement.constData(), size_t(replacement.size()));
            done += replacement.size();
            // Only one byte is skipped, so a good character after a broken lead byte survives: 81
            // 20 in CP932 gives U+FFFD and a blank.
            ++in;
            --inLeft;
        }
    }

private:
    iconv_t handle;
};

// The nullopt for CP932 is what sends the callers to iconv.
std::optional<QStringConverter::Encoding> qtEncoding(ProfileEncoding encoding) {
    switch (encoding) {
    case ProfileEncoding::Utf8:
    case ProfileEncoding::Utf8WithBom:
        return QStringConverter::Utf8;
    case ProfileEncoding::Utf16Le:
        return QStringConverter::Utf16LE;
    case ProfileEncoding::Utf16Be:
        return QStringConverter::Utf16BE;
    case ProfileEncoding::Cp932:
        break;
    }
    return std::nullopt;
}

// A byte order mark inside the text is a character like any other, and a sequence cut off at
// the end is an error, not something for a later call.
constexpr auto exactFlags =
    QStringConverter::Flag::ConvertInitialBom | QStringConverter::Flag::Stateless;

std::optional<QByteArray> encodeUnchecked(const QString& text, ProfileEncoding encoding) {
    if (const std::optional<QStringConverter::Encoding> codec = qtEncoding(encoding)) {
        QStringEncoder encoder(*codec, exactFlags);
        QByteArray bytes = encoder(text);
        if (encoder.hasError())
            return std::nullopt;
        return bytes;
    }
    bool exact = true;
    // Without a replacement, the first character CP932 lacks ends the conversion with nullopt, so
    // exact need not be looked at.
    return Iconv(cp932Name, "UTF-8").convert(text.toUtf8(), {}, exact);
}

} // namespace

ProfileEncoding detectProfileEncoding(const QByteArray& bytes) {
    if (bytes.startsWith(utf8Bom))
        return ProfileEncoding::Utf8WithBom;
    if (bytes.startsWith(utf16LeBom))
        return ProfileEncoding::Utf16Le;
    if (bytes.startsWith(utf16BeBom))
        return ProfileEncoding::Utf16Be;
    // Empty bytes and plain ASCII decode without error and count as UTF-8; a single invalid
    // sequence anywhere makes the whole file CP932.
    return decodeProfileText(bytes, ProfileEncoding::Utf8).exact ? ProfileEncoding::Utf8
                                                                 : ProfileEncoding::Cp932;
}

QByteArray byteOrderMark(ProfileEncoding encoding) {
    switch (encoding) {
    case ProfileEncoding::Utf8WithBom:
        return utf8Bom;
    case ProfileEncoding::Utf16Le:
        return utf16LeBom;
    case ProfileEncoding::Utf16Be:
        return utf16BeBom;
    case ProfileEncoding::Utf8:
    case ProfileEncoding::Cp932:
        break;
    }
    return {};
}

DecodedText decodeProfileText(const QByteArray& bytes, ProfileEncoding encoding) {
    if (const std::optional<QStringConverter::Encoding> codec = qtEncoding(encoding)) {
        QStringDecoder decoder(*codec, exactFlags);
        QString text = decoder(bytes);
        return {text, !decoder.hasError()};
    }
    bool exact = true;
    const std::optional<QByteArray> utf8 =
        Iconv("UTF-8", cp932Name).convert(bytes, replacementUtf8, exact);
    // Without a working converter each byte becomes one U+FFFD, and exact is false so that callers
    // do not take this for the real text.
    if (!utf8)
        return {QString(bytes.size(), QChar::ReplacementCharacter), false};
    return {QString::fromUtf8(*utf8), exact};
}

std::optional<QByteArray> encodeProfileText(const QString& text, ProfileEncoding encoding) {
    std::optional<QByteArray> bytes = encodeUnchecked(text, encoding);
    // Some characters only have a look-alike in CP932 (U+301C comes back as U+FF5E).
    if (!bytes)
        return std::nullopt;
    // A converter may swap a character without reporting an error, so only the way back shows
    // whether the text was kept.
    const DecodedText back = decodeProfileText(*bytes, encoding);
    if (!back.exact || back.text != text)
        return std::nullopt;
    return bytes;
}

int profileCodeUnitSize(ProfileEncoding encoding) {
    return encoding == ProfileEncoding::Utf16Le || encoding == ProfileEncoding::Utf16Be ? 2 : 1;
}
