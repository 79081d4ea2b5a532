#include "volume/WaveVolume.h"

#include "app/LabelText.h"
#include "app/Settings.h"
#include "app/Trace.h"
#include "volume/VolumeAccessible.h"
#include "volume/VolumeRules.h"

#include <QCursor>
#include <QLabel>
#include <QMouseEvent>
#include <QPointer>
#include <QTimer>

WaveVolume::WaveVolume(const Settings& settings, const WaveVolumeComponents& components,
                       WaveVolumeHost host)
    : QObject(components.PanelV1), settings(settings), PanelV1(components.PanelV1),
      PanelV2(components.PanelV2), LabelV1(components.LabelV1), Timer4(*components.Timer4),
      TimerV(*components.TimerV), host(std::move(host)) {
    // The knob and the figure are watched by this object alone, so nothing else is reached
    // while the window is taken apart.
    PanelV2->installEventFilter(this);
    LabelV1->installEventFilter(this);
}

WaveVolume::~WaveVolume() = default;

bool WaveVolume::eventFilter(QObject* watched, QEvent* event) {
    const auto type = event->type();
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseMove &&
        type != QEvent::MouseButtonRelease)
        return false;
    if (watched == PanelV2) {
        // Qt keeps sending the moves to the knob while a button pressed on it is held.
        if (type == QEvent::MouseButtonPress)
            host.guarded([this] { PanelV2MouseDown(); });
        else if (type == QEvent::MouseMove)
            host.guarded([this] { PanelV2MouseMove(); });
        else
            host.guarded([this] { PanelV2MouseUp(); });
        return true;
    }
    if (watched != LabelV1 || type == QEvent::MouseMove)
        return false;
    if (type == QEvent::MouseButtonRelease) {
        // A click: the left button let go over the figure it went down on.
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::LeftButton &&
            LabelV1->rect().contains(mouse->position().toPoint()))
            host.guarded([this] { LabelV1Click(); });
    }
    return true; // a press is taken, so the release comes back to the figure
}

QAccessibleInterface* WaveVolume::sliderAccessible(const QString&, QObject* object) {
    auto* track = qobject_cast<QWidget*>(object);
    if (!track || track->objectName() != QStringLiteral("PanelV1"))
        return nullptr;
    // The interface is made with the track, before the control that belongs to it.
    const auto volume = [track]() -> QPointer<WaveVolume> {
        return track->findChild<WaveVolume*>(QString(), Qt::FindDirectChildrenOnly);
    };
    return new VolumeAccessible(
        track,
        [volume] {
            const auto control = volume();
            return control ? control->keptPercent() : 0;
        },
        [volume](int percent) {
            if (const auto control = volume())
                control->host.guarded([&] { control->moveVolumeTo(percent); });
        });
}

void WaveVolume::makeSliderAccessible() {
    static const bool installed = (QAccessible::installFactory(sliderAccessible), true);
    Q_UNUSED(installed);
}

void WaveVolume::showPercent(int percent) {
    showLabelText(*LabelV1, QString::number(percent));
}

void WaveVolume::writeWaveVolume(int level, bool mute) {
    if (Mixer1 && WaveLineFound)
        Mixer1->WriteLineVolume(settings.MixNo, WaveLine, level, level, mute);
}

// The wave line of a destination by the one rule for it; none when the mixer has no such
// destination.
std::optional<int> WaveVolume::waveLineOf(int destination) const {
    const QList<TMixerDestination> destinations = Mixer1->destinations();
    if (destination < 0 || destination >= destinations.size())
        return std::nullopt;
    QStringList names;
    for (const TMixerConnection& line : destinations[destination].connections)
        names << line.longName;
    return findWaveLine(names);
}

std::optional<int> WaveVolume::readWaveLevel() {
    if (!Mixer1 || !WaveLineFound)
        return std::nullopt;
    const auto volume = Mixer1->ReadLineVolume(settings.MixNo, WaveLine);
    return volume ? std::optional(clampLevel(volume->left)) : std::nullopt;
}

int WaveVolume::keptPercent() const {
    return percentOfLevel(KeptVolume);
}

