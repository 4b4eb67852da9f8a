// Drag and drop of the window layer: the drop targets windows registered, the data object of
// received blocks, do_drag_drop handed to the desktop, and the headless driver's drag, which
// follows scripted pointer steps over the process's windows as the system's drag loop would: ask
// the source whether to go on, tell the target under the pointer of enter, over, leave and drop,
// and ask the source for feedback on the effect; a step may first rest, the messages going on.
#include "pal/window/drag_drop.h"

#include <chrono>
#include <string_view>
#include <thread>

#include "pal/window/drag_drop_desktop.h"
#include "pal/window/message_queue.h"
#include "pal/window/messages.h"
#include "pal/window/window_constants.h"
#include "pal/window/window_driver.h"
#include "pal/window/window_geometry.h"

namespace pal {

namespace {

struct drag_state {
  std::map<window_handle, drop_target_sink*> targets;
  std::vector<drag_step> steps;
  bool running = false;
  cursor_value cursor;
};

// Main thread only, as every window is.
drag_state& state() {
  static drag_state s;
  return s;
}

// The target a drag step is over: the registered target of the window under the point or of the
// nearest of its parents that has one.
window_handle target_window_at(int x, int y) {
  for (window_handle w = window_from_point(x, y); w; w = parent_window(w))
    if (drop_target_of(w)) return w;
  return 0;
}

// Dispatches the thread's messages for `ms` milliseconds; false when a quit came meanwhile, which
// is posted again for the outer loop and ends the drag.
bool pause(uint32_t ms) {
  if (ms == 0) return true;
  const uint32_t start = message_clock();
  message m;
  while (message_clock() - start < ms) {
    if (!peek_message(m, 0, 0, 0, PM_REMOVE)) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
      continue;
    }
    if (m.code == WM_QUIT) {
      post_quit(int(intptr_t(m.wparam)));
      return false;
    }
    dispatch_message(m);
  }
  return true;
}

hresult headless_drag(data_object* data, drop_source* source, uint32_t allowed, uint32_t& effect) {
  std::vector<drag_step> steps;
  steps.swap(state().steps);
  window_handle over = 0;
  auto leave = [&] {
    if (drop_target_sink* t = over ? drop_target_of(over) : nullptr) t->drag_leave();
    over = 0;
  };
  for (const drag_step& step : steps) {
    if (!pause(step.pause_ms)) {
      leave();
      effect = DROPEFFECT_NONE;
      return DRAGDROP_S_CANCEL;
    }
    hresult go_on = source->query_continue_drag(step.escape, step.key_state);
    if (go_on == DRAGDROP_S_CANCEL) {
      leave();
      effect = DROPEFFECT_NONE;
      return DRAGDROP_S_CANCEL;
    }
    if (go_on == DRAGDROP_S_DROP) {
      drop_target_sink* t = over ? drop_target_of(over) : nullptr;
      if (!t) {
        effect = DROPEFFECT_NONE;
        return DRAGDROP_S_DROP;
      }
      uint32_t chosen = allowed;
      if (t->drop(data, step.key_state, step.x, step.y, chosen) != S_OK) chosen = DROPEFFECT_NONE;
      effect = chosen & allowed;
      return DRAGDROP_S_DROP;
    }
    window_handle now = target_window_at(step.x, step.y);
    uint32_t chosen = allowed;
    if (now != over) {
      leave();
      over = now;
      if (drop_target_sink* t = over ? drop_target_of(over) : nullptr) {
        if (t->drag_enter(data, step.key_state, step.x, step.y, chosen) != S_OK) chosen = DROPEFFECT_NONE;
      } else {
        chosen = DROPEFFECT_NONE;
      }
    } else if (drop_target_sink* t = over ? drop_target_of(over) : nullptr) {
      if (t->drag_over(step.key_state, step.x, step.y, chosen) != S_OK) chosen = DROPEFFECT_NONE;
    } else {
      chosen = DROPEFFECT_NONE;
    }
    source->give_feedback(chosen & allowed);
    if (step.after) step.after();
  }
  leave();
  effect = DROPEFFECT_NONE;
  return DRAGDROP_S_CANCEL;
}

}  // namespace

// ---- The data object of received blocks

hresult block_data_object::query_get_data(const format_record& asked) {
  if (asked.aspect != DVASPECT_CONTENT || asked.index != -1 || !(asked.tymed & TYMED_HGLOBAL)) return S_FALSE;
  return blocks.count(asked.format) ? S_OK : S_FALSE;
}

hresult block_data_object::get_data(const format_record& asked, global_memory& out) {
  out = nullptr;
  if (query_get_data(asked) != S_OK) return DV_E_FORMATETC;
  out = blocks[asked.format];
  return out ? S_OK : DV_E_FORMATETC;
}

hresult block_data_object::enum_formats(uint32_t direction, std::vector<format_record>& out) {
  out.clear();
  if (direction != DATADIR_GET) return E_NOTIMPL;
  for (const auto& [format, block] : blocks) out.push_back({format});
  return S_OK;
}

// ---- Targets and drags

bool register_drag_drop(window_handle window, drop_target_sink* target) {
  if (!target || !is_window(window) || state().targets.count(window)) return false;
  state().targets[window] = target;
  if (drag_detail::desktop_drag* d = drag_detail::desktop()) d->target_registered(window, true);
  return true;
}

void revoke_drag_drop(window_handle window) {
  if (!state().targets.erase(window)) return;
  if (drag_detail::desktop_drag* d = drag_detail::desktop()) d->target_registered(window, false);
}

drop_target_sink* drop_target_of(window_handle window) {
  auto it = state().targets.find(window);
  return it == state().targets.end() ? nullptr : it->second;
}

hresult do_drag_drop(window_handle source_window, data_object* data, drop_source* source, uint32_t allowed,
                     uint32_t& effect) {
  if (!data || !source || state().running) return E_INVALIDARG;
  state().running = true;
  state().cursor = {};
  hresult r;
  drag_detail::desktop_drag* d = drag_detail::desktop();
  try {
    r = d ? d->run(source_window, data, source, allowed, effect) : headless_drag(data, source, allowed, effect);
  } catch (...) {
    state().running = false;
    state().cursor = {};
    throw;
  }
  state().running = false;
  state().cursor = {};
  return r;
}

void set_drag_cursor(const cursor_value& cursor) {
  if (!state().running) return;
  state().cursor = cursor;
  if (drag_detail::desktop_drag* d = drag_detail::desktop()) d->cursor_changed(cursor);
}

const cursor_value& drag_cursor() { return state().cursor; }

void set_headless_drag_steps(std::vector<drag_step> steps) { state().steps = std::move(steps); }

namespace drag_detail {

desktop_drag* desktop() {
  if (!on_main_thread() || std::string_view(window_detail::driver().name()) != "gtk") return nullptr;
  static desktop_drag* d = make_gtk_drag();
  return d;
}

}  // namespace drag_detail

}  // namespace pal
