#pragma once

#include "volume/AudioMixer.h"

#include <QObject>
#include <functional>
#include <memory>
#include <optional>

struct Settings;
class QAccessibleInterface;
class QLabel;
class QTimer;
class QWidget;

// The main window's components the wave volume works with, by their layout names.
struct WaveVolumeComponents {
    QWidget* PanelV1 = nullptr; // the track
    QWidget* PanelV2 = nullptr; // the knob on it
    QLabel* LabelV1 = nullptr;  // the figure: percent or "Mute"
    QTimer* Timer4 = nullptr;   // the start-up write's one tick; the window starts it
    QTimer* TimerV = nullptr;   // one step while a volume key is held
};

// What the wave volume asks of the main window.
struct WaveVolumeHost {
    // Runs a handler inside the standard error box guard.
    std::function<bool(const std::function<void()>&)> guarded;
    // Whether the player engine came up for the start-up volume.
    std::function<bool()> engineReady;
};

// The volume slider, the volume keys and mute, acting on the wave line of the system mixer
// Mixer1; the start-up state is kept and given back at exit. Every write goes to the wave
// line of destination MixNo, the same level on both channels. Without a mixer, or when its
// destination or line does not answer at start-up, the slider stays as it is and nothing is
// written.
//
// A child of the track PanelV1, where assistive technology finds it; whoever owns it deletes
// it before the track.
class WaveVolume : public QObject {
    Q_OBJECT
public:
    WaveVolume(const Settings& settings, const WaveVolumeComponents& components,
               WaveVolumeHost host);
    ~WaveVolume() override;

    // Before the slider is made: assistive technology then sees it as a slider whose value is
    // the percent kept, and setting it moves the knob.
    static void makeSliderAccessible();

    // Start-up: the mixer first, the control once the settings are read.
    void takeMixer(std::unique_ptr<TAudioMixer> mixer);
    void startVolumeControl();
    // Timer4's one tick: the kept state (the start-up state unless the user changed it) is
    // written when the engine came up, and Timer4 stops.
    void Timer4Timer();
    // Exit: the start-up state goes back unless Volum says no; later the mixer is freed, and
    // from then on nothing is written.
    void giveBackStartVolume();
    void freeMixer();

    // A clip opened: the kept state is written again, unless the kept volume is 0.
    void rewriteKeptVolume();

    // The knob, dragged with any button; the pointer's place is taken from the screen.
    void PanelV2MouseDown();
    void PanelV2MouseMove();
    void PanelV2MouseUp();
    // The mute toggle: a click on the figure, or Delete.
    void LabelV1Click();
    // A held volume key: one step at each tick of TimerV from the line's current level.
    void startVolumeKey(bool up);
    void stopVolumeKey();
    void TimerVTimer();
    // The knob to percent, as a drag there would put it. While muted the knob stays hidden
    // and the figure "Mute": the line keeps its mute, and unmuting shows the new percent.
    void moveVolumeTo(int percent);

    // The settings dialog's mixer list, the destinations that can be chosen, and following
    // a new MixNo: only the wave line changes, the slider and the volume stay as they are.
    int mixerDeviceCount() const { return LastMixerNo + 1; }
    int mixerDestinationCount() const;
    void followMixerChoice();

    // What the control holds.
    int lastMixerNo() const { return LastMixerNo; }
    int waveLine() const { return WaveLine; }
    int startVolume() const { return StartVolume; }
    bool startMute() const { return StartMute; }
    int keptVolume() const { return KeptVolume; }
    bool keptMute() const { return KeptMute; }
    int keptPercent() const;
    bool knobDragging() const { return KnobDragging; }
    bool volumeUp() const { return VolumeUp; }

signals:
    // KeptVolume changed: the slider moved.
    void keptVolumeChanged();

protected:
    // Mouse events of the knob and the figure become the handlers above.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    static QAccessibleInterface* sliderAccessible(const QString& className, QObject* object);
    void showPercent(int percent);
    void writeWaveVolume(int level, bool mute);
    std::optional<int> readWaveLevel();
    std::optional<int> waveLineOf(int destination) const;

    const Settings& settings;
    QWidget* PanelV1;
    QWidget* PanelV2;
    QLabel* LabelV1;
    QTimer& Timer4;
    QTimer& TimerV;
    WaveVolumeHost host;

    std::unique_ptr<TAudioMixer> Mixer1;
    int LastMixerNo = -1;
    int WaveLine = 0;
    int StartVolume = 0;
    bool StartMute = false;
    int KeptVolume = 0;
    bool KeptMute = false;
    bool KnobDragging = false;
    bool VolumeUp = false;
    // The wave line answered at start-up; without it the control writes nothing.
    bool WaveLineFound = false;
};
