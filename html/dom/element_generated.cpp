// The element's generated-content holder and the getters that read it; the generated text and
// the ::before, ::after, ::marker and ::shade elements a style asks for, with the text of a
// "content" value; and the lowered "lang" attribute the language tests use.
#include "html/dom/element_generated.h"

#include "html/css/style.h"
#include "html/css/style_def.h"
#include "html/dom/attribute_names.h"
#include "html/dom/document.h"
#include "html/dom/element.h"
#include "html/dom/tags.h"
#include "html/dom/text.h"
#include "html/paint/list_markers.h"
#include "html/view/view.h"
#include "html/view/view_markup.h"
#include "tool/function_value.h"

namespace html {

html::css_content* element::css_content() {
  rare_fields& r = rare_for_write();
  if (!r.generated) r.generated = new html::css_content();
  return r.generated.ptr();
}

html::element* element::marker_element() const {
  html::css_content* c = generated_content();
  return c ? c->marker.ptr() : nullptr;
}

html::element* element::shade_element() const {
  html::css_content* c = generated_content();
  return c ? c->shade.ptr() : nullptr;
}

tool::wstring element::lang_attribute() const {
  tool::wstring lang = attributes.get(attribute_names::a_lang);
  if (lang.is_empty()) return lang;
  tool::wstring out(lang.view());
  char16_t* w = out.writable_chars();
  for (size_t i = 0; i < out.length(); ++i)
    if (w[i] >= u'A' && w[i] <= u'Z') w[i] = char16_t(w[i] + 32);
  return out;
}

// ---- Generated content

namespace {

// A new engine-generated element of the pseudo tag, its parent and owner the element.
tool::handle<html::element> create_part(html::element* e, uint32_t tag_id) {
  tool::handle<html::element> p = html::create_anonymous_element(tag_id);
  p->set_parent(e);
  p->set_owner(e);
  return p;
}

// Unbinds and drops the part in the slot when its tag is the one given; true when it did.
bool drop_part(tool::handle<html::element>& slot, html::view* v, int tag_id) {
  if (!slot || slot->tag_id() != tag_id) return false;
  tool::handle<html::element> gone = slot;
  slot = nullptr;
  gone->unbind(v);
  return true;
}

}  // namespace

tool::handle<html::element> create_shade(html::element* e) {
  tool::handle<html::element> s(new html::element(uint32_t(tag::t_shade)));
  s->set_parent(e);
  s->set_owner(e);
  s->flags |= flag_rendering_part;
  return s;
}

void update_generated_content(html::element* e, html::view* v, const html::style* s) {
  if (!e || !s) return;
  tool::handle<html::element> hold(e);
  bool counted = false;

  // The generated text: a new node of the "content" text replaces one with other characters.
  if (!s->content.is_undefined()) {
    tool::wstring chars = content_text(v, e, s->content);
    html::css_content* c = e->css_content();
    if (!c->text || !(c->text->chars() == chars.view())) {
      tool::handle<html::text> t(new html::text(chars.view()));
      t->set_parent(e);
      t->set_owner(e);
      c->text = t;
      counted = true;
    }
  } else if (html::css_content* c = e->generated_content(); c && c->text) {
    c->text = nullptr;
    counted = true;
  }

  if (!(e->flags & flag_generated)) {
    uint32_t wanted = s->pseudo_flags;
    html::css_content* c = e->generated_content();
    // ::after and ::before: made when asked for, unbound and dropped when no longer (counts).
    if (wanted & pseudo_after) {
      c = e->css_content();
      if (!c->after) c->after = create_part(e, uint32_t(tag::t_after));
    } else if (c && c->after) {
      tool::handle<html::element> gone = c->after;
      c->after = nullptr;
      gone->unbind(v);
      counted = true;
    }
    if (wanted & pseudo_before) {
      c = e->css_content();
      if (!c->before) c->before = create_part(e, uint32_t(tag::t_before));
    } else if (c && drop_part(c->before, v, tag::t_before)) {
      counted = true;
    }
    // ::marker and ::shade: made or dropped; neither counts.
    if (wanted & pseudo_marker) {
      c = e->css_content();
      if (!c->marker) c->marker = html::create_marker(e, e->document(), tool::wchars());
    } else if (c) {
      drop_part(c->marker, v, tag::t_marker);
    }
    if (wanted & pseudo_shade) {
      c = e->css_content();
      if (!c->shade) c->shade = create_shade(e);
    } else if (c) {
      drop_part(c->shade, v, tag::t_shade);
    }
  }

  if (counted && (e->flags & flag_layout_in_place)) e->reset_layout(v);
}

namespace {

enum class content_fn { none, attr, parent_attr, prop, parent_prop };

content_fn function_kind(tool::wchars name) {
  if (name == tool::wchars(u"attr")) return content_fn::attr;
  if (name == tool::wchars(u"parent-attr")) return content_fn::parent_attr;
  if (name == tool::wchars(u"prop")) return content_fn::prop;
  if (name == tool::wchars(u"parent-prop")) return content_fn::parent_prop;
  return content_fn::none;
}

bool is_generated_part(html::element* e) {
  int k = e->pseudo_kind();
  return k == tag::t_before || k == tag::t_after || k == tag::t_marker;
}

}  // namespace

tool::wstring content_text(html::view* v, html::element* e, const tool::value& content) {
  if (content.is_string()) return content.get_string();
  if (!content.is_function() || !e) return tool::wstring();
  tool::function_value* fn = content.get_map();
  if (!fn) return tool::wstring();
  content_fn kind = function_kind(fn->name.view());
  if (kind == content_fn::none) return tool::wstring();
  if (fn->params.size() != 1 || !fn->params.value_at(0).is_string()) return fn->to_string();
  tool::wstring name = fn->params.value_at(0).get_string();

  switch (kind) {
    case content_fn::attr:
    case content_fn::parent_attr: {
      html::element* at = is_generated_part(e) ? e->owner_or_parent() : e;
      if (at && kind == content_fn::parent_attr) at = at->parent();
      if (!at) return tool::wstring();
      return at->attributes.get(html::attribute_name_to_id(tool::string(name.view()).view()));
    }
    default: {
      html::element* at = e->pseudo_kind() ? e->parent() : e;
      if (at && kind == content_fn::parent_prop) at = at->parent();
      // The view answers the property of the element's script object; unanswered, the text is
      // the function's own form.
      tool::wstring out;
      if (at && v && v->element_property(at, name.view(), out)) return out;
      return fn->to_string();
    }
  }
}

}  // namespace html
