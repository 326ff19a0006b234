#include "platform/Audio.h"

#include "platform/Stream.h"

#include <SDL.h>
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <future>
#include <thread>
#include <mutex>
#include <vector>

namespace vorlamix {

namespace {

constexpr int MixRate = 44100;
constexpr int MixChannels = 2;
// Refuses streams that would decode to more than this many bytes of samples.
constexpr int64_t MaxDecodedBytes = int64_t{512} << 20;

struct TMemoryFile {
  const std::vector<char>* Bytes;
  size_t Pos = 0;
};

size_t ReadMemory(void* out, size_t size, size_t count, void* source) {
  auto* file = static_cast<TMemoryFile*>(source);
  const size_t want = size * count, left = file->Bytes->size() - file->Pos, n = std::min(want, left);
  std::memcpy(out, file->Bytes->data() + file->Pos, n);
  file->Pos += n;
  return size ? n / size : 0;
}

int SeekMemory(void* source, ogg_int64_t offset, int whence) {
  auto* file = static_cast<TMemoryFile*>(source);
  const auto size = static_cast<ogg_int64_t>(file->Bytes->size());
  ogg_int64_t target = whence == SEEK_SET ? offset : whence == SEEK_CUR ? ogg_int64_t(file->Pos) + offset : size + offset;
  if (target < 0 || target > size) return -1;
  file->Pos = static_cast<size_t>(target);
  return 0;
}

long TellMemory(void* source) { return static_cast<long>(static_cast<TMemoryFile*>(source)->Pos); }

struct TOggCloser {
  void operator()(OggVorbis_File* f) const { ov_clear(f); }
};

// Interleaved 16-bit stereo at the mixing rate, or nothing.
std::vector<int16_t> Decode(const std::vector<char>& bytes) {
  TMemoryFile memory{&bytes};
  OggVorbis_File file;
  const ov_callbacks callbacks{ReadMemory, SeekMemory, nullptr, TellMemory};
  if (ov_open_callbacks(&memory, &file, nullptr, 0, callbacks) != 0) return {};
  const std::unique_ptr<OggVorbis_File, TOggCloser> guard(&file);
  const vorbis_info* info = ov_info(&file, -1);
  const ogg_int64_t frames = ov_pcm_total(&file, -1);
  if (!info || info->channels < 1 || info->channels > 2 || frames <= 0 || frames * info->channels * 2 > MaxDecodedBytes)
    return {};
  std::vector<int16_t> pcm(static_cast<size_t>(frames * info->channels));
  size_t filled = 0;
  int section = 0;
  while (filled < pcm.size()) {
    const long got = ov_read(&file, reinterpret_cast<char*>(pcm.data() + filled),
                             static_cast<int>(std::min<size_t>((pcm.size() - filled) * 2, 1 << 16)), 0, 2, 1, &section);
    if (got <= 0) break;
    filled += static_cast<size_t>(got) / 2;
  }
  pcm.resize(filled);
  if (info->channels == MixChannels && info->rate == MixRate) return pcm;
  SDL_AudioCVT cvt;
  if (SDL_BuildAudioCVT(&cvt, AUDIO_S16SYS, static_cast<Uint8>(info->channels), static_cast<int>(info->rate), AUDIO_S16SYS,
                        MixChannels, MixRate) < 0)
    return {};
  std::vector<uint8_t> work(pcm.size() * 2 * static_cast<size_t>(cvt.len_mult));
  std::memcpy(work.data(), pcm.data(), pcm.size() * 2);
  cvt.buf = work.data();
  cvt.len = static_cast<int>(pcm.size() * 2);
  if (SDL_ConvertAudio(&cvt) != 0) return {};
  std::vector<int16_t> out(static_cast<size_t>(cvt.len_cvt) / 2);
  std::memcpy(out.data(), work.data(), out.size() * 2);
  return out;
}

} // namespace

class TSound {
public:
  TSound(std::vector<char> bytes, bool loop)
      : Loop(loop), Decoded(std::async(std::launch::async, [b = std::move(bytes)] { return Decode(b); })) {}
  ~TSound() {
    if (Decoded.valid()) Decoded.wait();
  }
  // Main thread: waits for the decoder once, then the samples stay put.
  const std::vector<int16_t>& Samples() {
    std::call_once(Taken, [this] { Pcm = Decoded.get(); });
    return Pcm;
  }

