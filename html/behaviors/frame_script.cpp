// The frame's script face: the passport "frame" (`el.frame.loadHtml(...)`, `mediaVars`, `url`,
// ...), the by-name calls ("loadDocument", "saveDocument", "clearDocument", "mediaVars"), saving
// the nested content as UTF-8 markup, and the frame's own media variables.
#include "html/behaviors/frame_ctl.h"
#include "html/dom/document.h"
#include "html/dom/element.h"
#include "html/dom/ostream.h"
#include "html/view/media_vars.h"
#include "html/view/update_queue.h"
#include "html/view/view.h"
#include "tool/member_def.h"
#include "tool/url.h"
#include "tool/whole_file_write.h"

namespace html::behavior {

namespace {

using tool::value;
using Velkin::om::member_def;
using Velkin::om::passport_def;

// The script machine's feature bit for reading and writing files.
constexpr uint32_t feature_file_io = 1;
constexpr const char* blank_markup = "<html><body></body></html>";
constexpr tool::chars blank_url("about:blank");
constexpr tool::wchars file_scheme(u"file://");
// The units under which a resource value reaches script as an element.
constexpr uint32_t element_resource_units = 5;

value& out_of(VALUE* v) { return *reinterpret_cast<value*>(v); }
const value& in_of(const VALUE* v) { return *reinterpret_cast<const value*>(v); }
const value& arg(const VALUE* argv, size_t i) { return reinterpret_cast<const value*>(argv)[i]; }

frame_ctl* frame_of(vom_asset_t* a) {
  return dynamic_cast<frame_ctl*>(static_cast<html::ctl*>(static_cast<Velkin::om::iasset*>(a)));
}

html::view* view_of(frame_ctl* f) { return f && f->element ? f->element->view() : nullptr; }

value error_text(const char* text) { return value(tool::wstring(tool::chars(text)), 1); }

// Markup from a string (as UTF-8) or bytes; false for any other value.
bool markup_of(const value& v, tool::array<tool::byte>& out) {
  if (v.is_string()) {
    tool::string utf8(v.get_string().view());
    out.append(reinterpret_cast<const tool::byte*>(utf8.c_str()), utf8.length());
    return true;
  }
  if (v.is_bytes()) {
    tool::bytes b = v.get_bytes();
    out.append(b.start, b.length);
    return true;
  }
  return false;
}

// A URL argument escaped and resolved against the frame element's document.
tool::string escaped_url(html::element* frame, const value& url) {
  tool::wstring text = url.get_string();
  tool::string narrow = tool::url::needs_escape(text.view()) ? tool::url::escape(text.view()) : tool::string(text.view());
  return frame_ctl::resolve(frame, narrow.view());
}

bool load_markup(frame_ctl* f, html::view* v, html::element* frame, const tool::array<tool::byte>& markup,
                 tool::chars url) {
  return f->load_html(v, frame, url, tool::bytes(markup.head(), markup.size()));
}

bool load_blank(frame_ctl* f, html::view* v, html::element* frame) {
  tool::chars blank(blank_markup);
  return f->load_html(v, frame, blank_url, tool::bytes(reinterpret_cast<const tool::byte*>(blank.start), blank.length));
}

// Writes the serialised content whole, or leaves the file as it was.
bool save_to(html::element* frame, tool::wchars path) {
  tool::array<tool::byte> bytes = frame_ctl::serialize(frame);
  return path.length != 0 && tool::write_whole_file(tool::string(path).c_str(), tool::bytes(bytes.head(), bytes.size()));
}

// ---- Passport members

int32_t m_load_html(vom_asset_t* a, uint32_t argc, const VALUE* argv, VALUE* result) {
  frame_ctl* f = frame_of(a);
  html::view* v = view_of(f);
  tool::array<tool::byte> markup;
  if (!v || argc < 1 || !markup_of(arg(argv, 0), markup)) return out_of(result) = value(false), 1;
  tool::string url = argc > 1 && arg(argv, 1).is_string() ? escaped_url(f->element, arg(argv, 1))
                                                             : frame_ctl::resolve(f->element, tool::chars());
  out_of(result) = value(load_markup(f, v, f->element, markup, url.view()));
  return 1;
}

int32_t m_load_file(vom_asset_t* a, uint32_t argc, const VALUE* argv, VALUE* result) {
  frame_ctl* f = frame_of(a);
  html::view* v = view_of(f);
  if (!v || argc < 1) return out_of(result) = value(false), 1;
  tool::string url = frame_ctl::resolve(f->element, tool::string(arg(argv, 0).to_string().view()).view());
  frame_ctl::request_document(v, f->element, url.view());
  out_of(result) = value(true);
  return 1;
}

int32_t m_load_empty(vom_asset_t* a, uint32_t, const VALUE*, VALUE* result) {
  frame_ctl* f = frame_of(a);
  html::view* v = view_of(f);
  out_of(result) = value(v ? load_blank(f, v, f->element) : false);
  return 1;
}

int32_t m_save_bytes(vom_asset_t* a, uint32_t, const VALUE*, VALUE* result) {
  frame_ctl* f = frame_of(a);
  if (!f || !f->element) return 0;
  out_of(result) = value::make_bytes(frame_ctl::serialize(f->element));
  return 1;
}

int32_t m_save_file(vom_asset_t* a, uint32_t argc, const VALUE* argv, VALUE* result) {
  frame_ctl* f = frame_of(a);
  html::view* v = view_of(f);
  if (!f || !f->element) return 0;
  if (!v || !v->is_feature_enabled(feature_file_io)) {
    if (v) v->raise_permission_error("FILE IO");
    return out_of(result) = value(false), 1;
  }
  tool::wstring path = argc > 0 ? tool::url::url_to_path(arg(argv, 0).to_string().view()) : tool::wstring();
  out_of(result) = save_to(f->element, path.view()) ? value(true) : error_text("file I/O failure");
  return 1;
}

int32_t get_media_vars(vom_asset_t* a, VALUE* out) {
  frame_ctl* f = frame_of(a);
  if (!f) return 0;
  out_of(out) = f->media_vars_value();
  return 1;
}
int32_t set_media_vars(vom_asset_t* a, const VALUE* v) {
  frame_ctl* f = frame_of(a);
  return f && f->merge_media_vars(view_of(f), f->element, in_of(v), false) ? 1 : 0;
}

int32_t get_url(vom_asset_t* a, VALUE* out) {
  frame_ctl* f = frame_of(a);
  if (!f) return 0;
  html::document* d = frame_ctl::get_document(f->element);
  out_of(out) = value(d ? tool::wstring(d->url().source.view()) : tool::wstring());
  return 1;
}
int32_t set_url(vom_asset_t* a, const VALUE* v) {
  frame_ctl* f = frame_of(a);
  html::document* d = f ? frame_ctl::get_document(f->element) : nullptr;
  if (!d || !in_of(v).is_string()) return 0;
  tool::string text(in_of(v).get_string().view());
  d->set_url(tool::url(text.view()));
  return 1;
}

int32_t get_debug_mode(vom_asset_t* a, VALUE* out) {
  frame_ctl* f = frame_of(a);
  if (!f) return 0;
  out_of(out) = value(f->debug != 0);
  return 1;
}
int32_t set_debug_mode(vom_asset_t* a, const VALUE* v) {
  frame_ctl* f = frame_of(a);
  if (!f) return 0;
  f->debug = in_of(v).get_bool(false) ? 1 : 0;
  return 1;
}

// The element children of a frame are its nested document alone; null while there is none.
int32_t get_document(vom_asset_t* a, VALUE* out) {
  frame_ctl* f = frame_of(a);
  if (!f) return 0;
  html::element* first = f->element ? f->element->first_element_child() : nullptr;
  out_of(out) = first ? value::make_resource(first, element_resource_units) : value::make_null();
  return 1;
}

passport_def frame_passport("frame",
                            {member_def("loadHtml", 2, &m_load_html), member_def("loadFile", 1, &m_load_file),
                             member_def("loadEmpty", 0, &m_load_empty), member_def("saveFile", 1, &m_save_file),
                             member_def("saveBytes", 0, &m_save_bytes),
                             member_def("mediaVars", &get_media_vars, &set_media_vars),
                             member_def("url", &get_url, &set_url),
                             member_def("debugMode", &get_debug_mode, &set_debug_mode),
                             member_def("document", &get_document)});

}  // namespace

vom_passport_t* frame_ctl::asset_get_passport() { return frame_passport.get(); }

tool::array<tool::byte> frame_ctl::serialize(html::element* frame) {
  html::ostream_8 out;
  static constexpr tool::byte bom[] = {0xEF, 0xBB, 0xBF};
  out.data.append(bom, sizeof bom);
  if (frame) frame->emit_children(out, 0);
  return out.data;
}

tool::value frame_ctl::media_vars_value() const {
  tool::value map = tool::value::make_map();
  for (size_t i = 0; i < media_vars.size(); ++i) {
    tool::wstring key(media_vars.key_at(int(i)).view());
    map.set_item(tool::value(key), media_vars.pair_at(int(i)).value);
  }
  return map;
}

bool frame_ctl::merge_media_vars(html::view* v, html::element* frame, const tool::value& map, bool reset) {
  tool::function_value* pairs = map.get_map();
  if (!v || !frame || !pairs) return false;
  if (reset) media_vars.clear();
  for (const auto& p : pairs->params) media_vars[tool::string(p.key.to_string().view())] = p.value;
  html::reevaluate_media(v, true);
  if (html::document* d = get_document(frame)) v->request_update(d, html::update_remeasure);
  return true;
}

bool frame_ctl::on_script_call(html::view* v, html::element* e, tool::chars name, int argc, const tool::value* argv,
                               tool::value& result) {
  if (!v || !e) return false;
  if (name == tool::chars("loadDocument") && (argc == 1 || argc == 2)) {
    const tool::value& data = argv[0];
    if (argc == 2) {
      if (!argv[1].is_string()) return false;
      tool::array<tool::byte> markup;
      if (!markup_of(data, markup)) return result = error_text("string or bytes expected"), true;
      tool::string url = escaped_url(e, argv[1]);
      result = tool::value(load_markup(this, v, e, markup, url.view()));
      return true;
    }
    if (data.is_string()) {
      tool::string url = resolve(e, tool::string(data.get_string().view()).view());
      request_document(v, e, url.view());
      result = tool::value(true);
    } else if (data.is_bytes()) {
      tool::array<tool::byte> markup;
      markup_of(data, markup);
      tool::string url = resolve(e, tool::chars());
      if (url.is_empty()) url = e->document() ? e->document()->url().source : tool::string();
      result = tool::value(load_markup(this, v, e, markup, url.view()));
    } else {
      result = error_text("string or bytes expected");
    }
    return true;
  }
  if (name == tool::chars("saveDocument") && argc <= 1) {
    if (argc == 0) {
      result = tool::value::make_bytes(serialize(e));
      return true;
    }
    if (!v->is_feature_enabled(feature_file_io)) {
      v->raise_permission_error("FILE IO");
      result = tool::value(false);
      return true;
    }
    if (!argv[0].is_string()) return result = error_text("path is not a string"), true;
    tool::wstring path = argv[0].get_string();
    tool::wchars p = path.view();
    if (p.starts_with(file_scheme)) p = p.sub(file_scheme.length);
    result = tool::value(save_to(e, p));
    return true;
  }
  if (name == tool::chars("clearDocument") && argc == 0) {
    load_blank(this, v, e);
    result = tool::value();
    return true;
  }
  if (name == tool::chars("mediaVars") && argc <= 2) {
    if (argc == 0) {
      result = media_vars_value();
      return true;
    }
    merge_media_vars(v, e, argv[0], argc == 2 && argv[1].get_bool(false));
    result = tool::value();
    return true;
  }
  return false;
}

}  // namespace html::behavior
