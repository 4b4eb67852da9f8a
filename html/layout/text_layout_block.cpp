// html::text_layout_block: a detached "TEXT" text block holding one text node, styled through its
// class and style attributes in the context of the element it is attached to, measured by the
// block's own passes and painted by its content painting with the colour override.
#include "html/layout/text_layout_block.h"

#include <string>

#include "html/css/property_ids.h"
#include "html/css/style.h"
#include "html/dom/attribute_names.h"
#include "html/dom/document.h"
#include "html/dom/element.h"
#include "html/dom/tags.h"
#include "html/dom/text.h"
#include "html/layout/layout_factory.h"
#include "html/layout/layout_pixels.h"
#include "html/layout/line_boxes.h"
#include "html/layout/text_block.h"
#include "html/view/view.h"

namespace html {

namespace {
text_block::layout_data* flow_of(html::element* e) { return text_block::data_of(e); }
}  // namespace

text_layout_block::text_layout_block(tool::wchars text) : block_(text_block::create(tag::t_text)) { set_text(text); }

tool::handle<text_layout_block> text_layout_block::create(html::view* v, tool::wchars text) {
  tool::handle<text_layout_block> t(new text_layout_block(text));
  if (v && v->root_element) t->set_class(v->root_element, tool::wchars());
  return t;
}

tool::handle<text_layout_block> text_layout_block::create_detached(tool::wchars text) {
  return tool::handle<text_layout_block>(new text_layout_block(text));
}

tool::handle<gool::text_layout> view::create_text_layout(tool::wchars text) {
  return text_layout_block::create(this, text);
}

html::view* text_layout_block::view() const {
  html::element* p = block_->parent();
  return p ? p->view() : nullptr;
}

bool text_layout_block::has_view() const { return view() != nullptr; }

void text_layout_block::set_text(tool::wchars text) {
  for (const tool::handle<html::node>& c : block_->children) c->set_parent(nullptr);
  block_->children.clear();
  tool::handle<html::node> t(new html::text(text));
  t->attach(block_, 0);
  block_->children.push(t);
  if (text_block::layout_data* d = flow_of(block_)) d->reset(view());
  block_->reset_layout(view());
  block_->flags |= flag_layout_in_place;
}

void text_layout_block::set_class(html::element* parent, tool::wchars classes) {
  if (classes.length) block_->attributes.set(attribute_names::a_class, tool::wstring(classes));
  block_->set_parent(parent);
  block_->set_owner(parent);
  block_->reset_style();
  if (text_block::layout_data* d = flow_of(block_)) d->reset(view());
}

void text_layout_block::set_class_names(tool::wchars classes) {
  block_->attributes.set(attribute_names::a_class, tool::wstring(classes));
  block_->reset_style();
}

void text_layout_block::set_style_attr(tool::wchars text) {
  block_->attributes.set(attribute_names::a_style, tool::wstring(text));
  block_->reset_style();
  if (text_block::layout_data* d = flow_of(block_)) d->reset(view());
}

tool::wstring text_layout_block::class_string() const { return block_->attributes.get(attribute_names::a_class); }
tool::wstring text_layout_block::style_string() const { return block_->attributes.get(attribute_names::a_style); }

tool::wstring text_layout_block::font_string() const {
  tool::wstring s = style_string();
  if (!s.view().like(u"font:*")) return tool::wstring();
  return tool::wstring(s.view().sub(5));
}

tool::wstring text_layout_block::chars() const {
  if (block_->child_count() == 0 || !block_->child(0)->is_text()) return tool::wstring();
  return tool::wstring(block_->child(0)->chars());
}

void text_layout_block::set_alignment(int horizontal, int vertical) {
  html::view* v = view();
  if (!v) return;
  html::current_view_scope scope(v);
  const char16_t* h = horizontal == 2 ? u"end" : horizontal == 3 ? u"center" : u"start";
  const char16_t* w = vertical == 2 ? u"bottom" : vertical == 3 ? u"middle" : u"top";
  block_->set_runtime_style_text(prop::text_align, tool::wchars(h, std::char_traits<char16_t>::length(h)));
  block_->set_runtime_style_text(prop::vertical_align, tool::wchars(w, std::char_traits<char16_t>::length(w)));
  block_->reset_style();
  if (text_block::layout_data* d = flow_of(block_)) d->reset(v);
}

gool::geom::point_t<int> text_layout_block::alignment() {
  html::view* v = view();
  html::style* s = v ? block_->style(v, nullptr, 1) : nullptr;
  if (!s) return {1, 1};
  int h = tflow::used_text_align(*s);
  int32_t va = s->vertical_align;
  int vertical = !is_set(va) ? 1 : enum_value(va) == 2 ? 3 : enum_value(va) == 3 ? 2 : 1;
  return {h == tflow::align_center ? 3 : h == tflow::align_right ? 2 : 1, vertical};
}

bool text_layout_block::ensure_layout() {
  html::view* v = view();
  if (!v) return false;
  html::current_view_scope scope(v);
  html::ensure_styled(block_, v);
  text_block::layout_data* d = text_block::text_flow(v, block_);
  if (!d) return false;
  if (d->min_content_height == layout_px::not_set) {
    block_->layout_width(v, d->width);
    block_->layout_height(v, d->height);
    d = flow_of(block_);
  }
  return d && !d->lines.is_empty();
}

gool::geom::point_t<float> text_layout_block::box_size() {
  if (!ensure_layout()) return {0, 0};
  gool::geom::point_t<int> s = block_->size();
  return {float(s.x), float(s.y)};
}

float text_layout_block::content_height() {
  if (!ensure_layout()) return 0;
  return float(layout_px::zero_if_unset(flow_of(block_)->min_content_height));
}

float text_layout_block::first_line_baseline() {
  if (!ensure_layout()) return 0;
  return float(flow_of(block_)->lines[0].baseline);
}

int32_t text_layout_block::line_count() {
  if (!ensure_layout()) return 0;
  return int32_t(flow_of(block_)->lines.size());
}

text_layout_block::line_record text_layout_block::line_info(int32_t n) {
  if (!ensure_layout()) return {};
  text_block::layout_data* d = flow_of(block_);
  if (n < 0 || size_t(n) >= d->lines.size()) return {};
  const tflow::line& l = d->lines[size_t(n)];
  return {float(l.y), float(l.baseline), float(l.height), l.text_end - l.text_start, l.text_start};
}

void text_layout_block::set_width(int32_t width) {
  html::view* v = view();
  if (!v) return;
  html::current_view_scope scope(v);
  html::ensure_styled(block_, v);
  if (!text_block::text_flow(v, block_)) return;
  block_->set_width(v, width);
}

void text_layout_block::set_height(int32_t height) {
  html::view* v = view();
  if (!v) return;
  html::current_view_scope scope(v);
  html::ensure_styled(block_, v);
  if (!text_block::text_flow(v, block_)) return;
  block_->set_height(v, height);
}

void text_layout_block::set_text_color(uint64_t color_word) {
  if (text_block::layout_data* d = flow_of(block_)) d->color_override = color_word;
}

void text_layout_block::draw_content(gool::graphics& g, gool::point at) {
  html::view* v = view();
  if (!v) return;
  html::current_view_scope scope(v);
  text_block::draw_lines(v, &g, block_, at, nullptr);
}

}  // namespace html
