// The subtree style reset, walked with an explicit stack in post-order.
#include "html/view/style_reset.h"

#include "html/css/style.h"
#include "html/dom/element.h"
#include "tool/array.h"
#include "tool/handle.h"

namespace html {

namespace {

bool never_styled(html::element* e) {
  return e->used_.ptr() == html::style::shared_empty() || e->computed_.ptr() == html::style::shared_empty() ||
         !e->used_ || !e->computed_;
}

}  // namespace

bool reset_styles_now(html::view*, html::element* e) {
  if (!e || never_styled(e)) return false;
  // Each frame is an element and the next child to visit; a parent is reset once its last child
  // has been, so children always come before their parent.
  struct frame {
    tool::handle<html::element> element;
    tool::handle<html::element> next_child;
  };
  tool::array<frame> stack;
  stack.push(frame{tool::handle<html::element>(e), tool::handle<html::element>(e->first_element_child())});
  while (!stack.is_empty()) {
    frame& top = stack.last();
    if (tool::handle<html::element> child = top.next_child) {
      top.next_child = child->next_element_sibling();
      if (!never_styled(child))
        stack.push(frame{child, tool::handle<html::element>(child->first_element_child())});
      continue;
    }
    tool::handle<html::element> done = top.element;
    stack.pop();
    done->reset_style();
  }
  return true;
}

}  // namespace html
