// SDL's window, keyboard, mouse and touch-screen events turned into the runtime's input.
#include "window_events.h"

#include <SDL.h>

#include <map>

#include "engine/runtime.h"
#include "render/renderer.h"

namespace engine::detail {

namespace {

// Window points to content units through the renderer's letterbox. The renderer's output may be larger than
// the window's size in points on high-density screens.
void toContent(Runtime& runtime, Renderer& renderer, Uint32 windowId, float wx, float wy, float* cx,
               float* cy) {
  // The pixel size stands in when the window is no longer found, which makes both factors below 1.
  int ww = renderer.pixelWidth(), wh = renderer.pixelHeight();
  if (SDL_Window* w = SDL_GetWindowFromID(windowId)) SDL_GetWindowSize(w, &ww, &wh);
  // Output pixels per window point: a window 800 points wide drawn at 1600 pixels gives 2.
  const float sx = ww > 0 ? static_cast<float>(renderer.pixelWidth()) / ww : 1.0f;
  const float sy = wh > 0 ? static_cast<float>(renderer.pixelHeight()) / wh : 1.0f;
  const ContentMetrics& m = runtime.metrics();
  // Offsets and scale are in output pixels, so a point is first scaled to pixels. With a factor of
  // 2, point 400 is pixel 800; an offset of 100 and a scale of 2 then give content x 350.
  const Letterbox lb = letterbox(m.cw, m.ch, renderer.pixelWidth(), renderer.pixelHeight());
  // Written as a negation so that NaN is caught as well as zero. The raw position is passed on
  // instead of dividing by it.
  if (!(lb.scale > 0)) {
    *cx = wx;
    *cy = wy;
    return;
  }
  *cx = (wx * sx - lb.offsetX) / lb.scale;
  *cy = (wy * sy - lb.offsetY) / lb.scale;
}

// Minimizing may bring both a minimized and a hidden event; the flags let only the first one queue
// a suspend.
void suspend(Runtime& runtime, WindowState& state) {
  if (state.suspendPending || state.sleeping) return;
  state.suspendPending = true;
  runtime.queueSystemEvent("applicationSuspend");
}

// Shown and maximized events also come to a window that was never suspended, for instance when it
// first appears. Those queue nothing, so the game gets no resume without a suspend before it.
void resume(Runtime& runtime, WindowState& state) {
  if (!state.suspendPending && !state.sleeping) return;
  state.suspendPending = false;
  state.sleeping = false;
  runtime.queueSystemEvent("applicationResume");
}

// Touch-screen fingers get small ids from 1 on; the mouse is finger 0.
int fingerIdOf(SDL_FingerID finger, bool lifting) {
  // Kept across calls, since a finger's down, motion and up arrive as separate events that must
  // carry one id.
  static std::map<SDL_FingerID, int> ids;
  auto it = ids.find(finger);
  int id;
  if (it != ids.end()) {
    id = it->second;
  } else {
    id = 1;
    // Finds the lowest free id. The map is ordered by SDL's finger and not by id, so one pass is
    // not enough: with 2 and 1 in use in that order, the first pass moves id to 2, the second to
    // 3, and the third finds no clash.
    for (bool taken = true; taken;) {
      taken = false;
      for (const auto& [f, used] : ids)
        if (used == id) {
          taken = true;
          ++id;
        }
    }
    ids[finger] = id;
  }
  // Freed only after the id is read, so the up event still carries it and the next finger down can
  // take it again.
  if (lifting) ids.erase(finger);
  return id;
}

}  // namespace

// An empty string means the game has no name for the key, and pumpWindowEvents then drops the
// event.
std::string keyNameOf(int key) {
  switch (key) {
    case SDLK_LEFT:
      return "left";
    case SDLK_RIGHT:
      return "right";
    case SDLK_UP:
      return "up";
    case SDLK_DOWN:
      return "down";
    case SDLK_ESCAPE:
    case SDLK_AC_BACK:
      return "back";
    case SDLK_SPACE:
      return "space";
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
      return "enter";
    default:
      break;
  }
  // SDL's codes for letters and digits are their ASCII values, so each range is contiguous: SDLK_a
  // + 3 gives "d".
  if (key >= SDLK_a && key <= SDLK_z) return std::string(1, static_cast<char>('a' + (key - SDLK_a)));
  if (key >= SDLK_0 && key <= SDLK_9) return std::string(1, static_cast<char>('0' + (key - SDLK_0)));
  return "";
}

void waitForWindowEvent(int ms) {
  // With a null event SDL leaves what arrived in the queue, so the next pumpWindowEvents still
  // finds it.
  SDL_WaitEventTimeout(nullptr, ms);
}

// Empties SDL's queue, passing input on in the order it arrived. SDL wants its events pumped on
// the thread that set up the video.
void pumpWindowEvents(Runtime& runtime, Renderer& renderer, WindowState& state) {
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    switch (e.type) {
      case SDL_QUIT:
        // Only noted: events queued behind the quit are still handled before this returns.
        state.quit = true;
        break;
      case SDL_WINDOWEVENT:
        switch (e.window.event) {
          case SDL_WINDOWEVENT_MINIMIZED:
          case SDL_WINDOWEVENT_HIDDEN:
            suspend(runtime, state);
            break;
          case SDL_WINDOWEVENT_RESTORED:
          case SDL_WINDOWEVENT_SHOWN:
          case SDL_WINDOWEVENT_MAXIMIZED:
            resume(runtime, state);
            break;
          default:
            break;  // a resize needs nothing: the renderer letterboxes to its size at each draw
        }
        break;
      case SDL_KEYDOWN:
      case SDL_KEYUP: {
        if (e.key.repeat) break;  // a held key is one press
        // Both the press and the release end here, so the game never sees half of an F11 stroke.
        if (e.key.keysym.sym == SDLK_F11) {
          if (e.type == SDL_KEYDOWN) renderer.toggleFullscreen();
          break;
        }
        const std::string name = keyNameOf(e.key.keysym.sym);
        if (!name.empty()) runtime.queueKey(name, e.type == SDL_KEYDOWN ? "down" : "up");
        break;
      }
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP: {
        // SDL also makes mouse events out of touches. Without this test a finger would arrive
        // twice, once under its own id and once as finger 0.
        if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
        float x, y;
        toContent(runtime, renderer, e.button.windowID, static_cast<float>(e.button.x),
                  static_cast<float>(e.button.y), &x, &y);
        runtime.queueTouch(0, x, y, e.type == SDL_MOUSEBUTTONDOWN ? TouchPhase::Began : TouchPhase::Ended);
        break;
      }
      case SDL_MOUSEMOTION: {
        // Movement counts as a touch only while the left button is held, so hovering queues
        // nothing.
        if (e.motion.which == SDL_TOUCH_MOUSEID || !(e.motion.state & SDL_BUTTON_LMASK)) break;
        float x, y;
        toContent(runtime, renderer, e.motion.windowID, static_cast<float>(e.motion.x),
                  static_cast<float>(e.motion.y), &x, &y);
        runtime.queueTouch(0, x, y, TouchPhase::Moved);
        break;
      }
      case SDL_FINGERDOWN:
      case SDL_FINGERMOTION:
      case SDL_FINGERUP: {
        // Finger positions are fractions of the window.
        int ww = renderer.pixelWidth(), wh = renderer.pixelHeight();
        SDL_Window* w = SDL_GetWindowFromID(e.tfinger.windowID);
        // The fallback matches the one in toContent: with no window, both work in output pixels
        // and the position still comes out right. Normally 0.25 of an 800-point window becomes
        // point 200.
        if (w) SDL_GetWindowSize(w, &ww, &wh);
        float x, y;
        toContent(runtime, renderer, e.tfinger.windowID, e.tfinger.x * ww, e.tfinger.y * wh, &x, &y);
        const TouchPhase phase = e.type == SDL_FINGERDOWN ? TouchPhase::Began
                                 : e.type == SDL_FINGERUP ? TouchPhase::Ended
                                                          : TouchPhase::Moved;
        // The up event releases the finger's id in the same call that reads it.
        runtime.queueTouch(fingerIdOf(e.tfinger.fingerId, e.type == SDL_FINGERUP), x, y, phase);
        break;
      }
      default:
        break;
    }
  }
}

}  // namespace engine::detail
