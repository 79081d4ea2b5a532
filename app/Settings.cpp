#include "Settings.h"

#include "PelmorError.h"
#include "ProfileFile.h"
#include "UserFolders.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace {

// Every key in file order; reading and writing both walk this one list.
template <typename Record, typename Visit> void forEachKey(Record& s, Visit&& visit) {
    visit("Setting", "Iti", s.Iti);
    visit("Setting", "List", s.List);
    visit("Setting", "Tugi", s.Tugi);
    visit("Setting", "Tmae", s.Tmae);
    visit("Setting", "Left", s.Left);
    visit("Setting", "Top", s.Top);
    visit("Setting", "ListWid", s.ListWid);
    visit("Setting", "ExtList", s.ExtList);
    visit("Setting", "Rep", s.Rep);
    visit("Setting", "Baihen", s.Baihen);
    visit("Setting", "Bairitu", s.Bairitu);
    visit("Setting", "Volum", s.Volum);
    visit("Option", "Static1", s.Static1);
    visit("Option", "Static2", s.Static2);
    visit("Option", "Sta1W", s.Sta1W);
    visit("Option", "Sta1H", s.Sta1H);
    visit("Option", "Sta2W", s.Sta2W);
    visit("Option", "Sta2H", s.Sta2H);
    visit("Option", "Capture", s.Capture);
    visit("Option", "CapStr", s.CapStr);
    visit("Option", "CapName", s.CapName);
    visit("Mixer", "MixNo", s.MixNo);
    visit("Option", "Loop", s.Loop);
    visit("Option", "LoopEX", s.LoopEX);
    visit("Option", "FoldDlg", s.FoldDlg);
    visit("Option", "FoldName", s.FoldName);
    visit("Option", "FoldOn", s.FoldOn);
    visit("Engine", "AudioDevice", s.AudioDevice);
    visit("Engine", "HwDec", s.HwDec);
    visit("Engine", "NetCache", s.NetCache);
}

void readField(const ProfileFile& ini, const char* section, const char* key, bool& field) {
    field = ini.readBool(section, key, field);
}
void readField(const ProfileFile& ini, const char* section, const char* key, int& field) {
    field = ini.readInteger(section, key, field);
}
void readField(const ProfileFile& ini, const char* section, const char* key, QString& field) {
    field = ini.readString(section, key, field);
}

bool writeField(ProfileFile& ini, const char* section, const char* key, bool value) {
    return ini.writeBool(section, key, value);
}
bool writeField(ProfileFile& ini, const char* section, const char* key, int value) {
    return ini.writeInteger(section, key, value);
}
bool writeField(ProfileFile& ini, const char* section, const char* key, const QString& value) {
    return ini.writeString(section, key, value);
}

} // namespace

Settings LoadSettings(const QString& iniPath) {
    const ProfileFile ini(iniPath);
    Settings settings; // its initial values are the defaults
    forEachKey(settings, [&](const char* section, const char* key, auto& field) {
        readField(ini, section, key, field);
    });
    return settings;
}

void SaveSettings(const QString& iniPath, const Settings& settings) {
    ProfileFile ini(iniPath);
    bool written = true;
    forEachKey(settings, [&](const char* section, const char* key, const auto& value) {
        written = written && writeField(ini, section, key, value);
    });
    // The keys before a failing one still reach the file; the ones after it do not.
    const bool saved = ini.save();
    if (!written || !saved)
        throw PelmorError(QFileInfo(iniPath).absoluteFilePath() + " に書き込めません");
}

QString settingsFilePath(const QString& exeDir) {
    QString folder = qEnvironmentVariable("PELMOR_CONFIG_DIR");
    if (folder.isEmpty()) {
        if (keepsFilesBesideProgram(exeDir))
            return QDir::cleanPath(QDir(exeDir).absoluteFilePath("Pelmor.ini"));
        folder =
            QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + "/Pelmor";
    }
    // A folder that cannot be made shows up as the write error at exit.
    QDir().mkpath(folder);
    return QDir::cleanPath(QDir(folder).absoluteFilePath("Pelmor.ini"));
}
