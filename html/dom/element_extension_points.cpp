// The element slots whose behaviour belongs to later subsystems: each answers neutrally (false,
// null, 0, nothing) until the subsystem named above its group overrides or fills it. None of these
// answers is a feature of the plain element.
#include "html/css/style.h"
#include "html/css/style_script.h"
#include "html/dom/element.h"
#include "html/dom/element_states.h"
#include "html/dom/layout_data.h"
#include "html/dom/state_bits.h"
#include "html/dom/serializer.h"
#include "html/view/behavior_delivery.h"
#include "html/view/event_classes.h"
#include "html/view/view.h"

namespace html {

// ---- The HTML writer's element operations.

void element_class::emit_start_tag(html::element* self, html::ostream& out, unsigned) const {
  html::emit_start_tag(self, out);
}
void element_class::emit_end_tag(html::element* self, html::ostream& out, unsigned) const { html::emit_end_tag(self, out); }
void element_class::emit_children(html::element* self, html::ostream& out, unsigned) const {
  html::emit_children(self, out);
}

// ---- Extension points: attribute styles.


// ---- Extension points: layout.

int element_class::used_width_value(html::element*, html::view*) const { return 0; }
int element_class::used_width_limit(html::element*, html::view*) const { return 0; }
void element_class::width_range(html::element*, html::view*, int&, int&) const {}
void element_class::height_range(html::element*, html::view*, int&, int&) const {}
int element_class::used_height_limit(html::element*, html::view*) const { return 0; }
int element_class::container_width(html::element*, html::view*) const { return 0; }
int element_class::width_range_low(html::element*, html::view*) const { return 0; }
int element_class::height_range_low(html::element*, html::view*) const { return 0; }
int element_class::width_range_high(html::element*, html::view*) const { return 0; }
int element_class::height_range_high(html::element*, html::view*) const { return 0; }
bool element_class::caret_rect(html::element*, html::view*, const html::bookmark&, gool::geom::rect_t<int>&) const { return false; }
void element_class::intrinsic_widths(html::element*, html::view*, int&, int&) const {}
gool::geom::rect_t<int> element_class::visible_part(html::element*, html::view*) const { return gool::geom::rect_t<int>(); }
void element_class::reset_layout_marks(html::element*) const {}
gool::geom::rect_t<int> element_class::content_origin_box(html::element*, html::view*) const { return gool::geom::rect_t<int>(); }
void element_class::on_layout_installed(html::element*, html::view*) const {}
void element_class::layout_created(html::element*, html::view*) const {}
bool element_class::background_chain_query(html::element*, html::view*) const { return false; }
gool::geom::rect_t<int> element_class::line_box(html::element*, html::view*, int) const { return gool::geom::rect_t<int>(); }
bool element_class::intrinsic_box_size(html::element*, html::view*, gool::geom::point_t<int>&) const { return false; }
bool element_class::first_intrinsic_query(html::element*, html::view*) const { return false; }
bool element_class::second_intrinsic_query(html::element*, html::view*) const { return false; }
bool element_class::layout_box_query(html::element*, html::view*) const { return false; }
html::element* element_class::element_at_in_view(html::element*, html::view*, gool::geom::point_t<int>) const { return nullptr; }
html::element* element_class::frame_ancestor(html::element*, html::view*, bool) const { return nullptr; }
html::view* element_class::frame_ancestor_view(html::element*, html::view*, bool) const { return nullptr; }

// ---- Extension points: painting (the pipeline is html/paint/element_paint.cpp, the default
// painters html/paint/element_decoration.cpp, the outline pass html/paint/outline_pass.cpp).

void element_class::paint_content(html::element*, html::view*, gool::graphics*, gool::geom::point_t<int>, bool) const {}
bool element_class::has_own_foreground(html::element*, html::view*) const { return false; }
void element_class::draw_selection(html::element*, html::view*, gool::graphics*, gool::geom::point_t<int>) const {}

// ---- Extension points: style scripts.

// Evaluates the conduit for the element; undefined (no document, no view, already running) fails.
bool element_class::run_css_script(html::element* self, tool::value& out, tool::eval::conduit* c, bool horizontal,
                                   html::pixels& context) const {
  out = html::csss::run_css_script(self, c, horizontal, &context);
  return !out.is_undefined();
}

// ---- Extension points: events (the default handlers are element_default_*.cpp and
// element_edit_commands.cpp).

bool element_class::on_method_call(html::element*, html::view*, html::method_params&) const { return false; }
tool::string element_class::event_name(html::element*, uint32_t) const { return tool::string(); }

}  // namespace html
