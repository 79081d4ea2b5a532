// Reads a fuzzed profile file, writes one key, saves, reads it again: the written key reads
// back by the reading rules and every other key keeps its value.
#include "FuzzCheck.h"
#include "app/ProfileFile.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QStringDecoder>
#include <cstdlib>
#include <fuzzer/FuzzedDataProvider.h>
#include <unistd.h>

namespace {

struct Name {
    const char* section;
    const char* key;
};

// The program's own names, plus a few that differ from them only in letter case.
const Name kNames[] = {
    {"Setting", "Iti"},        {"Setting", "ExtList"}, {"Setting", "ListWid"},
    {"Option", "CapStr"},      {"Option", "FoldName"}, {"Mixer", "MixNo"},
    {"Engine", "AudioDevice"}, {"setting", "iti"},     {"OPTION", "capstr"},
};

// A folder of this process, in memory unless TMPDIR says otherwise, gone at exit.
QString profilePath() {
    static const QString folder = qEnvironmentVariable("TMPDIR", QStringLiteral("/dev/shm")) +
                                  QStringLiteral("/pelmor-fuzz-%1").arg(getpid());
    static const bool made = [] {
        QDir().mkpath(folder);
        std::atexit([] { QDir(folder).removeRecursively(); });
        return true;
    }();
    (void)made;
    return folder + QStringLiteral("/Pelmor.ini");
}

// What a read returns for a value as written: blanks and one pair of quotes around it
// go, and it is cut to the read limit without splitting a character.
QString asRead(const QString& value) {
    QByteArray bytes = value.toUtf8().trimmed();
    if (bytes.size() >= 2 && (bytes.front() == '"' || bytes.front() == '\'') &&
        bytes.back() == bytes.front())
        bytes = bytes.mid(1, bytes.size() - 2);
    if (bytes.size() > ProfileFile::readLimit) {
        qsizetype end = ProfileFile::readLimit;
        while (end > 0 && (uchar(bytes.at(end)) & 0xC0) == 0x80)
            --end;
        bytes.truncate(end);
    }
    // A U+FEFF at the start is part of the value: fromUtf8 would drop it.
    return QStringDecoder(QStringDecoder::Utf8, QStringConverter::Flag::ConvertInitialBom)(bytes);
}

void check(bool ok, const char* what) {
    fuzzCheck(ok, "profile round trip", what);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzedDataProvider input(data, size);
    const size_t chosen = input.ConsumeIntegralInRange<size_t>(0, std::size(kNames) - 1);
    const QString value = QString::fromUtf8(input.ConsumeRandomLengthString(4096));
    const std::string content = input.ConsumeRemainingBytesAsString();

    const QString path = profilePath();
    {
        QFile file(path);
        check(file.open(QIODevice::WriteOnly | QIODevice::Truncate), "cannot write the file");
        file.write(content.data(), qint64(content.size()));
    }

    const QString missing = QStringLiteral("\x01missing");
    ProfileFile before(path);
    QStringList old;
    for (const Name& name : kNames)
        old << before.readString(name.section, name.key, missing);

    const Name& target = kNames[chosen];
    const bool written = before.writeString(target.section, target.key, value);
    check(before.save(), "save failed");

    const ProfileFile after(path);
    for (size_t i = 0; i < std::size(kNames); ++i) {
        const QString now = after.readString(kNames[i].section, kNames[i].key, missing);
        const bool sameKey =
            QString(kNames[i].section).compare(target.section, Qt::CaseInsensitive) == 0 &&
            QString(kNames[i].key).compare(target.key, Qt::CaseInsensitive) == 0;
        if (sameKey && written)
            check(now == asRead(value), "written value reads back changed");
        else
            check(now == old[qsizetype(i)], "another key changed");
    }
    return 0;
}
