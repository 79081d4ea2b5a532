#pragma once

#include "app/Settings.h"

#include <QString>
#include <optional>
#include <variant>

// The whole numbers the settings dialog's field for a key lets the user enter. The file and
// the record keep whatever value they are given; only the dialog's field pulls a value into
// its range.
struct IntegerRange {
    int min;
    int max;
};

// One key of Pelmor.ini by its type: its section, its name, the field of Settings it fills
// and its default.
struct YesNoKey {
    const char* section;
    const char* name;
    bool Settings::*field;
    bool byDefault;
};

struct IntegerKey {
    const char* section;
    const char* name;
    int Settings::*field;
    int byDefault;
    std::optional<IntegerRange> range = std::nullopt; // none: any whole number
};

struct TextKey {
    const char* section;
    const char* name;
    QString Settings::*field;
    const char* byDefault; // UTF-8
};

using SettingKey = std::variant<YesNoKey, IntegerKey, TextKey>;

// Every key in file order: the defaults, reading, writing and the settings dialog's ranges
// all come from here. MixNo is the one key of "Mixer", written between keys of "Option", so
// a file written from scratch has its sections in the order Setting, Option, Mixer, Engine.
inline constexpr SettingKey settingKeys[] = {
    YesNoKey{"Setting", "Iti", &Settings::Iti, false},
    YesNoKey{"Setting", "List", &Settings::List, false},
    YesNoKey{"Setting", "Tugi", &Settings::Tugi, false},
    YesNoKey{"Setting", "Tmae", &Settings::Tmae, false},
    IntegerKey{"Setting", "Left", &Settings::Left, 100},
    IntegerKey{"Setting", "Top", &Settings::Top, 100},
    IntegerKey{"Setting", "ListWid", &Settings::ListWid, 120, IntegerRange{100, 300}},
    TextKey{"Setting", "ExtList", &Settings::ExtList, ".rm;.ram;.ra"},
    YesNoKey{"Setting", "Rep", &Settings::Rep, false},
    YesNoKey{"Setting", "Baihen", &Settings::Baihen, false},
    IntegerKey{"Setting", "Bairitu", &Settings::Bairitu, 0},
    YesNoKey{"Setting", "Volum", &Settings::Volum, false},
    YesNoKey{"Option", "Static1", &Settings::Static1, false},
    YesNoKey{"Option", "Static2", &Settings::Static2, false},
    IntegerKey{"Option", "Sta1W", &Settings::Sta1W, 640},
    IntegerKey{"Option", "Sta1H", &Settings::Sta1H, 480},
    IntegerKey{"Option", "Sta2W", &Settings::Sta2W, 800},
    IntegerKey{"Option", "Sta2H", &Settings::Sta2H, 600},
    YesNoKey{"Option", "Capture", &Settings::Capture, false},
    TextKey{"Option", "CapStr", &Settings::CapStr, ""},
    TextKey{"Option", "CapName", &Settings::CapName, "PelCap"},
    IntegerKey{"Mixer", "MixNo", &Settings::MixNo, 0},
    YesNoKey{"Option", "Loop", &Settings::Loop, false},
    YesNoKey{"Option", "LoopEX", &Settings::LoopEX, false},
    IntegerKey{"Option", "FoldDlg", &Settings::FoldDlg, 0},
    TextKey{"Option", "FoldName", &Settings::FoldName, ""},
    YesNoKey{"Option", "FoldOn", &Settings::FoldOn, false},
    // The playback engine's own options, after the keys above.
    TextKey{"Engine", "AudioDevice", &Settings::AudioDevice, "auto"},
    YesNoKey{"Engine", "HwDec", &Settings::HwDec, false},
    IntegerKey{"Engine", "NetCache", &Settings::NetCache, 10}, // seconds of network read-ahead
};

// A key's default as its field holds it.
inline bool defaultOf(const YesNoKey& key) {
    return key.byDefault;
}
inline int defaultOf(const IntegerKey& key) {
    return key.byDefault;
}
inline QString defaultOf(const TextKey& key) {
    return QString::fromUtf8(key.byDefault);
}

// The range of the key that fills field; none for a field of no key or a key without one.
constexpr std::optional<IntegerRange> rangeOf(int Settings::*field) {
    for (const SettingKey& key : settingKeys)
        if (const auto* integer = std::get_if<IntegerKey>(&key); integer && integer->field == field)
            return integer->range;
    return std::nullopt;
}
