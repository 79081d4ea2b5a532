// The main window's volume slider, volume keys and mute, acting on the wave line of the
// system mixer; the start-up state is kept and given back at exit.
#include "app/LabelText.h"
#include "app/Trace.h"
#include "app/Unit1.h"
#include "playback/PlayerControl.h"
#include "volume/VolumeAccessible.h"
#include "volume/VolumeRules.h"

#include <QCursor>
#include <QLabel>
#include <QMouseEvent>

namespace {

// Mouse events of the knob and the figure become the window's handlers. Only mouse events
// reach the window, so nothing touches it while it is being taken apart.
class VolumeMouse : public QObject {
public:
    VolumeMouse(TForm1& form, QWidget* knob, QLabel* figure)
        : QObject(&form), form(form), knob(knob), figure(figure) {
        knob->installEventFilter(this);
        figure->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        const auto type = event->type();
        if (type != QEvent::MouseButtonPress && type != QEvent::MouseMove &&
            type != QEvent::MouseButtonRelease)
            return false;
        if (watched == knob) {
            // Qt keeps sending the moves to the knob while a button pressed on it is held.
            if (type == QEvent::MouseButtonPress)
                form.guarded([this] { form.PanelV2MouseDown(); });
            else if (type == QEvent::MouseMove)
                form.guarded([this] { form.PanelV2MouseMove(); });
            else
                form.guarded([this] { form.PanelV2MouseUp(); });
            return true;
        }
        if (watched != figure || type == QEvent::MouseMove)
            return false;
        if (type == QEvent::MouseButtonRelease) {
            // A click: the left button let go over the figure it went down on.
            const auto* mouse = static_cast<QMouseEvent*>(event);
            if (mouse->button() == Qt::LeftButton &&
                figure->rect().contains(mouse->position().toPoint()))
                form.guarded([this] { form.LabelV1Click(); });
        }
        return true; // a press is taken, so the release comes back to the figure
    }

private:
    TForm1& form;
    QWidget* knob;
    QLabel* figure;
};

void showPercent(TForm1& form, int percent) {
    showLabelText(*form.LabelV1, QString::number(percent));
}

// Every write goes to the wave line of destination MixNo, the same level on both channels.
void writeWaveVolume(TForm1& form, int level, bool mute) {
    if (form.Mixer1 && form.WaveLineFound)
        form.Mixer1->WriteLineVolume(form.settings.MixNo, form.WaveLine, level, level, mute);
}

// The wave line of a destination by the one rule for it; none when the mixer has no such
// destination.
std::optional<int> waveLineOf(const TAudioMixer& mixer, int destination) {
    const QList<TMixerDestination> destinations = mixer.destinations();
    if (destination < 0 || destination >= destinations.size())
        return std::nullopt;
    QStringList names;
    for (const TMixerConnection& line : destinations[destination].connections)
        names << line.longName;
    return findWaveLine(names);
}

std::optional<int> readWaveLevel(TForm1& form) {
    if (!form.Mixer1 || !form.WaveLineFound)
        return std::nullopt;
    const auto volume = form.Mixer1->ReadLineVolume(form.settings.MixNo, form.WaveLine);
    return volume ? std::optional(clampLevel(volume->left)) : std::nullopt;
}

// The volume slider as a slider to assistive technology: its value is the percent kept,
// and setting it moves the knob.
QAccessibleInterface* volumeAccessible(const QString&, QObject* object) {
    auto* track = qobject_cast<QWidget*>(object);
    if (!track || track->objectName() != QStringLiteral("PanelV1"))
        return nullptr;
    auto* form = qobject_cast<TForm1*>(track->window());
    if (!form)
        return nullptr;
    return new VolumeAccessible(
        track, [form] { return percentOfLevel(form->KeptVolume); },
        [form](int percent) { form->guarded([&] { form->moveVolumeTo(percent); }); });
}

} // namespace

void TForm1::makeVolumeSliderAccessible() {
    static const bool installed = (QAccessible::installFactory(volumeAccessible), true);
    Q_UNUSED(installed);
}

