// A sound, shared by every source that plays it: decoded whole, or (a long piece of music) read
// from its file as it plays. Its length is known up front, so the silent backend keeps the same
// timing as a real device.
#pragma once

#include <string>

struct Mix_Chunk;
typedef struct _Mix_Music Mix_Music;

namespace engine {

class AudioClip {
public:
    // `chunk` or `music` is owned by the clip (both null for clips decoded only for their length).
    AudioClip(std::string name, double durationSeconds, Mix_Chunk* chunk = nullptr,
              Mix_Music* music = nullptr);
    ~AudioClip();
    AudioClip(const AudioClip&) = delete;
    AudioClip& operator=(const AudioClip&) = delete;

    const std::string& Name() const { return _name; }  // the file name without folder
    double Duration() const { return _duration; }      // seconds of one pass
    Mix_Chunk* Chunk() const { return _chunk; }        // the mixer's samples, or null
    Mix_Music* Music() const { return _music; }        // the mixer's stream of the file, or null

private:
    std::string _name;
    double _duration;
    Mix_Chunk* _chunk;
    Mix_Music* _music;
};

}  // namespace engine
