#pragma once

#include <QList>
#include <QString>
#include <optional>

// A source line of a mixer destination.
struct TMixerConnection {
    QString longName; // at most 64 characters
};

// A mixer destination and its source lines, numbered from 0.
struct TMixerDestination {
    QList<TMixerConnection> connections;
};

// Both channels of a line, 0..65535 each.
struct LineVolume {
    int left = 0;
    int right = 0;
};

// The system's audio mixer as the main window uses it. A line is addressed by destination
// and line number; a destination or line that does not exist, or a line without the
// control asked for, makes a read give nothing and a write change nothing (and answer
// false).
class TAudioMixer {
public:
    virtual ~TAudioMixer() = default;

    // Number of mixer devices of the system, taken when the mixer was made.
    virtual int MixerDeviceCount() const = 0;
    virtual QList<TMixerDestination> destinations() const = 0;

    virtual std::optional<LineVolume> ReadLineVolume(int destination, int line) = 0;
    virtual std::optional<bool> ReadLineMute(int destination, int line) = 0;
    // Sets both channels and the line's mute switch; each part the line lacks is skipped.
    virtual bool WriteLineVolume(int destination, int line, int left, int right, bool mute) = 0;
    virtual bool WriteLineMute(int destination, int line, bool mute) = 0;
};
