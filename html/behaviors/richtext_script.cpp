// The rich-text editor's script face: the passport "richtext" (load, loadEmpty, contentToSource,
// sourceToContent, contentToBytes, bytesToContent, save and the "url" property) and the by-name
// calls of scripts and hosts, each matched with its argument count. Content goes in as a load
// (no nested document yet, or the passport) or as a merge (one undoable step); content comes out
// as markup with the selection as character offsets, as bytes, or into a file written whole.
#include <algorithm>

#include "html/behaviors/frame_ctl.h"
#include "html/behaviors/richtext_ctl.h"
#include "html/behaviors/script_face.h"
#include "html/dom/document.h"
#include "html/dom/element.h"
#include "html/dom/ostream.h"
#include "html/dom/serializer.h"
#include "html/view/media_vars.h"
#include "html/view/update_queue.h"
#include "html/view/view.h"
#include "tool/async/request.h"
#include "tool/function_value.h"
#include "tool/member_def.h"
#include "tool/url.h"
#include "tool/utf8.h"
#include "tool/whole_file_write.h"

namespace html::behavior {

namespace {

using script_face::control_of;
using script_face::out_of;
using tool::value;
using Velkin::om::member_def;
using Velkin::om::passport_def;

// The script machine's feature bit for reading and writing files.
constexpr uint32_t feature_file_io = 1;
constexpr tool::chars empty_markup("<html><body><p></p></body></html>");
constexpr tool::chars blank_url("about:blank");
constexpr char16_t selection_start_mark = 0x0086;
constexpr char16_t selection_end_mark = 0x0087;
constexpr int nav_line_start_unit = 8;

value error_text(const char* text) { return value(tool::wstring(tool::chars(text)), 1); }
const value* args_of(const VALUE* v) { return reinterpret_cast<const value*>(v); }

tool::bytes bytes_of(const tool::array<tool::byte>& a) { return tool::bytes(a.head(), a.size()); }

// A URL argument escaped where needed and resolved against the element's own document.
tool::string resolved_url(html::element* e, const value& url) {
  tool::wstring text = url.get_string();
  tool::string narrow = tool::url::needs_escape(text.view()) ? tool::url::escape(text.view()) : tool::string(text.view());
  tool::string r = frame_ctl::resolve(e, narrow.view());
  return r.is_empty() ? narrow : r;
}

tool::string own_document_url(html::element* e) {
  html::document* d = e ? e->document() : nullptr;
  return d ? d->url().source : tool::string();
}

// The markup a string gives as UTF-8 (with the signature when asked), or bytes as they are.
bool markup_of(const value& v, bool signature, tool::array<tool::byte>& out) {
  if (v.is_string()) {
    static constexpr tool::byte bom[] = {0xEF, 0xBB, 0xBF};
    if (signature) out.append(bom, sizeof bom);
    tool::string utf8 = tool::to_utf8(v.get_string().view());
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

// The root whose children are the content's markup: a nested document the engine rooted itself,
// else the element.
html::element* serialisation_root(richtext_ctl* ed) {
  html::document* d = ed->nested_document();
  if (d && (d->flags & html::flag_generated)) return d;
  return ed->element();
}

// [markup, anchor offset, caret offset]: offsets in characters where the writer met the ends.
value content_to_source(richtext_ctl* ed, bool with_url) {
  html::ostream_w out;
  value anchor_at, caret_at;
  html::serialize_marks marks;
  marks.start = ed->anchor();
  marks.end = ed->caret();
  marks.on_start = [&] { anchor_at = value(int32_t(out.data.size())); };
  marks.on_end = [&] { caret_at = value(int32_t(out.data.size())); };
  if (html::element* root = serialisation_root(ed)) html::emit_children(root, out, &marks);
  value r = value::make_array(0);
  r.push(value(tool::wstring(tool::wchars(out.data.head(), out.data.size()))));
  if (with_url) {
    html::document* d = ed->nested_document();
    r.push(value(d ? tool::wstring(d->url().source.view()) : tool::wstring()));
  }
  r.push(anchor_at);
  r.push(caret_at);
  return r;
}

tool::array<tool::byte> content_to_bytes(richtext_ctl* ed) {
  html::ostream_8 out;
  if (html::element* root = serialisation_root(ed)) html::emit_children(root, out);
  return out.data;
}

// The element's markup behind the UTF-8 signature, as a save writes it.
tool::array<tool::byte> saved_bytes(richtext_ctl* ed) {
  html::ostream_8 out;
  static constexpr tool::byte bom[] = {0xEF, 0xBB, 0xBF};
  out.data.append(bom, sizeof bom);
  if (ed->element()) html::emit_children(ed->element(), out);
  return out.data;
}

int32_t offset_arg(const value& v) {
  if (v.is_int() || v.is_float()) return v.get_int(-1);
  return -1;
}

// The markup with U+0086 at the start and U+0087 at the end, when both lie within it.
tool::wstring marked_source(tool::wchars markup, int32_t start, int32_t end) {
  if (end < start) std::swap(start, end);
  tool::array<char16_t> units;
  units.append(markup.start, markup.length);
  const int64_t length = int64_t(markup.length);
  if (start >= 0 && end >= 0 && length > 0 && end <= length) {
    units.insert(size_t(end), selection_end_mark);
    units.insert(size_t(start), selection_start_mark);
  }
  return tool::wstring(tool::wchars(units.head(), units.size()));
}

tool::bytes utf16_bytes(const tool::wstring& s) {
  return tool::bytes(reinterpret_cast<const tool::byte*>(s.c_str()), s.length() * sizeof(char16_t));
}

bool load_empty(richtext_ctl* ed, html::view* v) {
  html::element* e = ed->element();
  bool done = ed->load_content(v, e, blank_url, tool::bytes(reinterpret_cast<const tool::byte*>(empty_markup.start), empty_markup.length),
                               tool::chars());
  ed->mark_clean(v);
  html::bookmark caret = ed->caret();
  if (caret.valid() && ed->navigate(v, caret, nav_line_start_unit)) ed->set_selection(v, caret, html::bookmark());
  return done;
}

// Writes the file whole (a temporary beside it, renamed): a failure keeps the old file.
value save_to(richtext_ctl* ed, html::view* v, const value& path_arg) {
  tool::wstring path = tool::url::url_to_path(path_arg.get_string().view());
  if (!v) return value(false);
  if (!v->script_feature_allowed(feature_file_io)) return error_text("file I/O is disabled");
  tool::array<tool::byte> bytes = saved_bytes(ed);
  if (path.is_empty() || !tool::write_whole_file(tool::string(path.view()).c_str(), bytes_of(bytes))) return value(false);
  ed->mark_clean(v);
  return value(true);
}

bool set_document_url(richtext_ctl* ed, const value& url) {
  html::document* d = ed->nested_document();
  if (!d) return false;
  d->set_url(tool::url(tool::string(url.to_string().view()).view()));
  return true;
}

// ---- Passport members

struct live_editor {
  explicit live_editor(vom_asset_t* a) : editor(control_of<richtext_ctl>(a)) {
    element = editor ? editor->element() : nullptr;
    view = element ? element->view() : nullptr;
  }
  richtext_ctl* editor;
  html::element* element = nullptr;
  html::view* view = nullptr;
};

int32_t m_load(vom_asset_t* a, uint32_t argc, const VALUE* argv, VALUE* result) {
  live_editor ed(a);
  if (!ed.editor) return 0;
  const value* args = args_of(argv);
  if (!ed.view) return out_of(result) = value(false), 1;
  if (argc == 1 && args[0].is_string()) {
    tool::string url = resolved_url(ed.element, args[0]);
    ed.editor->request_content(ed.view, ed.element, url.view());
    ed.editor->mark_clean(ed.view);
    return out_of(result) = value(true), 1;
  }
  tool::array<tool::byte> markup;
  if (argc < 2 || !args[1].is_string() || !markup_of(args[0], true, markup))
    return out_of(result) = error_text("html,url expected"), 1;
  tool::string url = resolved_url(ed.element, args[1]);
  bool done = ed.editor->load_content(ed.view, ed.element, url.view(), bytes_of(markup), tool::chars());
  ed.editor->mark_clean(ed.view);
  out_of(result) = value(done);
  return 1;
}

int32_t m_load_empty(vom_asset_t* a, uint32_t, const VALUE*, VALUE* result) {
  live_editor ed(a);
  if (!ed.editor) return 0;
  out_of(result) = value(ed.view ? (load_empty(ed.editor, ed.view), true) : false);
  return 1;
}

int32_t m_content_to_source(vom_asset_t* a, uint32_t, const VALUE*, VALUE* result) {
  live_editor ed(a);
  if (!ed.editor || !ed.element) return 0;
  out_of(result) = content_to_source(ed.editor, true);
  return 1;
}

// Markup with the selection as offsets: loaded (merged when `merge` and a nested document exists).
value source_to_content(live_editor& ed, uint32_t argc, const value* args, bool merge) {
  if (!ed.view) return value(false);
  if (argc < 1 || !args[0].is_string()) return error_text("bad source");
  if (argc < 2 || !args[1].is_string()) return error_text("bad document url");
  tool::wstring source = args[0].get_string();
  tool::wstring marked = marked_source(source.view(), argc > 2 ? offset_arg(args[2]) : -1, argc > 3 ? offset_arg(args[3]) : -1);
  tool::string url = resolved_url(ed.element, args[1]);
  ed.editor->content_body.clear();
  if (merge && ed.editor->nested_document())
    return value(ed.editor->merge_html(ed.view, ed.element, url.view(), utf16_bytes(marked), tool::chars("utf-16"), nullptr));
  return value(ed.editor->load_content(ed.view, ed.element, url.view(), utf16_bytes(marked), tool::chars("utf-16")));
}

int32_t m_source_to_content(vom_asset_t* a, uint32_t argc, const VALUE* argv, VALUE* result) {
  live_editor ed(a);
  if (!ed.editor) return 0;
  out_of(result) = source_to_content(ed, argc, args_of(argv), false);
  return 1;
}

int32_t m_content_to_bytes(vom_asset_t* a, uint32_t, const VALUE*, VALUE* result) {
  live_editor ed(a);
  if (!ed.editor || !ed.element) return 0;
  out_of(result) = value::make_bytes(content_to_bytes(ed.editor));
  return 1;
}

// The argument checks, then the load (or, by name with a nested document, the merge).
value bytes_to_content(live_editor& ed, uint32_t argc, const value* args, bool by_name) {
  if (argc < 1 || !args[0].is_bytes()) return error_text("bad source");
  if (argc < 2 || !args[1].is_string()) return error_text("bad document url");
  if (!ed.view) return value(false);
  tool::string url = resolved_url(ed.element, args[1]);
  tool::bytes data = args[0].get_bytes();
  if (by_name && ed.editor->nested_document())
    return value(ed.editor->merge_html(ed.view, ed.element, url.view(), data, tool::chars("utf-8"), nullptr));
  bool done = ed.editor->load_content(ed.view, ed.element, url.view(), data, tool::chars("utf-8"));
  return value(by_name ? done : true);
}

int32_t m_bytes_to_content(vom_asset_t* a, uint32_t argc, const VALUE* argv, VALUE* result) {
  live_editor ed(a);
  if (!ed.editor) return 0;
  out_of(result) = bytes_to_content(ed, argc, args_of(argv), false);
  return 1;
}

int32_t m_save(vom_asset_t* a, uint32_t argc, const VALUE* argv, VALUE* result) {
  live_editor ed(a);
  if (!ed.editor) return 0;
  out_of(result) = save_to(ed.editor, ed.view, argc ? args_of(argv)[0] : value());
  return 1;
}

int32_t p_url(vom_asset_t* a, VALUE* out) {
  live_editor ed(a);
  if (!ed.editor) return 0;
  html::document* d = ed.editor->nested_document();
  out_of(out) = value(d ? tool::wstring(d->url().source.view()) : tool::wstring());
  return 1;
}

int32_t set_url(vom_asset_t* a, const VALUE* v) {
  live_editor ed(a);
  return ed.editor && set_document_url(ed.editor, script_face::in_of(v)) ? 1 : 0;
}

passport_def richtext_passport("richtext",
                               {member_def("load", 2, &m_load), member_def("loadEmpty", 0, &m_load_empty),
                                member_def("contentToSource", 0, &m_content_to_source),
                                member_def("sourceToContent", 4, &m_source_to_content),
                                member_def("contentToBytes", 0, &m_content_to_bytes),
                                member_def("bytesToContent", 2, &m_bytes_to_content), member_def("save", 1, &m_save),
                                member_def("url", &p_url, &set_url)});

}  // namespace

vom_passport_t* richtext_ctl::asset_get_passport() { return richtext_passport.get(); }

// ---- By-name calls

bool richtext_ctl::on_script_call(html::view* v, html::element* e, tool::chars name, int argc, const tool::value* argv,
                                  tool::value& result) {
  if (!e || e != element_) return false;
  auto is = [&](const char* n, int count) { return argc == count && name == tool::chars(n); };
  live_editor ed{nullptr};
  ed.editor = this;
  ed.element = e;
  ed.view = v;

  if (is("loadDocument", 1)) {
    const value& data = argv[0];
    if (data.is_string()) {
      tool::string url = resolved_url(e, data);
      if (v) request_content(v, e, url.view());
      mark_clean(v);
      result = value(true);
    } else if (data.is_bytes()) {
      tool::string url = own_document_url(e);
      bool done = v && load_content(v, e, url.view(), data.get_bytes(), tool::chars());
      mark_clean(v);
      result = value(done);
    } else {
      result = error_text("either string(url) or bytes");
    }
    return true;
  }
  if (is("loadDocument", 2)) {
    tool::array<tool::byte> markup;
    if (!argv[1].is_string() || !markup_of(argv[0], false, markup)) return result = error_text("html,url expected"), true;
    tool::string url = resolved_url(e, argv[1]);
    bool done = v && load_content(v, e, url.view(), bytes_of(markup), tool::chars());
    mark_clean(v);
    result = value(done);
    return true;
  }
  if (is("emptyDocument", 0)) {
    if (v) load_empty(this, v);
    result = value();
    return true;
  }
  if (is("saveDocument", 0)) {
    result = value::make_bytes(saved_bytes(this));
    return true;
  }
  if (is("saveDocument", 1)) {
    if (!argv[0].is_string()) return result = error_text("path is not a string"), true;
    result = save_to(this, v, argv[0]);
    return true;
  }
  if (is("contentToSource", 0)) {
    result = content_to_source(this, false);
    return true;
  }
  if (is("contentToBytes", 0)) {
    result = value::make_bytes(content_to_bytes(this));
    return true;
  }
  if (is("sourceToContent", 4)) {
    result = source_to_content(ed, 4, argv, true);
    return true;
  }
  if (is("bytesToContent", 2)) {
    result = bytes_to_content(ed, 2, argv, true);
    return true;
  }
  if (is("getDocumentUrl", 0)) {
    html::document* d = nested_document();
    result = d ? value(tool::wstring(d->url().source.view())) : value();
    return true;
  }
  if (is("setDocumentUrl", 1) || is("setBaseUrl", 1)) {
    result = value(set_document_url(this, argv[0]));
    return true;
  }
  if (is("undoRedoPoint", 0)) {
    result = stack_size() == 0 ? value::make_null() : value(int32_t(uint32_t(undo_point())));
    return true;
  }
  if (name == tool::chars("mediaVars") && argc >= 0 && argc <= 2) {
    if (argc == 0) {
      tool::value map = tool::value::make_map();
      for (size_t i = 0; i < media_vars.size(); ++i)
        map.set_item(tool::value(tool::wstring(media_vars.key_at(int(i)).view())), media_vars.pair_at(int(i)).value);
      result = map;
      return true;
    }
    const value& pairs = argv[0];
    tool::value plain = pairs;
    if (pairs.is_object()) plain.isolate();
    tool::function_value* map = plain.get_map();
    if (!map) return false;
    if (argc == 2 && argv[1].get_bool(false)) media_vars.clear();
    for (const auto& p : map->params) media_vars[tool::string(p.key.to_string().view())] = p.value;
    if (v) {
      html::reevaluate_media(v, true);
      if (html::document* d = nested_document()) v->request_update(d, html::update_remeasure);
    }
    result = value();
    return true;
  }
  return htmlarea_ctl::on_script_call(v, e, name, argc, argv, result);
}

}  // namespace html::behavior