  const bool Loop;

private:
  std::future<std::vector<int16_t>> Decoded;
  std::once_flag Taken;
  std::vector<int16_t> Pcm;
};

class TChannel {
public:
  std::shared_ptr<TSound> Sound;
  std::atomic<float> Volume{1.0f};
  std::atomic<const std::vector<int16_t>*> Pcm{nullptr}; // set once the sound is decoded
  size_t Pos = 0;                                         // audio thread only
  bool Audible = false;
};

namespace {

struct TMixer {
  std::mutex Lock; // guards Channels between the main thread and the audio callback
  std::vector<std::shared_ptr<TChannel>> Channels;
  SDL_AudioDeviceID Device = 0;
  bool Tried = false;
  std::vector<int32_t> Sum; // the audio thread's mixing buffer, kept between calls
};

// Never destroyed: the audio thread may still mix while the process ends.
TMixer& Mixer() {
  static auto* mixer = new TMixer;
  return *mixer;
}

void Mix(void*, Uint8* stream, int len) {
  auto* out = reinterpret_cast<int16_t*>(stream);
  const size_t count = static_cast<size_t>(len) / 2;
  auto& mixer = Mixer();
  std::vector<int32_t>& sum = mixer.Sum;
  sum.assign(count, 0);
  {
    const std::lock_guard guard(mixer.Lock);
    for (const auto& channel : mixer.Channels) {
      const std::vector<int16_t>* pcm = channel->Pcm.load(std::memory_order_acquire);
      if (!pcm || pcm->empty()) continue;
      const float volume = channel->Volume.load(std::memory_order_relaxed);
      for (size_t i = 0; i < count; ++i) {
        if (channel->Pos >= pcm->size()) {
          if (!channel->Sound->Loop) break;
          channel->Pos = 0;
        }
        sum[i] += static_cast<int32_t>(float((*pcm)[channel->Pos++]) * volume);
      }
    }
  }
  for (size_t i = 0; i < count; ++i) out[i] = static_cast<int16_t>(std::clamp(sum[i], -32768, 32767));
}

void OpenDevice(TMixer& mixer) {
  mixer.Tried = true;
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    std::fprintf(stderr, "vorlamix: no audio, the music stays silent (SDL_Init: %s)\n", SDL_GetError());
    return;
  }
  SDL_AudioSpec want{};
  want.freq = MixRate;
  want.format = AUDIO_S16SYS;
  want.channels = MixChannels;
  want.samples = 2048;
  want.callback = Mix;
  mixer.Device = SDL_OpenAudioDevice(nullptr, 0, &want, nullptr, 0);
  if (mixer.Device == 0) {
    std::fprintf(stderr, "vorlamix: no audio, the music stays silent (SDL_OpenAudioDevice: %s)\n", SDL_GetError());
    return;
  }
  SDL_PauseAudioDevice(mixer.Device, 0);
}

} // namespace

std::shared_ptr<TSound> LoadSound(std::string_view name, bool loop) {
  auto bytes = LoadBytes(name);
  if (!bytes || bytes->size() < 4 || std::memcmp(bytes->data(), "OggS", 4) != 0) return nullptr;
  return std::make_shared<TSound>(std::move(*bytes), loop);
}

bool SoundReady(TSound& sound) { return !sound.Samples().empty(); }

std::shared_ptr<TChannel> PlaySound(std::shared_ptr<TSound> sound) {
  auto channel = std::make_shared<TChannel>();
  channel->Sound = sound;
  auto& mixer = Mixer();
  if (!mixer.Tried) OpenDevice(mixer);
  if (!sound || mixer.Device == 0) return channel;
  channel->Audible = true;
  {
    const std::lock_guard guard(mixer.Lock);
    mixer.Channels.push_back(channel);
  }
  // The samples are handed over once decoded, off the caller's path.
  std::thread([channel] { channel->Pcm.store(&channel->Sound->Samples(), std::memory_order_release); }).detach();
  return channel;
}

void SetChannelVolume(TChannel& channel, float volume) { channel.Volume.store(volume, std::memory_order_relaxed); }
float ChannelVolume(const TChannel& channel) { return channel.Volume.load(std::memory_order_relaxed); }
bool ChannelAudible(const TChannel& channel) { return channel.Audible; }

} // namespace vorlamix
