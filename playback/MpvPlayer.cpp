#include "playback/MpvPlayer.h"

#include "app/DialogFrame.h"
#include "playback/EnginePreferences.h"
#include "playback/EngineTags.h"
#include "playback/FileNameCodec.h"
#include "playback/RamReader.h"
#include "playback/SourceText.h"
#include "playback/VideoSurface.h"

#include <QAction>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QPaintEvent>
#include <QPainter>
#include <QScreen>
#include <QUrl>
#include <QVBoxLayout>
#include <cmath>
#include <mpv/client.h>

namespace {
// reply_userdata of observed properties and requests.
enum Reply : quint64 {
    NoReply = 0,
    LoadReply,
    SeekReply,
    MpvVersionReply,
    FfmpegVersionReply,
    PauseProperty,
    IdleProperty,
    CacheProperty,
    TimeProperty,
    DurationProperty,
    SeekableProperty,
    PathProperty,
    MediaTitleProperty,
    FileNameProperty,
    MetadataProperty,
    DeviceListReply,
    LoadHook,
};
// Replies to the questions asked when a clip has loaded: (serial << 8) | field.
// The height is asked last: its reply opens the clip.
enum OpenField : quint64 {
    OpenUrl = 1,
    OpenName,
    OpenTitle,
    OpenLength,
    OpenMetadata,
    OpenTracks,
    OpenWidth,
    OpenHeight
};
constexpr quint64 openReply(quint64 serial, OpenField field) {
    return serial << 8 | field;
}

// What the engine is given in place of a location the gate refuses: a scheme it has no
// handler for, so the entry fails without anything being opened.
constexpr char refusedLocation[] = "pelmor-refused://";

constexpr int positionIntervalMs = 250;
constexpr int detailWaitMs = 150;
constexpr int maxDetailLines = 4;
constexpr int maxFailureLines = 64;

// The text of a clip that stopped playing on an error.
QString playErrorText(const QString& location, const QString& code, const QStringList& details) {
    QString text = QStringLiteral("再生を続けられません: %1\n%2").arg(location, code);
    for (const QString& line : details)
        text += QLatin1Char('\n') + line;
    return text;
}

// What the engine may open for a location: the gate of every source, and a local path
// that exists must be a file (the engine would wait on a pipe for ever).
EngineSource openableSource(const QString& location, SourceOrigin origin) {
    EngineSource source = engineSourceFor(location, origin);
    if (source.allowed() && !urlScheme(source.text))
        if (const std::optional<QString> problem = localFileProblem(source.text))
            source = {{}, *problem};
    return source;
}

// Entries of a list the engine reads are played as from where the list came: a list from
// the network may name no file of this computer.
SourceOrigin entryOriginFor(const QString& listLocation, SourceOrigin listOrigin) {
    const std::optional<QString> scheme = urlScheme(listLocation);
    if (listOrigin == SourceOrigin::Network || (scheme && *scheme != QStringLiteral("file")))
        return SourceOrigin::Network;
    return SourceOrigin::User;
}

bool isPlaylistFile(const QString& location) {
    const QString path = urlScheme(location) ? QUrl(location).path() : location;
    const QString suffix = QFileInfo(path).suffix().toLower();
    return suffix == QStringLiteral("m3u") || suffix == QStringLiteral("m3u8") ||
           suffix == QStringLiteral("pls");
}

// The options of one loadfile: the part of the clip a .ram entry names, and for a playlist
// the user chose, leave to read the entries it lists.
QByteArray perFileOptions(const RamEntry& entry) {
    QByteArrayList options;
    if (entry.startSeconds)
        options << "start=" + QByteArray::number(*entry.startSeconds, 'f', 3);
    if (entry.endSeconds)
        options << "end=" + QByteArray::number(*entry.endSeconds, 'f', 3);
    if (isPlaylistFile(entry.location))
        options << "access-references=yes";
    return options.join(',');
}

QString propertyString(const mpv_event_property& property) {
    if (property.format != MPV_FORMAT_STRING)
        return {};
    return QString::fromUtf8(*static_cast<char**>(property.data));
}

// Paths come back as the file system's bytes, which need not be UTF-8.
QString propertyPath(const mpv_event_property& property) {
    if (property.format != MPV_FORMAT_STRING)
        return {};
    return decodeFileName(QByteArray(*static_cast<char**>(property.data)));
}

// A node as Qt values: maps, lists, texts, numbers and flags.
QVariant nodeValue(const mpv_node& node) {
    switch (node.format) {
    case MPV_FORMAT_STRING:
        return QString::fromUtf8(node.u.string);
    case MPV_FORMAT_FLAG:
        return node.u.flag != 0;
    case MPV_FORMAT_INT64:
        return qlonglong(node.u.int64);
    case MPV_FORMAT_DOUBLE:
        return node.u.double_;
    case MPV_FORMAT_NODE_ARRAY: {
        QVariantList list;
        for (int i = 0; i < node.u.list->num; ++i)
            list << nodeValue(node.u.list->values[i]);
        return list;
    }
    case MPV_FORMAT_NODE_MAP: {
        QVariantMap map;
        for (int i = 0; i < node.u.list->num; ++i)
            map.insert(QString::fromUtf8(node.u.list->keys[i]), nodeValue(node.u.list->values[i]));
        return map;
    }
    default:
        return {};
    }
}

QVariant propertyValue(const mpv_event_property& property) {
    if (property.format != MPV_FORMAT_NODE)
        return {};
    return nodeValue(*static_cast<const mpv_node*>(property.data));
}

QList<AudioDevice> deviceList(const mpv_event_property& property) {
    QList<AudioDevice> devices;
    if (property.format != MPV_FORMAT_NODE)
        return devices;
    const auto* node = static_cast<const mpv_node*>(property.data);
    if (node->format != MPV_FORMAT_NODE_ARRAY)
        return devices;
    for (int i = 0; i < node->u.list->num; ++i) {
        const mpv_node& entry = node->u.list->values[i];
        if (entry.format != MPV_FORMAT_NODE_MAP)
            continue;
        AudioDevice device;
        for (int k = 0; k < entry.u.list->num; ++k) {
            const mpv_node& value = entry.u.list->values[k];
            if (value.format != MPV_FORMAT_STRING)
                continue;
            const QByteArray key = entry.u.list->keys[k];
            if (key == "name")
                device.name = QString::fromUtf8(value.u.string);
            else if (key == "description")
                device.description = QString::fromUtf8(value.u.string);
        }
        if (!device.name.isEmpty())
            devices << device;
    }
    return devices;
}
} // namespace

