#pragma once

#include "playback/ClipTags.h"

#include <QVariantList>
#include <QVariantMap>

// A clip's tags from what the engine reports: its "metadata" map (keys in the file's own
// letter case) and its "track-list", where a cover is a picture track marked "albumart":
// a picture file beside the clip ("external") or a stream inside it ("ff-index").
ClipTags clipTagsOf(const QVariantMap& metadata, const QVariantList& trackList);
