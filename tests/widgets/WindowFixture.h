#pragma once

#include "FakeBoxes.h"
#include "FakeMixer.h"
#include "FakePlayer.h"
#include "FakeScreenKeeper.h"
#include "FakeShell.h"
#include "TestSupport.h"
#include "app/PelmorError.h"
#include "app/Unit1.h"
#include "playback/FolderPlayback.h"
#include "playback/MpvPlayer.h"

#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

// An offscreen main window with a fake player, its own settings file and boxes.
class WindowFixture : public ::testing::Test {
protected:
    void start(const QString& argument = {}, const QByteArray& ini = {}) {
        if (!ini.isEmpty())
            testing_support::writeFile(iniPath(), ini);
        TForm1Services services;
        services.createPlayer = [this](const EngineOptions& options) -> PlayerControl* {
            if (failPlayer)
                throw PelmorError(QStringLiteral("プレーヤーを作成できません"));
            engineOptions = options;
            if (realEngine) {
                EngineOptions silent = options;
                silent.audioOutput = "null";
                return new MpvPlayer(nullptr, silent);
            }
            player = new FakePlayer;
            if (playerMade)
                playerMade(*player);
            return player;
        };
        services.createMixer = [this]() -> TAudioMixer* {
            if (failMixer)
                throw PelmorError(QStringLiteral("ミキサーを作成できません"));
            return new FakeMixer(mixer);
        };
        services.createScreenKeeper = [this]() -> ScreenKeeper* {
            return new FakeScreenKeeper(screenKeeperCalls);
        };
        services.boxes = &boxes;
        services.shell = &shell;
        services.argument = argument;
        services.exeDir = exeDir.isEmpty() ? dir.path() + "/" : exeDir;
        services.settingsPath = iniPath();
        form = std::make_unique<TForm1>(services);
    }
    QString iniPath() const { return dir.path() + "/Pelmor.ini"; }

    // A folder of empty files outside the temporary folder, so it is listed.
    QString makeFolder(const QStringList& names) {
        for (const QString& name : names)
            testing_support::writeFile(media.path() + "/" + name, "x");
        return media.path() + "/";
    }
    // Opens a clip of the folder as the engine would report it, and waits for the folder
    // list the window reads in the background.
    void openClip(const QString& path, int width = 176, int height = 144,
                  const QString& title = {}) {
        player->openClip(path, title, width, height);
        ASSERT_TRUE(
            testing_support::waitUntil([this] { return !form->folderPlayback().isListing(); }));
    }

    QTemporaryDir dir;
    QString exeDir; // the executable's folder; empty: dir
    QTemporaryDir media = testing_support::mediaFolder();
    FakeBoxes boxes;
    FakeShell shell;
    QStringList screenKeeperCalls;
    FakePlayer* player = nullptr; // none with the real engine
    bool realEngine = false;      // libmpv without sound instead of the fake
    EngineOptions engineOptions;  // what the player was created with
    bool failPlayer = false;
    bool failMixer = false;
    // Runs on the player as soon as it is made, before the window is built.
    std::function<void(FakePlayer&)> playerMade;
    // A line "Wave" at half volume after a "Master" line; outlives the window.
    FakeMixerLines mixer{1, {{{"Master", 65535, 65535}, {"Wave", 32768, 32768}}}, {}};
    std::unique_ptr<TForm1> form;
};