MpvPlayer::MpvPlayer(QWidget* parent, const EngineOptions& engineOptions,
                     std::unique_ptr<StartedEngine> engine)
    : PlayerControl(parent), options(engineOptions) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    failureTimer.setSingleShot(true);
    failureTimer.setInterval(detailWaitMs);
    connect(&failureTimer, &QTimer::timeout, this, &MpvPlayer::reportFailuresIfOver);
    connect(&ramFetch, &RamFetch::finished, this, [this](const RamRead& ram) {
        loadRamList(fetchingLocation, ram, SourceOrigin::Network);
    });
    positionClock.start();
    if (!engine) {
        engine = std::make_unique<StartedEngine>();
        engine->start();
    }
    if (!startEngine(*engine))
        reportErrorLater(Severe, QStringLiteral("再生エンジンを起動できません"));
}

// The render context goes first, then the engine, then the widgets.
MpvPlayer::~MpvPlayer() {
    surface.reset();
    if (mpv)
        mpv_terminate_destroy(mpv);
    if (fullScreenFrame) {
        setParent(nullptr);
        delete fullScreenFrame;
    }
}

bool MpvPlayer::startEngine(StartedEngine& engine) {
    if (!engine.isReady())
        return false;
    mpv = engine.takeEngine();
    surface = createVideoSurface(engine.takeRenderContext(), this);
    // Nothing is loaded yet, so the user's options take effect as if given at the start.
    for (const auto& [name, value] : engineOptionValues(options))
        mpv_set_option_string(mpv, name.constData(), value.constData());
    connect(surface.get(), &VideoSurface::updateArriving, this, &MpvPlayer::drainEvents);
    connect(surface.get(), &VideoSurface::frameChanged, this, qOverload<>(&QWidget::update));
    surface->setSize(size());
    mpv_request_log_messages(mpv, "error");
    observeProperties();
    mpv_get_property_async(mpv, MpvVersionReply, "mpv-version", MPV_FORMAT_STRING);
    mpv_get_property_async(mpv, FfmpegVersionReply, "ffmpeg-version", MPV_FORMAT_STRING);
    mpv_set_wakeup_callback(mpv, &MpvPlayer::onWakeup, this);
    return true;
}

void MpvPlayer::observeProperties() {
    const struct {
        Reply id;
        const char* name;
        mpv_format format;
    } observed[] = {
        {PauseProperty, "pause", MPV_FORMAT_FLAG},
        {IdleProperty, "idle-active", MPV_FORMAT_FLAG},
        {CacheProperty, "paused-for-cache", MPV_FORMAT_FLAG},
        {TimeProperty, "time-pos", MPV_FORMAT_DOUBLE},
        {DurationProperty, "duration", MPV_FORMAT_DOUBLE},
        {SeekableProperty, "seekable", MPV_FORMAT_FLAG},
        {PathProperty, "path", MPV_FORMAT_STRING},
        {MediaTitleProperty, "media-title", MPV_FORMAT_STRING},
        {FileNameProperty, "filename", MPV_FORMAT_STRING},
        {MetadataProperty, "metadata", MPV_FORMAT_NODE},
    };
    for (const auto& property : observed)
        mpv_observe_property(mpv, property.id, property.name, property.format);
}

