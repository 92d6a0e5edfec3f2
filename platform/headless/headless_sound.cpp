/*
 * Imitates a sound device without making sound: calls are logged as SoundCall records and playback
 * is worked out from the system counter. No thread runs; advance() moves the play positions by the
 * time passed since it last ran, and calls that change or read playback run it first, so the old
 * state counts up to that moment. The engine holds HeadlessSoundBuffer handles, which pass calls
 * on by id to the Buffer records in the device. Between startMix() and finishMix(), advance() also
 * renders the passing time into a WAV file.
 */
#include "platform/headless/headless_sound.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace platform {

namespace {

class HeadlessSoundBuffer : public SoundDeviceBuffer {
public:
    // The device pointer is not owned, so the device must outlive the handle. After
    // HeadlessSound::reset() the id is unknown, and since ids are not reused an old handle cannot
    // reach a newer buffer.
    HeadlessSoundBuffer(HeadlessSound* device, int id) : device_(device), id_(id) {}
    ~HeadlessSoundBuffer() override { device_->releaseBuffer(id_); }
    bool fill(const uint8_t* pcm, int32_t bytes) override { return device_->fillBuffer(id_, pcm, bytes); }
    void play(bool loop) override { device_->playBuffer(id_, loop); }
    void stop() override { device_->stopBuffer(id_); }
    bool isPlaying() override { return device_->bufferPlaying(id_); }
    void setVolume(int32_t volume) override { device_->setBufferVolume(id_, volume); }
    int32_t position() override { return device_->bufferPosition(id_); }

private:
    HeadlessSound* device_;
    int id_;
};

// Writes the low byte first, as WAV needs, whatever the byte order of the host.
void putU32(std::FILE* f, uint32_t v) {
    uint8_t b[4] = {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)};
    std::fwrite(b, 1, 4, f);
}

void putU16(std::FILE* f, uint16_t v) {
    uint8_t b[2] = {uint8_t(v), uint8_t(v >> 8)};
    std::fwrite(b, 1, 2, f);
}

// Always 44 bytes long, so finishMix() can write it again over the first one. With 44100 frames
// the data takes 176400 bytes and the RIFF size is 176436.
void writeWavHeader(std::FILE* f, int32_t rate, uint32_t frames) {
    uint32_t dataBytes = frames * 4;
    std::fwrite("RIFF", 1, 4, f);
    putU32(f, 36 + dataBytes);
    std::fwrite("WAVEfmt ", 1, 8, f);
    putU32(f, 16);
    putU16(f, 1);  // PCM
    putU16(f, 2);
    putU32(f, static_cast<uint32_t>(rate));
    putU32(f, static_cast<uint32_t>(rate) * 4);
    putU16(f, 4);
    putU16(f, 16);
    std::fwrite("data", 1, 4, f);
    putU32(f, dataBytes);
}

// Length comes from the size given at creation, not from the bytes filled in. A result of 0 makes
// advance() skip the buffer.
int32_t totalFrames(const HeadlessSound::Buffer& b) {
    int32_t align = b.format.blockAlign();
    return align > 0 ? b.bytes / align : 0;
}

// A channel past the last reads the last one, so mono sounds on both sides. Frames beyond the
// filled data read as silence.
int16_t sampleAt(const HeadlessSound::Buffer& b, int32_t frame, int channel) {
    int32_t at = frame * b.format.blockAlign() + std::min(channel, b.format.channels - 1) * 2;
    if (at < 0 || at + 1 >= static_cast<int32_t>(b.pcm.size())) return 0;
    return static_cast<int16_t>(b.pcm[at] | (b.pcm[at + 1] << 8));
}

}  // namespace

std::string describeSoundCall(const SoundCall& c) {
    using K = SoundCall::Kind;
    std::string id = std::to_string(c.buffer);
    switch (c.kind) {
        case K::Open: return c.ok ? "open" : "open failed";
        case K::CooperativeLevel: return c.ok ? "cooperative level" : "cooperative level failed";
        case K::Close: return "close";
        case K::Create:
            if (!c.ok) return "create failed";
            return "create " + id + " " + std::to_string(c.format.channels) + "ch " +
                   std::to_string(c.format.sampleRate) + "Hz " + std::to_string(c.bytes);
        case K::Fill: return "fill " + id + " " + std::to_string(c.bytes) + (c.ok ? "" : " failed");
        case K::Play: return "play " + id + (c.loop ? " loop" : "");
        case K::Stop: return "stop " + id;
        case K::Volume: return "volume " + id + " " + std::to_string(c.volume);
        case K::Release: return "release " + id;
    }
    return "?";
}

