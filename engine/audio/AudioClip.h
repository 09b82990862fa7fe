// A decoded sound, shared by every source that plays it. Its length is known up front, so the
// silent backend keeps the same timing as a real device.
#pragma once

#include <string>

struct Mix_Chunk;

namespace engine {

class AudioClip {
public:
    // `chunk` is owned by the clip (null for clips decoded only for their length).
    AudioClip(std::string name, double durationSeconds, Mix_Chunk* chunk = nullptr);
    ~AudioClip();
    AudioClip(const AudioClip&) = delete;
    AudioClip& operator=(const AudioClip&) = delete;

    const std::string& Name() const { return _name; }  // the file name without folder
    double Duration() const { return _duration; }      // seconds of one pass
    Mix_Chunk* Chunk() const { return _chunk; }        // the mixer's samples, or null

private:
    std::string _name;
    double _duration;
    Mix_Chunk* _chunk;
};

}  // namespace engine
