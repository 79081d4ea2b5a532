#pragma once

#include "playback/EngineOptions.h"
#include "playback/EngineStart.h"
#include "playback/LoadFailures.h"
#include "playback/PlayStateRule.h"
#include "playback/PlayerControl.h"
#include "playback/RamFetch.h"
#include "playback/SourceText.h"

#include <QElapsedTimer>
#include <QHash>
#include <QPointer>
#include <QStringList>
#include <QTimer>
#include <QVariantList>
#include <QVariantMap>
#include <atomic>
#include <memory>

struct mpv_event;
struct mpv_event_hook;
struct mpv_handle;
class VideoSurface;

// The player control backed by libmpv. Everything the window asks for is answered from
// state the engine reported through observed properties and events; commands go out
// asynchronously, so the GUI thread never waits for the engine.
//
// Error severities: a clip that cannot be opened or played (missing file, unknown or
// broken format, network failure, unreadable .ram) is General (3); an engine that cannot
// be started or that has shut down is Severe (1), which makes the window close.
class MpvPlayer : public PlayerControl {
    Q_OBJECT
public:
    // Takes the engine started beforehand, or starts one.
    explicit MpvPlayer(QWidget* parent = nullptr, const EngineOptions& options = {},
                       std::unique_ptr<StartedEngine> engine = nullptr);
    ~MpvPlayer() override;

    void setSource(const MediaSource& source) override;
    MediaSource source() const override { return currentSource; }

    void play() override;
    void pause() override;
    void stop() override;
    int getPlayState() const override { return playState; }
    int getPosition() const override;
    void setPosition(int ms) override;
    int getLength() const override { return lengthMs; }
    bool cannotSeek() const override { return !clipOpen || !seekable; }
    void setHoldAtEnd(bool on) override;
    QString getTitle() const override;
    ClipTags getTags() const override { return tags; }
    int getClipWidth() const override { return clip.width; }
    int getClipHeight() const override { return clip.height; }
    void enterFullScreen() override;
    void leaveFullScreen() override;
    bool isEngineReady() const override;
    void showPlayerAbout(QWidget* owner) override;
    void showPlayerPreferences(QWidget* owner) override;

    // Changes the running engine; also what the preferences dialog does on OK.
    void applyEngineOptions(const EngineOptions& options);
    EngineOptions engineOptions() const { return options; }
    QString aboutText() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct OpenedClip {
        QString url;
        QString name;
        QString mediaTitle;
        int lengthMs = 0;
        QVariantMap metadata;
        QVariantList tracks;
        int width = 0;
        int height = 0;
    };
    struct PendingLoad {
        quint64 generation;
        QString location;
        SourceOrigin origin;
    };
    // A playlist entry handed to the engine or read by it, not started yet.
    struct QueuedEntry {
        QString location; // empty for entries of a list the engine reads
        SourceOrigin origin = SourceOrigin::User;
    };

    bool startEngine(StartedEngine& engine);
    void observeProperties();
    static void onWakeup(void* self);
    void drainEvents();
    // These return false when a slot destroyed this player. They change the state first
    // and emit last: a slot may run a nested event loop that handles later events.
    bool handleEvent(const mpv_event& event);
    bool handlePropertyChange(const mpv_event& event);
    bool handleReply(const mpv_event& event);
    bool handleStartFile(qint64 entryId);
    void handleLoadHook(const mpv_event_hook& hook);
    bool handleEndFile(const mpv_event& event);
    QString startingClip() const;
    void takeOpenedClip();
    bool finishOpen();
    bool updatePlayState();
    bool emitPosition();
    bool reportError(int severity, const QString& text);
    void reportErrorLater(int severity, const QString& text);
    void noteLoadFailure(const QString& location, const QString& reason, bool withDetails);
    bool reportFailures();
    bool reportFailuresIfOver();
    void reportFailuresLater();
    void engineDied();
    bool hasQueuedLoads() const;

    void loadSource();
    void loadRamList(const QString& location, const RamRead& ram, SourceOrigin origin);
    void loadEntries(const QList<RamEntry>& entries, SourceOrigin origin);
    void passEngineOpensThroughGate(const QList<RamEntry>& entries);
    void forgetLoads();
    void command(const QList<QByteArray>& args, quint64 reply = 0);
    void setEngineProperty(const char* name, const QByteArray& value);
    void refitFullScreen();
    void askDeviceListOnce();

    mpv_handle* mpv = nullptr;
    std::unique_ptr<VideoSurface> surface;
    std::atomic<bool> wakeupQueued{false};
    EngineOptions options;
    QString mpvVersion;
    QString ffmpegVersion;
    QList<AudioDevice> audioDevices;
    bool deviceListAsked = false;
    // frameShown went out for the current clip.
    bool frameAnnounced = false;
    // The on_load hook is in: every open the engine makes waits for the gate.
    bool gateHooked = false;

    MediaSource currentSource;
    RamFetch ramFetch;
    QString fetchingLocation;

    // What the engine reported.
    EngineFlags flags;
    quint64 loadGeneration = 0;               // a new load or a stop forgets older ones
    bool startedSinceLoad = false;            // the engine has started an entry since then
    QList<PendingLoad> loadReplies;           // loadfile commands not yet answered, in order
    QHash<qint64, QueuedEntry> queuedEntries; // by playlist entry id
    int seekRepliesPending = 0;
    double timePos = 0;
    int seekTargetMs = 0;
    int lengthMs = 0;
    bool seekable = false;
    QString enginePath;
    QString liveMediaTitle;
    QString liveFileName;

    // The clip: opening between file-loaded and the replies asked for then.
    quint64 openSerial = 0;
    bool openPending = false;
    bool clipOpen = false;
    OpenedClip clip;
    ClipTags tags;

    int playState = PlayState::Stopped;
    QElapsedTimer positionClock;

    // The entry being started, and what the engine logged about it.
    qint64 startingEntry = -1;
    QString startingLocation;
    SourceOrigin startingOrigin = SourceOrigin::User;
    QStringList errorLines;
    // The entry the gate refused when the engine was about to open it.
    qint64 refusedEntry = -1;
    QString refusedReason;

    // Entries that failed one after another: told once an entry opens or nothing follows,
    // after a short wait for the detail lines the engine logs just after a failure.
    LoadFailures failures;
    bool failureDetailsOpen = false;
    QTimer failureTimer;

    // Full screen: the player moves into a frameless top-level window and back.
    QWidget* fullScreenFrame = nullptr;
    QPointer<QWidget> homeParent;
    QRect homeGeometry;
    bool refitting = false;
};