void TForm1::startVolumeControl() {
    new VolumeMouse(*this, PanelV2, LabelV1);

    LastMixerNo = Mixer1 ? Mixer1->MixerDeviceCount() - 1 : -1;
    // Without a mixer or the destination the slider stays as it is and nothing is written.
    if (!Mixer1)
        return;
    const auto line = waveLineOf(*Mixer1, settings.MixNo);
    if (!line)
        return;
    WaveLine = *line;
    const auto volume = Mixer1->ReadLineVolume(settings.MixNo, WaveLine);
    if (!volume)
        return;
    WaveLineFound = true;
    StartVolume = clampLevel(volume->left);
    StartMute = Mixer1->ReadLineMute(settings.MixNo, WaveLine).value_or(false);
    KeptVolume = StartVolume;
    KeptMute = StartMute;

    const int percent = percentOfLevel(StartVolume);
    showPercent(*this, percent);
    PanelV2->move(knobLeftOfPercent(percent), PanelV2->y());
    if (KeptMute) {
        showLabelText(*LabelV1, QStringLiteral("Mute"));
        PanelV2->hide();
    }
}

int TForm1::mixerDestinationCount() const {
    return Mixer1 ? int(Mixer1->destinations().size()) : 0;
}

void TForm1::followMixerChoice() {
    // The slider and the current volume stay as they are.
    if (Mixer1)
        if (const auto line = waveLineOf(*Mixer1, settings.MixNo))
            WaveLine = *line;
}

void TForm1::Timer4Timer() {
    ++EngineWaitTicks;
    if (EngineWaitTicks >= 200)
        Timer4.stop();
    if (RealAudio1 && RealAudio1->isEngineReady()) {
        // The kept state is the start-up state until the user changes it: a change made
        // before the engine was ready (the slider, a key, the desktop's controls) stays.
        writeWaveVolume(*this, KeptVolume, KeptMute);
        Timer4.stop();
    }
}

void TForm1::rewriteKeptVolume() {
    if (KeptVolume > 0)
        writeWaveVolume(*this, KeptVolume, KeptMute);
}

void TForm1::PanelV2MouseDown() {
    if (!PanelV2->isHidden())
        KnobDragging = true;
}

void TForm1::PanelV2MouseUp() {
    KnobDragging = false;
}

void TForm1::PanelV2MouseMove() {
    if (!KnobDragging)
        return;
    if (const auto left = knobLeftForPointer(QCursor::pos().x(), frameGeometry().x()))
        PanelV2->move(*left, PanelV2->y());
    const int percent = percentOfKnobLeft(PanelV2->x());
    showPercent(*this, percent);
    KeptVolume = levelOfPercent(percent);
    writeWaveVolume(*this, KeptVolume, KeptMute);
    emit waveVolumeChanged();
}

void TForm1::moveVolumeTo(int percent) {
    if (!PanelV2->isHidden())
        showPercent(*this, percent);
    PanelV2->move(knobLeftOfPercent(percent), PanelV2->y());
    KeptVolume = levelOfPercent(percent);
    writeWaveVolume(*this, KeptVolume, KeptMute);
    emit waveVolumeChanged();
}

void TForm1::LabelV1Click() {
    const bool mute = !PanelV2->isHidden();
    KeptMute = mute;
    if (Mixer1 && WaveLineFound)
        Mixer1->WriteLineMute(settings.MixNo, WaveLine, mute);
    if (mute) {
        showLabelText(*LabelV1, QStringLiteral("Mute"));
        PanelV2->hide();
    } else {
        showPercent(*this, percentOfKnobLeft(PanelV2->x()));
        PanelV2->show();
    }
}

void TForm1::TimerVTimer() {
    if (PanelV2->isHidden())
        return;
    const auto level = readWaveLevel(*this);
    if (!level)
        return;
    const auto percent = volumeKeyStep(percentOfLevel(*level), VolumeUp);
    if (!percent)
        return;
    showPercent(*this, *percent);
    PanelV2->move(knobLeftOfPercent(*percent), PanelV2->y());
    KeptVolume = levelOfPercent(*percent);
    writeWaveVolume(*this, KeptVolume, KeptMute);
    emit waveVolumeChanged();
}

void TForm1::startVolumeKey(bool up) {
    VolumeUp = up;
    TimerV.start();
    trace(up ? QStringLiteral("volume-key up") : QStringLiteral("volume-key down"));
}

void TForm1::stopVolumeKey() {
    TimerV.stop();
    trace(QStringLiteral("volume-key stop"));
}

void TForm1::giveBackStartVolume() {
    if (!settings.Volum)
        writeWaveVolume(*this, StartVolume, StartMute);
}
