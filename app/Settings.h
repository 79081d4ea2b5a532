#pragma once

#include <QString>

// The settings record: one field per key of Pelmor.ini, named by its key. Read once at
// start, written once at exit; only the settings dialog's OK changes it in between.
struct Settings {
    // [Setting]
    bool Iti = false;
    bool List = false;
    bool Tugi = false;
    bool Tmae = false;
    int Left = 100;
    int Top = 100;
    int ListWid = 120;
    QString ExtList = ".rm;.ram;.ra";
    bool Rep = false;
    bool Baihen = false;
    int Bairitu = 0;
    bool Volum = false;
    // [Option]
    bool Static1 = false;
    bool Static2 = false;
    int Sta1W = 640;
    int Sta1H = 480;
    int Sta2W = 800;
    int Sta2H = 600;
    bool Capture = false;
    QString CapStr;
    QString CapName = "PelCap";
    // [Mixer], written between the Option keys
    int MixNo = 0;
    // [Option]
    bool Loop = false;
    bool LoopEX = false;
    int FoldDlg = 0;
    QString FoldName;
    bool FoldOn = false;
    // [Engine], after the keys above: the playback engine's own options.
    QString AudioDevice = "auto";
    bool HwDec = false;
    int NetCache = 10; // seconds of network read-ahead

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