// On an engine thread: only queue the draining on the GUI thread, once per batch.
void MpvPlayer::onWakeup(void* self) {
    auto* player = static_cast<MpvPlayer*>(self);
    if (player->wakeupQueued.exchange(true))
        return;
    QMetaObject::invokeMethod(player, &MpvPlayer::drainEvents, Qt::QueuedConnection);
}

void MpvPlayer::drainEvents() {
    wakeupQueued = false;
    QPointer<MpvPlayer> self(this);
    while (self && mpv) {
        const mpv_event* event = mpv_wait_event(mpv, 0);
        if (event->event_id == MPV_EVENT_NONE)
            break;
        if (!handleEvent(*event))
            return;
    }
}

bool MpvPlayer::handleEvent(const mpv_event& event) {
    switch (event.event_id) {
    case MPV_EVENT_PROPERTY_CHANGE:
        return handlePropertyChange(event);
    case MPV_EVENT_COMMAND_REPLY:
    case MPV_EVENT_GET_PROPERTY_REPLY:
        return handleReply(event);
    case MPV_EVENT_START_FILE:
        return handleStartFile(static_cast<mpv_event_start_file*>(event.data)->playlist_entry_id);
    case MPV_EVENT_FILE_LOADED:
        // The clip opens once the engine has answered what it is; see handleReply.
        flags.starting = true;
        openPending = true;
        ++openSerial;
        clip = OpenedClip{};
        clip.url = startingClip();
        mpv_get_property_async(mpv, openReply(openSerial, OpenUrl), "path", MPV_FORMAT_STRING);
        mpv_get_property_async(mpv, openReply(openSerial, OpenName), "filename", MPV_FORMAT_STRING);
        mpv_get_property_async(mpv, openReply(openSerial, OpenTitle), "media-title",
                               MPV_FORMAT_STRING);
        // What the clip is, all of it as of this clip: its tags and length never mix with
        // the previous clip's.
        mpv_get_property_async(mpv, openReply(openSerial, OpenLength), "duration",
                               MPV_FORMAT_DOUBLE);
        mpv_get_property_async(mpv, openReply(openSerial, OpenMetadata), "metadata",
                               MPV_FORMAT_NODE);
        mpv_get_property_async(mpv, openReply(openSerial, OpenTracks), "track-list",
                               MPV_FORMAT_NODE);
        mpv_get_property_async(mpv, openReply(openSerial, OpenWidth), "width", MPV_FORMAT_INT64);
        mpv_get_property_async(mpv, openReply(openSerial, OpenHeight), "height", MPV_FORMAT_INT64);
        return true;
    case MPV_EVENT_HOOK:
        handleLoadHook(*static_cast<mpv_event_hook*>(event.data));
        return true;
    case MPV_EVENT_END_FILE:
        return handleEndFile(event);
    case MPV_EVENT_PLAYBACK_RESTART:
        if (!flags.seeking || seekRepliesPending > 0)
            return true;
        flags.seeking = false;
        return updatePlayState() && emitPosition();
    case MPV_EVENT_LOG_MESSAGE: {
        const auto* message = static_cast<mpv_event_log_message*>(event.data);
        const QString line = QString::fromUtf8(message->text).trimmed();
        if (flags.starting && errorLines.size() < maxDetailLines)
            errorLines << line;
        if (failureDetailsOpen && failures.details.size() < maxFailureLines)
            failures.details << line;
        return true;
    }
    case MPV_EVENT_SHUTDOWN:
        engineDied();
        return false;
    default:
        return true;
    }
}

