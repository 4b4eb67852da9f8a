// The innermost element a hit test on this thread found visible, kept per thread.
#include "html/dom/hit_visibility.h"

#include "html/dom/element.h"

namespace html {

namespace {
thread_local html::element* found_visible = nullptr;
}  // namespace

bool visible_for_hit(html::element* e, html::view* v) { return e->is_visible_chain(v, found_visible); }

hit_visibility_scope::hit_visibility_scope(html::element* e) : saved(found_visible) { found_visible = e; }
hit_visibility_scope::~hit_visibility_scope() { found_visible = saved; }

}  // namespace html
