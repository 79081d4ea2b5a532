#pragma once

#include <QString>

// What the clip's tags say, as the engine read them. The cover is one of the clip's
// pictures: a picture file beside it, or a picture stream inside it.
struct ClipTags {
    QString artist;
    QString album;
    QString coverFile;    // a picture file the engine took as the clip's cover
    int coverStream = -1; // the picture stream inside the clip, by the demuxer's number
    bool operator==(const ClipTags&) const = default;
};
