// The thread's disabled-chain memo: answers found once per element, filled in top down along the
// chain walked up to the first element already known (or the top).
#include "html/dom/disabled_chain_memo.h"

#include <vector>

#include "html/dom/element.h"
#include "html/dom/state_bits.h"

namespace html {

namespace {
thread_local disabled_chain_memo* innermost = nullptr;
}

disabled_chain_memo::disabled_chain_memo() : outer_(innermost) { innermost = this; }
disabled_chain_memo::~disabled_chain_memo() { innermost = outer_; }

disabled_chain_memo* disabled_chain_memo::active() { return innermost; }

bool disabled_chain_memo::in_disabled_chain(const html::element* e) {
  if (auto k = known_.find(e); k != known_.end()) return k->second;
  up_.clear();
  bool disabled = false;
  for (const html::element* at = e; at; at = at->parent()) {
    if (at != e)
      if (auto k = known_.find(at); k != known_.end()) {
        disabled = k->second;
        break;
      }
    up_.push_back(at);
  }
  for (size_t i = up_.size(); i-- > 0;) {
    disabled = disabled || (up_[i]->state & state_disabled) != 0;
    known_.emplace(up_[i], disabled);
  }
  return disabled;
}

}  // namespace html
