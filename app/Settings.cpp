#include "Settings.h"

#include "PelmorError.h"
#include "ProfileFile.h"
#include "SettingKeys.h"
#include "UserFolders.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace {

// Every key in file order, each as its own type.
template <typename Visit> void forEachKey(Visit&& visit) {
    for (const SettingKey& key : settingKeys)
        std::visit(visit, key);
}

bool readValue(const ProfileFile& ini, const YesNoKey& key, bool current) {
    return ini.readBool(key.section, key.name, current);
}
int readValue(const ProfileFile& ini, const IntegerKey& key, int current) {
    return ini.readInteger(key.section, key.name, current);
}
QString readValue(const ProfileFile& ini, const TextKey& key, const QString& current) {
    return ini.readString(key.section, key.name, current);
}

bool writeValue(ProfileFile& ini, const YesNoKey& key, bool value) {
    return ini.writeBool(key.section, key.name, value);
}
bool writeValue(ProfileFile& ini, const IntegerKey& key, int value) {
    return ini.writeInteger(key.section, key.name, value);
}
bool writeValue(ProfileFile& ini, const TextKey& key, const QString& value) {
    return ini.writeString(key.section, key.name, value);
}

} // namespace

Settings::Settings() {
    forEachKey([this](const auto& key) { this->*key.field = defaultOf(key); });
}

Settings LoadSettings(const QString& iniPath) {
    const ProfileFile ini(iniPath);
    Settings settings;
    // A value out of a key's range is kept as the file has it.
    forEachKey(
        [&](const auto& key) { settings.*key.field = readValue(ini, key, settings.*key.field); });
    return settings;
}

void SaveSettings(const QString& iniPath, const Settings& settings) {
    ProfileFile ini(iniPath);
    bool written = true;
    forEachKey(
        [&](const auto& key) { written = written && writeValue(ini, key, settings.*key.field); });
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
