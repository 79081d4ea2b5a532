/*
 * Decides what a text naming a source means and what of it the engine may be given. urlScheme
 * tells URLs from paths, and the other readings of a text build on it. engineSourceFor is the
 * gate: it returns either text for the engine or a refusal. A file URL goes through it twice,
 * first as a URL and then as its decoded path. Only localFileProblem asks the file system.
 */
#include "playback/SourceText.h"

#include "app/launch/UrlScheme.h"
#include "playback/FileNameCodec.h"

#include <QFileInfo>

namespace {

const QString kFileScheme = QStringLiteral("file://");

} // namespace

const QStringList& streamingSchemes() {
    static const QStringList schemes = {QStringLiteral("http"), QStringLiteral("https"),
                                        QStringLiteral("rtsp"), QStringLiteral("mms"),
                                        QStringLiteral("mmsh"), QStringLiteral("mmst")};
    return schemes;
}

std::optional<QString> urlScheme(const QString& text) {
    const std::size_t length =
        urlSchemeLength(std::u16string_view(QStringView(text).utf16(), text.size()));
    if (length == 0)
        return std::nullopt;
    return text.left(qsizetype(length)).toLower();
}

bool isStreamUrl(const QString& text) {
    const std::optional<QString> scheme = urlScheme(text);
    return scheme && streamingSchemes().contains(*scheme);
}

MediaSource mediaSourceFor(const QString& text) {
    return urlScheme(text) ? MediaSource::url(text) : MediaSource::localFile(text);
}

std::optional<QString> fileUrlPath(const QString& text) {
    // An empty optional equals no string, so a plain path returns nothing here as well.
    if (urlScheme(text) != QStringLiteral("file"))
        return std::nullopt;
    // Cut by length instead of matched, since the scheme may be in any letter case.
    QString rest = text.mid(kFileScheme.size());
    static const QString localhost = QStringLiteral("localhost/");
    // One character less than the prefix is cut, which keeps the slash: "localhost/a.rm" becomes
    // "/a.rm".
    if (rest.startsWith(localhost, Qt::CaseInsensitive))
        rest = rest.mid(localhost.size() - 1);
    // Decoded bytes need not be UTF-8; the codec keeps them as they are.
    return decodeFileName(QByteArray::fromPercentEncoding(encodeFileName(rest)));
}

EngineSource engineSourceFor(const QString& location, SourceOrigin origin) {
    if (location.isEmpty())
        return {{}, QStringLiteral("場所が空です")};
    // The engine takes C strings: a zero would cut the name short.
    if (location.contains(QChar(0)))
        return {{}, QStringLiteral("名前にゼロ文字が含まれています")};
    const std::optional<QString> scheme = urlScheme(location);
    // Must stay ahead of the file branch, whose inner call goes on with the User origin and would
    // accept the path.
    if (origin == SourceOrigin::Network && (!scheme || *scheme == QStringLiteral("file")))
        return {{}, QStringLiteral("ネットワークの .ram はこのコンピュータのファイルを開けません")};
    if (!scheme) {
        // The engine reads standard input for "-".
        if (location == QStringLiteral("-"))
            return {QStringLiteral("./-"), {}};
        return {location, {}};
    }
    if (*scheme == QStringLiteral("file")) {
        // The decoded path passes the same checks: it may not name a URL again.
        const QString path = fileUrlPath(location).value_or(QString());
        if (urlScheme(path))
            return {{}, QStringLiteral("ファイルの URL の中に別の URL があります")};
        return engineSourceFor(path);
    }
    if (*scheme == QStringLiteral("pnm"))
        return {{},
                QStringLiteral("pnm:// (古い RealServer のプロトコル) には対応していません。"
                               "rtsp:// の URL を使ってください")};
    if (!streamingSchemes().contains(*scheme))
        return {{}, QStringLiteral("%1:// には対応していません").arg(*scheme)};
    return {*scheme + location.mid(scheme->size()), {}};
}

std::optional<QString> localFileProblem(const QString& path) {
    const QFileInfo info(path);
    // QFileInfo follows symbolic links, so a link is judged by what it points to.
    if (!info.exists() || info.isFile())
        return std::nullopt;
    if (info.isDir())
        return QStringLiteral("フォルダです");
    return QStringLiteral("通常のファイルではありません");
}
