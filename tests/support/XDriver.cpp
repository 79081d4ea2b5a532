/*
 * Looks at and drives windows by running one command-line tool for each step and reading its text
 * output. A tool that fails or hangs yields an empty string, which the callers turn into no
 * windows, a zero rectangle or a null image rather than an error. PelmorProcess holds the program
 * under test, whose process id leads to its windows; their ids are then passed to the other calls.
 */
#include "XDriver.h"

#include "TestSupport.h"

#include <QRegularExpression>
#include <QTemporaryDir>

namespace testing_support {
namespace x11 {

QString run(const QString& program, const QStringList& arguments, int timeoutMs) {
    QProcess tool;
    tool.start(program, arguments);
    if (!tool.waitForFinished(timeoutMs)) {
        // kill only sends the signal; the second wait lets QProcess see the end before it is
        // destroyed.
        tool.kill();
        tool.waitForFinished();
        return {};
    }
    if (tool.exitStatus() != QProcess::NormalExit || tool.exitCode() != 0)
        return {};
    return QString::fromUtf8(tool.readAllStandardOutput());
}

QStringList windowsOf(qint64 pid) {
    const QString found =
        run("xdotool", {"search", "--onlyvisible", "--pid", QString::number(pid)});
    return found.split('\n', Qt::SkipEmptyParts);
}

QString waitForWindow(qint64 pid, const QString& title, int timeoutMs) {
    QString window;
    waitUntil(
        [&] {
            // The window list is fetched afresh on each round, since the window may appear, or get
            // its title, later than the process starts. On a time-out the id stays empty.
            for (const QString& id : windowsOf(pid)) {
                if (run("xdotool", {"getwindowname", id}).trimmed() == title) {
                    window = id;
                    return true;
                }
            }
            return false;
        },
        timeoutMs);
    return window;
}

QRect clientGeometry(const QString& window) {
    const QString info = run("xwininfo", {"-id", window});
    // Finds the number after a label, as 640 in "Width: 640". The sign is optional because a
    // window can lie left of or above the screen's origin. A missing label gives 0.
    auto number = [&](const char* label) {
        const QRegularExpression pattern(QString("%1:\\s+(-?\\d+)").arg(label));
        return pattern.match(info).captured(1).toInt();
    };
    return QRect(number("Absolute upper-left X"), number("Absolute upper-left Y"), number("Width"),
                 number("Height"));
}

QString property(const QString& window, const QString& name) {
    const QString line = run("xprop", {"-id", window, name}).trimmed();
    // xprop answers "NAME:  not found." for a property the window does not have.
    return line.endsWith("not found.") ? QString() : line;
}

void focus(const QString& window) {
    // Activation goes through the window manager, while windowfocus sets the X input focus
    // directly. With --sync each waits for its effect, so that keys sent next reach this window.
    run("xdotool", {"windowactivate", "--sync", window});
    run("xdotool", {"windowfocus", "--sync", window});
}

void key(const QString& window, const QString& keys) {
    focus(window);
    run("xdotool", {"key", "--clearmodifiers", keys});
}

bool autoRepeatOn() {
    return run("xset", {"q"}).contains(QRegularExpression("auto repeat:\\s+on"));
}

QImage grab(const QString& window) {
    QTemporaryDir dir;
    const QString file = dir.path() + "/shot.png";
    run("import", {"-window", window, file});
    return QImage(file);
}

int brightPixels(const QImage& image, const QRect& area) {
    // A null area means the whole picture; otherwise the part outside the picture is cut off, as
    // pixelColor needs valid coordinates. QRect's bottom and right are inclusive, hence the <=
    // below.
    const QRect box = area.isNull() ? image.rect() : area.intersected(image.rect());
    int bright = 0;
    for (int y = box.top(); y <= box.bottom(); ++y) {
        for (int x = box.left(); x <= box.right(); ++x) {
            const QColor c = image.pixelColor(x, y);
            // The three channels are added up: (20, 20, 20) makes 60 and still counts as black,
            // (21, 20, 20) makes 61 and counts as bright.
            if (c.red() + c.green() + c.blue() > 60)
                ++bright;
        }
    }
    return bright;
}

} // namespace x11

PelmorProcess::PelmorProcess(const QProcessEnvironment& environment, const QString& program)
    : program(program.isEmpty() ? pelmorBinary() : program) {
    process.setProcessEnvironment(environment);
    // The program's error output appears among the test's own, while its standard output stays
    // readable through raw().
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
}

PelmorProcess::~PelmorProcess() {
    if (process.state() == QProcess::NotRunning)
        return;
    process.terminate();
    if (!process.waitForFinished(5000)) {
        process.kill();
        process.waitForFinished(2000);
    }
}

bool PelmorProcess::start(const QStringList& arguments) {
    process.start(program, arguments);
    return process.waitForStarted(5000);
}

int PelmorProcess::waitForExit(int timeoutMs) {
    // Waiting through the event loop lets the test process handle other events meanwhile.
    if (!waitUntil([&] { return process.state() == QProcess::NotRunning; }, timeoutMs))
        return -1;
    if (process.exitStatus() != QProcess::NormalExit)
        return -1;
    return process.exitCode();
}

} // namespace testing_support