bool MpvPlayer::handlePropertyChange(const mpv_event& event) {
    const auto& property = *static_cast<mpv_event_property*>(event.data);
    const bool known = property.format != MPV_FORMAT_NONE;
    const bool flag = property.format == MPV_FORMAT_FLAG && *static_cast<int*>(property.data);
    const double number =
        property.format == MPV_FORMAT_DOUBLE ? *static_cast<double*>(property.data) : 0;
    switch (event.reply_userdata) {
    case PauseProperty:
        flags.paused = flag;
        return updatePlayState();
    case CacheProperty:
        flags.buffering = flag;
        return updatePlayState();
    case IdleProperty:
        // Idle with nothing waiting to start: the device list can be asked for now, not
        // while the first clip is being loaded.
        if (flag && (startedSinceLoad || !flags.queued))
            askDeviceListOnce();
        // The engine sits idle with nothing left to start: forget what was expected. It tells
        // of the idling it did before the load only after the load's replies, sometimes.
        if (flag && startedSinceLoad && loadReplies.isEmpty() && !flags.starting && !flags.open) {
            queuedEntries.clear();
            flags.queued = false;
        }
        return updatePlayState() && reportFailuresIfOver();
    case TimeProperty:
        timePos = known ? number : 0;
        if (flags.seeking || positionClock.elapsed() < positionIntervalMs)
            return true;
        return emitPosition();
    case DurationProperty: {
        const int length = known ? static_cast<int>(std::lround(number * 1000)) : 0;
        if (length == lengthMs)
            return true;
        lengthMs = length;
        QPointer<MpvPlayer> self(this);
        emit lengthChanged(length);
        return !self.isNull();
    }
    case SeekableProperty:
        seekable = flag;
        return true;
    case PathProperty:
        enginePath = propertyString(property);
        return true;
    case MediaTitleProperty:
        liveMediaTitle = propertyString(property);
        return true;
    case FileNameProperty:
        liveFileName = propertyString(property);
        return true;
    case MetadataProperty: {
        // The tags a clip opened with come with its opening; later ones are its own changes.
        if (!clipOpen)
            return true;
        ClipTags now = clipTagsOf(propertyValue(property).toMap(), {});
        now.coverFile = tags.coverFile;
        now.coverStream = tags.coverStream;
        if (now == tags)
            return true;
        tags = now;
        QPointer<MpvPlayer> self(this);
        emit tagsChanged();
        return !self.isNull();
    }
    default:
        return true;
    }
}

bool MpvPlayer::handleReply(const mpv_event& event) {
    const quint64 id = event.reply_userdata;
    if (id > 0xff) {
        if (id >> 8 != openSerial || !openPending)
            return true;
        const auto& property = *static_cast<mpv_event_property*>(event.data);
        const bool known = event.error >= 0 && property.format != MPV_FORMAT_NONE;
        const int number = known && property.format == MPV_FORMAT_INT64
                               ? static_cast<int>(*static_cast<int64_t*>(property.data))
                               : 0;
        switch (id & 0xff) {
        case OpenUrl:
            if (known)
                clip.url = propertyPath(property);
            return true;
        case OpenName:
            if (known)
                clip.name = liveFileName = propertyPath(property);
            return true;
        case OpenTitle:
            clip.mediaTitle = liveMediaTitle = known ? propertyString(property) : QString();
            return true;
        case OpenLength:
            clip.lengthMs =
                known && property.format == MPV_FORMAT_DOUBLE
                    ? static_cast<int>(std::lround(*static_cast<double*>(property.data) * 1000))
                    : 0;
            return true;
        case OpenMetadata:
            clip.metadata = known ? propertyValue(property).toMap() : QVariantMap();
            return true;
        case OpenTracks:
            clip.tracks = known ? propertyValue(property).toList() : QVariantList();
            return true;
        case OpenWidth:
            clip.width = number;
            return true;
        case OpenHeight:
            clip.height = number;
            return finishOpen();
        default:
            return true;
        }
    }
    switch (id) {
    case LoadReply: {
        if (loadReplies.isEmpty())
            return true;
        const PendingLoad load = loadReplies.takeFirst();
        if (load.generation != loadGeneration)
            return true;
        const auto* reply = static_cast<mpv_event_command*>(event.data);
        if (event.error >= 0 && reply->result.format == MPV_FORMAT_NODE_MAP) {
            const mpv_node_list* fields = reply->result.u.list;
            for (int i = 0; i < fields->num; ++i)
                if (qstrcmp(fields->keys[i], "playlist_entry_id") == 0)
                    queuedEntries.insert(fields->values[i].u.int64, {load.location, load.origin});
        }
        flags.queued = hasQueuedLoads() || !queuedEntries.isEmpty();
        if (event.error < 0)
            return reportError(
                       General,
                       loadFailureText({1, load.location, mpv_error_string(event.error), {}})) &&
                   updatePlayState();
        return updatePlayState();
    }
    case SeekReply:
        --seekRepliesPending;
        // A refused seek shows no new frame: nothing will end the seeking state.
        if (event.error < 0 && seekRepliesPending == 0 && flags.seeking) {
            flags.seeking = false;
            return updatePlayState();
        }
        return true;
    case DeviceListReply:
        if (event.error >= 0)
            audioDevices = deviceList(*static_cast<mpv_event_property*>(event.data));
        return true;
    case MpvVersionReply:
    case FfmpegVersionReply: {
        const auto& property = *static_cast<mpv_event_property*>(event.data);
        (id == MpvVersionReply ? mpvVersion : ffmpegVersion) =
            event.error >= 0 ? propertyString(property) : QString();
        return true;
    }
    default:
        return true;
    }
}

