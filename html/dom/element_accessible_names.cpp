// The accessible name, description, value and presence of an element, as accessibility clients
// read them: ARIA values first, then referenced elements' texts, then what the control type and
// the tag give. Nothing is cached: every answer is read from the live document.
#include "html/dom/attribute_names.h"
#include "html/dom/document.h"
#include "html/dom/element.h"
#include "html/dom/element_aria.h"
#include "html/dom/tags.h"
#include "html/view/ctl.h"

namespace html {

namespace {

tool::wstring trimmed(const tool::wstring& t) { return tool::wstring(t.view().trim()); }

// The element an id names: the document's lookup, then the nearest element with that id.
html::element* element_named(html::element* self, tool::wchars id) {
  html::element* found = nullptr;
  if (html::document* d = self->document()) found = d->element_by_id(id);
  if (!found) found = self->find_nearest_by_id(id, false);
  return found;
}

// The trimmed texts of the elements a space-separated id list names, joined by one space; ids
// that name nothing are skipped.
bool texts_of_ids(html::element* self, const tool::wstring& ids, tool::wstring& out) {
  out = tool::wstring();
  tool::wchars rest = ids.view();
  while (rest.length) {
    size_t cut = 0;
    while (cut < rest.length && rest[cut] != u' ') ++cut;
    tool::wchars token = rest.sub(0, cut);
    rest = cut < rest.length ? rest.sub(cut + 1) : tool::wchars();
    if (!token.length) continue;
    html::element* named = element_named(self, token);
    if (!named) continue;
    if (!out.is_empty()) out += u" ";
    out += trimmed(named->text());
  }
  return !out.is_empty();
}

// The control type, with the behaviours attached for the view when there is one.
int control_type(html::element* e, html::view* v) { return v ? e->control_kind_in(v) : e->control_kind(); }

// An ARIA value that is there and not empty.
bool aria_text(html::element* e, const char* name, tool::wstring& out) {
  return aria_value(e, tool::chars(name), out) && !out.is_empty();
}

}  // namespace

bool element_class::accessible_name(html::element* self, html::view* v, tool::wstring& out) const {
  if (aria_text(self, "-aria-label", out)) return true;
  tool::wstring ids;
  if (aria_value(self, tool::chars("-aria-labelledby"), ids)) return texts_of_ids(self, ids, out);
  out = tool::wstring();
  const int type = control_type(self, v);
  if (type == 0 || type == 1) return false;
  if (type == 26 || self->tag_id() == tag::t_button) {
    out = trimmed(self->text());
    return !out.is_empty();
  }
  tool::wstring id;
  if (self->attributes.get_to(attribute_names::a_id, id) && !id.is_empty()) {
    html::element* label = self->find_nearest_for(id.view());
    if (!label) return false;
    out = trimmed(label->text());
    return !out.is_empty();
  }
  html::element* parent = self->parent();
  if (parent && control_type(parent, v) == 38) {
    out = trimmed(parent->text());
    return !out.is_empty();
  }
  return false;
}

bool element_class::accessible_description(html::element* self, html::view*, tool::wstring& out) const {
  if (aria_text(self, "-aria-description", out)) return true;
  tool::wstring ids;
  if (aria_value(self, tool::chars("-aria-describedby"), ids)) return texts_of_ids(self, ids, out);
  out = tool::wstring();
  return false;
}

bool element_class::accessible_value(html::element* self, html::view* v, tool::wstring& out) const {
  out = tool::wstring();
  return self->for_each_behavior([self, v, &out](html::ctl* b) { return b->get_accessible_value(v, self, out); });
}

bool element_class::accessible_present(html::element* self, html::view* v) const {
  const int t = self->tag_id();
  if (t == tag::t_menu || t == tag::t_popup) return true;
  return v && !self->is_not_rendered(v);
}

}  // namespace html
