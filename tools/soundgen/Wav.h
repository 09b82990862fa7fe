// 16-bit PCM WAV files: the format of every sound the game plays (44.1 kHz, mono effects,
// stereo music). Writing rounds to the nearest step and clamps, so nothing wraps around.
#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

namespace soundgen {

constexpr int SampleRate = 44100;

// Writes interleaved float samples (-1..1) as 16-bit PCM. False when the file cannot be written.
bool WriteWav(const std::filesystem::path& file, const std::vector<float>& interleaved, int channels);

}  // namespace soundgen
