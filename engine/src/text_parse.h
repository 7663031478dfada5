/*
 * Turns text into words and numbers, and makes text fit for messages. A line is split first, then
 * single words go through the number parsers, which accept a word only if all of it is used. The
 * functions keep no state.
 */
#pragma once
// Small parsers shared by the command line and the input script (engine-internal).
#include <charconv>
#include <cmath>
#include <cstdio>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace engine::detail {

// Runs of blanks count as one separator and give no empty words; quotes have no meaning.
inline std::vector<std::string> splitWords(std::string_view line) {
  std::vector<std::string> words;
  std::size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')) ++i;
    const std::size_t start = i;
    while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') ++i;
    if (i > start) words.emplace_back(line.substr(start, i - start));
  }
  return words;
}

template <class Int>
bool parseInt(std::string_view s, Int* out) {
  if (s.empty()) return false;
  // from_chars accepts a minus but no plus, so the plus is removed here.
  if (s.front() == '+') s.remove_prefix(1);
  const auto [ptr, ec] = std::from_chars(s.data(), s.data() + s.size(), *out);
  // "12x" fails although *out already holds 12, so callers must test the result first.
  return ec == std::errc() && ptr == s.data() + s.size();
}

inline bool parseFloat(std::string_view s, float* out) {
  if (s.empty()) return false;
  if (s.front() == '+') s.remove_prefix(1);
  const auto [ptr, ec] = std::from_chars(s.data(), s.data() + s.size(), *out);
  // from_chars also reads "inf" and "nan"; the finite test refuses them.
  return ec == std::errc() && ptr == s.data() + s.size() && std::isfinite(*out);
}

/// `s` as it may be printed: control and non-ASCII bytes escaped.
inline std::string printable(std::string_view s) {
  std::string out;
  for (unsigned char c : s) {
    if (c < 0x20 || c >= 0x7f) {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\x%02x", c);
      out += buf;
    } else {
      out += char(c);
    }
  }
  return out;
}

inline std::string inQuotes(std::string_view s) {
  return "'" + std::string(s) + "'";
}

}  // namespace engine::detail
