// The main window's side of the wave volume: it makes the control over its components and
// hands its handlers on.
#include "app/Unit1.h"
#include "playback/PlayerControl.h"
#include "volume/WaveVolume.h"

// Creates the volume control over the window's panels, label and two timers, and forwards their
// clicks, drags and ticks to it. makeWaveVolume must run first, as the forwards use the pointer
// unchecked. The engine callback tests RealAudio1 before asking it, so it answers false while
// there is no player.
void TForm1::makeWaveVolume() {
    volumeControl = std::make_unique<WaveVolume>(
        settings, WaveVolumeComponents{PanelV1, PanelV2, LabelV1, &Timer4, &TimerV},
        WaveVolumeHost{[this](const std::function<void()>& handler) { return guarded(handler); },
                       [this] { return RealAudio1 && RealAudio1->isEngineReady(); }});
}

const WaveVolume& TForm1::waveVolume() const {
    return *volumeControl;
}

void TForm1::Timer4Timer() {
    volumeControl->Timer4Timer();
}

void TForm1::PanelV2MouseDown() {
    volumeControl->PanelV2MouseDown();
}

void TForm1::PanelV2MouseMove() {
    volumeControl->PanelV2MouseMove();
}

void TForm1::PanelV2MouseUp() {
    volumeControl->PanelV2MouseUp();
}

// The key hook's muteToggle runs this handler too.
void TForm1::LabelV1Click() {
    volumeControl->LabelV1Click();
}

void TForm1::TimerVTimer() {
    volumeControl->TimerVTimer();
}

void TForm1::moveVolumeTo(int percent) {
    volumeControl->moveVolumeTo(percent);
}
