#pragma once

#include "volume/AudioMixer.h"

#include <QByteArray>
#include <vector>

typedef struct _snd_mixer snd_mixer_t;
typedef struct _snd_mixer_elem snd_mixer_elem_t;

// The system mixer over ALSA's simple-mixer API. How the mixer model maps onto ALSA:
//
// - Mixer devices: the "default" device first, then every sound card ("hw:N"). On a
//   PulseAudio or PipeWire system "default" is the sound server's own volume, so device 0
//   is what the desktop's volume control shows. A device that cannot be opened or has no
//   playback control is left out.
// - Destinations: one per device, in the same order: destination n is the playback side
//   of device n. So the number the settings keep names a device and a destination alike.
// - Source lines of a destination: the device's simple elements with a playback volume or
//   a playback switch, in ALSA's order, taken when the mixer is made. Long name: the
//   element's name, followed by " N" for an element index N above 0.
// - Volume: the front-left and front-right channels (a mono element gives its one channel
//   for both), scaled between 0..65535 and the element's own range. Writing sets every
//   channel to the left value, then front-right to the right value.
// - Mute: the element's playback switch turned off.
//
// Values are read fresh: pending change notices are taken in before every read.
class AlsaMixer : public TAudioMixer {
public:
    AlsaMixer();
    ~AlsaMixer() override;
    AlsaMixer(const AlsaMixer&) = delete;
    AlsaMixer& operator=(const AlsaMixer&) = delete;

    int MixerDeviceCount() const override { return static_cast<int>(devices.size()); }
    QList<TMixerDestination> destinations() const override;
    std::optional<LineVolume> ReadLineVolume(int destination, int line) override;
    std::optional<bool> ReadLineMute(int destination, int line) override;
    bool WriteLineVolume(int destination, int line, int left, int right, bool mute) override;
    bool WriteLineMute(int destination, int line, bool mute) override;

private:
    struct Line {
        QByteArray name;
        unsigned index = 0;
    };
    struct Device {
        snd_mixer_t* handle = nullptr;
        std::vector<Line> lines;
    };
    void addDevice(const char* name);
    // The element of a line, after the device's pending notices; null when there is none.
    snd_mixer_elem_t* element(int destination, int line);

    std::vector<Device> devices;
};
