// Reads fuzzed bytes as a .ram file, as a local one and as one fetched from the network,
// and checks what reaches the engine: only plain paths and the allowed URL schemes.
#include "FuzzCheck.h"
#include "playback/RamFile.h"
#include "playback/SourceText.h"

#include <cmath>

namespace {

void check(bool ok, const char* what) {
    fuzzCheck(ok, ".ram reader", what);
}

void checkEntries(const QList<RamEntry>& entries, SourceOrigin origin) {
    static const QStringList allowed = {"http", "https", "rtsp", "mms", "mmsh", "mmst"};
    for (const RamEntry& entry : entries) {
        check(!entry.location.isEmpty(), "empty entry");
        // A file URL may name a path with a line break (%0A); nothing else holds one.
        check(origin == SourceOrigin::User ||
                  (!entry.location.contains('\n') && !entry.location.contains('\r')),
              "line break inside an entry");
        for (const std::optional<double>& time : {entry.startSeconds, entry.endSeconds})
            check(!time || (std::isfinite(*time) && *time >= 0), "time out of range");
        const EngineSource source = engineSourceFor(entry.location, origin);
        check(source.allowed() != source.text.isEmpty(), "refusal and text disagree");
        if (!source.allowed())
            continue;
        const std::optional<QString> scheme = urlScheme(source.text);
        check(!scheme || allowed.contains(*scheme), "a refused scheme reaches the engine");
        check(origin == SourceOrigin::User || scheme, "a network list opens a local file");
        check(source.text != "-", "standard input reaches the engine");
        check(!source.text.contains(QChar(0)), "a zero reaches the engine");
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    if (ramTextProblem(bytes))
        return 0;
    checkEntries(parseRamFile(bytes, QStringLiteral("/srv/clips")), SourceOrigin::User);
    checkEntries(parseRamFile(bytes, QStringLiteral("http://example.com/lists/a.ram")),
                 SourceOrigin::Network);
    return 0;
}
