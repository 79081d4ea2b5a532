/*
 * Carries the engine options both ways between the settings and an EngineOptions, and turns them
 * into the option strings the engine takes.
 */
#include "playback/EngineOptions.h"

#include "app/Settings.h"

EngineOptions engineOptionsFrom(const Settings& settings) {
    EngineOptions options;
    options.audioDevice = settings.AudioDevice;
    options.hwDec = settings.HwDec;
    options.netCache = settings.NetCache;
    return options;
}

// audioOutput passes in neither direction: options read from the settings have it empty, and then
// no "ao" value is given below.
void storeEngineOptions(const EngineOptions& options, Settings& settings) {
    settings.AudioDevice = options.audioDevice;
    settings.HwDec = options.hwDec;
    settings.NetCache = options.netCache;
}

QList<QPair<QByteArray, QByteArray>> engineOptionValues(const EngineOptions& options) {
    QList<QPair<QByteArray, QByteArray>> values;
    if (!options.audioOutput.isEmpty())
        values.append({"ao", options.audioOutput.toUtf8()});
    // A name of blanks alone counts as no name and gives "auto"; likewise a netCache of -5 gives
    // "0".
    const QString device = options.audioDevice.trimmed();
    values.append({"audio-device", device.isEmpty() ? QByteArray("auto") : device.toUtf8()});
    values.append({"hwdec", options.hwDec ? QByteArray("auto-copy-safe") : QByteArray("no")});
    values.append({"cache-secs", QByteArray::number(qMax(options.netCache, 0))});
    return values;
}
