/*
 * Answers D-Bus calls on the two MPRIS interfaces by forwarding them to a MediaControls object.
 * The adaptors keep no playback state of their own: property reads take a field from
 * controls->properties() or, for the position, call positionUs(), while writes and method calls go
 * to the matching MediaControls method. A read after a write therefore shows what MediaControls
 * reports, not what the client sent.
 */
#include "desktop/MprisAdaptors.h"

#include "desktop/MediaControls.h"
#include "desktop/MediaControlsRules.h"
#include "dialogs/XdgAssociationFiles.h"

// The object being served is also the QObject parent, so it deletes the adaptor, which therefore
// has to be created with new.
MprisRootAdaptor::MprisRootAdaptor(MediaControls* controls)
    : QDBusAbstractAdaptor(controls), controls(controls) {}

QString MprisRootAdaptor::identity() const {
    return QStringLiteral("Pelmor");
}

QString MprisRootAdaptor::desktopEntry() const {
    // sizeof counts the literal's terminating zero, so 9 - 1 = 8 characters come off and
    // pelmor.desktop becomes pelmor; MPRIS wants the name without its suffix.
    return QString::fromLatin1(pelmorDesktopId).chopped(int(sizeof(".desktop")) - 1);
}

QStringList MprisRootAdaptor::supportedUriSchemes() const {
    // The leading :: picks the free function; without it the method would call itself endlessly.
    // The same holds for supportedMimeTypes below.
    return ::supportedUriSchemes();
}

QStringList MprisRootAdaptor::supportedMimeTypes() const {
    return ::supportedMimeTypes();
}

void MprisRootAdaptor::Raise() {
    controls->raise();
}

void MprisRootAdaptor::Quit() {
    controls->quit();
}

MprisPlayerAdaptor::MprisPlayerAdaptor(MediaControls* controls)
    : QDBusAbstractAdaptor(controls), controls(controls) {}

QString MprisPlayerAdaptor::playbackStatus() const {
    return controls->properties().playbackStatus;
}

QString MprisPlayerAdaptor::loopStatus() const {
    return controls->properties().loopStatus;
}

void MprisPlayerAdaptor::setLoopStatus(const QString& loopStatus) {
    controls->setLoopStatus(loopStatus);
}

double MprisPlayerAdaptor::volume() const {
    return controls->properties().volume;
}

void MprisPlayerAdaptor::setVolume(double volume) {
    controls->setVolume(volume);
}

QVariantMap MprisPlayerAdaptor::metadata() const {
    return controls->properties().metadata;
}

qlonglong MprisPlayerAdaptor::position() const {
    // Microseconds, the unit MPRIS uses for times.
    return controls->positionUs();
}

bool MprisPlayerAdaptor::canGoNext() const {
    return controls->properties().canGoNext;
}

bool MprisPlayerAdaptor::canGoPrevious() const {
    return controls->properties().canGoPrevious;
}

bool MprisPlayerAdaptor::canPlay() const {
    return controls->properties().canPlay;
}

bool MprisPlayerAdaptor::canPause() const {
    return controls->properties().canPause;
}

bool MprisPlayerAdaptor::canSeek() const {
    return controls->properties().canSeek;
}

void MprisPlayerAdaptor::PlayPause() {
    controls->playPause();
}

void MprisPlayerAdaptor::Play() {
    controls->play();
}

void MprisPlayerAdaptor::Pause() {
    controls->pause();
}

void MprisPlayerAdaptor::Stop() {
    controls->stop();
}

void MprisPlayerAdaptor::Next() {
    controls->next();
}

void MprisPlayerAdaptor::Previous() {
    controls->previous();
}

void MprisPlayerAdaptor::Seek(qlonglong offset) {
    // The offset is relative: 5000000 means five seconds forward and a negative value goes back,
    // whereas SetPosition takes an absolute position.
    controls->seek(offset);
}

void MprisPlayerAdaptor::SetPosition(const QDBusObjectPath& trackId, qlonglong position) {
    controls->setPosition(trackId, position);
}

void MprisPlayerAdaptor::OpenUri(const QString& uri) {
    controls->openUri(uri);
}
