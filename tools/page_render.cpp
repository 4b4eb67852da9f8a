// A page file rendered to a picture through the offscreen view's paint entry.
#include "tools/page_render.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <set>

#include "gool/bitmap.h"
#include "html/css/css_parser.h"
#include "html/css/keyword_table.h"
#include "html/css/master_style.h"
#include "html/css/property_getter.h"
#include "html/css/property_registry.h"
#include "html/css/style.h"
#include "html/css/style_def.h"
#include "html/dom/attribute_names.h"
#include "html/dom/document.h"
#include "html/dom/element.h"
#include "html/dom/state_bits.h"
#include "html/css/transition_def.h"
#include "html/paint/animation.h"
#include "html/paint/effect_animator.h"
#include "html/layout/element_scrollbars.h"
#include "html/layout/view_selection.h"
#include "html/view/offscreen_view.h"
#include "tool/function_value.h"
#include "tool/utf8.h"
#include "tools/page_loader.h"
#include "tools/page_media.h"

namespace page_render {

namespace {

// The offscreen view with the dump tools' loader.
class render_view : public html::offscreen_view {
 public:
  using offscreen_view::offscreen_view;
  bool load_data(html::request* rq) override { return page_loader::serve_request(rq); }
};

bool parse_int(const std::string& text, long lo, long hi, int& out) {
  char* end = nullptr;
  long n = std::strtol(text.c_str(), &end, 10);
  if (text.empty() || *end != 0 || n < lo || n > hi) return false;
  out = int(n);
  return true;
}

bool parse_pair(const std::string& text, int& x, int& y) {
  size_t comma = text.find(',');
  return comma != std::string::npos && parse_int(text.substr(0, comma), -1000000, 1000000, x) &&
         parse_int(text.substr(comma + 1), -1000000, 1000000, y);
}

// The elements the selector matches, in document order; false when it does not parse.
bool matching_elements(html::document* doc, const std::string& selector, std::vector<html::element*>& out) {
  tool::wstring text(tool::chars(selector.data(), selector.size()));
  text += u" {}";
  html::css_parser p(text.view(), tool::string(), 1);
  tool::array<tool::handle<html::style_def>> rules;
  if (!p.parse_selector_list(nullptr, rules) || rules.is_empty()) return false;
  // Depth first in document order with a stack of its own: pages may nest deeply.
  std::vector<html::element*> stack{doc};
  while (!stack.empty()) {
    html::element* e = stack.back();
    stack.pop_back();
    for (const tool::handle<html::style_def>& rule : rules)
      if (e != doc && html::style_def::match(rule, e, doc, false)) {
        out.push_back(e);
        break;
      }
    for (int i = e->child_count(); i-- > 0;)
      if (html::node* c = e->child(i); c && c->is_element()) stack.push_back(static_cast<html::element*>(c));
  }
  return true;
}

// The first (or last) text node inside the element, in document order; null when it holds none.
html::node* edge_text(html::element* e, bool last) {
  std::vector<html::node*> stack{e};
  while (!stack.empty()) {
    html::node* n = stack.back();
    stack.pop_back();
    if (n->is_text()) return n;
    if (!n->is_element()) continue;
    auto* el = static_cast<html::element*>(n);
    const int count = el->child_count();
    for (int i = 0; i < count; ++i)
      if (html::node* c = el->child(last ? i : count - 1 - i)) stack.push_back(c);
  }
  return nullptr;
}

std::string narrow(tool::wchars w) {
  tool::string s = tool::to_utf8(w);
  return std::string(s.c_str(), s.length());
}

// A value as text: keywords by name, lists and calls item by item (the value's own text form
// leaves the arguments of calls inside lists out), anything else in its own text form.
std::string text_of(const tool::value& v, int depth = 0) {
  if (const html::keyword_table* table = html::table_of(v)) return narrow(html::enum_to_name(v.get_int(), *table));
  if (depth < 8 && v.is_array()) {
    std::string out = "[";
    for (size_t i = 0; i < v.size(); ++i)
      out += (i ? ", " : "") + text_of(v.get_item(i), depth + 1);
    return out + "]";
  }
  if (depth < 8 && v.is_function()) {
    tool::function_value* f = v.get_map();
    std::string out = narrow(f->name.view()) + "(";
    for (size_t i = 0; i < f->params.size(); ++i) {
      if (i) out += ", ";
      const tool::value& key = f->params.key_at(i);
      if (!key.is_undefined()) out += text_of(key, depth + 1) + ": ";
      out += text_of(f->params.value_at(i), depth + 1);
    }
    return out + ")";
  }
  return narrow(v.to_string().view());
}

// The property's value in the style as text, "-" when not set.
std::string value_text(const html::style& s, int32_t id) {
  tool::value v;
  html::property_getter(s, v, id);
  return v.is_undefined() ? "-" : text_of(v);
}

// Switches the class word on the element: removed when present, appended when absent.
void toggle_class(html::element* e, const std::string& name) {
  std::string words = narrow(e->attributes.get(html::attribute_names::a_class).view()), out;
  bool found = false;
  size_t at = 0;
  while (at < words.size()) {
    size_t end = words.find(' ', at);
    if (end == std::string::npos) end = words.size();
    std::string w = words.substr(at, end - at);
    at = end + 1;
    if (w.empty()) continue;
    if (w == name) {
      found = true;
      continue;
    }
    out += (out.empty() ? "" : " ") + w;
  }
  if (!found) out += (out.empty() ? "" : " ") + name;
  e->attributes.set(html::attribute_names::a_class, tool::wstring(tool::chars(out.data(), out.size())));
}

// What one frame shows of one animating element.
struct element_frame {
  tool::handle<html::element> element;
  std::string name;
  std::string animations;
  std::map<int32_t, std::string> used;
  std::set<int32_t> differing;
};

// The animating elements of the document in document order, with the values of every property
// the getter reads in their used styles.
std::vector<element_frame> animating_elements(html::document* doc) {
  std::vector<element_frame> out;
  std::vector<html::element*> stack{doc};
  const int32_t count = int32_t(std::min<size_t>(html::css_property_count(), INT32_MAX));
  while (!stack.empty()) {
    html::element* e = stack.back();
    stack.pop_back();
    for (int i = e->child_count(); i-- > 0;)
      if (html::node* c = e->child(i); c && c->is_element()) stack.push_back(static_cast<html::element*>(c));
    if (!e->rare().animations) continue;
    element_frame f;
    f.element = e;
    f.name = e->debug_name().c_str();
    for (html::animation* a = e->rare().animations.ptr(); a; a = a->next.ptr()) {
      f.animations += std::string(f.animations.empty() ? "" : " ") + a->name();
      // An effect shows its kind, direction and progress.
      if (a->interface_of(html::effect_animator::tag())) {
        auto* fx = static_cast<html::effect_animator*>(a);
        const char* kind = fx->effect ? html::effect_name(fx->effect->kind) : nullptr;
        char text[96];
        std::snprintf(text, sizeof text, "(%s direction %d progress %.3f)", kind ? kind : "none", int(fx->direction),
                      double(fx->progress()));
        f.animations += text;
      }
    }
    const html::style* used = e->current_style();
    const html::style* computed = e->computed_.ptr();
    if (used && computed)
      for (int32_t id = 1; id < count; ++id) {
        std::string u = value_text(*used, id);
        if (u != value_text(*computed, id)) f.differing.insert(id);
        f.used[id] = std::move(u);
      }
    out.push_back(std::move(f));
  }
  return out;
}

}  // namespace

bool parse_arguments(const std::vector<std::string>& words, options& out, std::vector<std::string>& positional,
                     std::string& error) {
  for (size_t i = 0; i < words.size(); ++i) {
    const std::string& a = words[i];
    const bool has_value = i + 1 < words.size();
    if (a == "--toggle") {
      if (i + 2 >= words.size()) {
        error = "--toggle needs SELECTOR CLASS@MS";
        return false;
      }
      const std::string& selector = words[++i];
      const std::string& spec = words[++i];
      size_t at = spec.rfind('@');
      int ms = 0;
      if (selector.empty() || at == std::string::npos || at == 0 ||
          !parse_int(spec.substr(at + 1), 0, INT32_MAX, ms)) {
        error = "--toggle needs SELECTOR CLASS@MS";
        return false;
      }
      out.toggles.push_back({selector, spec.substr(0, at), uint32_t(ms)});
      continue;
    }
    if (a == "--frames") {
      int start = 0, end = 0, step = 0;
      std::string value = has_value ? words[++i] : std::string();
      size_t c1 = value.find(':'), c2 = c1 == std::string::npos ? c1 : value.find(':', c1 + 1);
      if (c2 == std::string::npos || !parse_int(value.substr(0, c1), 0, INT32_MAX, start) ||
          !parse_int(value.substr(c1 + 1, c2 - c1 - 1), 0, INT32_MAX, end) ||
          !parse_int(value.substr(c2 + 1), 1, INT32_MAX, step) || end < start ||
          uint64_t(end - start) / uint64_t(step) + 1 > max_frames) {
        error = "--frames needs START:END:STEP in ms, END not before START, STEP at least 1, at most " +
                std::to_string(max_frames) + " frames";
        return false;
      }
      out.frames = true;
      out.frame_start = uint32_t(start), out.frame_end = uint32_t(end), out.frame_step = uint32_t(step);
      continue;
    }
    if (a == "--print") {
      out.print = true;
      continue;
    }
    if (a == "--ppi" || a == "--scroll" || a == "--select") {
      if (!has_value) {
        error = a + " needs a value";
        return false;
      }
      const std::string& value = words[++i];
      if (a == "--ppi" && !parse_int(value, 1, 100000, out.ppi)) {
        error = "--ppi needs a number from 1 to 100000";
        return false;
      }
      if (a == "--scroll") {
        if (!parse_pair(value, out.scroll_x, out.scroll_y)) {
          error = "--scroll needs X,Y";
          return false;
        }
        out.scroll = true;
      }
      if (a == "--select") {
        if (value.empty()) {
          error = "--select needs a selector";
          return false;
        }
        out.select = value;
      }
    } else if (a.rfind("--", 0) == 0) {
      error = "unknown option " + a;
      return false;
    } else {
      positional.push_back(a);
    }
  }
  return true;
}

bool parse_size(const std::string& width, const std::string& height, options& out, std::string& error) {
  if (!parse_int(width, 1, 100000, out.width) || !parse_int(height, 1, 100000, out.height) ||
      (long long)out.width * out.height > max_picture_pixels) {
    error = "the picture needs a size from 1x1 to " + std::to_string(max_picture_pixels) + " pixels";
    return false;
  }
  return true;
}

bool select_matching(html::view* v, html::document* doc, const std::string& selector, std::string& error) {
  std::vector<html::element*> selected;
  if (!matching_elements(doc, selector, selected)) {
    error = "the selector " + selector + " does not parse";
    return false;
  }
  if (selected.empty()) {
    error = "no element matches " + selector;
    return false;
  }
  tool::handle<html::view_selection> s(new html::view_selection());
  // Text positions where the elements hold text, so that only their text is selected.
  html::node* first = edge_text(selected.front(), false);
  html::node* last = edge_text(selected.back(), true);
  s->range = html::selection_range(last ? last->end_position() : selected.back()->end_position(),
                                   first ? first->start_position() : selected.front()->start_position());
  v->current_selection = s;
  return true;
}

bool render(gool::application* app, const std::string& path, const options& opts, result& out) {
  std::string page;
  if (!page_loader::read_file(path, page)) {
    out.error = "cannot read " + path;
    return false;
  }
  if (!app) {
    out.error = "the drawing layer cannot be made";
    return false;
  }
  tool::handle<render_view> view(new render_view(app, {opts.width, opts.height}, {opts.ppi, opts.ppi}));
  page_media::set_window_media(view, opts.width, opts.height, opts.ppi,
                               opts.print ? page_media::media_type::print : page_media::media_type::screen);
  bool painted = false;
  {
    html::current_view_scope scope(view);
    html::master_style_bag();
    page_loader::loaded_page loaded = page_loader::parse_page(view, path, page);
    html::document* doc = loaded.doc;
    doc->style_descendants(view);
    doc->layout_at_size(view, {opts.width, opts.height});
    if (opts.scroll) html::element_scroll::set_scroll_pos(view, doc, {opts.scroll_x, opts.scroll_y}, false);
    if (!opts.select.empty()) select_matching(view, doc, opts.select, out.error);
    if (out.error.empty()) {
      painted = view->paint();
      if (gool::bitmap* bits = view->picture(); painted && bits)
        out.picture = {opts.width, opts.height,
                       std::vector<uint32_t>(bits->pixels(), bits->pixels() + bits->pixel_count())};
      view->current_selection = nullptr;
    }
    out.messages = page_loader::messages_text(view, loaded.url);
    doc->unbind(view);
  }
  if (!out.error.empty()) return false;
  if (!painted || out.picture.pixels.empty()) {
    out.error = "nothing was painted";
    return false;
  }
  return true;
}

}  // namespace page_render

