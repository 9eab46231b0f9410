/*
 * Keeps the playing voices as start and end times on the real-time clock and passes each change on
 * to an output when there is one. Clips are found by one walk of the sounds directory at
 * construction, and a clip's header is read when its name is first asked for. Whether a voice
 * plays is worked out from the clock alone, so the answer does not depend on an output. The end of
 * a frame pulls that frame's sound from the recording's mixer into its file, if a recording runs,
 * and then drops the voices that have ended.
 */
#include "engine/audio/AudioService.hpp"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <limits>

#include "engine/audio/AudioMixer.hpp"
#include "engine/audio/WavWriter.hpp"
#include "engine/content/ContentLibrary.hpp"

namespace engine {

namespace {
// Stands for the end of a looping voice and for a firstEnd_ with nothing due. It compares greater
// than every clock time, so neither needs a special case.
constexpr double kForever = std::numeric_limits<double>::infinity();
// Frames advance real time in steps; a voice due to end at this frame's time has ended.
constexpr double kEpsilon = 1e-9;

// Compares the extension in lower case, so "Hit.WAV" counts. The unsigned char parameter matters:
// tolower is undefined for a negative char.
bool isSoundFile(const std::filesystem::path& p) {
    std::string ext = p.extension().string();
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return ext == ".wav" || ext == ".ogg";
}
}  // namespace

struct AudioService::Recording {
    explicit Recording(Log& log) : mixer(log) {}
    AudioMixer mixer;
    WavWriter file;
    double start = 0;          // real time the recording began
    std::uint64_t written = 0;  // sample frames so far
    // Interleaved stereo: 2048 floats hold 1024 frames.
    std::vector<float> block = std::vector<float>(2048);
};

AudioService::AudioService(Engine& engine) : engine_(engine) { scan(); }

AudioService::~AudioService() { stopRecording(); }

// A recording under way is closed first, even if the new file then cannot be opened. The output is
// switched only after the open succeeds, so a failure never leaves it pointing at a discarded
// mixer.
bool AudioService::startRecording(const std::filesystem::path& file, std::string& error) {
    stopRecording();
    auto r = std::make_unique<Recording>(engine_.log());
    if (!r->file.open(file, r->mixer.sampleRate(), error)) return false;
    r->start = now();
    recording_ = std::move(r);
    // The recording is where the sound goes now; the voices already playing are not in it.
    output_ = &recording_->mixer;
    return true;
}

// Clears the output before the mixer it points to is destroyed, but leaves an output that was set
// during the recording. The output from before the recording is not put back.
void AudioService::stopRecording() {
    if (!recording_) return;
    if (output_ == &recording_->mixer) output_ = nullptr;
    recording_->file.close();
    recording_.reset();
}

// Keys each clip by its file's stem: sounds/ui/click.wav becomes "click". File system errors come
// back in `ec` instead of being thrown, and a missing directory simply leaves no clips.
void AudioService::scan() {
    const std::filesystem::path root = engine_.content().root();
    const std::filesystem::path dir = root / "sounds";
    std::error_code ec;
    if (!std::filesystem::is_directory(dir, ec)) return;
    std::vector<std::filesystem::path> files;
    for (auto it = std::filesystem::recursive_directory_iterator(
             dir, std::filesystem::directory_options::skip_permission_denied, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
        if (it->is_regular_file(ec) && isSoundFile(it->path())) files.push_back(it->path());
    }
    std::sort(files.begin(), files.end());  // the same clip wins a name clash on every machine
    for (auto& f : files) {
        std::string name = f.stem().string();
        // Found under the root by the walk: the relative path is read off its name, no disk lookups.
        std::string rel = f.lexically_relative(root).generic_string();
        if (auto it = clips_.find(name); it != clips_.end()) {
            engine_.log().warning("sound clips: \"" + name + "\" is both " + it->second.clip.contentPath + " and " +
                                  rel + "; the first is used");
            continue;
        }
        Entry e;
        e.clip.name = name;
        e.clip.contentPath = rel;
        e.clip.file = f;
        clips_.emplace(name, std::move(e));
    }
}

void AudioService::reportOnce(const std::string& key, const std::string& message) {
    if (std::find(reported_.begin(), reported_.end(), key) != reported_.end()) return;
    reported_.push_back(key);
    engine_.log().error(message);
}

// Reads the header at most once: the state leaves Unread for Ok or Bad and stays there. The
// pointer stays good while the service lives, because a std::map does not move its entries and
// none is erased; voices rely on that.
const AudioClip* AudioService::clip(std::string_view name) {
    auto it = clips_.find(name);
    if (it == clips_.end()) {
        reportOnce(std::string(name), "sound clip \"" + std::string(name) + "\": no such file under sounds/");
        return nullptr;
    }
    Entry& e = it->second;
    if (e.state == Entry::State::Unread) {
        std::string error;
        // Read into a copy, so a failed read cannot spoil the name and path used in the message.
        AudioClip read = e.clip;
        if (AudioClip::readHeader(e.clip.file, read, error)) {
            e.clip = std::move(read);
            e.state = Entry::State::Ok;
        } else {
            e.state = Entry::State::Bad;
            reportOnce(e.clip.name, "sound clip \"" + e.clip.name + "\" (" + e.clip.contentPath + "): " + error);
        }
    }
    return e.state == Entry::State::Ok ? &e.clip : nullptr;
}

std::vector<std::string> AudioService::clipNames() const {
    std::vector<std::string> out;
    for (auto& [name, e] : clips_) out.push_back(name);
    return out;
}

double AudioService::now() const { return engine_.time().realtime(); }

const AudioService::Voice* AudioService::find(VoiceId id) const {
    for (auto& v : voices_)
        if (v.id == id) return &v;
    return nullptr;
}

AudioService::Voice* AudioService::find(VoiceId id) {
    return const_cast<Voice*>(static_cast<const AudioService*>(this)->find(id));
}

// Books the voice whether or not there is an output. The voice keeps the clip's address, so the
// clip must outlive it. A 2 s clip started at 10 s ends at 12 s; a loop has no end, and a one-shot
// ignores `loop`.
VoiceId AudioService::play(const AudioClip& clip, float volume, bool loop, bool oneShot) {
    volume = std::clamp(volume, 0.0f, 1.0f);
    loop = loop && !oneShot;
    Voice v{nextId_++, &clip, now(), loop ? kForever : now() + clip.length, loop};
    voices_.push_back(v);
    firstEnd_ = std::min(firstEnd_, v.end);
    if (output_) {
        if (oneShot) output_->playOneShot(v.id, clip, volume);
        else output_->play(v.id, clip, volume, loop);
    }
    return v.id;
}

// An id that is no longer in the list returns early and never reaches the output. firstEnd_ is
// left as it is; at worst endOfFrame looks through the list once for nothing.
void AudioService::stop(VoiceId id) {
    auto it = std::find_if(voices_.begin(), voices_.end(), [&](const Voice& v) { return v.id == id; });
    if (it == voices_.end()) return;
    voices_.erase(it);
    if (output_) output_->stop(id);
}

// The volume is not kept in the voice, it only goes to the output.
void AudioService::setVolume(VoiceId id, float volume) {
    if (!isPlaying(id)) return;
    if (output_) output_->setVolume(id, std::clamp(volume, 0.0f, 1.0f));
}

void AudioService::setLoop(VoiceId id, bool loop) {
    Voice* v = find(id);
    if (!v || !isPlaying(id) || v->loop == loop) return;
    v->loop = loop;
    if (loop) {
        v->end = kForever;
    } else {
        // The pass under way finishes, as it does in the output.
        double len = v->clip->length;
        double elapsed = now() - v->start;
        // Ends at the next multiple of the length after the start. With a start of 10, a length of
        // 2 and the time at 15, 2.5 passes are done, so the end is 10 + 3 * 2 = 16. The epsilon
        // makes 1.9999999999 passes count as 2, so a pass that has just begun is not cut off. A
        // clip without length ends now.
        v->end = len > 0 ? v->start + (std::floor(elapsed / len + kEpsilon) + 1) * len : now();
        firstEnd_ = std::min(firstEnd_, v->end);
    }
    if (output_) output_->setLoop(id, loop);
}

// The end time must be tested too, since a finished voice stays in the list until endOfFrame.
bool AudioService::isPlaying(VoiceId id) const {
    const Voice* v = find(id);
    return v && now() + kEpsilon < v->end;
}

double AudioService::playbackTime(VoiceId id) const {
    if (!isPlaying(id)) return 0;
    const Voice* v = find(id);
    double elapsed = now() - v->start;
    double len = v->clip->length;
    if (len <= 0) return 0;
    return v->loop ? std::fmod(elapsed, len) : std::min(elapsed, len);
}

std::size_t AudioService::playingCount() const {
    std::size_t n = 0;
    for (auto& v : voices_)
        if (now() + kEpsilon < v.end) ++n;
    return n;
}

void AudioService::endOfFrame() {
    const double t = now();
    if (Recording* r = recording_.get()) {
        // Counted from the start, so that rounding never adds up over a long run.
        auto due = std::uint64_t(std::max(0.0, std::round((t - r->start) * r->mixer.sampleRate())));
        // At 44100 Hz and frames of 0.0101 s, `due` is 445 and then 891, so the frames add 445 and
        // 446. Nothing is added when `written` has already reached `due`.
        std::size_t frames = due > r->written ? std::size_t(due - r->written) : 0;
        r->written += frames;
        const std::size_t chunk = r->block.size() / 2;
        // A long frame goes through the block in parts: 3000 sample frames take 1024, 1024 and
        // 952.
        for (std::size_t done = 0; done < frames;) {
            std::size_t n = std::min(chunk, frames - done);
            r->mixer.mix(r->block.data(), n);
            r->file.write(r->block.data(), n);
            done += n;
        }
    }
    // Most frames end no voice: the list is looked through only once the first of them is due.
    if (t + kEpsilon < firstEnd_) return;
    std::erase_if(voices_, [&](const Voice& v) { return t + kEpsilon >= v.end; });
    // The voice that held the minimum may be gone, so it is worked out again from those left.
    firstEnd_ = kForever;
    for (const Voice& v : voices_) firstEnd_ = std::min(firstEnd_, v.end);
}

}  // namespace engine
