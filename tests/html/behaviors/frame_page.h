// A page with frames on an offscreen view: the page and its nested pages are files in a fresh
// folder, so "src" and links load through the view's ordinary local-file path; a window-level
// handler writes the document and history events it sees, in order, into the page's log.
#pragma once

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "html/behaviors/frame_ctl.h"
#include "html/behaviors/frame_makers.h"
#include "html/css/style.h"
#include "html/dom/document.h"
#include "html/view/event_classes.h"
#include "tests/html/behaviors/editor_page.h"
#include "tool/url.h"

namespace frame_test {

using editor_test::strings;

// The events of a load story by their script names; others by number.
inline std::string event_name(uint32_t code) {
  switch (code) {
    case html::DOCUMENT_CLOSE_REQUEST: return "closerequest";
    case html::DOCUMENT_CLOSING: return "beforeunload";
    case html::DOCUMENT_CLOSE: return "unload";
    case html::DOCUMENT_READY: return "ready";
    case html::CONTENT_CHANGED: return "contentchange";
    case html::DOCUMENT_COMPLETE: return "complete";
    case html::HISTORY_PUSH: return "historypush";
    case html::HISTORY_DROP: return "historydrop";
    case html::HISTORY_STATE_CHANGED: return "historystatechange";
    case html::HYPERLINK_CLICK: return "hyperlinkclick";
    case html::FORM_SUBMIT: return "formsubmit";
    case html::FORM_VALUE_CHANGED: return "formvaluechange";
    default: return std::to_string(code);
  }
}

// Logs "name reason" for the codes it is told to watch (bubbling phase only); answers a
// close request as refused while `refuse_close` is set.
class event_log : public html::ctl {
 public:
  bool on_behavior_event(html::view*, html::element* e, html::event_behavior& evt) override {
    if (evt.is_sinking()) return false;
    // On an element it hears only what does not bubble: the window saw the rest.
    if (e && e == quiet_on && evt.bubbles()) return false;
    uint32_t c = evt.code();
    for (uint32_t w : watched)
      if (w == c) (into ? *into : log).push_back(event_name(c) + " " + std::to_string(evt.reason()));
    if (c == html::DOCUMENT_CLOSE_REQUEST && refuse_close) evt.code_word |= html::EVENT_REFUSED;
    return false;
  }
  std::vector<uint32_t> watched;
  strings log;
  html::element* quiet_on = nullptr;
  strings* into = nullptr;
  bool refuse_close = false;
};

inline std::string fresh_folder() {
  static int serial = 0;
  std::filesystem::path p = std::filesystem::temp_directory_path() /
                            ("lx_frames_" + std::to_string(::getpid()) + "_" + std::to_string(++serial));
  std::filesystem::remove_all(p);
  std::filesystem::create_directories(p / "sub");
  return p.string();
}

// An offscreen view whose calling script holds the features it is given (none at first).
class frame_view : public html::offscreen_view {
 public:
  frame_view() : html::offscreen_view(editor_test::backend(), {400, 300}, {96, 96}) {}
  bool is_feature_enabled(uint32_t mask) override { return mask != 0 && (features & mask) == mask; }
  uint32_t features = 0;
};

struct frame_page {
  std::string folder = fresh_folder();
  tool::handle<frame_view> view{new frame_view()};
  tool::handle<event_log> events{new event_log()};

  explicit frame_page(std::vector<std::pair<std::string, std::string>> files, const std::string& body) {
    if (!html::tag_default_style(html::tag::t_div)) html::build_tag_default_styles();
    html::behavior::register_frame_factories();
    for (auto& [name, text] : files) write(name, text);
    events->subscriptions = html::HANDLE_BEHAVIOR_EVENT;
    view->attach_window_handler(events);
    std::string m = std::string(
                        "<html><body style='margin:0'><style>iframe, frame { behavior: frame; display: block; width: 300px;"
                        " height: 200px; margin: 0; padding: 0; border: none }</style>"
                        "<span id=reference-red style='color: #ff0000'></span>") +
                    body + "</body></html>";
    std::string u = url("index.htm");
    EXPECT_TRUE(view->load_html(tool::bytes(reinterpret_cast<const tool::byte*>(m.data()), m.size()), tool::chars(u.c_str())));
    lay();
  }
  ~frame_page() {
    view->window_handlers = nullptr;
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
  }
  void write(const std::string& name, const std::string& text) {
    std::ofstream(folder + "/" + name, std::ios::binary) << text;
  }
  std::string url(const std::string& name) {
    tool::wstring u = tool::url::path_to_url(tool::wstring(tool::chars((folder + "/" + name).c_str())).view());
    return std::string(tool::string(u.view()).c_str());
  }
  void lay() {
    view->do_idle_now();
    view->flush_updates_now();
    view->current_document()->layout_at_size(view, {400, 300});
  }
  html::element* el(const char* id) { return view->current_document()->element_by_id(editor_test::wide(id).view()); }
  html::behavior::frame_ctl* frame(const char* id) {
    html::element* e = el(id);
    return e ? dynamic_cast<html::behavior::frame_ctl*>(e->find_behavior(tool::chars("frame"))) : nullptr;
  }
  html::document* nested(const char* id) { return html::behavior::frame_ctl::get_document(el(id)); }
  // The nested document's URL file name, "" without one.
  std::string shown(const char* id) {
    html::document* d = nested(id);
    if (!d) return "";
    std::string u = d->url().source.c_str();
    size_t slash = u.rfind('/');
    return slash == std::string::npos ? u : u.substr(slash + 1);
  }
  // An element of a nested document by id.
  html::element* inner(const char* frame_id, const char* id) {
    html::document* d = nested(frame_id);
    return d ? d->element_by_id(editor_test::wide(id).view()) : nullptr;
  }
  // Whether the element's used colour is the reference red.
  bool red(html::element* e) {
    html::style* s = e ? e->used_style(view, nullptr, 0) : nullptr;
    html::style* r = el("reference-red")->used_style(view, nullptr, 0);
    return s && r && s->color.word() == r->color.word();
  }
  // Also hears the notices sent to the element alone (a frame hears its document's unload), into
  // the same log.
  tool::handle<event_log> element_events{new event_log()};
  void listen_on(const char* id) {
    element_events->quiet_on = el(id);
    element_events->watched = events->watched;
    element_events->into = &events->log;
    el(id)->attach_behavior(view, element_events);
  }
  strings take_events() {
    lay();
    strings out = events->log;
    events->log.clear();
    return out;
  }
  // Loads markup into the frame with a URL of this folder.
  bool load(const char* id, const std::string& markup, const std::string& name = "m.htm") {
    std::string u = url(name);
    bool ok = frame(id)->load_html(view, el(id), tool::chars(u.c_str()),
                                   tool::bytes(reinterpret_cast<const tool::byte*>(markup.data()), markup.size()));
    lay();
    return ok;
  }
  // The link clicked as the hyperlink behaviour reports it.
  void click_link(html::element* link) {
    html::event_behavior click(link, link, html::HYPERLINK_CLICK, 0);
    view->send_event(click);
    lay();
  }
};

}  // namespace frame_test
