// File-name bytes survive decoding and encoding unchanged, and decoded text encodes to the
// same bytes again after a second round.
#include "FuzzCheck.h"
#include "playback/FileNameCodec.h"

#include <cstring>

namespace {
void check(bool ok, const char* what) {
    fuzzCheck(ok, "file-name codec", what);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const QString name = decodeFileName(bytes);
    check(encodeFileName(name) == bytes, "bytes changed on the way back");
    check(decodeFileName(encodeFileName(name)) == name, "text changed on a second round");
    if (!bytes.isEmpty())
        check(!name.isEmpty(), "bytes decoded to nothing");
    // A name is shown as it is when it is UTF-8, and as something whenever it has bytes.
    const QString shown = displayFileName(name);
    if (QString::fromUtf8(bytes).toUtf8() == bytes)
        check(shown == name, "a UTF-8 name shown otherwise");
    if (!bytes.isEmpty())
        check(!shown.isEmpty(), "a name shown as nothing");
    // Text that comes from elsewhere (UTF-16 of any shape) must encode without crashing,
    // and what it encodes to decodes and encodes stably.
    QString text(qsizetype(size / 2), Qt::Uninitialized);
    memcpy(text.data(), data, (size / 2) * sizeof(QChar));
    const QByteArray encoded = encodeFileName(text);
    check(encodeFileName(decodeFileName(encoded)) == encoded, "encoded text not stable");
    return 0;
}