namespace page_render {

bool render_frames(gool::application* app, const std::string& path, const options& opts,
                   const std::function<bool(uint32_t ms, const png_io::picture&)>& on_frame, frames_result& out) {
  std::string page;
  if (!page_loader::read_file(path, page)) {
    out.error = "cannot read " + path;
    return false;
  }
  if (!app) {
    out.error = "the drawing layer cannot be made";
    return false;
  }
  tool::handle<render_view> view(new render_view(app, {opts.width, opts.height}, {opts.ppi, opts.ppi}));
  page_media::set_window_media(view, opts.width, opts.height, opts.ppi,
                               opts.print ? page_media::media_type::print : page_media::media_type::screen);
  // Per frame: its time and what it showed of each animating element; per element name, the
  // properties that differed from the computed value in some frame.
  std::vector<std::pair<uint32_t, std::vector<element_frame>>> shown;
  std::map<std::string, std::set<int32_t>> animated;
  {
    html::current_view_scope scope(view);
    html::master_style_bag();
    view->set_clock(0);
    page_loader::loaded_page loaded = page_loader::parse_page(view, path, page);
    html::document* doc = loaded.doc;
    doc->style_descendants(view);
    // Loaded, as a view marks a document it has loaded: style changes may animate from now on.
    doc->load_state = 1;
    doc->layout_at_size(view, {opts.width, opts.height});
    if (opts.scroll) html::element_scroll::set_scroll_pos(view, doc, {opts.scroll_x, opts.scroll_y}, false);

    std::vector<class_toggle> toggles = opts.toggles;
    std::stable_sort(toggles.begin(), toggles.end(),
                     [](const class_toggle& a, const class_toggle& b) { return a.at_ms < b.at_ms; });
    size_t next_toggle = 0;
    uint32_t clock = 0;
    for (uint64_t t = opts.frame_start; t <= opts.frame_end && out.error.empty(); t += opts.frame_step) {
      for (; next_toggle < toggles.size() && toggles[next_toggle].at_ms <= t && out.error.empty(); ++next_toggle) {
        const class_toggle& tg = toggles[next_toggle];
        std::vector<html::element*> matched;
        if (!matching_elements(doc, tg.selector, matched)) {
          out.error = "the selector " + tg.selector + " does not parse";
          break;
        }
        if (matched.empty()) {
          out.error = "no element matches " + tg.selector;
          break;
        }
        clock = std::max(clock, tg.at_ms);
        view->set_clock(clock);
        // The running animations reach the toggle's time first, as a window's timer would have
        // stepped them: a change then starts from where they are.
        if (view->has_animations()) view->on_animation_timer();
        for (html::element* e : matched) {
          toggle_class(e, tg.class_name);
          view->schedule_element_update(e);
        }
        view->do_idle_now();
        view->update_layout_now(false);
      }
      if (!out.error.empty()) break;
      clock = std::max(clock, uint32_t(t));
      view->set_clock(clock);
      if (!view->paint() || !view->picture()) {
        out.error = "nothing was painted";
        break;
      }
      gool::bitmap* bits = view->picture();
      png_io::picture picture{opts.width, opts.height,
                              std::vector<uint32_t>(bits->pixels(), bits->pixels() + bits->pixel_count())};
      if (!on_frame(uint32_t(t), picture)) {
        out.error = "cannot write the frame at " + std::to_string(t) + " ms";
        break;
      }
      std::vector<element_frame> elements = animating_elements(doc);
      for (const element_frame& f : elements) animated[f.name].insert(f.differing.begin(), f.differing.end());
      shown.emplace_back(uint32_t(t), std::move(elements));
    }
    out.messages = page_loader::messages_text(view, loaded.url);
    view->stop_all_animations();
    doc->unbind(view);
  }
  for (const auto& [t, elements] : shown) {
    out.values += "@" + std::to_string(t) + "\n";
    for (const element_frame& f : elements) {
      std::string line = "  " + f.name + " [" + f.animations + "]";
      const char* sep = " ";
      for (int32_t id : animated[f.name]) {
        auto v = f.used.find(id);
        line += sep + std::string(html::css_property_name(id).c_str()) + ": " + (v == f.used.end() ? "-" : v->second);
        sep = "; ";
      }
      out.values += line + "\n";
    }
  }
  return out.error.empty();
}

}  // namespace page_render
