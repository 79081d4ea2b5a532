/*
 * Stands in for a player by logging commands and raising events only when a test asks. play(),
 * pause() and stop() leave the state alone; changeState() is what moves it.
 */
#include "FakePlayer.h"

#include "app/PelmorError.h"

void FakePlayer::setSource(const MediaSource& source) {
    // A refused source throws before anything is stored, so currentSource and sources keep their
    // earlier contents.
    if (!refusal.isEmpty())
        throw PelmorError(refusal);
    currentSource = source;
    sources << source;
    // Runs last, so the callback already finds the new source in place.
    if (onSetSource)
        onSetSource(*this);
}

void FakePlayer::play() {
    calls << "play";
}

void FakePlayer::pause() {
    calls << "pause";
}

void FakePlayer::stop() {
    calls << "stop";
}

void FakePlayer::setPosition(int ms) {
    position = ms;
    calls << QString("seek:%1").arg(ms);
}

void FakePlayer::enterFullScreen() {
    fullScreen = true;
    calls << "enterFullScreen";
}

void FakePlayer::leaveFullScreen() {
    fullScreen = false;
    calls << "leaveFullScreen";
}

void FakePlayer::openClip(const QString& url, const QString& clipTitle, int width, int height) {
    title = clipTitle;
    clipWidth = width;
    clipHeight = height;
    // Title and size are set before the signal, so its receivers read the new clip's values. The
    // first argument is the part after the last slash: "clips/a.mp4" gives "a.mp4".
    emit clipOpened(url.section('/', -1), url);
}

void FakePlayer::changeState(int newState) {
    state = newState;
    emit playStateChange(newState);
}

void FakePlayer::fail(int severity, const QString& text) {
    emit errorMessage(severity, text);
}

QStringList FakePlayer::transportCalls() const {
    QStringList transport;
    for (const QString& call : calls) {
        if (call == "play" || call == "pause" || call == "stop")
            transport << call;
    }
    return transport;
}
