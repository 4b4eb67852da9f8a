// File icons and thumbnails as an element's foreground image.
#include "html/behaviors/fileicon_ctl.h"

#include <atomic>

#include "gool/file_icon_list.h"
#include "html/behaviors/element_param.h"
#include "html/dom/attribute_names.h"
#include "html/dom/element.h"
#include "html/dom/element_states.h"
#include "html/dom/state_bits.h"
#include "html/dom/tags.h"
#include "html/view/behavior_makers.h"
#include "html/view/view.h"

namespace html::behavior {

namespace {

std::atomic<thumbnail_starter> starter{nullptr};

constexpr gool::geom::rect_t<int> whole_area{0, 0, -1, -1};

bool is(tool::wchars text, const char16_t* word) {
  return text == tool::wchars(word, std::char_traits<char16_t>::length(word));
}

}  // namespace

void set_thumbnail_starter(thumbnail_starter start) { starter.store(start); }
thumbnail_starter current_thumbnail_starter() { return starter.load(); }

int icon_size_class(tool::wchars setting) {
  if (is(setting, u"small")) return 1;
  if (is(setting, u"large")) return 2;
  if (is(setting, u"x-large")) return 3;
  if (is(setting, u"xx-large")) return 4;
  return 0;
}

uint32_t icon_list_kind(int size_class) {
  static constexpr uint32_t kinds[] = {3, 1, 0, 2, 4};
  return size_class >= 0 && size_class < 5 ? kinds[size_class] : 3;
}

// ---- fileicon_ctl

gool::image* fileicon_ctl::foreground_image(html::view* v, html::element* e) {
  if (!e) return nullptr;
  tool::wstring name = get_element_param(e, tool::chars("-filename"));
  if (name == tool::wchars(u" ")) {
    icon = nullptr;
    file_name = name;
    return nullptr;
  }
  if (name.is_empty()) {
    if (e->tag_id() == html::tag::t_text && e->parent()) name = get_element_param(e->parent(), tool::chars("-filename"));
    if (name.is_empty()) name = e->text();
  }
  int size = icon_size_class(get_element_param(e, tool::chars("-icon-size")).view());
  if (name == file_name && size == icon_size && load_state == 1) return icon.ptr();
  file_name = name;
  icon_size = size;
  load_state = 1;
  if (name.is_empty()) {
    icon = nullptr;
    return nullptr;
  }
  tool::handle<html::element> hold(e);
  tool::handle<fileicon_ctl> self(this);
  load_icon(v, e);
  mark_validity(v, e);
  return icon.ptr();
}

void fileicon_ctl::load_icon(html::view*, html::element*) {
  gool::icon::file_icon_list* list = gool::icon::file_icon_list::shared(icon_list_kind(icon_size));
  icon = list ? list->get(file_name.view(), reads_file()) : nullptr;
}

void fileicon_ctl::mark_validity(html::view* v, html::element* e) {
  bool invalid = (e->state & html::state_invalid) != 0;
  if (icon && invalid)
    html::clear_state(e, v, html::state_invalid);
  else if (!icon && !invalid)
    html::set_state(e, v, html::state_invalid);
}

bool fileicon_ctl::set_value(html::view* v, html::element* e, const tool::value& val) {
  if (!e) return false;
  tool::wstring text = val.is_undefined() || val.is_null() ? tool::wstring() : val.to_string();
  e->set_attribute(attribute_name_to_id(tool::chars("filename")), text, v);
  if (v) v->refresh_area(e, whole_area);
  return true;
}

bool fileicon_ctl::get_value(html::view*, html::element* e, tool::value& out) {
  out = tool::value(get_element_param(e, tool::chars("-filename")));
  return true;
}

// ---- filethumbnail_ctl

bool filethumbnail_ctl::attached(html::view* v, html::element* e) {
  std::lock_guard<std::mutex> guard(lock);
  view_ = v;
  element_ = e;
  return true;
}

void filethumbnail_ctl::detached(html::view*, html::element*) {
  tool::handle<html::element> gone;
  tool::handle<html::view> gone_view;
  std::lock_guard<std::mutex> guard(lock);
  gone = element_;  // both released after the lock
  gone_view = view_;
  element_ = nullptr;
  view_ = nullptr;  // the view holds the element that holds this control
}

void filethumbnail_ctl::load_icon(html::view* v, html::element* e) {
  thumbnail_starter start = current_thumbnail_starter();
  // The task holds this control until it has called back.
  if (!start || !start(file_name.view(), html::thumbnail_edge(icon_size), this)) return;
  html::set_state(e, v, html::state_busy);
}

void filethumbnail_ctl::on_image(tool::handle<gool::bitmap> image) {
  tool::handle<html::view> v;
  {
    std::lock_guard<std::mutex> guard(lock);
    if (!element_ || !view_) return;  // detached: the result is dropped
    v = view_;
  }
  tool::handle<filethumbnail_ctl> self(this);
  v->post([self, image]() { return self->on_thumbnail(image); }, false);
}

bool filethumbnail_ctl::on_thumbnail(tool::handle<gool::bitmap> image) {
  icon = image;
  tool::handle<html::view> v;
  tool::handle<html::element> e;
  {
    std::lock_guard<std::mutex> guard(lock);
    v = view_;
    e = element_;
  }
  if (!v || !e) return true;
  html::clear_state(e, v, image ? html::state_busy | html::state_invalid : html::state_busy);
  v->refresh_area(e, whole_area);
  return true;
}

// ---- Registration

namespace {
tool::handle<html::ctl> make_file_icon(html::element*) { return new fileicon_ctl(); }
tool::handle<html::ctl> make_shell_icon(html::element*) { return new shellicon_ctl(); }
tool::handle<html::ctl> make_file_thumbnail(html::element*) { return new filethumbnail_ctl(); }
}  // namespace

void register_file_icon_factories() {
  static const struct {
    const char* name;
    html::behavior_maker make;
  } rows[] = {{"file-icon", make_file_icon}, {"shell-icon", make_shell_icon}, {"file-thumbnail", make_file_thumbnail}};
  for (const auto& r : rows) {
    html::set_behavior_maker(tool::chars(r.name), r.make);
    html::ensure_maker_factory(tool::chars(r.name));
  }
}

}  // namespace html::behavior
