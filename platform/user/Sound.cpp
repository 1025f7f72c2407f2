// PlaySound through SDL2 audio. The audio subsystem is opened on the first sound, whatever
// the window back end; each sound gets a device opened with the wave's own format, so its
// samples reach the device unchanged, and a new sound closes the playing one's device. A
// machine without an output device plays nothing and says nothing: opening the default
// device there makes the sound library print a page of its own complaints.

#include <SDL.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/kernel/ApiGuard.h"
#include "platform/res/Resources.h"
#include "platform/user/User.h"

namespace {

// Larger waves are refused rather than read whole into memory.
constexpr uint32_t kMaxWaveBytes = 64u << 20;

void Trace(const char* what) { std::fprintf(stderr, "zantrop: sound: %s\n", what); }

class Player {
public:
    static Player& Get() {
        // Never destroyed: a sound may still play while the process ends.
        static Player* player = new Player();
        return *player;
    }

    void Stop() {
        std::lock_guard lock(m_mutex);
        Close();
    }

    bool Play(const uint8_t* data, size_t size, bool wait) {
        std::unique_lock lock(m_mutex);
        Close();
        if (!m_audio) {
            if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
                Trace(SDL_GetError());
                return false;
            }
            m_audio = true;
        }
        // Zero: the driver lists its devices and there is none (-1: it cannot tell).
        if (SDL_GetNumAudioDevices(0) == 0) return false;
        SDL_AudioSpec spec{};
        Uint8* samples = nullptr;
        Uint32 length = 0;
        if (!SDL_LoadWAV_RW(SDL_RWFromConstMem(data, static_cast<int>(size)), 1, &spec, &samples, &length)) {
            Trace("the wave is malformed");
            return false;
        }
        spec.callback = nullptr;
        // Buffers of about 20 ms: a sound starts, stops and is replaced without delay.
        spec.samples = 256;
        while (spec.samples < spec.freq / 50 && spec.samples < 8192) spec.samples *= 2;
        SDL_AudioSpec obtained{};
        m_device = SDL_OpenAudioDevice(nullptr, 0, &spec, &obtained, 0);
        if (!m_device) {
            Trace(SDL_GetError());
            SDL_FreeWAV(samples);
            return false;
        }
        SDL_QueueAudio(m_device, samples, length);
        SDL_FreeWAV(samples);
        SDL_PauseAudioDevice(m_device, 0);
        if (!wait) return true;
        SDL_AudioDeviceID device = m_device;
        // The device's own buffer still plays once the queue is empty.
        auto tail = std::chrono::milliseconds(1 + 1000 * obtained.samples / std::max(1, obtained.freq));
        lock.unlock();
        while (SDL_GetQueuedAudioSize(device) > 0) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            std::lock_guard again(m_mutex);
            if (m_device != device) return true;  // another sound took over
        }
        std::this_thread::sleep_for(tail);
        lock.lock();
        if (m_device == device) Close();
        return true;
    }

private:
    void Close() {
        if (m_device) SDL_CloseAudioDevice(m_device);
        m_device = 0;
    }

    std::mutex m_mutex;
    bool m_audio = false;
    SDL_AudioDeviceID m_device = 0;
};

std::vector<uint8_t> ReadWaveFile(const char* path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return {};
    in.seekg(0, std::ios::end);
    auto size = static_cast<std::streamoff>(in.tellg());
    if (size <= 0 || size > kMaxWaveBytes) return {};
    in.seekg(0);
    std::vector<uint8_t> bytes(static_cast<size_t>(size));
    in.read(reinterpret_cast<char*>(bytes.data()), size);
    return in ? bytes : std::vector<uint8_t>{};
}

// A wave in memory tells its size in its RIFF header.
size_t WaveSizeInMemory(const uint8_t* data) {
    if (std::memcmp(data, "RIFF", 4) != 0) return 0;
    uint32_t riff = data[4] | (data[5] << 8) | (data[6] << 16) | (static_cast<uint32_t>(data[7]) << 24);
    if (riff > kMaxWaveBytes) return 0;
    return static_cast<size_t>(riff) + 8;
}

}  // namespace

extern "C" {

BOOL PlaySound(LPCSTR sound, HMODULE module, DWORD flags) {
    return zn::kernel::GuardApi<BOOL>(FALSE, [&]() -> BOOL {
        Player& player = Player::Get();
        if (!sound || (flags & SND_PURGE)) {
            player.Stop();
            return TRUE;
        }
        bool wait = !(flags & SND_ASYNC);
        if ((flags & SND_RESOURCE) == SND_RESOURCE) {
            HRSRC found = FindResource(module, sound, "WAVE");
            const void* data = found ? LockResource(LoadResource(module, found)) : nullptr;
            if (!data) {
                Trace("no such wave resource");
                return FALSE;
            }
            return player.Play(static_cast<const uint8_t*>(data), SizeofResource(module, found), wait) ? TRUE : FALSE;
        }
        if (flags & SND_MEMORY) {
            auto* data = reinterpret_cast<const uint8_t*>(sound);
            size_t size = WaveSizeInMemory(data);
            if (!size) {
                Trace("the wave is malformed");
                return FALSE;
            }
            return player.Play(data, size, wait) ? TRUE : FALSE;
        }
        std::vector<uint8_t> bytes = ReadWaveFile(sound);
        if (bytes.empty()) {
            Trace("cannot read the wave file");
            return FALSE;
        }
        return player.Play(bytes.data(), bytes.size(), wait) ? TRUE : FALSE;
    });
}

}  // extern "C"
