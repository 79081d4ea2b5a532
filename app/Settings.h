#pragma once

#include <QString>

// The settings record: one field per key of Pelmor.ini, named by its key. Its keys, their
// sections, defaults and ranges are those of settingKeys (app/SettingKeys.h). Read once at
// start, written once at exit; only the settings dialog's OK changes it in between.
struct Settings {
    // Every key's default.
    Settings();

    // [Setting]
    bool Iti{};
    bool List{};
    bool Tugi{};
    bool Tmae{};
    int Left{};
    int Top{};
    int ListWid{};
    QString ExtList;
    bool Rep{};
    bool Baihen{};
    int Bairitu{};
    bool Volum{};
    // [Option]
    bool Static1{};
    bool Static2{};
    int Sta1W{};
    int Sta1H{};
    int Sta2W{};
    int Sta2H{};
    bool Capture{};
    QString CapStr;
    QString CapName;
    // [Mixer]
    int MixNo{};
    // [Option]
    bool Loop{};
    bool LoopEX{};
    int FoldDlg{};
    QString FoldName;
    bool FoldOn{};
    // [Engine]: the playback engine's own options.
    QString AudioDevice;
    bool HwDec{};
    int NetCache{};

    friend bool operator==(const Settings&, const Settings&) = default;
};

// Reads every key, in file order, each with its default; a missing file gives defaults.
Settings LoadSettings(const QString& iniPath);

// Writes every key in file order, keeping everything else in the file as it was, in its own
// encoding and line ends. Throws PelmorError "<path> に書き込めません" at the first key that
// cannot be written, or when the file cannot be replaced (write-protected, among others).
void SaveSettings(const QString& iniPath, const Settings& settings);

// Pelmor.ini in exeDir when that folder is writable and no installed program's, else in the
// per-user config folder ($XDG_CONFIG_HOME/Pelmor/); PELMOR_CONFIG_DIR, when set, names the
// folder instead.
QString settingsFilePath(const QString& exeDir);
