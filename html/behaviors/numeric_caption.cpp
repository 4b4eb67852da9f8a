// Finding a composite input's caption and forwarding focus changes and commands to it.
#include "html/behaviors/numeric_caption.h"

#include "html/dom/element.h"
#include "html/dom/state_bits.h"
#include "html/dom/tags.h"
#include "html/dom/tree_walk.h"
#include "html/view/behavior_delivery.h"
#include "html/view/event_classes.h"
#include "html/view/view.h"

namespace html::behavior {

namespace {
const gool::geom::rect_t<int> whole_element{0, 0, -1, -1};
}  // namespace

html::element* find_caption(html::element* e) {
  if (!e) return nullptr;
  return html::search_below(e, nullptr, true, [](html::element* c) { return c->tag_id() == html::tag::t_caption; });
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

bool forward_command_to_caption(html::view* v, html::element* e, html::event_command& evt) {
  tool::handle<html::element> caption(find_caption(e));
  if (!caption) return false;
  return html::deliver_command(v, caption, evt);
}

}  // namespace html::behavior
