/*
 * Supplies tests with paths, ports, child-process environments and waits that keep Qt's event loop
 * turning. Paths to the fixtures and the program are compiled in, and a ProcessHome creates its
 * folders on construction, before a child is given its environment. What the system is doing is
 * read from outside Qt: ports from the output of ss, loaded fonts from the memory map under /proc.
 */
#include "TestSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QThread>
#include <QUdpSocket>

namespace testing_support {

QString fixture(const QString& name) {
    return QStringLiteral(PELMOR_FIXTURES) + "/" + name;
}

QString pelmorBinary() {
    // Another build of the program, such as one with a sanitizer, can be put under test.
    const QString other = qEnvironmentVariable("PELMOR_TEST_BINARY");
    return other.isEmpty() ? QStringLiteral(PELMOR_BINARY) : other;
}

QTemporaryDir mediaFolder() {
    const QString root = QStringLiteral(PELMOR_FIXTURES) + "/../scratch";
    // QTemporaryDir creates the last folder of its path but not the parents, so the scratch folder
    // has to exist first.
    QDir().mkpath(root);
    return QTemporaryDir(root + "/media-XXXXXX");
}

bool waitUntil(const std::function<bool()>& done, int timeoutMs) {
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        // The condition is asked once more at the deadline, so one that came true since the loop's
        // check still counts.
        if (clock.elapsed() > timeoutMs)
            return done();
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        // processEvents returns at once when nothing is pending; the sleep keeps the wait from
        // using a whole core.
        QThread::msleep(5);
    }
    return true;
}

void spin(int ms) {
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < ms) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(5);
    }
}

ProcessHome::ProcessHome() {
    QDir().mkpath(configDir());
    QDir().mkpath(runtimeDir());
    // Qt expects XDG_RUNTIME_DIR to belong to the user with mode 0700 and warns about other modes.
    QFile::setPermissions(runtimeDir(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

QProcessEnvironment ProcessHome::environment() const {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("PELMOR_CONFIG_DIR", configDir());
    env.insert("XDG_RUNTIME_DIR", runtimeDir());
    // The test program may have set this to "offscreen" for itself, and a child would inherit it
    // and show no window on the X server.
    env.remove("QT_QPA_PLATFORM");
    // Tests that want a session bus give their own; none reaches the developer's desktop.
    env.remove("DBUS_SESSION_BUS_ADDRESS");
    return env;
}

QList<quint16> listeningPorts() {
    QProcess ss;
    // Listening TCP sockets and every bound UDP socket, numeric, without a header.
    ss.start("ss", {"-H", "-n", "-l", "-t", "-u"});
    ss.waitForFinished(10000);
    QList<quint16> ports;
    for (const QByteArray& line : ss.readAllStandardOutput().split('\n')) {
        const QList<QByteArray> columns = line.simplified().split(' ');
        if (columns.size() >= 5)
            ports << columns[4].mid(columns[4].lastIndexOf(':') + 1).toUShort();
    }
    return ports;
}

quint16 freePort() {
    QUdpSocket probe;
    // Port 0 lets the system choose a free port. The socket closes on return, so the number is
    // free again but not reserved.
    probe.bind(QHostAddress::Any, 0);
    return probe.localPort();
}

QByteArray ListenerUrls::lines() const {
    return QString("rtp://127.0.0.1:%1\nsrt://127.0.0.1:%2?mode=listener\n"
                   "tcp://127.0.0.1:%3?listen=1\n")
        .arg(rtp)
        .arg(srt)
        .arg(tcp)
        .toUtf8();
}

QList<quint16> ListenerUrls::listening() const {
    QList<quint16> found;
    // A port that ss lists for both IPv4 and IPv6 comes out twice here.
    for (quint16 port : listeningPorts())
        if (port == rtp || port == rtp + 1 || port == srt || port == tcp)
            found << port;
    return found;
}

QStringList mappedFontFiles(qint64 pid) {
    static const QStringList fontSuffixes = {"ttf", "otf", "ttc", "otc", "pfa", "pfb"};
    const QString maps =
        pid ? QStringLiteral("/proc/%1/maps").arg(pid) : QStringLiteral("/proc/self/maps");
    QStringList fonts;
    for (const QByteArray& line : readFile(maps).split('\n')) {
        // The path is the last column of a maps line and the first to hold a slash; anonymous
        // memory has none. One file fills several lines, one for each mapped segment, hence the
        // check for duplicates.
        const qsizetype path = line.indexOf('/');
        if (path < 0)
            continue;
        const QFileInfo file(QString::fromLocal8Bit(line.mid(path)));
        if (fontSuffixes.contains(file.suffix().toLower()) && !fonts.contains(file.filePath()))
            fonts << file.filePath();
    }
    fonts.sort();
    return fonts;
}

QStringList mappedBoldFaces() {
    QStringList faces = mappedFontFiles();
    faces.removeIf([](const QString& face) {
        return !QFileInfo(face).fileName().contains(QLatin1String("Bold"));
    });
    return faces;
}

QProcessEnvironment underLocale(QProcessEnvironment environment, const QString& locale) {
    // LC_ALL and LC_CTYPE take precedence over LANG, and FC_LANG does so for fontconfig, so a
    // value left in one of them would hide the new locale.
    for (const char* variable : {"LC_ALL", "LC_CTYPE", "FC_LANG"})
        environment.remove(variable);
    environment.insert("LANG", locale);
    return environment;
}

QString compileLocale(const QString& folder, const QString& source, const QString& charmap) {
    QProcess localedef;
    localedef.start("localedef",
                    {"-i", source, "-f", charmap, folder + '/' + source + '.' + charmap});
    if (!localedef.waitForFinished(60000))
        return QStringLiteral("localedef did not finish");
    if (localedef.exitStatus() != QProcess::NormalExit || localedef.exitCode() != 0)
        return QString::fromLocal8Bit(localedef.readAllStandardError());
    return {};
}

QByteArray readFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

void writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(bytes);
}

} // namespace testing_support