void WaveVolume::takeMixer(std::unique_ptr<TAudioMixer> mixer) {
    Mixer1 = std::move(mixer);
}

void WaveVolume::freeMixer() {
    Mixer1.reset();
}

void WaveVolume::startVolumeControl() {
    LastMixerNo = Mixer1 ? Mixer1->MixerDeviceCount() - 1 : -1;
    // Without a mixer or the destination the slider stays as it is and nothing is written.
    if (!Mixer1)
        return;
    const auto line = waveLineOf(settings.MixNo);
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
    showPercent(percent);
    PanelV2->move(knobLeftOfPercent(percent), PanelV2->y());
    if (KeptMute) {
        showLabelText(*LabelV1, QStringLiteral("Mute"));
        PanelV2->hide();
    }
}

int WaveVolume::mixerDestinationCount() const {
    return Mixer1 ? int(Mixer1->destinations().size()) : 0;
}

void WaveVolume::followMixerChoice() {
    if (Mixer1)
        if (const auto line = waveLineOf(settings.MixNo))
            WaveLine = *line;
}

void WaveVolume::Timer4Timer() {
    // The engine is up once the player is made, or it never comes: nothing to wait for.
    Timer4.stop();
    // The kept state is the start-up state until the user changes it: a change made before
    // this tick (the slider, a key, the desktop's controls) stays.
    if (host.engineReady())
        writeWaveVolume(KeptVolume, KeptMute);
}

void WaveVolume::rewriteKeptVolume() {
    if (KeptVolume > 0)
        writeWaveVolume(KeptVolume, KeptMute);
}

void WaveVolume::PanelV2MouseDown() {
    if (!PanelV2->isHidden())
        KnobDragging = true;
}

void WaveVolume::PanelV2MouseUp() {
    KnobDragging = false;
}

void WaveVolume::PanelV2MouseMove() {
    if (!KnobDragging)
        return;
    // The band is measured from the window's outer left edge.
    if (const auto left =
            knobLeftForPointer(QCursor::pos().x(), PanelV2->window()->frameGeometry().x()))
        PanelV2->move(*left, PanelV2->y());
    const int percent = percentOfKnobLeft(PanelV2->x());
    showPercent(percent);
    KeptVolume = levelOfPercent(percent);
    writeWaveVolume(KeptVolume, KeptMute);
    emit keptVolumeChanged();
}

void WaveVolume::moveVolumeTo(int percent) {
    if (!PanelV2->isHidden())
        showPercent(percent);
    PanelV2->move(knobLeftOfPercent(percent), PanelV2->y());
    KeptVolume = levelOfPercent(percent);
    writeWaveVolume(KeptVolume, KeptMute);
    emit keptVolumeChanged();
}

void WaveVolume::LabelV1Click() {
    const bool mute = !PanelV2->isHidden();
    KeptMute = mute;
    if (Mixer1 && WaveLineFound)
        Mixer1->WriteLineMute(settings.MixNo, WaveLine, mute);
    if (mute) {
        showLabelText(*LabelV1, QStringLiteral("Mute"));
        PanelV2->hide();
    } else {
        showPercent(percentOfKnobLeft(PanelV2->x()));
        PanelV2->show();
    }
}

void WaveVolume::TimerVTimer() {
    if (PanelV2->isHidden())
        return;
    const auto level = readWaveLevel();
    if (!level)
        return;
    const auto percent = volumeKeyStep(percentOfLevel(*level), VolumeUp);
    if (!percent)
        return;
    showPercent(*percent);
    PanelV2->move(knobLeftOfPercent(*percent), PanelV2->y());
    KeptVolume = levelOfPercent(*percent);
    writeWaveVolume(KeptVolume, KeptMute);
    emit keptVolumeChanged();
}

void WaveVolume::startVolumeKey(bool up) {
    VolumeUp = up;
    TimerV.start();
    trace(up ? QStringLiteral("volume-key up") : QStringLiteral("volume-key down"));
}

void WaveVolume::stopVolumeKey() {
    TimerV.stop();
    trace(QStringLiteral("volume-key stop"));
}

void WaveVolume::giveBackStartVolume() {
    if (!settings.Volum)
        writeWaveVolume(StartVolume, StartMute);
}