bool MpvPlayer::handleStartFile(qint64 entryId) {
    if (surface)
        surface->startClip();
    frameAnnounced = false;
    const QueuedEntry entry = queuedEntries.take(entryId);
    startingEntry = entryId;
    startedSinceLoad = true;
    startingLocation = entry.location;
    startingOrigin = entry.origin;
    flags.queued = hasQueuedLoads() || !queuedEntries.isEmpty();
    flags.starting = true;
    errorLines.clear();
    return updatePlayState();
}

// The engine waits in its on_load hook until it is continued, so asking it and setting its
// property here answer at once.
void MpvPlayer::handleLoadHook(const mpv_event_hook& hook) {
    char* name = mpv_get_property_string(mpv, "stream-open-filename");
    const QString location = name ? decodeFileName(QByteArray(name)) : QString();
    mpv_free(name);
    if (startingLocation.isEmpty())
        startingLocation = location;
    const EngineSource source = openableSource(location, startingOrigin);
    if (!source.allowed()) {
        refusedEntry = startingEntry;
        refusedReason = source.refusal;
        mpv_set_property_string(mpv, "stream-open-filename", refusedLocation);
    } else if (source.text != location) {
        mpv_set_property_string(mpv, "stream-open-filename",
                                encodeFileName(source.text).constData());
    }
    mpv_hook_continue(mpv, hook.id);
}

bool MpvPlayer::handleEndFile(const mpv_event& event) {
    const auto& end = *static_cast<mpv_event_end_file*>(event.data);
    const int reason = end.reason;
    const int error = end.error;
    const QString code = QString::fromUtf8(mpv_error_string(error));
    if (reason == MPV_END_FILE_REASON_REDIRECT) {
        // A playlist the engine reads itself: its entries follow in its place.
        const SourceOrigin origin = entryOriginFor(startingLocation, startingOrigin);
        for (int i = 0; i < end.playlist_insert_num_entries; ++i)
            queuedEntries.insert(end.playlist_insert_id + i, {QString(), origin});
        flags.starting = false;
        flags.queued = hasQueuedLoads() || !queuedEntries.isEmpty();
        return updatePlayState();
    }
    queuedEntries.remove(end.playlist_entry_id);
    if (surface)
        surface->blank();
    // The engine may end a clip before it has answered what the clip is.
    const bool openedNow = openPending;
    if (openedNow)
        takeOpenedClip();
    const bool wasOpen = flags.open || openedNow;
    const OpenedClip closing = clip;
    const QString location = wasOpen ? clip.url : startingClip();
    const bool failed = reason == MPV_END_FILE_REASON_ERROR;
    const bool refused = end.playlist_entry_id == refusedEntry;
    refusedEntry = -1;
    flags.open = clipOpen = false;
    flags.starting = flags.seeking = false;
    flags.queued = hasQueuedLoads() || !queuedEntries.isEmpty();
    timePos = 0;
    if (failed && !wasOpen)
        noteLoadFailure(location, refused ? refusedReason : code, !refused);

    QPointer<MpvPlayer> self(this);
    if (openedNow) {
        if (!reportFailures())
            return false;
        emit clipOpened(closing.name, closing.url);
        if (!self)
            return false;
    }
    if (!updatePlayState() || !emitPosition())
        return false;
    if (wasOpen) {
        emit clipClosed();
        if (!self)
            return false;
    }
    if (failed && wasOpen)
        return reportError(General, playErrorText(location, code, errorLines));
    return true;
}

QString MpvPlayer::startingClip() const {
    return startingLocation.isEmpty() ? enginePath : startingLocation;
}

void MpvPlayer::takeOpenedClip() {
    openPending = false;
    if (clip.name.isEmpty())
        clip.name = QFileInfo(clip.url).fileName();
    tags = clipTagsOf(clip.metadata, clip.tracks);
    // A cover file beside the clip is named as the engine found it.
    if (!tags.coverFile.isEmpty())
        tags.coverFile = QFileInfo(QFileInfo(clip.url).dir(), tags.coverFile).absoluteFilePath();
}

