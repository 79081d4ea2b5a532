#pragma once

#include <QByteArray>
#include <QList>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <functional>

namespace testing_support {

// Path of a file made by scripts/make-fixtures.
QString fixture(const QString& name);
// The built pelmor executable, or the one PELMOR_TEST_BINARY names.
QString pelmorBinary();

// A temporary folder outside the system's temporary folder: clips there are local files,
// not streams, so their folder is listed.
QTemporaryDir mediaFolder();

// Runs the event loop until done() holds or the time runs out; returns done().
bool waitUntil(const std::function<bool()>& done, int timeoutMs = 10000);
// Runs the event loop for a while.
void spin(int ms);

// A private config and runtime folder for a real pelmor process, so tests running at
// the same time never share a settings file or a single-instance lock.
struct ProcessHome {
    QTemporaryDir dir;
    QString configDir() const { return dir.path() + "/config"; }
    QString runtimeDir() const { return dir.path() + "/runtime"; }
    ProcessHome();
    QProcessEnvironment environment() const;
};

// The TCP and UDP ports something on this machine listens on or is bound to, from `ss`.
QList<quint16> listeningPorts();
// A port nothing is bound to right now.
quint16 freePort();

// Playlist lines that would make an engine listen, on ports nothing uses: RTP on a UDP port
// (and the next, for RTCP), an SRT listener, a TCP listener.
struct ListenerUrls {
    quint16 rtp = freePort();
    quint16 srt = freePort();
    quint16 tcp = freePort();
    QByteArray lines() const;
    // Those of the ports something listens on now.
    QList<quint16> listening() const;
};

// The font files a process (0: this one) has mapped, each once, sorted. Qt maps a face's
// file when it first loads the face.
QStringList mappedFontFiles(qint64 pid = 0);
// Those of this process whose names say they hold a bold face.
QStringList mappedBoldFaces();

// environment under locale for Qt and fontconfig alike: fontconfig takes its language from
// these variables, so the locale need not be installed.
QProcessEnvironment underLocale(QProcessEnvironment environment, const QString& locale);

// Compiles the locale source (such as "de_DE") with its charmap into folder, as a locale of
// that name and charmap ("de_DE.UTF-8") for LOCPATH, so it need not be installed. Returns
// localedef's complaint, or nothing when it is made.
QString compileLocale(const QString& folder, const QString& source,
                      const QString& charmap = QStringLiteral("UTF-8"));

QByteArray readFile(const QString& path);
void writeFile(const QString& path, const QByteArray& bytes);

} // namespace testing_support

#include <ostream>

// Lets test failures print Qt texts readably.
inline void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}
