// html::behavior::edit_ctl: attaching without conversion, the one-node text model and the sizes
// of the single-line editor.
#include "html/behaviors/edit_ctl.h"
#include "html/behaviors/spellcheck_rules.h"

#include "gool/font.h"
#include "html/css/style.h"
#include "html/dom/attribute_names.h"
#include "html/dom/element.h"
#include "html/dom/text.h"
#include "html/layout/block_pass_access.h"
#include "html/layout/layout_factory.h"
#include "html/layout/layout_pixels.h"
#include "html/view/view.h"

namespace html::behavior {

namespace {

constexpr int32_t default_size = 18;
constexpr int32_t width_without_size = 150;

int attribute_id(const char* name) { return html::attribute_name_to_id(tool::chars(name)); }

// The attribute as a whole number; `def` when absent or not a number.
int32_t int_attribute(html::element* e, const char* name, int32_t def) {
  tool::wstring s;
  if (!e->attributes.get_to(attribute_id(name), s)) return def;
  tool::wchars t = s.view();
  while (!t.empty() && (t[0] == u' ' || t[0] == u'\t')) t.advance(1);
  if (t.empty() || t[0] < u'0' || t[0] > u'9') return def;
  int64_t n = 0;
  while (!t.empty() && t[0] >= u'0' && t[0] <= u'9') {
    n = std::min<int64_t>(n * 10 + (t[0] - u'0'), INT32_MAX);
    t.advance(1);
  }
  return int32_t(n);
}

html::text* as_text(html::node* n) { return n && n->is_text() ? static_cast<html::text*>(n) : nullptr; }

}  // namespace

// The engine's inputs are no text blocks by their tag: they become one as a textarea does.
bool edit_ctl::attach_element(html::view* v, html::element* e) { return textarea_ctl::attached(v, e); }

bool edit_ctl::attached(html::view* v, html::element* e) {
  if (!attach_element(v, e)) return false;
  tool::wstring value;
  if (e->attributes.get_to(attribute_id("value"), value) && !value.is_empty()) {
    if (html::text_chars* store = text_chars(v, e)) {
      store->assign(value.view());
      text_changed(v, e);
    }
  }
  empty = text().empty();
  return true;
}

html::text_chars* edit_ctl::text_chars(html::view* v, html::element* e) {
  if (!e) return nullptr;
  if (html::text* first = e->child_count() ? as_text(e->child(0)) : nullptr; first && !first->is_comment())
    return &first->chars_;
  tool::wstring content = e->text();
  e->clear_children(v);
  tool::handle<html::text> body(new html::text(content.view()));
  e->append(body, v);
  e->reset_style();
  e->reset_layout(v);
  e->create_layout(v);
  return &body->chars_;
}

bool edit_ctl::accept_char(char16_t ch, bool beep) { return ch != u'\r' && textarea_ctl::accept_char(ch, beep); }

bool edit_ctl::filter_text(tool::array<char16_t>& text) {
  tool::array<char16_t> kept;
  for (char16_t c : text)
    if (c != u'\r' && c != u'\n') kept.push(c);
  if (kept.size() != text.size()) text = kept;
  return textarea_ctl::filter_text(text);
}

bool edit_ctl::spellcheck_enabled() { return element_ && edit_spellcheck_on(element_); }

bool edit_ctl::get_intrinsic_width(html::view* v, html::element* e, int32_t& out) {
  if (!e) return false;
  int32_t font = html::layout_px::height(v, e, html::block_pass::used(e, v).font_size);
  int32_t size = int_attribute(e, "size", default_size);
  out = size ? int32_t(int64_t(size) * font * 3 / 4) : width_without_size;
  return true;
}

bool edit_ctl::get_intrinsic_height(html::view* v, html::element* e, int32_t& out) {
  if (!e || !v) return false;
  const html::style& s = html::block_pass::used(e, v);
  if (s.line_height.is_definite()) {
    out = html::layout_px::height(v, e, s.line_height);
    return true;
  }
  tool::handle<gool::font> f = v->get_font(const_cast<html::style*>(&s));
  if (!f) return false;
  out = f->ascent + f->descent;
  return true;
}

tool::handle<html::ctl> make_edit(html::element*) { return tool::handle<html::ctl>(new edit_ctl()); }

}  // namespace html::behavior
