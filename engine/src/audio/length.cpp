// A sound's length read from its file's headers: the WAV header's data size, or the MP3 frames counted (with
// an encoder's info frame telling the padding).
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "audio/audio_host.h"

namespace engine::detail {

namespace {

std::uint32_t le32(const unsigned char* p) {
  return std::uint32_t(p[3]) << 24 | std::uint32_t(p[2]) << 16 | std::uint32_t(p[1]) << 8 | p[0];
}

double wavLengthMs(const unsigned char* d, std::size_t n) {
  std::uint32_t byteRate = 0;
  for (std::size_t at = 12; at + 8 <= n;) {
    const std::uint32_t size = le32(d + at + 4);
    if (std::memcmp(d + at, "fmt ", 4) == 0 && at + 8 + 16 <= n) byteRate = le32(d + at + 8 + 8);
    if (std::memcmp(d + at, "data", 4) == 0)
      return byteRate ? std::min<double>(size, n - at - 8) * 1000.0 / byteRate : 0;
    at += 8 + size + (size & 1);
  }
  return 0;
}

double mp3LengthMs(const unsigned char* d, std::size_t n) {
  static const int kRatesV1[15] = {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320};
  static const int kRatesV2[15] = {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160};
  static const int kSampleRates[3] = {44100, 48000, 32000};
  std::size_t at = 0;
  if (n >= 10 && std::memcmp(d, "ID3", 3) == 0) {
    at = 10 + ((d[6] & 0x7f) << 21 | (d[7] & 0x7f) << 14 | (d[8] & 0x7f) << 7 | (d[9] & 0x7f));
    if (d[5] & 0x10) at += 10;  // footer
  }
  // Counted in whole samples at the first frame's rate, so that a length comes out exactly as a decode of the
  // same samples would give it.
  long long samples = 0;
  int firstRate = 0;
  bool first = true;
  while (at + 4 <= n) {
    const unsigned char b1 = d[at + 1], b2 = d[at + 2];
    const int version = (b1 >> 3) & 3;  // 3 = MPEG 1, 2 = MPEG 2, 0 = MPEG 2.5
    const int layer = (b1 >> 1) & 3;    // 1 = Layer III
    const int bitrateIndex = b2 >> 4, rateIndex = (b2 >> 2) & 3;
    if (d[at] != 0xff || (b1 & 0xe0) != 0xe0 || version == 1 || layer != 1 || bitrateIndex == 0 ||
        bitrateIndex == 15 || rateIndex == 3) {
      ++at;  // not a frame header: resynchronise
      continue;
    }
    const bool v1 = version == 3;
    const int rate = kSampleRates[rateIndex] >> (v1 ? 0 : version == 2 ? 1 : 2);
    const int bitrate = (v1 ? kRatesV1 : kRatesV2)[bitrateIndex] * 1000;
    const std::size_t frameBytes = std::size_t((v1 ? 144 : 72) * bitrate / rate + ((b2 >> 1) & 1));
    bool counts = true;
    if (firstRate == 0) firstRate = rate;
    if (first) {
      // An encoder's info frame holds no sound; its LAME tag tells the samples added before and after it.
      const std::string_view frame(reinterpret_cast<const char*>(d + at), std::min(frameBytes, n - at));
      const std::size_t tag = std::min(frame.find("Xing"), frame.find("Info"));
      if (tag != std::string_view::npos && tag < 64) {
        counts = false;
        const std::size_t lame = frame.find("LAME", tag);
        if (lame != std::string_view::npos && lame + 24 <= frame.size()) {
          const unsigned char* p = d + at + lame + 21;
          const int delay = p[0] << 4 | p[1] >> 4, padding = (p[1] & 0x0f) << 8 | p[2];
          samples -= delay + padding;
        }
      }
      first = false;
    }
    if (counts) samples += v1 ? 1152 : 576;
    at += std::max<std::size_t>(frameBytes, 4);
  }
  return firstRate > 0 ? double(std::max(samples, 0LL)) * 1000.0 / firstRate : 0;
}

}  // namespace

double lengthFromHeaders(const std::string& bytes) {
  const auto* d = reinterpret_cast<const unsigned char*>(bytes.data());
  const std::size_t n = bytes.size();
  if (n >= 12 && std::memcmp(d, "RIFF", 4) == 0 && std::memcmp(d + 8, "WAVE", 4) == 0)
    return wavLengthMs(d, n);
  return mp3LengthMs(d, n);
}

}  // namespace engine::detail
