// Drag sources of a view: an element rendered into a bitmap in its drag-source state and handed,
// with the data, the allowed modes and the press offset, to the window's drag loop, the element
// keeping that state until the loop ends; and the drag images a window without images of its own
// uses.
#include <algorithm>

#include "gool/application.h"
#include "gool/bitmap.h"
#include "gool/graphics.h"
#include "gool/image.h"
#include "gool/image_limits.h"
#include "html/dom/bookmark.h"
#include "html/dom/element.h"
#include "html/dom/element_states.h"
#include "html/dom/node.h"
#include "html/view/clipboard_data.h"
#include "html/view/view.h"
#include "gool/rect_ops.h"

namespace html {

namespace {

using point = gool::geom::point_t<int>;
using rect = gool::geom::rect_t<int>;

constexpr uint64_t state_drag_source = 0x1000000;

// Whether the element is shown in the view, every link above it included (an element inside a
// removed subtree keeps its links below the removed element).
bool shown(html::view* v, html::element* e) {
  if (!e || !v->owns(e)) return false;
  for (html::element* at = e; at && !at->is_document(); at = at->parent())
    if (!at->is_connected()) return false;
  return true;
}

// The nearest ancestor laid out as a block: the container an inline element is painted with.
html::element* block_container(html::view* v, html::element* e) {
  for (html::element* at = e->parent(); at; at = at->parent())
    if (at->is_block_box(v)) return at;
  return nullptr;
}

// The first and the last text node below the element, in document order (a walk with its own
// stack, so deep content costs no call depth).
void text_ends(html::element* e, html::node*& first, html::node*& last) {
  first = last = nullptr;
  tool::array<html::node*> stack;
  stack.push(e);
  while (!stack.is_empty()) {
    html::node* n = stack.pop();
    if (n->is_text()) {
      if (!first) first = n;
      last = n;
      continue;
    }
    if (!n->is_element()) continue;
    html::element* el = static_cast<html::element*>(n);
    for (int i = el->child_count(); i-- > 0;) stack.push(el->child(i));
  }
}

// The bounding rectangle of an inline element's content in its block container's coordinates:
// the carets at the start of its first text and the end of its last; content over several lines
// takes the container's width.
rect content_range_box(html::view* v, html::element* e, html::element* block) {
  html::node *first_text, *last_text;
  text_ends(e, first_text, last_text);
  if (!first_text) return {};
  rect first, last;
  if (!block->caret_rect(v, first_text->start_position(), first) ||
      !block->caret_rect(v, last_text->end_position(), last))
    return {};
  rect r = gool::geom::united(first, last);
  if (first.top != last.top) {
    rect content = block->content_box(v, 0);
    r.left = std::min(r.left, content.left);
    r.right = std::max(r.right, content.right);
  }
  return r;
}

// Suspends the view's own cursor updates while the window's drag loop runs.
struct cursor_suspension {
  html::view* v;
  bool was;
  explicit cursor_suspension(html::view* view) : v(view), was(view->drag_in_progress) { view->drag_in_progress = true; }
  ~cursor_suspension() { v->drag_in_progress = was; }
};

}  // namespace

tool::handle<gool::bitmap> view::paint_drag_picture(html::element* painted, rect r) {
  const int64_t w = int64_t(r.right) - r.left + 1, h = int64_t(r.bottom) - r.top + 1;
  if (!painted || r.empty() || w <= 0 || h <= 0 || uint64_t(w) * uint64_t(h) > gool::image_pixel_limit())
    return nullptr;
  gool::application* app = graphics_application();
  tool::handle<gool::bitmap> picture(new gool::bitmap({int32_t(w), int32_t(h)}, true));
  tool::handle<gool::graphics> g =
      app && picture->is_valid() ? app->create_bitmap_bits_graphics(picture, 0, true) : nullptr;
  if (!g) return nullptr;
  g->set_offset({-r.left, -r.top});
  g->begin_paint();
  gool::graphics* was = current_graphics;
  current_graphics = g.ptr();
  painted->paint(this, g.ptr(), painted->view_position(this), false);
  release_paint_graphics();
  current_graphics = was;
  return picture;
}

bool view::start_drag(html::element* e, html::clipboard::data* data, uint32_t modes, uint32_t* chosen) {
  if (chosen) *chosen = 0;
  if (!shown(this, e)) return false;
  tool::handle<html::view> hold(this);
  tool::handle<html::element> source(e);
  tool::handle<html::clipboard::data> held_data(data);
  current_view_scope current(this);

  html::set_state(e, this, state_drag_source);
  update_layout_now(false);

  // The rectangle in view coordinates and the element that paints it.
  tool::handle<html::element> painted(e);
  rect r;
  if (e->is_block_box(this)) {
    r = gool::geom::moved_saturated(e->border_box(this, 0), e->view_position(this));
  } else if (html::element* block = block_container(this, e)) {
    painted = block;
    r = gool::geom::moved_saturated(content_range_box(this, e, block), block->view_position(this));
  }

  tool::handle<gool::bitmap> picture = paint_drag_picture(painted, r);

  // The element stays the drag source until the loop ends, so its style shows it meanwhile; a
  // handler may have taken it out of the view by then.
  auto clear_source = [&] {
    if (shown(this, e)) {
      html::clear_state(e, this, state_drag_source);
      update_layout_now(false);
    } else {
      e->state &= ~state_drag_source;
    }
  };
  if (r.empty() || !picture) {
    clear_source();
    return false;
  }

  bool ran = false;
  uint32_t allowed = modes;
  {
    cursor_suspension suspended(this);
    point offset{gool::geom::saturate_i32(int64_t(mouse_down_point.x) - r.left), gool::geom::saturate_i32(int64_t(mouse_down_point.y) - r.top)};
    ran = do_drag(data, allowed, source, picture, offset);
  }
  clear_source();
  if (chosen) *chosen = ran ? allowed : 0;
  return ran;
}

bool view::start_drag_with_image(gool::image* img, point pt, html::clipboard::data* data, uint32_t modes,
                                 uint32_t* chosen) {
  if (chosen) *chosen = 0;
  tool::handle<html::view> hold(this);
  tool::handle<gool::image> held_image(img);
  tool::handle<html::clipboard::data> held_data(data);
  tool::handle<html::element> root(root_element);
  cursor_suspension suspended(this);
  uint32_t allowed = modes;
  bool ran = do_drag(data, allowed, root, img, pt);
  if (chosen) *chosen = ran ? allowed : 0;
  return ran;
}

void view::make_drag_images(gool::image* img, point& /*hot_spot*/, tool::handle<gool::image>& move,
                            tool::handle<gool::image>& copy, tool::handle<gool::image>& no_drop) {
  move = img;
  copy = img;
  no_drop = img;
}

}  // namespace html
