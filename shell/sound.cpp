#include "shell/sound.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <SDL.h>

#include "platform/files.h"
#include "shell/ui.h"

namespace {

constexpr const char* kDingPath = "ding.wav";
// A completion sound larger than this is not loaded.
constexpr std::int64_t kMaxSoundFileBytes = std::int64_t{64} << 20;
constexpr Uint16 kDeviceSamples = 512;
// Extra time allowed for the device to drain before giving up on it.
constexpr Uint32 kDrainGraceMs = 2000;

void quitAudio()
{
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

// Starts SDL's audio once and keeps it running until the program exits.
bool ensureAudio()
{
    if (SDL_WasInit(SDL_INIT_AUDIO) != 0) {
        return true;
    }
    // The sound library would otherwise catch SIGTERM and SIGINT for events
    // the editor never reads, and the editor could no longer be ended.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        return false;
    }
    std::atexit(quitAudio);
    return true;
}

// Milliseconds that `bytes` of samples in the `audio` format take to play.
Uint32 playTimeMs(const SDL_AudioSpec& audio, std::uint64_t bytes)
{
    const std::uint64_t frameBytes = std::uint64_t{SDL_AUDIO_BITSIZE(audio.format) / 8u} * audio.channels;
    if (frameBytes == 0 || audio.freq <= 0) {
        return 0;
    }
    return static_cast<Uint32>(bytes / frameBytes * 1000 / static_cast<std::uint64_t>(audio.freq));
}

// Plays the samples on a device opened with their own format and waits until
// the device has played them; why not when no device takes them, empty when
// it played.
std::string playSamples(const SDL_AudioSpec& fileSpec, const Uint8* samples, Uint32 length)
{
    SDL_AudioSpec wanted = fileSpec;
    wanted.samples = kDeviceSamples;
    wanted.callback = nullptr;
    wanted.userdata = nullptr;
    SDL_AudioSpec obtained{};
    const SDL_AudioDeviceID device = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, 0);
    if (device == 0) {
        return std::string("no audio device can play it: ") + SDL_GetError();
    }
    if (SDL_QueueAudio(device, samples, length) != 0) {
        const std::string reason = std::string("the audio device does not take it: ") + SDL_GetError();
        SDL_CloseAudioDevice(device);
        return reason;
    }
    SDL_PauseAudioDevice(device, 0);
    // A stalled device must not hang the editor: stop waiting well after the
    // sound should have ended.
    const Uint32 bufferMs = playTimeMs(obtained, obtained.size);
    const Uint64 deadline = SDL_GetTicks64() + playTimeMs(fileSpec, length) + bufferMs + kDrainGraceMs;
    while (SDL_GetQueuedAudioSize(device) > 0 && SDL_GetTicks64() < deadline) {
        SDL_Delay(5);
    }
    SDL_Delay(bufferMs);
    SDL_CloseAudioDevice(device);
    return {};
}

// Plays the sound file at `path`; why it could not, empty when it played.
std::string playWavFile(const char* path)
{
    const FileInfo info = queryFile(path);
    if (info.kind == FileKind::File && info.size > kMaxSoundFileBytes) {
        return "the file is larger than 64 MiB";
    }
    std::vector<std::uint8_t> bytes;
    if (Result read = readWholeFile(path, bytes); !read) {
        return read.reason;
    }
    if (bytes.empty()) {
        return "the file is empty";
    }
    if (!ensureAudio()) {
        return std::string("the audio does not start: ") + SDL_GetError();
    }
    SDL_RWops* stream = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    if (stream == nullptr) {
        return std::string("the file cannot be read: ") + SDL_GetError();
    }
    SDL_AudioSpec audio{};
    Uint8* samples = nullptr;
    Uint32 length = 0;
    if (SDL_LoadWAV_RW(stream, 1, &audio, &samples, &length) == nullptr) {
        return std::string("not a sound that can be played: ") + SDL_GetError();
    }
    const std::string reason = length > 0 ? playSamples(audio, samples, length) : "the sound holds no samples";
    SDL_FreeWAV(samples);
    return reason;
}

// The reason last written on standard error, so that a ding that keeps
// failing for the same cause says so once; empty after a ding that played.
std::string gLastReason;

}  // namespace

void playDingSound()
{
    const std::string reason = playWavFile(kDingPath);
    if (!reason.empty() && reason != gLastReason) {
        std::fprintf(stderr, "tessellor: %s: %s (the alert beep sounds instead)\n", kDingPath, reason.c_str());
        std::fflush(stderr);
    }
    gLastReason = reason;
    if (!reason.empty()) {
        alertBeep();
    }
}
