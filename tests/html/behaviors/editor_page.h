// A page with plain-text editors on an offscreen view: markup loaded and laid out, keys and
// commands entered through the view, and a window-level handler that writes every change event
// as "changing R" or "changed R" (R the reason) into the page's log once the queue is delivered.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "gool/d2d/application.h"
#include "html/behaviors/textarea_ctl.h"
#include "html/css/tag_default_styles.h"
#include "html/dom/document.h"
#include "html/dom/element.h"
#include "html/dom/tags.h"
#include "html/view/ctl.h"
#include "html/view/event.h"
#include "html/view/event_classes.h"
#include "html/view/offscreen_view.h"
#include "html/view/desktop_services.h"

namespace editor_test {

using strings = std::vector<std::string>;

inline std::string narrow(tool::wchars w) {
  std::string out;
  for (char16_t c : w) {
    if (c < 0x80) {
      out += char(c);
    } else {
      char buf[12];
      snprintf(buf, sizeof buf, "\\u%04X", unsigned(c));
      out += buf;
    }
  }
  return out;
}

inline tool::wstring wide(const char* s) {
  tool::wstring w;
  for (const char* c = s; *c; ++c) w += char16_t(*c);
  return w;
}

// Writes the change events it sees; a test may answer EDIT_VALUE_CHANGING itself.
class change_log : public html::ctl {
 public:
  bool on_behavior_event(html::view*, html::element*, html::event_behavior& evt) override {
    if (evt.is_sinking()) return false;
    if (evt.code() == html::EDIT_VALUE_CHANGING) {
      log.push_back("changing " + std::to_string(evt.reason()));
      return on_changing ? on_changing(evt) : false;
    }
    if (evt.code() == html::EDIT_VALUE_CHANGED) log.push_back("changed " + std::to_string(evt.reason()));
    return false;
  }
  strings log;
  std::function<bool(html::event_behavior&)> on_changing;
};

// The backend application every page's view measures its text with.
inline gool::application* backend() {
  static tool::handle<d2d::application> app = d2d::create_application();
  return app.ptr();
}

struct editor_page {
  tool::handle<html::offscreen_view> view{new html::offscreen_view(backend(), {400, 300}, {96, 96})};
  tool::handle<change_log> changes{new change_log()};
  uint64_t beeps_at_start = html::warning_beep_count();

  explicit editor_page(const std::string& body) {
    if (!html::tag_default_style(html::tag::t_div)) html::build_tag_default_styles();
    html::behavior::register_textarea_maker();
    // The in-process clipboard, whatever the window layer installed.
    html::install_desktop_services(html::desktop_services{});
    html::reset_local_clipboard();
    std::string m = "<html><body style='margin:0; font: 16px sans-serif'>" + body + "</body></html>";
    EXPECT_TRUE(view->load_html(tool::bytes(reinterpret_cast<const tool::byte*>(m.data()), m.size()),
                                tool::chars("file:///t/editor.htm")));
    changes->subscriptions = html::HANDLE_BEHAVIOR_EVENT;
    view->attach_window_handler(changes);
    lay();
  }
  ~editor_page() { view->window_handlers = nullptr; }

  void lay() {
    view->flush_updates_now();
    view->current_document()->layout_at_size(view, {400, 300});
  }
  html::element* el(const char* id) { return view->current_document()->element_by_id(wide(id).view()); }
  html::behavior::textarea_ctl* editor(const char* id, const char* name = "textarea") {
    html::element* e = el(id);
    return e ? dynamic_cast<html::behavior::textarea_ctl*>(e->find_behavior(tool::chars(name))) : nullptr;
  }
  std::string text(const char* id) {
    html::behavior::textarea_ctl* t = editor(id);
    return t ? narrow(t->text()) : "<no editor>";
  }
  void focus(const char* id) {
    view->set_focus_element(el(id), 0);
    lay();
  }
  // The typed units, one KEY_CHAR each.
  void type(const std::u16string& units) {
    for (char16_t c : units) view->on_key(html::KEY_CHAR, c, 0);
    lay();
  }
  bool key(uint32_t code, uint32_t state = 0) {
    bool handled = view->on_key(html::KEY_DOWN, code, state);
    view->on_key(html::KEY_UP, code, state);
    lay();
    return handled;
  }
  bool command(const char* id, const char* name, const tool::value& data = tool::value()) {
    bool done = view->exec_command(el(id), el(id), wide(name).view(), data);
    lay();
    return done;
  }
  // The change events delivered so far, then the log cleared.
  strings take_changes() {
    view->do_idle_now();
    strings out = changes->log;
    changes->log.clear();
    return out;
  }
  uint64_t beeps() const { return html::warning_beep_count() - beeps_at_start; }
};

// A page whose editor "t" has the focus, with the change log emptied.
struct textarea_page : editor_page {
  html::behavior::textarea_ctl* ed = nullptr;
  explicit textarea_page(const std::string& markup) : editor_page(markup) {
    focus("t");
    ed = editor("t");
    EXPECT_NE(ed, nullptr);
    take_changes();
  }
  void select(int from, int to) {
    ed->select_range(view, from, to);
    lay();
  }
  int caret() { return html::behavior::textarea_ctl::char_index(ed->caret()); }
  int anchor() { return html::behavior::textarea_ctl::char_index(ed->anchor()); }
};

}  // namespace editor_test