bool MpvPlayer::finishOpen() {
    if (!openPending)
        return true;
    takeOpenedClip();
    flags.starting = false;
    flags.open = clipOpen = true;
    const OpenedClip opened = clip;
    const bool lengthNow = opened.lengthMs != lengthMs;
    lengthMs = opened.lengthMs;
    QPointer<MpvPlayer> self(this);
    if (!reportFailures())
        return false;
    emit clipOpened(opened.name, opened.url);
    if (!self)
        return false;
    if (lengthNow) {
        emit lengthChanged(opened.lengthMs);
        if (!self)
            return false;
    }
    // The window has sized the picture for the clip by now.
    if (surface)
        surface->showClip();
    // Without a picture the devices can be listed now; else once the first frame is shown.
    if (opened.width == 0)
        askDeviceListOnce();
    return updatePlayState() && emitPosition();
}

bool MpvPlayer::updatePlayState() {
    const int state = playStateFor(flags);
    if (state == playState)
        return true;
    playState = state;
    // At rest the picture drops out of full screen; the window brings it back when the next
    // clip plays. A clip the window starts from clipClosed keeps it there.
    if (state == PlayState::Stopped && fullScreenFrame)
        QMetaObject::invokeMethod(
            this,
            [this] {
                if (playStateFor(flags) == PlayState::Stopped)
                    leaveFullScreen();
            },
            Qt::QueuedConnection);
    QPointer<MpvPlayer> self(this);
    emit playStateChange(state);
    return !self.isNull();
}

bool MpvPlayer::emitPosition() {
    positionClock.restart();
    QPointer<MpvPlayer> self(this);
    emit positionChanged(getPosition());
    return !self.isNull();
}

bool MpvPlayer::reportError(int severity, const QString& text) {
    QPointer<MpvPlayer> self(this);
    emit errorMessage(severity, text);
    return !self.isNull();
}

void MpvPlayer::reportErrorLater(int severity, const QString& text) {
    QMetaObject::invokeMethod(
        this, [this, severity, text] { reportError(severity, text); }, Qt::QueuedConnection);
}

void MpvPlayer::noteLoadFailure(const QString& location, const QString& reason, bool withDetails) {
    if (failures.isEmpty())
        failureDetailsOpen = withDetails;
    failures.add(location, reason, withDetails ? errorLines : QStringList());
    failureTimer.start();
}

bool MpvPlayer::reportFailures() {
    failureTimer.stop();
    failureDetailsOpen = false;
    if (failures.isEmpty())
        return true;
    const QString text = loadFailureText(failures);
    failures = {};
    return reportError(General, text);
}

// The failures are told once the engine has nothing more of the list to start.
bool MpvPlayer::reportFailuresIfOver() {
    if (failureTimer.isActive() || flags.queued)
        return true;
    return reportFailures();
}

// For a new source or a stop: what the list left is told once the caller has returned.
void MpvPlayer::reportFailuresLater() {
    failureTimer.stop();
    failureDetailsOpen = false;
    if (failures.isEmpty())
        return;
    reportErrorLater(General, loadFailureText(failures));
    failures = {};
}

void MpvPlayer::engineDied() {
    surface.reset();
    mpv_terminate_destroy(mpv);
    mpv = nullptr;
    flags = EngineFlags{};
    clipOpen = openPending = false;
    update();
    QPointer<MpvPlayer> self(this);
    if (updatePlayState() && self)
        reportError(Severe, QStringLiteral("再生エンジンが終了しました"));
}

bool MpvPlayer::hasQueuedLoads() const {
    for (const PendingLoad& load : loadReplies)
        if (load.generation == loadGeneration)
            return true;
    return false;
}

void MpvPlayer::setSource(const MediaSource& source) {
    currentSource = source;
    if (source.isEmpty())
        stop();
    else
        loadSource();
}

void MpvPlayer::loadSource() {
    if (!mpv)
        return;
    ramFetch.cancel();
    const QString location = currentSource.text;
    if (!isRamFile(location)) {
        loadEntries({RamEntry{location, {}, {}}}, SourceOrigin::User);
        return;
    }
    if (currentSource.isUrl()) {
        // The old clip stops while the list is fetched; its entries load when it is in.
        stop();
        fetchingLocation = location;
        ramFetch.start(location);
        return;
    }
    loadRamList(location, readLocalRamFile(location), SourceOrigin::User);
}

void MpvPlayer::loadRamList(const QString& location, const RamRead& ram, SourceOrigin origin) {
    if (!ram.error.isEmpty()) {
        stop();
        reportErrorLater(General,
                         QStringLiteral("クリップを開けません: %1\n%2").arg(location, ram.error));
        return;
    }
    if (ram.entries.isEmpty()) {
        stop();
        reportErrorLater(General,
                         QStringLiteral("再生できるクリップがありません: %1").arg(location));
        return;
    }
    loadEntries(ram.entries, origin);
}

