/*
 * Reads and sets the playback volume and mute of ALSA mixer elements, addressed by a destination
 * number and a line number. The constructor opens the default device and then each sound card, and
 * keeps those with at least one playback line; the handles stay open until the destructor. A line
 * is stored as name and index, not as a pointer, and element looks it up afresh for each read or
 * write. Levels are converted to and from the element's own range by the functions of VolumeRules.
 */
#include "volume/AlsaMixer.h"

#include "volume/VolumeRules.h"

#include <alsa/asoundlib.h>

namespace {

// Opening a device that is not there makes ALSA print its reasons; here that is a normal
// answer, so the messages are held back while the devices are looked for.
void quietAlsaError(const char*, int, const char*, int, const char*, ...) {}

// Holds ALSA's messages back for as long as it lives. The handler belongs to the library and not
// to one mixer, so the previous one is put back at the end, and copying is barred so that this
// happens once.
class QuietAlsa {
public:
    QuietAlsa() : previous(snd_lib_error) { snd_lib_error_set_handler(quietAlsaError); }
    ~QuietAlsa() { snd_lib_error_set_handler(previous); }
    QuietAlsa(const QuietAlsa&) = delete;
    QuietAlsa& operator=(const QuietAlsa&) = delete;

private:
    snd_lib_error_handler_t previous;
};

// Gives an open, loaded mixer that the caller must close, or null when a step fails.
snd_mixer_t* openMixer(const char* name) {
    snd_mixer_t* handle = nullptr;
    if (snd_mixer_open(&handle, 0) < 0)
        return nullptr;
    // Elements exist only after these three steps in this order: attach the device, register the
    // simple element class, load. The handle is already open by now, so a failure has to close it.
    if (snd_mixer_attach(handle, name) < 0 ||
        snd_mixer_selem_register(handle, nullptr, nullptr) < 0 || snd_mixer_load(handle) < 0) {
        snd_mixer_close(handle);
        return nullptr;
    }
    // The first look at its events costs the sound server's plug-in a few round trips: taken
    // while the mixer opens, which may be on a thread of its own, not at the first reading.
    snd_mixer_handle_events(handle);
    return handle;
}

// A volume or a switch is enough, so a line that can only be muted counts too; elements that only
// capture do not.
bool isPlaybackLine(snd_mixer_elem_t* element) {
    return snd_mixer_selem_has_playback_volume(element) ||
           snd_mixer_selem_has_playback_switch(element);
}

QString longName(const QByteArray& name, unsigned index) {
    // The index tells elements of the same name apart: PCM with index 0 stays "PCM", with index 1
    // it becomes "PCM 1". The cut to 64 comes after the number is added.
    QString text = QString::fromUtf8(name);
    if (index > 0)
        text += QStringLiteral(" %1").arg(index);
    return text.left(64);
}

// An element without a right channel is read on the left one, so both sides then show the same
// level.
snd_mixer_selem_channel_id_t rightChannel(snd_mixer_elem_t* element) {
    return snd_mixer_selem_has_playback_channel(element, SND_MIXER_SCHN_FRONT_RIGHT)
               ? SND_MIXER_SCHN_FRONT_RIGHT
               : SND_MIXER_SCHN_FRONT_LEFT;
}

} // namespace

AlsaMixer::AlsaMixer() {
    QuietAlsa quiet;
    // Added first, so it is destination 0 whenever it opens and has a playback line.
    addDevice("default");
    // Starting from -1 asks for the first card; the call sets -1 again after the last one, which
    // ends the loop.
    int card = -1;
    while (snd_card_next(&card) == 0 && card >= 0)
        addDevice(QByteArray("hw:" + QByteArray::number(card)).constData());
}

AlsaMixer::~AlsaMixer() {
    for (Device& device : devices)
        snd_mixer_close(device.handle);
}

void AlsaMixer::addDevice(const char* name) {
    snd_mixer_t* handle = openMixer(name);
    if (!handle)
        return;
    Device device{handle, {}};
    for (snd_mixer_elem_t* e = snd_mixer_first_elem(handle); e; e = snd_mixer_elem_next(e)) {
        // Name and index together identify the element later, when the pointer may no longer be
        // valid.
        if (isPlaybackLine(e))
            device.lines.push_back({snd_mixer_selem_get_name(e), snd_mixer_selem_get_index(e)});
    }
    // A device without playback lines takes no number: if the default has none, the first card
    // that has some becomes destination 0.
    if (device.lines.empty()) {
        snd_mixer_close(handle);
        return;
    }
    devices.push_back(std::move(device));
}

