// html::disabled_chain_memo: while one lives on a thread, the element's disabled-chain test
// remembers its answer for every ancestor it passes, so that a walk over a tree it does not change
// (writing a range out) tests each element in constant time instead of walking up the whole chain.
#pragma once

#include <unordered_map>
#include <vector>

namespace html {

class element;

class disabled_chain_memo {
 public:
  disabled_chain_memo();
  ~disabled_chain_memo();
  disabled_chain_memo(const disabled_chain_memo&) = delete;
  disabled_chain_memo& operator=(const disabled_chain_memo&) = delete;

  // The innermost memo living on this thread; null when none.
  static disabled_chain_memo* active();

  // Whether the element or one of its ancestors carries the disabled state.
  bool in_disabled_chain(const html::element* e);

 private:
  std::unordered_map<const html::element*, bool> known_;
  std::vector<const html::element*> up_;  // the walk up, kept for its capacity
  disabled_chain_memo* outer_;
};

}  // namespace html