void MpvPlayer::loadEntries(const QList<RamEntry>& entries, SourceOrigin origin) {
    forgetLoads();
    // Only what may be played reaches the engine; refused entries fail like missing ones.
    QList<RamEntry> playable;
    for (const RamEntry& entry : entries) {
        const EngineSource source = openableSource(entry.location, origin);
        if (source.allowed())
            playable << RamEntry{source.text, entry.startSeconds, entry.endSeconds};
        else
            failures.add(entry.location, source.refusal);
    }
    if (playable.isEmpty()) {
        stop();
        return;
    }
    passEngineOpensThroughGate(playable);
    setEngineProperty("pause", "no");
    // The engine may be done with the entries it has before the next one reaches it (an
    // entry that fails at once, a window held up meanwhile): it then sits idle, and only
    // "append-play" starts what comes after.
    for (int i = 0; i < playable.size(); ++i) {
        command({"loadfile", encodeFileName(playable[i].location),
                 i == 0 ? "replace" : "append-play", perFileOptions(playable[i])},
                LoadReply);
        loadReplies.append({loadGeneration, playable[i].location, origin});
    }
    flags.queued = true;
    updatePlayState();
}

// Every location the engine is about to open passes the gate, also the entries of a
// playlist it reads itself. Only a playlist makes the engine open what it names (everything
// else is opened without references), so the hook, which holds each open until the GUI
// thread has answered, is put in before the first playlist goes to the engine: until then
// the engine opens the first clip while the window is still being built.
void MpvPlayer::passEngineOpensThroughGate(const QList<RamEntry>& entries) {
    if (gateHooked || !mpv)
        return;
    for (const RamEntry& entry : entries) {
        if (isPlaylistFile(entry.location)) {
            mpv_hook_add(mpv, LoadHook, "on_load", 0);
            gateHooked = true;
            return;
        }
    }
}

// What the last list left to tell is told before anything of the next.
void MpvPlayer::forgetLoads() {
    ++loadGeneration;
    startedSinceLoad = false;
    queuedEntries.clear();
    flags.queued = false;
    reportFailuresLater();
}

void MpvPlayer::play() {
    if (!mpv)
        return;
    // From the flags, not the last state emitted: the window plays again from inside
    // clipClosed, which may come before the stopped state has been reported.
    if (playStateFor(flags) == PlayState::Stopped) {
        if (!currentSource.isEmpty())
            loadSource();
        return;
    }
    setEngineProperty("pause", "no");
}

void MpvPlayer::pause() {
    if (mpv && playStateFor(flags) != PlayState::Stopped)
        setEngineProperty("pause", "yes");
}

void MpvPlayer::stop() {
    if (!mpv)
        return;
    ramFetch.cancel();
    command({"stop"});
    forgetLoads();
    updatePlayState();
}

void MpvPlayer::setHoldAtEnd(bool on) {
    setEngineProperty("keep-open", on ? "yes" : "no");
}

int MpvPlayer::getPosition() const {
    if (flags.seeking)
        return seekTargetMs;
    return static_cast<int>(std::lround(timePos * 1000));
}

void MpvPlayer::setPosition(int ms) {
    if (!mpv || !clipOpen)
        return;
    seekTargetMs = qMax(ms, 0);
    ++seekRepliesPending;
    command({"seek", QByteArray::number(seekTargetMs / 1000.0, 'f', 3), "absolute"}, SeekReply);
    flags.seeking = true;
    if (updatePlayState())
        emitPosition();
}

QString MpvPlayer::getTitle() const {
    // The engine falls back to the file name when the clip has no title of its own. The title
    // is read as UTF-8 and the name as its bytes, so a name that is no UTF-8 is compared in
    // the title's form.
    if (liveMediaTitle == QString::fromUtf8(encodeFileName(liveFileName)))
        return {};
    return liveMediaTitle;
}

bool MpvPlayer::isEngineReady() const {
    return mpv && surface && surface->isReady();
}

void MpvPlayer::command(const QList<QByteArray>& args, quint64 reply) {
    if (!mpv)
        return;
    QList<const char*> argv;
    for (const QByteArray& arg : args)
        argv << arg.constData();
    argv << nullptr;
    mpv_command_async(mpv, reply, argv.data());
}

void MpvPlayer::setEngineProperty(const char* name, const QByteArray& value) {
    if (!mpv)
        return;
    const char* text = value.constData();
    mpv_set_property_async(mpv, NoReply, name, MPV_FORMAT_STRING, &text);
}

void MpvPlayer::applyEngineOptions(const EngineOptions& engineOptions) {
    options = engineOptions;
    for (const auto& [name, value] : engineOptionValues(options))
        setEngineProperty(name.constData(), value);
}

