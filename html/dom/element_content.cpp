// An element's content as its behaviours and its children give it: the text (behaviours first,
// then the children), the text and markup setters a behaviour may take over, the control kind,
// the images it shows and their arrival, and the attribute lookup with a style fallback. Walks
// over the subtree use work lists, so a tree of any depth leaves the stack alone.
#include <vector>

#include "html/css/style.h"
#include "html/dom/attribute_names.h"
#include "html/dom/element.h"
#include "html/dom/state_bits.h"
#include "html/dom/tags.h"
#include "html/view/ctl.h"
#include "html/view/update_queue.h"
#include "html/view/view.h"
#include "html/view/view_markup.h"

namespace html {

namespace {

using namespace attribute_names;

bool attribute_is(html::element* e, int id, tool::wchars value) {
  tool::wstring v;
  return e->attributes.get_to(id, v) && v.view() == value;
}

tool::chars layer_url(const html::image_ref& ref) { return ref.rec ? ref.rec->url.view() : tool::chars(); }

bool layer_holds(const html::image_ref& ref, gool::image* img) {
  return img && (ref.base.ptr() == img || (ref.rec && ref.rec->img.ptr() == img));
}

// An image an element shows, as the element's layer shows it, with the URL it came from.
struct shown_image {
  tool::handle<gool::image> img;
  tool::string url;
};

// The element's foreground (background) image: the element's own answer (animation, behaviour,
// or an image element's picture), else its style's; then mirrored (mapping code 3) or transposed
// (code 4) as the style's mapping asks. The images are those of the style in place: asking for a
// style here would style every element walked. The URL is the image's own, else its record's.
shown_image shown_by(html::element* e, html::view* v, bool foreground) {
  shown_image shown;
  const html::style* s = e->current_style();
  const html::image_ref* layer = s ? &(foreground ? s->foreground.image : s->background.image) : nullptr;
  gool::image* img = foreground ? e->foreground_image(v) : e->background_image(v);
  if (!img && layer) img = layer->image();
  if (!img) return shown;
  shown.url = img->url;
  if (shown.url.is_empty() && layer && layer_holds(*layer, img)) shown.url = tool::string(layer_url(*layer));
  uint32_t mode = s ? s->mapping_mode(foreground ? mapping_foreground_image : mapping_background_image) : 0;
  if (mode == mapping_left_to_right) shown.img = img->mirrored();
  else if (mode == mapping_top_to_right) shown.img = img->transposed();
  else shown.img = img;
  return shown;
}

}  // namespace

// ---- Text

void element_class::append_text(node* self, text_buffer& out, unsigned flags, html::view* v) const {
  // The element's own step; answers whether its children are to be offered.
  auto own = [&](html::element* e) {
    if (e->is_br()) {
      out.append(tool::wchars(u"\r\n"));
      return false;
    }
    if (flags == 0 && e->is_atomic(v) && (e->child_count() == 0 || e->first_element_child())) {
      out.append(e->attributes.get(a_value).view());
      return false;
    }
    return true;
  };
  auto* top = static_cast<html::element*>(self);
  if (!own(top)) return;
  // Each open element with the index of its next child.
  std::vector<std::pair<tool::handle<html::element>, int>> stack;
  stack.emplace_back(top, 0);
  while (!stack.empty()) {
    auto& [e, next] = stack.back();
    if (next >= e->child_count()) {
      stack.pop_back();
      continue;
    }
    html::node* c = e->child(next++);
    if (!c || c->is_comment()) continue;
    if (!c->is_element()) {
      c->append_text(out, flags, v);
      continue;
    }
    auto* ce = static_cast<html::element*>(c);
    if (own(ce)) stack.emplace_back(ce, 0);
  }
}

void element_class::append_text(node* self, text_buffer& out, html::view* v) const {
  // Every node visit_children offers (generated parts, then the child nodes), depth first; text
  // and comment nodes append their characters, elements offer their own visited nodes in turn.
  struct offered {
    tool::array<tool::handle<html::node>> nodes;
    size_t next = 0;
  };
  auto offer = [](html::node* n) {
    offered level;
    n->visit_children([&level](html::node* c) {
      level.nodes.push(tool::handle<html::node>(c));
      return false;
    });
    return level;
  };
  std::vector<offered> stack;
  stack.push_back(offer(self));
  while (!stack.empty()) {
    offered& level = stack.back();
    if (level.next >= level.nodes.size()) {
      stack.pop_back();
      continue;
    }
    html::node* n = level.nodes[level.next++].ptr();
    if (!n->is_element()) n->append_text(out, v);
    else if (offered below = offer(n); !below.nodes.is_empty()) stack.push_back(std::move(below));
  }
}

tool::wstring element_class::inner_text(html::element* self, html::view* v) const {
  tool::wstring text;
  if (self->for_each_behavior([&](html::ctl* b) { return b->get_text(v, self, text); })) return text;
  int n = self->child_count();
  if (n == 0) return tool::wstring();
  if (n == 1 && self->child(0)->is_text()) return tool::wstring(self->child(0)->chars());
  text_buffer buf;
  self->append_text(buf, 1, v);
  return tool::wstring(buf.as_slice());
}

void element_class::set_inner_text(html::element* self, html::view* v, tool::wchars chars) const {
  if (self->for_each_behavior([&](html::ctl* b) { return b->set_text(v, self, chars); })) return;
  if (v) v->refresh_area(self, gool::geom::rect_t<int>{0, 0, -1, -1});
  self->replace_with_text(chars, v);
}

bool element_class::set_inner_html(html::element* self, html::view* v, tool::bytes markup) const {
  if (self->for_each_behavior([&](html::ctl* b) { return b->set_html(v, self, markup); })) return true;
  if (!v) return false;
  tool::handle<html::element> e(self);
  return set_element_html(v, e, markup, 0, tool::chars());
}

// ---- Control kind

int element_class::control_kind(html::element* self) const {
  int kind = 1;
  if (self->for_each_behavior([&](html::ctl* b) { return (kind = b->control_kind()) != 1; })) return kind;
  if ((self->state & state_popup) && attribute_is(self, a_role, u"tooltip")) return 33;
  int t = self->tag_id();
  if ((t == tag::t_input || t == tag::t_widget) && attribute_is(self, a_type, u"hidden")) return 34;
  return self->script_object ? 1 : 0;
}

int element_class::control_kind_in(html::element* self, html::view* v) const {
  self->style(v, nullptr, 1);
  return self->control_kind();
}

// ---- Images

// The images are those of the style in place: an element not styled yet shows none, and asking for
// its style here would style every element of a document an image arrives for.
void element_class::image_arrived(html::element* self, html::view* v, gool::image* img) const {
  const html::style* s = self->current_style();
  if (v && (layer_holds(s->foreground.image, img) || layer_holds(s->background.image, img) ||
            layer_holds(s->list_style_image, img)))
    v->request_update(self, update_repaint);
  self->for_each_behavior([&](html::ctl* b) {
    b->image_arrived(v, self, img);
    return false;
  });
}

void element_class::each_image(html::element* self, html::view* v, const html::image_visitor& visit) const {
  // Each element's own images (foreground, then background), then its element children in order.
  std::vector<tool::handle<html::element>> stack;
  stack.emplace_back(self);
  while (!stack.empty()) {
    tool::handle<html::element> e = std::move(stack.back());
    stack.pop_back();
    for (bool foreground : {true, false}) {
      shown_image shown = shown_by(e, v, foreground);
      if (shown.img) visit(shown.url.view(), shown.img);
    }
    for (int i = e->child_count(); i-- > 0;)
      if (html::node* c = e->child(i); c && c->is_element()) stack.emplace_back(static_cast<html::element*>(c));
  }
}

// ---- Attribute with a style fallback

bool element::attribute_or_style_value(tool::chars name, tool::wstring& out) {
  if (name.length < 2 || name[0] != '-') return false;
  int32_t id = attribute_name_to_id(name.sub(1));
  if (attributes.get_to(id, out)) return true;
  html::style* s = style(view(), nullptr, 0);
  const tool::value* v = s ? s->custom_properties.get(uint32_t(attribute_name_to_id(name))) : nullptr;
  if (!v) return false;
  out = v->to_string(tool::wchars());
  return true;
}

}  // namespace html
