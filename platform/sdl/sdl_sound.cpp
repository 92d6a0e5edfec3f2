// The sound device on OpenAL Soft: one source per playing buffer, each with
// its own OpenAL buffer holding the whole PCM. Stopping pauses the source, so
// the next play resumes where it stopped.
#include <AL/al.h>
#include <AL/alc.h>

#include "platform/sdl/sdl_system.h"
#include "platform/sound_device.h"

namespace platform {

namespace {

// Returns AL_NONE for a layout that cannot be played, which createBuffer turns into a null result.
// Only 16-bit samples pass; mono and stereo are core formats, while 4, 6, 7 and 8 channels need
// the AL_EXT_MCFORMATS extension and have their enum looked up by name at run time.
ALenum alFormatOf(const PcmFormat& f) {
    if (f.bitsPerSample != 16) return AL_NONE;
    if (f.channels == 1) return AL_FORMAT_MONO16;
    if (f.channels == 2) return AL_FORMAT_STEREO16;
    if (!alIsExtensionPresent("AL_EXT_MCFORMATS")) return AL_NONE;
    const char* name = f.channels == 4   ? "AL_FORMAT_QUAD16"
                       : f.channels == 6 ? "AL_FORMAT_51CHN16"
                       : f.channels == 7 ? "AL_FORMAT_61CHN16"
                       : f.channels == 8 ? "AL_FORMAT_71CHN16"
                                         : nullptr;
    if (!name) return AL_NONE;
    ALenum format = alGetEnumValue(name);
    // An unknown name may come back as -1, so it is folded into the one failure value the caller
    // tests.
    return format == -1 ? AL_NONE : format;
}

// Owns one source and one buffer, both generated by createBuffer, and deletes them with itself.
// Both belong to the device's context, so the object has to go before that context does.
class AlSoundBuffer : public SoundDeviceBuffer {
public:
    AlSoundBuffer(ALuint source, ALuint buffer, ALenum format, const PcmFormat& pcm, int32_t bytes)
        : source_(source), buffer_(buffer), alFormat_(format), format_(pcm), bytes_(bytes) {}

    ~AlSoundBuffer() override {
        alSourceStop(source_);
        // OpenAL refuses to delete a buffer that a source still holds, so the source lets go of it
        // first.
        alSourcei(source_, AL_BUFFER, 0);
        alDeleteSources(1, &source_);
        alDeleteBuffers(1, &buffer_);
    }

    // Accepts just the byte count the buffer was created with. alGetError is read once beforehand
    // to drop a stale error, so the final check speaks for these two calls.
    bool fill(const uint8_t* pcm, int32_t bytes) override {
        if (bytes != bytes_) return false;
        alGetError();
        alBufferData(buffer_, alFormat_, pcm, bytes, format_.sampleRate);
        alSourcei(source_, AL_BUFFER, static_cast<ALint>(buffer_));
        return alGetError() == AL_NO_ERROR;
    }

    void play(bool loop) override {
        alSourcei(source_, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
        // Playing again would rewind a source that is already playing.
        if (state() != AL_PLAYING) alSourcePlay(source_);
    }

    void stop() override {
        if (state() == AL_PLAYING) alSourcePause(source_);
    }

    bool isPlaying() override { return state() == AL_PLAYING; }

    void setVolume(int32_t hundredthsOfDb) override { alSourcef(source_, AL_GAIN, gainOfVolume(hundredthsOfDb)); }

    // A byte offset into the PCM, kept across stop() because the source is merely paused.
    int32_t position() override {
        ALint offset = 0;
        alGetSourcei(source_, AL_BYTE_OFFSET, &offset);
        return offset;
    }

private:
    ALint state() {
        ALint s = AL_INITIAL;
        alGetSourcei(source_, AL_SOURCE_STATE, &s);
        return s;
    }

    ALuint source_;
    ALuint buffer_;
    ALenum alFormat_;
    PcmFormat format_;
    int32_t bytes_;
};

class AlSoundDevice : public SoundDevice {
public:
    // Closes what an earlier open left before starting on the default device. A failure half way
    // also goes through close(), so either both handles are set or neither is.
    bool open() override {
        close();
        device_ = alcOpenDevice(nullptr);
        if (!device_) return false;
        context_ = alcCreateContext(device_, nullptr);
        if (!context_ || !alcMakeContextCurrent(context_)) {
            close();
            return false;
        }
        return true;
    }

    bool setCooperativeLevel() override { return context_ != nullptr; }

    void close() override {
        if (context_) {
            // The context must not be current when it is destroyed, and the device goes last
            // because the context lives on it.
            alcMakeContextCurrent(nullptr);
            alcDestroyContext(context_);
        }
        if (device_) alcCloseDevice(device_);
        context_ = nullptr;
        device_ = nullptr;
    }

    // Returns null with no OpenAL object left behind when a check or a generation step fails. The
    // new buffer holds no PCM until fill() is called.
    std::unique_ptr<SoundDeviceBuffer> createBuffer(const PcmFormat& format, int32_t bytes) override {
        if (!context_ || bytes <= 0 || format.sampleRate <= 0 || format.channels <= 0) return nullptr;
        if (bytes % format.blockAlign() != 0) return nullptr;
        ALenum alFormat = alFormatOf(format);
        if (alFormat == AL_NONE) return nullptr;
        alGetError();
        ALuint source = 0;
        alGenSources(1, &source);
        if (alGetError() != AL_NO_ERROR) return nullptr;
        ALuint buffer = 0;
        alGenBuffers(1, &buffer);
        if (alGetError() != AL_NO_ERROR) {
            alDeleteSources(1, &source);
            return nullptr;
        }
        // Heard as it is: no placement, no distance attenuation.
        alSourcei(source, AL_SOURCE_RELATIVE, AL_TRUE);
        alSource3f(source, AL_POSITION, 0.0f, 0.0f, 0.0f);
        alSourcef(source, AL_ROLLOFF_FACTOR, 0.0f);
        return std::make_unique<AlSoundBuffer>(source, buffer, alFormat, format, bytes);
    }

    ~AlSoundDevice() override { close(); }

private:
    ALCdevice* device_ = nullptr;
    ALCcontext* context_ = nullptr;
};

}  // namespace

void installSdlSound() {
    static AlSoundDevice* device = new AlSoundDevice();  // never destroyed: used up to exit
    installSoundDevice(device);
}

}  // namespace platform
