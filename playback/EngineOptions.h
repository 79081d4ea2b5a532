#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

struct Settings;

// The playback engine's options a user may change; kept in the [Engine] settings.
struct EngineOptions {
    QString audioDevice = QStringLiteral("auto"); // a name from the engine's device list
    bool hwDec = false;                           // hardware decoding where it is safe
    int netCache = 10;                            // seconds of network read-ahead
    QString audioOutput;                          // audio driver; empty: the engine's choice

    bool operator==(const EngineOptions&) const = default;
};

// One entry of the engine's audio output device list.
struct AudioDevice {
    QString name;
    QString description;
};

EngineOptions engineOptionsFrom(const Settings& settings);
void storeEngineOptions(const EngineOptions& options, Settings& settings);

// The engine option names and values for these options, in the order they are applied.
// Frames are rendered in software, so hardware decoding copies them back to memory.
QList<QPair<QByteArray, QByteArray>> engineOptionValues(const EngineOptions& options);
