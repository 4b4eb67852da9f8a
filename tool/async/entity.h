// tool::async::entity: the base of every asynchronous object living on a thread's dispatcher
// (sockets, pipes, processes, monitors, pool tasks). Entities are linked in their dispatcher's
// list from construction until they have finished; the list deletes the ones nobody holds.
#pragma once

#include <uv.h>

#include "tool/l2elem.h"
#include "tool/resource.h"

namespace tool::async {

class dispatch;

class entity : public virtual resource, public l2elem<entity> {
 public:
  // With a dispatcher: wakes the UI and links the entity at the head of the dispatcher's list.
  explicit entity(dispatch* d);
  ~entity() override = default;

  // Starts closing; may complete later on the loop.
  virtual void close() {}
  // True while work is under way.
  virtual bool active() { return false; }
  // True once the entity will never call back again.
  virtual bool finished() { return true; }
  // True while something outside the dispatcher holds the entity.
  virtual bool alive() { return ref_count() > 0; }

  // The last reference went: closes active work; an unfinished or still linked entity is left
  // to the dispatcher, which deletes it once it has finished.
  void final_release() override;

  uv_loop_t* loop() const { return uv; }

 protected:
  // Links the entity into its dispatcher's list again when the dispatcher let it go while it had
  // nothing under way (a process before its start, a monitor between watches).
  void link_again();

 private:
  uv_loop_t* uv = nullptr;
};

// The head of a dispatcher's entity list.
class root_entity final : public entity {
 public:
  root_entity() : entity(nullptr) {}
};

}  // namespace tool::async
