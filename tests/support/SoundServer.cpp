/*
 * Starts pactl once per question or change, so reading the sink takes two runs and setting it two
 * more. A reading that fails shows up in the values themselves: volumes of -1, or not muted.
 */
#include "SoundServer.h"

#include <QProcess>
#include <QRegularExpression>
#include <QStringList>

namespace testing_support {

namespace {

QString pactl(const QStringList& arguments, bool* ok = nullptr) {
    QProcess process;
    process.start(QStringLiteral("pactl"), arguments);
    const bool done = process.waitForFinished(5000) &&
                      process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
    if (ok)
        *ok = done;
    return QString::fromUtf8(process.readAllStandardOutput());
}

} // namespace

bool soundServerReachable() {
    bool reachable = false;
    pactl({"info"}, &reachable);
    return reachable;
}

SinkState sinkState() {
    SinkState state;
    const QString volume = pactl({"get-sink-volume", "@DEFAULT_SINK@"});
    // pactl prints both channels on one line, as in "front-left: 32768 / 50% ..., front-right:
    // 32768 / 50% ...", which gives 32768 twice. A mono sink names neither channel and leaves both
    // at -1.
    const auto match =
        QRegularExpression(R"(front-left: (\d+) .*front-right: (\d+) )").match(volume);
    if (match.hasMatch()) {
        state.left = match.captured(1).toLong();
        state.right = match.captured(2).toLong();
    }
    state.muted = pactl({"get-sink-mute", "@DEFAULT_SINK@"}).contains("yes");
    return state;
}

void setSink(const SinkState& state) {
    pactl({"set-sink-volume", "@DEFAULT_SINK@", QString::number(state.left),
           QString::number(state.right)});
    pactl({"set-sink-mute", "@DEFAULT_SINK@", state.muted ? "1" : "0"});
}

} // namespace testing_support
