#pragma once
// Looping Ogg Vorbis playback. Sounds decode on a thread of their own, so
// loading one never holds up the first frame; a channel plays silence until
// its sound is ready. Without an audio device everything works, silently.
#include <memory>
#include <string_view>

namespace vorlamix {

class TSound;
class TChannel;

// Null when the data cannot be read or is not Ogg Vorbis.
std::shared_ptr<TSound> LoadSound(std::string_view name, bool loop);
// Waits until the sound is decoded; false when decoding failed.
bool SoundReady(TSound& sound);

std::shared_ptr<TChannel> PlaySound(std::shared_ptr<TSound> sound);
void SetChannelVolume(TChannel& channel, float volume);
float ChannelVolume(const TChannel& channel);
// Whether an audio device is open and the channel is mixed into it.
bool ChannelAudible(const TChannel& channel);

} // namespace vorlamix
