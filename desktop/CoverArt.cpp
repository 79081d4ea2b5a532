/*
 * Takes the picture embedded in a media file, stores it in a cache file named after its content
 * and reports that file's URL. A request is queued on a one-thread pool; the job reads, names and
 * stores the picture, then posts the URL back to the object's own thread. There it is compared
 * with the latest requested clip before the signal goes out. A failure at any step gives an empty
 * URL, and no signal follows.
 */
#include "desktop/CoverArt.h"

#include "app/AtomicFile.h"
#include "playback/FileNameCodec.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QUrl>

extern "C" {
#include <libavformat/avformat.h>
}

std::optional<QByteArray> readAttachedPicture(const QString& path, int stream) {
    AVDictionary* options = nullptr;
    // Nothing but the file itself is opened: no network, no other protocol.
    av_dict_set(&options, "protocol_whitelist", "file", 0);
    AVFormatContext* context = nullptr;
    const QByteArray name = encodeFileName(path);
    const int opened = avformat_open_input(&context, name.constData(), nullptr, &options);
    // avformat_open_input leaves the options it did not use in this dictionary, so it is freed
    // whether or not the open succeeded.
    av_dict_free(&options);
    if (opened < 0)
        return std::nullopt;
    std::optional<QByteArray> picture;
    if (stream >= 0 && unsigned(stream) < context->nb_streams) {
        const AVStream* found = context->streams[stream];
        const AVPacket& packet = found->attached_pic;
        // The bytes belong to the context, so they are copied before it is closed.
        if ((found->disposition & AV_DISPOSITION_ATTACHED_PIC) && packet.data && packet.size > 0 &&
            packet.size <= maxCoverBytes)
            picture = QByteArray(reinterpret_cast<const char*>(packet.data), packet.size);
    }
    avformat_close_input(&context);
    return picture;
}

std::optional<QString> coverFileName(const QByteArray& picture) {
    static const struct {
        QByteArray magic;
        const char* extension;
    } formats[] = {
        {QByteArrayLiteral("\xff\xd8\xff"), "jpg"},
        {QByteArrayLiteral("\x89PNG\r\n\x1a\n"), "png"},
        {QByteArrayLiteral("GIF8"), "gif"},
        {QByteArrayLiteral("BM"), "bmp"},
    };
    for (const auto& format : formats) {
        if (picture.startsWith(format.magic))
            return QString::fromLatin1(
                QCryptographicHash::hash(picture, QCryptographicHash::Sha256).toHex() + '.' +
                format.extension);
    }
    // RIFF also holds other formats such as WAV, so the tag at bytes 8 to 11, after the four size
    // bytes, decides.
    if (picture.size() > 12 && picture.startsWith("RIFF") && picture.mid(8, 4) == "WEBP")
        return QString::fromLatin1(
            QCryptographicHash::hash(picture, QCryptographicHash::Sha256).toHex() + ".webp");
    return std::nullopt;
}

QString coverCacheFolder() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) +
           QStringLiteral("/Pelmor/covers");
}

namespace {

// The cover's cache file, written unless a cover with the same content is there already.
QString cachedCover(const QString& path, int stream) {
    const std::optional<QByteArray> picture = readAttachedPicture(path, stream);
    if (!picture)
        return {};
    const std::optional<QString> name = coverFileName(*picture);
    if (!name)
        return {};
    const QString folder = coverCacheFolder();
    const QString file = folder + u'/' + *name;
    // A file already there is reused unread, since its name is the hash of these same bytes.
    if (!QFileInfo(file).isFile() &&
        (!QDir().mkpath(folder) || !replaceFileAtomically(file, *picture)))
        return {};
    return QUrl::fromLocalFile(file).toString(QUrl::FullyEncoded);
}

} // namespace

CoverArt::CoverArt(QObject* parent) : QObject(parent) {
    worker.setMaxThreadCount(1);
}

CoverArt::~CoverArt() {
    // Queued jobs are dropped first, so the wait covers at most the running one, which still uses
    // this object.
    worker.clear();
    worker.waitForDone();
}

void CoverArt::request(int clip, const QString& path, int stream) {
    latest = clip;
    // This removes only jobs not yet started. If clip 4 is being read when clip 5 is requested,
    // its picture still reaches the cache, but 4 no longer equals latest and its signal is
    // dropped.
    worker.clear();
    worker.start([this, clip, path, stream] {
        const QString url = cachedCover(path, stream);
        if (url.isEmpty())
            return;
        // Runs on the GUI thread; the destructor waits for this worker before it returns.
        QMetaObject::invokeMethod(
            this,
            [this, clip, url] {
                if (clip == latest)
                    emit found(clip, url);
            },
            Qt::QueuedConnection);
    });
}
