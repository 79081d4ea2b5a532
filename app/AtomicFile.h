#pragma once

#include <QByteArray>
#include <QString>

// Replaces the file at path with contents so that readers see either the old file or the
// new one, never a partial write: a temporary file beside it is written, synced and renamed
// over it. An existing file keeps its permission bits; a symbolic link stays a link and its
// target is replaced, or made when the link points at a file not there yet; a chain of links
// that never ends (a link to itself) is not written. A write-protected file (one this user
// may not write, or one without any write permission bit, which stops root too, as the
// read-only attribute does on Windows) is never replaced. Returns false (leaving the old
// file as it was) when any step fails.
bool replaceFileAtomically(const QString& path, const QByteArray& contents);

// Removes the temporary files that replaceFileAtomically calls for path left behind when
// they were killed mid-way: only regular files with exactly its names for that file, beside
// the file a replacement would write.
void removeLeftoverTemporaries(const QString& path);

// Writes all of contents to fd, going on after interruptions; false on any failure.
bool writeAll(int fd, const QByteArray& contents);
