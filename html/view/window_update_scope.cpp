// The window update scope and the transparency it decides when it closes.
#include "html/view/window_update_scope.h"

#include "html/css/opaque_background.h"
#include "html/dom/document.h"

namespace html {

window_update_scope::window_update_scope(html::view* v) : view_(v) {
  if (view_) ++view_->update_nesting;
}

window_update_scope::~window_update_scope() {
  if (!view_) return;
  if (--view_->update_nesting != 0 || view_->is_child_window()) return;
  bool wanted = wants_transparency(view_);
  if (wanted != view_->is_layered()) view_->set_layered(wanted);
  view_->refresh_frame();
}

bool window_update_scope::wants_transparency(html::view* v) {
  if (v->frame_kind == 1 || v->blur_behind_mode() != 0) return true;
  html::document* d = v->current_document();
  return d && !has_opaque_background(d->style(v, nullptr, 1));
}

}  // namespace html