HeadlessSound::~HeadlessSound() { finishMix(); }

std::string HeadlessSound::callLog() const {
    std::string out;
    for (const SoundCall& c : calls) out += describeSoundCall(c) + "\n";
    return out;
}

int HeadlessSound::countCalls(SoundCall::Kind kind) const {
    return static_cast<int>(std::count_if(calls.begin(), calls.end(), [&](const SoundCall& c) { return c.kind == kind; }));
}

const HeadlessSound::Buffer* HeadlessSound::buffer(int id) {
    advance();
    auto it = buffers_.find(id);
    return it == buffers_.end() ? nullptr : &it->second;
}

int HeadlessSound::playingBuffers() {
    advance();
    int n = 0;
    for (auto& [id, b] : buffers_) n += b.playing ? 1 : 0;
    return n;
}

bool HeadlessSound::startMix(const std::string& wavPath, int32_t sampleRate) {
    advance();
    finishMix();
    mixFile_ = std::fopen(wavPath.c_str(), "wb");
    if (!mixFile_) return false;
    mixRate_ = sampleRate > 0 ? sampleRate : 44100;
    mixFrames_ = 0;
    pendingFrames_ = 0;
    writeWavHeader(mixFile_, mixRate_, 0);
    return true;
}

void HeadlessSound::finishMix() {
    if (!mixFile_) return;
    // Renders the time up to now while the file is still open, so mixFrames_ is complete before it
    // goes into the header.
    advance();
    std::fseek(mixFile_, 0, SEEK_SET);
    writeWavHeader(mixFile_, mixRate_, mixFrames_);
    std::fclose(mixFile_);
    mixFile_ = nullptr;
}

void HeadlessSound::reset() {
    // Comes before the buffers are cleared, since the last stretch of the mix still needs them.
    finishMix();
    calls.clear();
    buffers_.clear();
    failOpen = failCooperativeLevel = failCreate = failFill = false;
    open_ = false;
    timeStarted_ = false;
    pendingFrames_ = 0;
}

void HeadlessSound::advance() {
    int64_t now = sys().counter();
    // The first call, or a counter that was set back, only marks the time and plays nothing.
    if (!timeStarted_ || now < lastTicks_) {
        timeStarted_ = true;
        lastTicks_ = now;
        return;
    }
    int64_t elapsed = now - lastTicks_;
    lastTicks_ = now;
    // The fraction of a frame is carried over, so many small steps do not lose time. At 44100 Hz a
    // step of 1 ms gives 44.1 frames: 44 are played and 0.1 waits in pendingFrames_.
    double frames = static_cast<double>(elapsed) * mixRate_ / static_cast<double>(sys().counterFrequency()) + pendingFrames_;
    double whole = std::floor(frames);
    pendingFrames_ = frames - whole;
    auto count = static_cast<int64_t>(whole);
    if (count <= 0) return;

    if (!mixFile_) {
        // Positions only.
        for (auto& [id, b] : buffers_) {
            int32_t total = totalFrames(b);
            if (!b.playing || total <= 0) continue;
            b.frame += static_cast<double>(count) * b.format.sampleRate / mixRate_;
            if (b.frame >= total) {
                // One step can span several loops, which fmod removes together: 2500 frames into a
                // 1000 frame loop leaves 500.
                if (b.looping) b.frame = std::fmod(b.frame, static_cast<double>(total));
                else b.playing = false, b.frame = 0;
            }
        }
        return;
    }
    std::vector<uint8_t> out;
    out.reserve(static_cast<size_t>(count) * 4);
    for (int64_t i = 0; i < count; ++i) {
        float left = 0, right = 0;
        for (auto& [id, b] : buffers_) {
            int32_t total = totalFrames(b);
            if (!b.playing || total <= 0) continue;
            // Takes the sample at or before the position, without interpolation. A 22050 Hz buffer
            // moves 0.5 a step at 44100 Hz, so each of its samples is heard twice.
            auto at = static_cast<int32_t>(b.frame);
            left += b.gain * sampleAt(b, at, 0);
            right += b.gain * sampleAt(b, at, 1);
            b.frame += static_cast<double>(b.format.sampleRate) / mixRate_;
            if (b.frame >= total) {
                if (b.looping) b.frame -= total;
                else b.playing = false, b.frame = 0;
            }
        }
        for (float v : {left, right}) {
            // Several loud buffers can sum past 16 bits, and the cast is only defined for values
            // in range.
            auto s = static_cast<int16_t>(std::clamp(v, -32768.0f, 32767.0f));
            out.push_back(static_cast<uint8_t>(s));
            out.push_back(static_cast<uint8_t>(static_cast<uint16_t>(s) >> 8));
        }
    }
    std::fwrite(out.data(), 1, out.size(), mixFile_);
    mixFrames_ += static_cast<uint32_t>(count);
}

