// Finding a composite input's caption and forwarding focus changes and commands to it.
#include "html/behaviors/numeric_caption.h"

#include <algorithm>
#include <vector>

#include "html/dom/element.h"
#include "html/dom/state_bits.h"
#include "html/dom/tags.h"
#include "html/dom/tree_walk.h"
#include "html/view/behavior_delivery.h"
#include "html/view/event_classes.h"
#include "html/view/method_params.h"
#include "html/view/view.h"

namespace html::behavior {

namespace {
const gool::geom::rect_t<int> whole_element{0, 0, -1, -1};
}  // namespace

html::element* find_caption(html::element* e) {
  if (!e) return nullptr;
  return html::search_below(e, nullptr, true, [](html::element* c) { return c->tag_id() == html::tag::t_caption; });
}

bool has_element_children(html::element* e, int n) {
  return e && (n == 0 || e->nth_element_child(n - 1)) && !e->nth_element_child(n);
}

bool walk_starts_with(html::element* e, std::initializer_list<int> tags) {
  std::vector<int> seen;
  html::search_below(e, nullptr, false, [&](html::element* c) {
    seen.push_back(c->tag_id());
    return seen.size() >= tags.size();
  });
  return std::equal(seen.begin(), seen.end(), tags.begin(), tags.end());
}

void mark_inner_part(html::element* e) {
  e->init_state_from_attributes();
  e->state |= html::state_synthetic | html::state_not_focusable;
}

void forward_focus_to_caption(html::view* v, html::element* caption, bool gained, uint32_t cause) {
  if (!caption) return;
  tool::handle<html::element> hold(caption);
  if (gained)
    caption->state |= html::state_current;
  else
    caption->state &= ~html::state_current;
  if (!v) return;
  html::event_focus evt(caption, gained ? html::GOT_FOCUS : html::LOST_FOCUS, cause, false);
  html::deliver_focus(v, caption, evt);
  v->refresh_area(caption, whole_element);
}

void forward_focus_to_masked_caption(html::view* v, html::element* caption, bool gained, uint32_t cause) {
  if (!caption) return;
  tool::handle<html::element> hold(caption);
  if (gained)
    caption->state |= html::state_current;
  else
    caption->state &= ~html::state_current;
  if (!v) return;
  caption->reset_layout(v);
  caption->ensure_measured(v);
  html::event_focus evt(caption, gained ? html::FOCUS_IN : html::FOCUS_OUT, cause, false);
  html::deliver_focus(v, caption, evt);
  v->refresh_area(caption, whole_element);
}

bool call_named(html::view* v, html::element* e, const char* name, int argc, const tool::value* argv,
                tool::value* result) {
  if (!v || !e) return false;
  tool::handle<html::element> hold(e);
  html::script_call_params p(tool::chars(name), argc, argv);
  bool taken = v->call_behavior_method(e, p);
  if (result) *result = p.result;
  return taken;
}

bool forward_command_to_caption(html::view* v, html::element* e, html::event_command& evt) {
  tool::handle<html::element> caption(find_caption(e));
  if (!caption) return false;
  return html::deliver_command(v, caption, evt);
}

}  // namespace html::behavior
