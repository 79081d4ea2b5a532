#pragma once

#include <QImage>
#include <QProcess>
#include <QRect>
#include <QString>
#include <QStringList>

namespace testing_support {

// Drives real windows on the X server of the test run from outside, as a user would:
// xdotool for keys and window search, xwininfo for geometry, ImageMagick for pictures.
namespace x11 {

// Runs a tool and returns its standard output (empty when it failed).
QString run(const QString& program, const QStringList& arguments, int timeoutMs = 10000);

// Visible top-level windows of a process (X window ids, decimal).
QStringList windowsOf(qint64 pid);
// Waits until the process shows a window named title; returns its id or empty.
QString waitForWindow(qint64 pid, const QString& title = QStringLiteral("Pelmor"),
                      int timeoutMs = 15000);

// The window's inside, in root coordinates.
QRect clientGeometry(const QString& window);
// What xprop says of one property of the window ("NAME(TYPE) = value"), empty if unset.
QString property(const QString& window, const QString& name);

// Gives the window the focus and types keys (xdotool names: "ctrl+q", "F12", "1").
void focus(const QString& window);
void key(const QString& window, const QString& keys);

// Whether the X server repeats held keys (it sends a release and a press for each repeat).
bool autoRepeatOn();

// A picture of what the window shows on screen.
QImage grab(const QString& window);
// Pixels that are not (nearly) black inside area.
int brightPixels(const QImage& image, const QRect& area = {});

} // namespace x11

// A real pelmor process, ended when the object goes (killed if it will not close).
class PelmorProcess {
public:
    // program: the built executable unless another (an installed one) is named.
    explicit PelmorProcess(const QProcessEnvironment& environment,
                           const QString& program = QString());
    ~PelmorProcess();
    bool start(const QStringList& arguments = {});
    // Waits for the process to end; returns its exit code, or -1 on a time-out or crash.
    int waitForExit(int timeoutMs = 15000);
    qint64 pid() const { return process.processId(); }
    QProcess& raw() { return process; }

private:
    QString program;
    QProcess process;
};

} // namespace testing_support
