// The Graphics.Text class: formatted text laid out with the styles of a context element,
// measured by scripts and drawn by Graphics.drawText. An object holds one reference on a detached
// text block attached to its context for inheritance only; getters answer undefined and setters
// do nothing after destroy.
#include "vks/bindings/text_class.h"

#include <cmath>
#include <string>

#include "html/dom/document.h"
#include "html/dom/element.h"
#include "html/layout/text_layout_block.h"
#include "html/view/view.h"
#include "tool/resource.h"
#include "vks/bindings/xvm.h"
#include "vks/runtime/convert.h"
#include "vks/runtime/dispatch.h"
#include "vks/runtime/errors.h"
#include "vks/runtime/get_args.h"
#include "vks/runtime/layouts.h"
#include "vks/runtime/native.h"
#include "vks/runtime/roots.h"
#include "vks/runtime/vm.h"
#include "vks/values/native_args.h"

namespace vks {

namespace {

xvm* machine(VM* vm) { return static_cast<xvm*>(vm); }
dispatch* record(VM* vm) { return machine(vm)->text_class; }

// What a Text object holds: the layout, and whether the script gave it a width. Without one the
// text is laid out at its max-content width, so an unwrapped line measures as it reads.
struct text_ctl : tool::resource {
  tool::handle<html::text_layout_block> layout;
  bool width_given = false, height_given = false;
};

text_ctl*& control(value v) { return *reinterpret_cast<text_ctl**>(&native_pointer(v)); }

// The layout, set to its max-content width and its content height while the script has set none.
html::text_layout_block* measured(text_ctl* c) {
  if (!c) return nullptr;
  html::text_layout_block* t = c->layout.ptr();
  if (!c->width_given)
    if (html::view* v = t->view()) {
      html::current_view_scope scope(v);
      t->set_width(t->block()->max_content_width(v));
    }
  if (!c->height_given) t->set_height(int32_t(std::ceil(t->content_height())));
  return t;
}

// The layout of a Text receiver (error 6 for another `this`); null after destroy.
text_ctl* own_control(VM* vm, value self) {
  if (!record(vm) || !is_instance_of(self, record(vm))) vm->throw_error(err_type_expected, self, "Text");
  return control(self);
}
html::text_layout_block* own_text(VM* vm, value self) { return measured(own_control(vm, self)); }

html::text_layout_block* property_text(VM* vm, value self) {
  return record(vm) && is_instance_of(self, record(vm)) && control(self) ? control(self)->layout.ptr() : nullptr;
}

value string_of(VM* vm, const tool::wstring& s) { return vm->new_string(s.view()); }

tool::wstring text_of(VM* vm, value v) {
  if (is_string(v)) return string_text(v);
  return string_text(to_string_value(vm, v));
}

void text_finalize(VM*, value v) {
  text_ctl* c = control(v);
  control(v) = nullptr;
  if (c) c->release();
}

value text_this(VM* vm, value self, value) {
  value chars = UNDEFINED_VALUE, context = UNDEFINED_VALUE, classes = UNDEFINED_VALUE;
  get_args(vm, "V*|VVV", &self, &chars, &context, &classes);
  protector_t hold(vm, self, chars, classes);
  html::element* e = nullptr;
  if (context != UNDEFINED_VALUE && context != NULL_VALUE) {
    e = machine(vm)->element_of(context);
    if (!e) vm->throw_error(err_type_expected, context, "Element");
  } else {
    e = machine(vm)->current_document();
  }
  html::view* v = e ? e->view() : nullptr;
  if (!v) vm->throw_error(err_text, "wrong context, document not found");
  const tool::wstring text = is_string(chars) ? string_text(chars) : tool::wstring();
  tool::handle<gool::text_layout> made = v->create_text_layout(text.view());
  if (!made) vm->throw_error(err_memory);
  auto* layout = static_cast<html::text_layout_block*>(made.ptr());
  const tool::wstring names = is_string(classes) ? string_text(classes) : tool::wstring();
  layout->set_class(e, names.view());
  if (!is_instance_of(self, record(vm))) self = vm->new_native_object(record(vm));
  text_finalize(vm, self);
  auto* c = new text_ctl();
  c->layout = layout;
  c->add_ref();
  control(self) = c;
  return self;
}

value text_alignment(VM* vm, value self, value) {
  int32_t vertical = 0, horizontal = 0;
  get_args(vm, "V=*|ii", &self, record(vm), &vertical, &horizontal);
  html::text_layout_block* t = own_text(vm, self);
  if (!t) return UNDEFINED_VALUE;
  if (args::count(vm) == 0) {
    gool::geom::point_t<int> a = t->alignment();
    return make_value_list2(vm, int_value(a.y), int_value(a.x));
  }
  t->set_alignment(horizontal, vertical);
  return self;
}

// A size a script sets: truncated, saturated to the layout's integer range.
int32_t size_from(double d) {
  constexpr double limit = 16777216.0;
  if (!(d == d)) return 0;
  return int32_t(std::trunc(d < -limit ? -limit : d > limit ? limit : d));
}

value text_width(VM* vm, value self, value) {
  double w = 0;
  get_args(vm, "V=*|d", &self, record(vm), &w);
  html::text_layout_block* t = own_text(vm, self);
  if (!t) return UNDEFINED_VALUE;
  if (args::count(vm) > 0) {
    control(self)->width_given = true;
    t->set_width(size_from(w));
    return self;
  }
  const gool::geom::point_t<float> box = t->box_size();
  html::view* v = t->view();
  int32_t most = 0, least = 0;
  if (v) {
    html::current_view_scope scope(v);
    most = t->block()->max_content_width(v);
    least = t->block()->min_content_width(v);
  }
  return make_value_list3(vm, int_value(most), int_value(least), float_value(box.x));
}

value text_height(VM* vm, value self, value) {
  double h = 0;
  get_args(vm, "V=*|d", &self, record(vm), &h);
  html::text_layout_block* t = own_text(vm, self);
  if (!t) return UNDEFINED_VALUE;
  if (args::count(vm) > 0) {
    control(self)->height_given = true;
    t->set_height(size_from(h));
    return self;
  }
  const gool::geom::point_t<float> box = t->box_size();
  return make_value_list2(vm, float_value(t->content_height()), float_value(box.y));
}

value text_line(VM* vm, value self, value) {
  int32_t n = 0;
  get_args(vm, "V=*i", &self, record(vm), &n);
  html::text_layout_block* t = own_text(vm, self);
  if (!t || n < 0 || n >= t->line_count()) return UNDEFINED_VALUE;
  const html::text_layout_block::line_record l = t->line_info(n);
  return make_value_list4(vm, float_value(l.y), float_value(l.height), float_value(l.baseline), int_value(l.length));
}

value text_destroy(VM* vm, value self, value) {
  own_text(vm, self);
  text_finalize(vm, self);
  return UNDEFINED_VALUE;
}

value get_lines(VM* vm, value self, value) {
  html::text_layout_block* t = property_text(vm, self) ? measured(control(self)) : nullptr;
  return t ? int_value(t->line_count()) : UNDEFINED_VALUE;
}
value get_chars(VM* vm, value self, value) {
  html::text_layout_block* t = property_text(vm, self);
  return t ? string_of(vm, t->chars()) : UNDEFINED_VALUE;
}
void set_chars(VM* vm, value self, value v, value) {
  if (html::text_layout_block* t = property_text(vm, self)) t->set_text(text_of(vm, v).view());
}
value get_font(VM* vm, value self, value) {
  html::text_layout_block* t = property_text(vm, self);
  return t ? string_of(vm, t->font_string()) : UNDEFINED_VALUE;
}
void set_font(VM* vm, value self, value v, value) {
  if (html::text_layout_block* t = property_text(vm, self)) {
    tool::wstring style(u"font:");
    style += text_of(vm, v);
    t->set_style_attr(style.view());
  }
}
value get_style(VM* vm, value self, value) {
  html::text_layout_block* t = property_text(vm, self);
  return t ? string_of(vm, t->style_string()) : UNDEFINED_VALUE;
}
void set_style(VM* vm, value self, value v, value) {
  if (html::text_layout_block* t = property_text(vm, self)) t->set_style_attr(text_of(vm, v).view());
}
value get_class(VM* vm, value self, value) {
  html::text_layout_block* t = property_text(vm, self);
  return t ? string_of(vm, t->class_string()) : UNDEFINED_VALUE;
}
void set_class(VM* vm, value self, value v, value) {
  if (html::text_layout_block* t = property_text(vm, self)) t->set_class_names(text_of(vm, v).view());
}

native_method_def text_methods[] = {
    VKS_METHOD("this", text_this),
    VKS_METHOD("alignment", text_alignment),
    VKS_METHOD("width", text_width),
    VKS_METHOD("height", text_height),
    VKS_METHOD("line", text_line),
    VKS_METHOD("destroy", text_destroy),
    VKS_END_METHODS,
};

native_property_def text_properties[] = {
    VKS_PROPERTY("lines", get_lines, nullptr),
    VKS_PROPERTY("chars", get_chars, set_chars),
    VKS_PROPERTY("font", get_font, set_font),
    VKS_PROPERTY("style", get_style, set_style),
    VKS_PROPERTY("class", get_class, set_class),
    VKS_END_PROPERTIES,
};

}  // namespace

html::text_layout_block* text_of_object(xvm* vm, value v) {
  if (!vm->text_class || !has_tag(v, tag_object) || !is_instance_of(v, vm->text_class)) return nullptr;
  return measured(control(v));
}

void register_text_class(xvm* vm) {
  dispatch* d = vm->define_native_class("Text", text_methods, text_properties, nullptr);
  if (!d) vm->throw_error(err_memory);
  d->finalize = text_finalize;
  vm->text_class = d;
}

}  // namespace vks