// Destinations and connections come in the stored order, so their positions are the numbers the
// read and write methods take.
QList<TMixerDestination> AlsaMixer::destinations() const {
    QList<TMixerDestination> result;
    for (const Device& device : devices) {
        TMixerDestination destination;
        for (const Line& line : device.lines)
            destination.connections.append({longName(line.name, line.index)});
        result.append(destination);
    }
    return result;
}

// Gives null for numbers out of range and for an element that has gone, so each caller tests the
// result. The pointer is for use at once, as the next handling of events may remove the element.
snd_mixer_elem_t* AlsaMixer::element(int destination, int line) {
    if (destination < 0 || destination >= MixerDeviceCount())
        return nullptr;
    Device& device = devices[destination];
    if (line < 0 || line >= static_cast<int>(device.lines.size()))
        return nullptr;
    // Elements can come and go with the notices, so a line is found again by its id.
    snd_mixer_handle_events(device.handle);
    snd_mixer_selem_id_t* id = nullptr;
    // Allocated on this call's stack: it needs no free and must not outlive the function.
    snd_mixer_selem_id_alloca(&id);
    snd_mixer_selem_id_set_name(id, device.lines[line].name.constData());
    snd_mixer_selem_id_set_index(id, device.lines[line].index);
    return snd_mixer_find_selem(device.handle, id);
}

std::optional<LineVolume> AlsaMixer::ReadLineVolume(int destination, int line) {
    snd_mixer_elem_t* e = element(destination, line);
    long min = 0;
    long max = 0;
    // An empty range has no levels to convert to, so it counts as having no volume.
    if (!e || !snd_mixer_selem_has_playback_volume(e) ||
        snd_mixer_selem_get_playback_volume_range(e, &min, &max) < 0 || max <= min)
        return std::nullopt;
    long left = 0;
    long right = 0;
    if (snd_mixer_selem_get_playback_volume(e, SND_MIXER_SCHN_FRONT_LEFT, &left) < 0 ||
        snd_mixer_selem_get_playback_volume(e, rightChannel(e), &right) < 0)
        return std::nullopt;
    return LineVolume{levelOfElementValue(left, min, max), levelOfElementValue(right, min, max)};
}

std::optional<bool> AlsaMixer::ReadLineMute(int destination, int line) {
    snd_mixer_elem_t* e = element(destination, line);
    int on = 0;
    if (!e || !snd_mixer_selem_has_playback_switch(e) ||
        snd_mixer_selem_get_playback_switch(e, SND_MIXER_SCHN_FRONT_LEFT, &on) < 0)
        return std::nullopt;
    // The switch is on when sound passes, the opposite of mute. The left channel stands for the
    // whole line.
    return on == 0;
}

bool AlsaMixer::WriteLineVolume(int destination, int line, int left, int right, bool mute) {
    snd_mixer_elem_t* e = element(destination, line);
    if (!e)
        return false;
    // Starts as true, so a volume or switch the element does not have is skipped without counting
    // as a failure.
    bool written = true;
    long min = 0;
    long max = 0;
    if (snd_mixer_selem_has_playback_volume(e) &&
        snd_mixer_selem_get_playback_volume_range(e, &min, &max) >= 0 && max > min) {
        // The left level goes to all channels, then the right one is corrected if it differs: for
        // 30 and 50, every channel gets 30 and the front right then gets 50. A joined volume has
        // one value for all, so it keeps the left level.
        written =
            snd_mixer_selem_set_playback_volume_all(e, elementValueOfLevel(left, min, max)) >= 0;
        // Equal channels, the usual case, take one write, so no one sees them apart.
        if (right != left && rightChannel(e) == SND_MIXER_SCHN_FRONT_RIGHT &&
            !snd_mixer_selem_has_playback_volume_joined(e))
            written =
                snd_mixer_selem_set_playback_volume(e, SND_MIXER_SCHN_FRONT_RIGHT,
                                                    elementValueOfLevel(right, min, max)) >= 0 &&
                written;
    }
    // The call stands before "&& written" so that the mute is still set when the volume could not
    // be.
    if (snd_mixer_selem_has_playback_switch(e))
        written = snd_mixer_selem_set_playback_switch_all(e, mute ? 0 : 1) >= 0 && written;
    return written;
}

// False for a line without a switch; the volume is not lowered in its place.
bool AlsaMixer::WriteLineMute(int destination, int line, bool mute) {
    snd_mixer_elem_t* e = element(destination, line);
    return e && snd_mixer_selem_has_playback_switch(e) &&
           snd_mixer_selem_set_playback_switch_all(e, mute ? 0 : 1) >= 0;
}
