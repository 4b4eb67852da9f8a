// The drop-down select: its parts found or made, the caption that mirrors the list's choice, the
// popup opened and closed, values, the intrinsic width and the multi-select's counter.
#include "html/behaviors/dropdown_select_ctl.h"

#include <algorithm>

#include "gool/theme.h"
#include "html/behaviors/element_param.h"
#include "html/behaviors/numeric_caption.h"
#include "html/css/selector_queries.h"
#include "html/dom/attribute_names.h"
#include "html/dom/document.h"
#include "html/dom/element.h"
#include "html/dom/element_states.h"
#include "html/dom/state_bits.h"
#include "html/dom/tags.h"
#include "html/dom/tree_walk.h"
#include "html/layout/layout_factory.h"
#include "html/view/behavior_delivery.h"
#include "html/view/behavior_makers.h"
#include "html/view/update_queue.h"
#include "html/view/view.h"
#include "tool/mul_div.h"

namespace html::behavior {

namespace {

namespace an = html::attribute_names;

const gool::geom::rect_t<int> whole_element{0, 0, -1, -1};
const tool::wchars all_options = u"option,[role='option']";
const tool::wchars list_selector = u"popup.list,[type='select']";
constexpr uint32_t focus_by_code = 0;
// The view's popup below the anchor, above it without room; an ordinary popup window.
constexpr int popup_mode = 2;
constexpr uint32_t popup_placement = 18;
constexpr int popup_kind = 1;

bool has_role(html::element* e, tool::wchars role) {
  tool::wstring r;
  return e->attributes.get_to(an::a_role, r) && r.view() == role;
}

// A part the drop-down made: its state word read from its attributes first, so that the mark
// survives the insertion.
tool::handle<html::element> make_part(int tag) {
  tool::handle<html::element> part(new html::element(uint32_t(tag)));
  part->init_state_from_attributes();
  part->state |= html::state_synthetic;
  return part;
}

// The first element below `e`, outside the subtree of `except`, that the test takes.
template <typename Test>
html::element* find_part(html::element* e, html::element* except, Test&& test) {
  return html::search_below(e, except, true, test);
}

bool inside(html::element* target, html::element* part) { return target && part && target->is_inside(part, true); }

// An option with options of its own shows its first element child, its caption line.
html::element* content_source(html::element* option) {
  for (html::element* c = option->first_element_child(); c; c = c->next_element_sibling())
    if (c->tag_id() == html::tag::t_option) return option->first_element_child();
  return option;
}

int32_t width_of(html::view* v, html::element* e) {
  int32_t w = e->declared_width(v, 0);
  if (w <= 0) w = e->max_content_width(v);
  return w + e->inner_insets_x(v);
}

}  // namespace

// ---- Parts

bool dd_select_ctl::caption_editable() const {
  html::element* c = caption_.ptr();
  return c && c->find_behavior(tool::chars("edit")) != nullptr;
}

select_ctl* dd_select_ctl::list_behavior() const {
  html::element* list = list_.ptr();
  if (!list) return nullptr;
  for (html::ctl* b = list->first_behavior(); b; b = b->next.ptr())
    if (auto* s = dynamic_cast<select_ctl*>(b)) return s;
  return nullptr;
}

bool dd_select_ctl::is_own_part(html::view*, html::element*, html::element* target) {
  return inside(target, button_.ptr()) || inside(target, caption_.ptr());
}

bool dd_select_ctl::is_open(html::element* e) const {
  html::element* list = list_.ptr();
  return (e && (e->state & html::state_owns_popup)) || (list && (list->state & html::state_popup));
}

bool dd_select_ctl::attached(html::view* v, html::element* e) {
  if (!e) return false;
  tool::handle<html::element> hold(e);
  has_placeholder_ = !element_placeholder_text(e).is_empty();
  tool::wstring as;
  e->attributes.get_to(an::a_as, as);
  parser_ = select_ctl::parser_for(as.view());

  // The list: by the "popup" id, else the first list below. One that holds the drop-down could
  // never be shown for it and is not taken.
  html::element* list = nullptr;
  tool::wstring id;
  if (e->attributes.get_to(an::a_popup, id) && !id.is_empty())
    if (html::element* doc = e->owner_document()) list = doc->element_by_id(id.view());
  if (!list && !e->attributes.has(an::a_popup)) list = html::select_first(v, e, list_selector, false, false);
  if (list && e->is_inside(list, true)) list = nullptr;
  list_ = list;
  caption_ = find_part(e, list, [](html::element* x) { return x->tag_id() == html::tag::t_caption; });
  button_ = find_part(e, list, [](html::element* x) { return has_role(x, u"dropdown"); });
  shown_ = at_opening_ = chosen_ = nullptr;
  last_dismissal_ = 0;
  dismissed_ = false;

  // Options added to the drop-down itself after it made its list (a script's append) join it.
  if (list && (list->state & html::state_synthetic) && list->parent() == e) {
    html::node_list joining;
    for (html::element* c = e->first_element_child(); c; c = c->next_element_sibling())
      if (c != list && (c->tag_id() == html::tag::t_option || has_role(c, u"option"))) joining.push(c);
    for (tool::handle<html::node>& n : joining) {
      e->remove_range(n->node_index(), n->node_index() + 1, v);
      list->append(n, v);
    }
  }

  if (!caption_.ptr() || !button_.ptr() || !list_.ptr()) {
    e->restyle(v);
    e->reset_layout(v);
    if (!list_.ptr()) {
      tool::handle<html::element> popup = make_part(html::tag::t_popup);
      html::node_list moved;
      for (int i = 0, n = e->child_count(); i < n; ++i) moved.push(e->child(i));
      e->remove_range(0, e->child_count(), v);
      popup->append_nodes(moved, nullptr);
      popup->set_attribute(an::a_class, tool::wstring(u"list"));
      e->append(popup, v);
      list_ = popup.ptr();
    } else {
      // A lone caption or button made before the others would show twice beside the new ones.
      for (html::element* stale : {caption_.ptr(), button_.ptr()})
        if (stale && stale->parent()) {
          tool::handle<html::element> gone(stale);
          gone->parent()->remove_range(gone->node_index(), gone->node_index() + 1, v);
        }
    }
    tool::handle<html::element> caption = make_part(html::tag::t_caption);
    tool::handle<html::element> button = make_part(html::tag::t_button);
    button->set_attribute(an::a_role, tool::wstring(u"dropdown"));
    e->append(caption, v);
    e->append(button, v);
    caption_ = caption.ptr();
    button_ = button.ptr();
    create_extra_parts(v, e);
    if (v) {
      list_.ptr()->attach_behaviors_now(v);
      caption->attach_behaviors_now(v);
    }
    update_caption(v, e);
    html::view::update(v, e, html::update_remeasure);
  }
  if (!is_open(e)) e->state = (e->state & ~html::state_expanded) | html::state_collapsed;
  return true;
}

void dd_select_ctl::detached(html::view*, html::element*) {
  caption_ = button_ = list_ = nullptr;
  shown_ = at_opening_ = chosen_ = nullptr;
}

// ---- The caption

bool dd_select_ctl::update_caption(html::view* v, html::element* e) {
  html::element* caption = caption_.ptr();
  html::element* list = list_.ptr();
  if (!caption) return false;
  tool::handle<html::element> hold(caption);
  if (v) {
    html::ensure_styled(caption, v);
    if (list) html::ensure_styled(list, v);
  }
  bool editable = caption_editable();
  tool::handle<html::element> show;
  if (list) {
    tool::handle<html::element> checked, current, first;
    html::each_matching(v, list, all_options, [&](html::element* x) {
      if (!first) first = x;
      if (!current && (x->state & html::state_current)) current = x;
      if (x->state & html::state_checked) checked = x;
      return checked.ptr() != nullptr;
    });
    show = checked;
    if (!show && !is_multiple() && !has_placeholder_ && !editable) show = current ? current : first;
  }
  if (editable) {
    caption->state |= html::state_current;
    tool::wstring text = show ? show->text() : tool::wstring();
    html::set_element_value(v, caption, tool::value(text.view().trim()), 0);
    call_named(v, caption, "doSelectAll", 0, nullptr);
  } else if (show) {
    html::element* source = content_source(show);
    caption->clear_children(v);
    for (int i = 0, n = source->child_count(); i < n; ++i)
      if (tool::handle<html::node> copy = source->child(i)->clone()) caption->append(copy, v);
    caption->attributes.assign(source->attributes);
    caption->attributes.remove(an::a_name);
    caption->attributes.remove(an::a_id);
    if (html::element* first = caption->first_element_child()) {
      first->attributes.remove(an::a_name);
      first->attributes.remove(an::a_id);
    }
    caption->restyle(v);
  } else {
    tool::wstring text = element_placeholder_text(e);
    caption->set_text(text.is_empty() ? tool::wchars(u" ") : text.view(), v);
  }
  bool changed = show.ptr() != shown_.ptr();
  shown_ = show.ptr();
  if (show && !is_multiple()) show->state |= html::state_current;
  if (v) {
    v->refresh_element(e, whole_element);
    html::view::update(v, e, html::update_relayout);
  }
  return changed;
}

// ---- The popup

void dd_select_ctl::open_popup(html::view* v, html::element* e) {
  tool::handle<html::element> list(list_.ptr());
  if (!v || !e || !list) return;
  if (list->state & html::state_popup) {
    close_popup(v, e, true);
    return;
  }
  tool::handle<html::element> hold(e);
  last_dismissal_ = 0;
  dismissed_ = false;
  html::clear_state(e, v, html::state_collapsed);
  html::set_state(e, v, html::state_expanded);
  if (!v->show_popup(list, e, popup_mode, popup_placement, {0, 0}, popup_kind)) {
    html::clear_state(e, v, html::state_expanded);
    html::set_state(e, v, html::state_collapsed);
    return;
  }
  at_opening_ = chosen_ = shown_.ptr();
  if (tool::handle<html::element> shown = shown_.ptr())
    v->exec_command(shown, shown, u"set-current", tool::value());
  v->set_focus_element(list, focus_by_code);
}

void dd_select_ctl::close_popup(html::view* v, html::element* e, bool restore_focus) {
  tool::handle<html::element> list(list_.ptr());
  if (!v || !e || !list || !(list->state & html::state_popup)) return;
  tool::handle<html::element> hold(e);
  v->close_popup(list, false);
  // Hidden at once, so that a Tab on its way leaves the list out of the tab order.
  list->restyle_now(v);
  // A focus left in the hidden list comes back to the drop-down even when not restoring.
  html::element* focus = v->focus_element.ptr();
  if (!restore_focus && !(focus && focus->is_inside(list, true))) return;
  html::element* caption = caption_.ptr();
  v->set_focus_element(caption && caption_editable() ? caption : e, focus_by_code);
}

// ---- Values

bool dd_select_ctl::get_text(html::view*, html::element*, tool::wstring& out) {
  html::element* caption = caption_.ptr();
  if (!caption) return false;
  out = caption->text();
  return true;
}

bool dd_select_ctl::get_value(html::view* v, html::element*, tool::value& out) {
  html::element* caption = caption_.ptr();
  if (caption && caption_editable()) return html::get_element_value(v, caption, out, 0), true;
  if (html::element* shown = shown_.ptr()) {
    out = select_ctl::option_value_as(shown, parser_ ? parser_ : select_ctl::parser_for({}));
    return true;
  }
  out = tool::value();
  if (html::element* list = list_.ptr()) html::get_element_value(v, list, out, 0);
  return true;
}

bool dd_select_ctl::set_value(html::view* v, html::element* e, const tool::value& val) {
  tool::handle<html::element> list(list_.ptr());
  if (!list) return true;
  tool::handle<html::element> hold(e);
  if (select_ctl* s = list_behavior())
    s->set_value(v, list, val);
  else
    html::set_element_value(v, list, val, 0);
  update_caption(v, e);
  if (caption_editable() && !shown_.ptr()) html::set_element_value(v, caption_.ptr(), val, 0);
  return true;
}

bool dd_select_ctl::get_intrinsic_width(html::view* v, html::element* e, int32_t& out) {
  html::element* caption = caption_.ptr();
  html::element* button = button_.ptr();
  html::element* list = list_.ptr();
  if (!v || !e || !caption || !button || !list) return false;
  html::ensure_styled(list, v);
  int low = 0, high = 0;
  list->intrinsic_widths(v, low, high);
  // A closed list is not laid out: its options are measured one by one.
  html::each_matching(v, list, all_options, [&](html::element* x) {
    html::ensure_styled(x, v);
    high = std::max(high, x->max_content_width(v) + x->inner_insets_x(v));
    return false;
  });
  int64_t w = int64_t(high) + list->inner_insets_x(v) + width_of(v, button);
  html::element::sides in = caption->insets_with_scrollbars(v);
  w += std::max(in.at[0], in.at[2]);
  int own_low = 0, own_high = 0;
  e->intrinsic_widths(v, own_low, own_high);
  out = tool::saturate_i32(std::max<int64_t>(w, own_high));
  return true;
}

// ---- The multi-select

void dd_multi_select_ctl::detached(html::view* v, html::element* e) {
  counter_ = nullptr;
  dd_select_ctl::detached(v, e);
}

void dd_multi_select_ctl::create_extra_parts(html::view* v, html::element* e) {
  tool::handle<html::element> counter = make_part(html::tag::t_span);
  counter->set_attribute(an::a_class, tool::wstring(u"count"));
  e->insert(1, counter, v);
  counter_ = counter.ptr();
}

bool dd_multi_select_ctl::is_own_part(html::view* v, html::element* e, html::element* target) {
  return dd_select_ctl::is_own_part(v, e, target) || inside(target, counter_.ptr());
}

bool dd_multi_select_ctl::update_caption(html::view* v, html::element* e) {
  bool changed = dd_select_ctl::update_caption(v, e);
  html::element* counter = counter_.ptr();
  html::element* list = list_.ptr();
  if (!counter) return changed;
  int checked = 0;
  if (list)
    html::each_matching(v, list, all_options, [&](html::element* x) {
      checked += (x->state & html::state_checked) != 0;
      return false;
    });
  tool::wstring text(u" ");
  if (checked >= 2) {
    std::string n = "+" + std::to_string(checked - 1);
    text = tool::wstring();
    for (char c : n) text += char16_t(c);
  }
  counter->set_text(text.view(), v);
  return changed;
}

bool dd_multi_select_ctl::get_intrinsic_width(html::view* v, html::element* e, int32_t& out) {
  if (!dd_select_ctl::get_intrinsic_width(v, e, out)) return false;
  html::element* counter = counter_.ptr();
  int64_t w = out;
  if (counter) w += int64_t(counter->max_content_width(v)) + counter->inner_insets_x(v);
  tool::handle<gool::theme> theme = gool::theme::instance(gool::theme_get);
  w -= theme ? theme->scrollbar_width() : 0;
  out = tool::saturate_i32(std::max<int64_t>(w, 0));
  return true;
}

bool dd_multi_select_ctl::get_value(html::view* v, html::element* e, tool::value& out) {
  html::element* list = list_.ptr();
  if (!list) return dd_select_ctl::get_value(v, e, out);
  out = tool::value();
  if (select_ctl* s = list_behavior()) return s->get_value(v, list, out), true;
  html::get_element_value(v, list, out, 0);
  return true;
}

// ---- Makers

tool::handle<html::ctl> make_dd_select(html::element*) { return tool::handle<html::ctl>(new dd_select_ctl()); }
tool::handle<html::ctl> make_dd_multi_select(html::element*) {
  return tool::handle<html::ctl>(new dd_multi_select_ctl());
}

}  // namespace html::behavior
