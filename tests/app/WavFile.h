#pragma once
// 16-bit mono PCM WAV files: what a recording test writes from the mixer and
// reads back, so the numbers it checks are the ones a person could listen to.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

namespace wav {

inline void put32(std::string& s, uint32_t v) {
  for (int i = 0; i < 4; ++i) s.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
}
inline void put16(std::string& s, uint16_t v) {
  s.push_back(static_cast<char>(v & 0xff));
  s.push_back(static_cast<char>(v >> 8));
}

// False when the file cannot be written.
inline bool write(const std::string& path, const std::vector<float>& samples, int rate) {
  std::string d = "RIFF";
  const auto bytes = static_cast<uint32_t>(samples.size() * 2);
  put32(d, 36 + bytes);
  d += "WAVEfmt ";
  put32(d, 16);
  put16(d, 1);  // PCM
  put16(d, 1);  // mono
  put32(d, static_cast<uint32_t>(rate));
  put32(d, static_cast<uint32_t>(rate) * 2);
  put16(d, 2);
  put16(d, 16);
  d += "data";
  put32(d, bytes);
  for (float s : samples) {
    const auto v = static_cast<int16_t>(std::lround(std::clamp(s, -1.f, 1.f) * 32767.f));
    put16(d, static_cast<uint16_t>(v));
  }
  std::ofstream f(path, std::ios::binary);
  f.write(d.data(), static_cast<std::streamsize>(d.size()));
  return static_cast<bool>(f);
}

// The samples of a file `write` made; empty when it is not one.
inline std::vector<float> read(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  std::string d((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  if (d.size() < 44 || d.compare(0, 4, "RIFF") != 0 || d.compare(8, 8, "WAVEfmt ") != 0) return {};
  std::vector<float> out((d.size() - 44) / 2);
  for (size_t i = 0; i < out.size(); ++i) {
    const auto lo = static_cast<uint8_t>(d[44 + 2 * i]), hi = static_cast<uint8_t>(d[45 + 2 * i]);
    out[i] = static_cast<float>(static_cast<int16_t>(static_cast<uint16_t>(lo | (hi << 8)))) / 32767.f;
  }
  return out;
}

}  // namespace wav
