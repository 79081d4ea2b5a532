#pragma once

#include "volume/AudioMixer.h"

#include <QStringList>

// The lines of a pretend system mixer. The fixture owns it, so a test can still look at
// it after the window has freed its mixer.
struct FakeMixerLines {
    struct Line {
        QString name;
        int left = 0;
        int right = 0;
        bool muted = false;
        bool hasVolume = true;
        bool hasMute = true;
    };
    int deviceCount = 1;
    QList<QList<Line>> destinations;
    // Every write asked for, whether or not the line exists:
    // "volume d l left right mute" or "mute d l mute".
    QStringList writes;

    Line* line(int destination, int line);
};

class FakeMixer : public TAudioMixer {
public:
    explicit FakeMixer(FakeMixerLines& lines) : lines(lines) {}

    int MixerDeviceCount() const override { return lines.deviceCount; }
    QList<TMixerDestination> destinations() const override;
    std::optional<LineVolume> ReadLineVolume(int destination, int line) override;
    std::optional<bool> ReadLineMute(int destination, int line) override;
    bool WriteLineVolume(int destination, int line, int left, int right, bool mute) override;
    bool WriteLineMute(int destination, int line, bool mute) override;

private:
    FakeMixerLines& lines;
};
