#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QThreadPool>
#include <optional>

// The picture a media file carries as its cover (an MP3's attached picture), read with the
// demuxer library the engine uses: the engine itself hands out no picture bytes. Only local
// files and the file protocol are read, and at most maxCoverBytes of picture.
constexpr qsizetype maxCoverBytes = 16 * 1024 * 1024;
std::optional<QByteArray> readAttachedPicture(const QString& path, int stream);

// The cache file name of a picture: named by its content, so each cover is written once
// whatever clips carry it; the extension follows the picture's own format. Nothing for
// bytes that are no picture of a known format.
std::optional<QString> coverFileName(const QByteArray& picture);

// The folder covers are written to: Pelmor/covers/ in the user's cache folder.
QString coverCacheFolder();

// Finds clips' covers off the GUI thread and copies each into the cache once. One request
// at a time matters: a newer request drops the result of an older one.
class CoverArt : public QObject {
    Q_OBJECT
public:
    explicit CoverArt(QObject* parent = nullptr);
    // Waits for a read still running: its result goes nowhere.
    ~CoverArt() override;

    // Picture stream `stream` of the local file at path.
    void request(int clip, const QString& path, int stream);

signals:
    // On the GUI thread: the cover's file:// URL, for the latest request only.
    void found(int clip, const QString& url);

private:
    QThreadPool worker;
    int latest = 0;
};
