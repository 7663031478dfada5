// The input script: one key or touch per line, by frame number.
#include <sstream>

#include "engine/runtime.h"
#include "text_parse.h"

namespace engine {

using detail::inQuotes;
using detail::parseFloat;
using detail::parseInt;
using detail::splitWords;

namespace {

// Matches the lowercase words exactly and leaves `out` untouched when none fits.
bool parseTouchPhase(std::string_view s, TouchPhase* out) {
  if (s == "began")
    *out = TouchPhase::Began;
  else if (s == "moved")
    *out = TouchPhase::Moved;
  else if (s == "ended")
    *out = TouchPhase::Ended;
  else if (s == "cancelled")
    *out = TouchPhase::Cancelled;
  else
    return false;
  return true;
}

}  // namespace

// Throws FatalError at the first bad line, so a caller gets the events of the entire script or
// none. Events come back in file order, with frame numbers that never decrease.
std::vector<ScriptEvent> parseInputScript(const std::string& text) {
  std::vector<ScriptEvent> events;
  std::istringstream in(text);
  std::string raw;
  int lineNo = 0;
  std::int64_t lastFrame = 0;
  while (std::getline(in, raw)) {
    // Counted before blank and comment lines are skipped, so the number in an error matches the
    // line in the file.
    ++lineNo;
    std::string_view line = raw;
    // A '#' anywhere cuts off the rest: "12 key a down # jump" leaves the four words of a key
    // event.
    if (const auto hash = line.find('#'); hash != std::string_view::npos) line = line.substr(0, hash);
    const auto w = splitWords(line);
    if (w.empty()) continue;
    // Always throws, so the checks below need no return after it and later code can rely on what
    // they tested.
    auto fail = [&](const std::string& what) {
      throw FatalError("input script line " + std::to_string(lineNo) + ": " + what);
    };
    ScriptEvent e;
    if (!parseInt(w[0], &e.frame) || e.frame < 0)
      fail("the frame number " + inQuotes(w[0]) + " is not a whole number of 0 or more");
    // Equal frames are allowed, so several events can share one frame: 5, 5, 9 passes, while 5, 9,
    // 7 fails at the 7.
    if (e.frame < lastFrame)
      fail("frame " + std::to_string(e.frame) + " comes after frame " + std::to_string(lastFrame));
    lastFrame = e.frame;
    if (w.size() < 2) fail("expected 'key' or 'touch' after the frame number");
    if (w[1] == "key") {
      if (w.size() != 4) fail("expected 'F key NAME down|up'");
      if (w[3] != "down" && w[3] != "up") fail("the key phase " + inQuotes(w[3]) + " is not 'down' or 'up'");
      e.isKey = true;
      // Only the phase has been checked; the key name is stored as written, so a misspelt one is
      // not reported here.
      e.key = KeyEvent{w[2], w[3]};
    } else if (w[1] == "touch") {
      if (w.size() != 6) fail("expected 'F touch ID X Y began|moved|ended|cancelled'");
      e.isKey = false;
      if (!parseInt(w[2], &e.id)) fail("the touch id " + inQuotes(w[2]) + " is not a whole number");
      if (!parseFloat(w[3], &e.x)) fail("the x " + inQuotes(w[3]) + " is not a number");
      if (!parseFloat(w[4], &e.y)) fail("the y " + inQuotes(w[4]) + " is not a number");
      if (!parseTouchPhase(w[5], &e.phase))
        fail("the touch phase " + inQuotes(w[5]) + " is not began, moved, ended or cancelled");
    } else {
      fail("expected 'key' or 'touch' after the frame number, not " + inQuotes(w[1]));
    }
    events.push_back(std::move(e));
  }
  return events;
}

}  // namespace engine