QString MpvPlayer::aboutText() const {
    const unsigned long api = mpv_client_api_version();
    return QStringLiteral("再生エンジン: %1\nFFmpeg: %2\nlibmpv クライアント API: %3.%4")
        .arg(mpvVersion.isEmpty() ? QStringLiteral("-") : mpvVersion,
             ffmpegVersion.isEmpty() ? QStringLiteral("-") : ffmpegVersion)
        .arg(api >> 16)
        .arg(api & 0xffff);
}

void MpvPlayer::showPlayerAbout(QWidget* owner) {
    QMessageBox box(QMessageBox::Information, QStringLiteral("再生エンジンについて"), aboutText(),
                    QMessageBox::Ok, owner);
    useDialogFrame(box);
    box.exec();
}

// Listing the devices walks every sound system's configuration on the engine's own thread,
// tens of milliseconds that would hold up the first clip: asked once the engine has nothing
// to do or the first picture is shown, and again for the next dialog.
void MpvPlayer::askDeviceListOnce() {
    if (deviceListAsked || !mpv)
        return;
    deviceListAsked = true;
    mpv_get_property_async(mpv, DeviceListReply, "audio-device-list", MPV_FORMAT_NODE);
}

void MpvPlayer::showPlayerPreferences(QWidget* owner) {
    if (mpv)
        mpv_get_property_async(mpv, DeviceListReply, "audio-device-list", MPV_FORMAT_NODE);
    EnginePreferences dialog(options, audioDevices, owner);
    QPointer<MpvPlayer> self(this);
    if (dialog.exec() != QDialog::Accepted || !self)
        return;
    const EngineOptions chosen = dialog.options();
    applyEngineOptions(chosen);
    emit engineOptionsChanged(chosen);
}

void MpvPlayer::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    if (surface)
        surface->paint(painter, rect(), event->region());
    else
        painter.fillRect(event->rect(), Qt::black);
    if (frameAnnounced || !surface || !surface->hasPicture())
        return;
    frameAnnounced = true;
    // Announced once the paint has reached the screen.
    QMetaObject::invokeMethod(
        this,
        [this] {
            askDeviceListOnce();
            emit frameShown();
        },
        Qt::QueuedConnection);
}

void MpvPlayer::resizeEvent(QResizeEvent* event) {
    PlayerControl::resizeEvent(event);
    refitFullScreen();
    if (surface)
        surface->setSize(size());
}

void MpvPlayer::moveEvent(QMoveEvent* event) {
    PlayerControl::moveEvent(event);
    refitFullScreen();
}

// In full screen the window may still lay out the player's home place: keep that place for
// the way back and fill the screen again.
void MpvPlayer::refitFullScreen() {
    if (!fullScreenFrame || refitting || geometry() == fullScreenFrame->rect())
        return;
    homeGeometry = geometry();
    refitting = true;
    setGeometry(fullScreenFrame->rect());
    refitting = false;
}

void MpvPlayer::enterFullScreen() {
    if (fullScreenFrame) {
        fullScreenFrame->raise();
        fullScreenFrame->activateWindow();
        return;
    }
    QWidget* window = this->window();
    homeParent = parentWidget();
    homeGeometry = geometry();

    fullScreenFrame = new QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint);
    fullScreenFrame->setWindowTitle(window->windowTitle());
    fullScreenFrame->setPalette(QPalette(Qt::black));
    fullScreenFrame->setAutoFillBackground(true);
    fullScreenFrame->installEventFilter(this);
    // The window's shortcuts keep working while the picture covers it.
    if (window != this) {
        QList<QAction*> actions = window->actions() + window->findChildren<QAction*>();
        for (QAction* action : actions)
            if (!action->shortcuts().isEmpty() && !fullScreenFrame->actions().contains(action))
                fullScreenFrame->addAction(action);
    }
    if (QScreen* screen = window->screen()) {
        fullScreenFrame->setScreen(screen);
        fullScreenFrame->setGeometry(screen->geometry());
    }
    auto* layout = new QVBoxLayout(fullScreenFrame);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(this);
    show();
    fullScreenFrame->showFullScreen();
    fullScreenFrame->activateWindow();
    setFocus();
}

void MpvPlayer::leaveFullScreen() {
    if (!fullScreenFrame)
        return;
    QWidget* frame = fullScreenFrame;
    fullScreenFrame = nullptr;
    setParent(homeParent);
    setGeometry(homeGeometry);
    show();
    frame->hide();
    // This may run inside one of the frame's own events.
    frame->deleteLater();
    if (QWidget* window = this->window(); window != this)
        window->activateWindow();
}

bool MpvPlayer::eventFilter(QObject* watched, QEvent* event) {
    // The frame is left with the window's commands, never closed on its own.
    if (watched == fullScreenFrame && event->type() == QEvent::Close) {
        event->ignore();
        return true;
    }
    return PlayerControl::eventFilter(watched, event);
}