bool HeadlessSound::open() {
    advance();
    open_ = !failOpen;
    SoundCall c;
    c.kind = SoundCall::Kind::Open;
    c.ok = open_;
    record(c);
    return open_;
}

bool HeadlessSound::setCooperativeLevel() {
    SoundCall c;
    c.kind = SoundCall::Kind::CooperativeLevel;
    c.ok = open_ && !failCooperativeLevel;
    record(c);
    return c.ok;
}

void HeadlessSound::close() {
    advance();
    open_ = false;
    SoundCall c;
    c.kind = SoundCall::Kind::Close;
    record(c);
}

std::unique_ptr<SoundDeviceBuffer> HeadlessSound::createBuffer(const PcmFormat& format, int32_t bytes) {
    advance();
    SoundCall c;
    c.kind = SoundCall::Kind::Create;
    c.format = format;
    c.bytes = bytes;
    // The modulo comes last, after channels and sample size are checked. With 4-byte blocks 90112
    // bytes pass and 90110 fail. A refused call uses up no id.
    c.ok = open_ && !failCreate && bytes > 0 && format.channels > 0 && format.sampleRate > 0 &&
           format.bitsPerSample == 16 && bytes % format.blockAlign() == 0;
    if (!c.ok) {
        record(c);
        return nullptr;
    }
    int id = nextId_++;
    c.buffer = id;
    record(c);
    Buffer& b = buffers_[id];
    b.format = format;
    b.bytes = bytes;
    return std::make_unique<HeadlessSoundBuffer>(this, id);
}

bool HeadlessSound::fillBuffer(int id, const uint8_t* pcm, int32_t bytes) {
    advance();
    SoundCall c;
    c.kind = SoundCall::Kind::Fill;
    c.buffer = id;
    c.bytes = bytes;
    auto it = buffers_.find(id);
    // More data than the buffer was created for is refused. A shorter fill replaces all earlier
    // data, but the length played stays the same.
    c.ok = it != buffers_.end() && !failFill && bytes >= 0 && bytes <= it->second.bytes;
    record(c);
    if (!c.ok) return false;
    it->second.pcm.assign(pcm, pcm + bytes);
    return true;
}

void HeadlessSound::playBuffer(int id, bool loop) {
    advance();
    SoundCall c;
    c.kind = SoundCall::Kind::Play;
    c.buffer = id;
    c.loop = loop;
    record(c);
    auto it = buffers_.find(id);
    if (it == buffers_.end()) return;
    // The position is not touched: a stopped buffer goes on where it was, and one that ran out
    // starts at 0 because advance() put it back.
    it->second.playing = true;
    it->second.looping = loop;
}

void HeadlessSound::stopBuffer(int id) {
    advance();
    SoundCall c;
    c.kind = SoundCall::Kind::Stop;
    c.buffer = id;
    record(c);
    auto it = buffers_.find(id);
    if (it != buffers_.end()) it->second.playing = false;
}

bool HeadlessSound::bufferPlaying(int id) {
    advance();
    auto it = buffers_.find(id);
    return it != buffers_.end() && it->second.playing;
}

void HeadlessSound::setBufferVolume(int id, int32_t volume) {
    advance();
    SoundCall c;
    c.kind = SoundCall::Kind::Volume;
    c.buffer = id;
    c.volume = volume;
    record(c);
    auto it = buffers_.find(id);
    if (it == buffers_.end()) return;
    it->second.volume = std::clamp(volume, kSilentVolume, 0);
    it->second.gain = gainOfVolume(it->second.volume);
}

int32_t HeadlessSound::bufferPosition(int id) {
    advance();
    auto it = buffers_.find(id);
    if (it == buffers_.end()) return 0;
    // The fraction is dropped before multiplying, so the result is on a block boundary: frame 10.7
    // with 4-byte blocks gives 40.
    return static_cast<int32_t>(it->second.frame) * it->second.format.blockAlign();
}

void HeadlessSound::releaseBuffer(int id) {
    advance();
    // A buffer already forgotten by reset() leaves no release in the log when its handle goes
    // away.
    if (buffers_.erase(id) == 0) return;
    SoundCall c;
    c.kind = SoundCall::Kind::Release;
    c.buffer = id;
    record(c);
}

HeadlessSound& headlessSound() {
    static HeadlessSound* instance = new HeadlessSound();  // never destroyed: used up to exit
    return *instance;
}

}  // namespace platform
