// Entities: linking on construction and the handling of the last released reference.
#include "tool/async/entity.h"

#include "tool/async/dispatch.h"
#include "tool/async/wake_ui.h"

namespace tool::async {

entity::entity(dispatch* d) {
  if (!d) return;
  html::wake_ui();
  uv = d->loop();
  d->link(this);
}

void entity::link_again() {
  if (uv && !is_linked()) static_cast<dispatch*>(uv->data)->link(this);
}

void entity::final_release() {
  if (active()) close();
  if (!finished()) return;  // the dispatcher deletes it once it has finished
  if (is_linked()) return;  // close_finished deletes it
  before_delete();
  delete this;
}

}  // namespace tool::async
