#pragma once

#include "playback/MediaSource.h"

#include <QString>
#include <QStringList>
#include <optional>

// The scheme of a URL in lower case ("http" for "HTTP://host/"), or nothing for a text
// that is no URL (urlSchemeLength, the reading the pelmor command shares): "C:\a.rm" is a path.
std::optional<QString> urlScheme(const QString& text);

// The path a file URL names, percent-decoded ("file:///a%20b.rm" is "/a b.rm";
// "file://localhost/a.rm" is "/a.rm"); what follows "file://" is the path, so
// "file://a.rm" is the relative path "a.rm". Nothing for a text that is no file URL.
std::optional<QString> fileUrlPath(const QString& text);

// The URL schemes of the streams Pelmor plays, in lower case: http, https, rtsp and mms
// (mms, mmsh, mmst). The one list for what may reach the engine and what is offered.
const QStringList& streamingSchemes();

// Whether text is a URL of one of the streaming schemes, whatever its letter case: such a
// source plays as a stream.
bool isStreamUrl(const QString& text);

// The source a text the user gave names: a URL when it begins with a scheme (urlScheme),
// of whatever kind, else the path of a local file. Both are kept as typed.
MediaSource mediaSourceFor(const QString& text);

// What the engine may be given for a location, or why it may not.
struct EngineSource {
    QString text;    // a plain path or an allowed URL; empty when refused
    QString refusal; // the reason shown to the user
    bool allowed() const { return refusal.isEmpty(); }
};

// Only local files (plain paths, file URLs) and URLs of the streaming schemes reach the
// engine, a URL with its scheme in lower case, the only case the engine knows. Its other
// schemes (av, lavfi, edl, memory, fd, tcp, udp, ...) can run filters, read other files or
// open network listeners, so they are refused. A list fetched from the network (origin
// Network) may name only URLs: never local files.
enum class SourceOrigin { User, Network };
EngineSource engineSourceFor(const QString& location, SourceOrigin origin = SourceOrigin::User);

// Why a local path cannot be played although it exists (a folder, a pipe, a device: the
// engine would wait on a pipe for ever), or nothing. A missing file is the engine's to report.
std::optional<QString> localFileProblem(const QString& path);
