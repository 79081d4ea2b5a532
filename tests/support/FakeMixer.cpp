/*
 * Answers mixer reads and writes from the FakeMixerLines it refers to, so a test can set up lines
 * beforehand and inspect them afterwards. Reads and writes find their line through one
 * bounds-checked lookup, and writes are also logged as text.
 */
#include "FakeMixer.h"

// Returns null for an index out of range on either side. The pointer goes into the list itself, so
// it holds only until that list is changed.
FakeMixerLines::Line* FakeMixerLines::line(int destination, int line) {
    if (destination < 0 || destination >= destinations.size() || line < 0 ||
        line >= destinations[destination].size())
        return nullptr;
    return &destinations[destination][line];
}

QList<TMixerDestination> FakeMixer::destinations() const {
    QList<TMixerDestination> result;
    for (const auto& destination : lines.destinations) {
        TMixerDestination d;
        for (const auto& line : destination)
            d.connections.append({line.name});
        result.append(d);
    }
    return result;
}

std::optional<LineVolume> FakeMixer::ReadLineVolume(int destination, int line) {
    const auto* l = lines.line(destination, line);
    if (!l || !l->hasVolume)
        return std::nullopt;
    return LineVolume{l->left, l->right};
}

std::optional<bool> FakeMixer::ReadLineMute(int destination, int line) {
    const auto* l = lines.line(destination, line);
    if (!l || !l->hasMute)
        return std::nullopt;
    return l->muted;
}

bool FakeMixer::WriteLineVolume(int destination, int line, int left, int right, bool mute) {
    lines.writes << QString("volume %1 %2 %3 %4 %5")
                        .arg(destination)
                        .arg(line)
                        .arg(left)
                        .arg(right)
                        .arg(int(mute));
    auto* l = lines.line(destination, line);
    if (!l)
        return false;
    // Only the controls the line has are changed, yet the write succeeds for any existing line,
    // unlike WriteLineMute, which fails on a line without a mute.
    if (l->hasVolume) {
        l->left = left;
        l->right = right;
    }
    if (l->hasMute)
        l->muted = mute;
    return true;
}

bool FakeMixer::WriteLineMute(int destination, int line, bool mute) {
    lines.writes << QString("mute %1 %2 %3").arg(destination).arg(line).arg(int(mute));
    auto* l = lines.line(destination, line);
    if (!l)
        return false;
    if (l->hasMute)
        l->muted = mute;
    return l->hasMute;
}
