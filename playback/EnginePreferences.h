#pragma once

#include "playback/EngineOptions.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QSpinBox;

// The engine's own preferences: audio output device, hardware decoding and the network
// cache. Shows the current options; options() gives what the user chose.
class EnginePreferences : public QDialog {
    Q_OBJECT
public:
    EnginePreferences(const EngineOptions& current, const QList<AudioDevice>& devices,
                      QWidget* owner);

    EngineOptions options() const;

private:
    EngineOptions base;
    QComboBox* deviceBox;
    QCheckBox* hwDecBox;
    QSpinBox* cacheBox;
};
