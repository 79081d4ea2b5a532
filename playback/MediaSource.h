#pragma once

#include <QString>

// What the player is given to play: a file of this computer by its path, or a URL, each as
// the user gave it (nothing added, escaped or decoded). What of it may reach the engine is
// the gate's to decide (engineSourceFor). A source made by nobody is empty.
struct MediaSource {
    enum class Kind { None, LocalFile, Url };
    Kind kind = Kind::None;
    QString text;

    static MediaSource localFile(const QString& path) { return {Kind::LocalFile, path}; }
    static MediaSource url(const QString& url) { return {Kind::Url, url}; }
    bool isEmpty() const { return kind == Kind::None; }
    bool isUrl() const { return kind == Kind::Url; }
    bool operator==(const MediaSource&) const = default;
};
