// The main window's side of the settings dialog: the dialog edits a copy of the settings
// given in its context, and the window stores the edited copy and follows it.
#include "app/Unit1.h"

#include "dialogs/Unit3.h"
#include "playback/FolderPlayback.h"
#include "volume/WaveVolume.h"

#include <QScopeGuard>

void TForm1::MenuOptiClick() {
    DialogOpen = true;
    // Cleared and the dialog gone however the dialog ends, an escaping error included.
    const auto closed = qScopeGuard([this] { DialogOpen = false; });
    TForm3 dialog(settingsDialogContext(), this);
    if (dialog.exec() == QDialog::Accepted)
        applySettings(dialog.edited());
}

SettingsDialogContext TForm1::settingsDialogContext() {
    SettingsDialogContext context;
    context.settings = settings;
    context.mixerDeviceCount = volumeControl->mixerDeviceCount();
    context.mixerDestinationCount = volumeControl->mixerDestinationCount();
    context.exeDir = ExeDir;
    context.showHelp = [this] { MenuHelpClick(); };
    context.guarded = [this](const std::function<void()>& handler) { return guarded(handler); };
    return context;
}

void TForm1::applySettings(const Settings& edited) {
    const bool capturePlaceChanged =
        edited.CapStr != settings.CapStr || edited.CapName != settings.CapName;
    settings = edited;
    applyListWidth();
    // The extensions take effect at the next scan of a folder.
    playback->ParseExtList();
    applyOfferedItems();
    // The capture files are counted again only when their place changed.
    if (capturePlaceChanged)
        CountCaptures();
    volumeControl->followMixerChoice();
}
