#pragma once

#include "ProfileText.h"

#include <QByteArray>
#include <QString>
#include <optional>

// A profile file on disk, read once on construction; writes collect in memory until save().
class ProfileFile : public ProfileText {
public:
    // A missing file reads as a new, empty one. One that exists but cannot be read gives
    // defaults and is never saved, so what could not be read is never replaced.
    explicit ProfileFile(const QString& path);

    QString path() const { return filePath; }

    // Removes the temporary files of interrupted saves left beside the file, then, when
    // something was written, replaces the file atomically with the text (creating it if
    // needed). False when the file could not be read or replaced, among others when it is
    // write-protected; it is then left as it was.
    bool save();

private:
    ProfileFile(const QString& path, const std::optional<QByteArray>& contents);

    QString filePath;
    bool readable = true;
};
