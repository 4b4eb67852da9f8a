// The reference a table slot holds on a node for the call. Letting it go never runs an element's
// last-engine-reference step while the host still holds the node: that step unlinks the
// children, and a host-held detached element is meant to keep them until it is inserted.
#pragma once

#include "html/dom/node.h"

namespace api {

template <class T>  // html::node or a class derived from it
class held {
 public:
  explicit held(T* n) : n_(n) {
    if (n_) n_->add_ref();
  }
  held(const held&) = delete;
  held& operator=(const held&) = delete;
  ~held() {
    if (!n_) return;
    html::node* n = n_;
    if (n->ref_count() == 1 && n->ext_ref_count() > 0)
      n->tool::dual_resource::release();  // back to the host's resting count
    else
      n->release();
  }
  operator T*() const { return n_; }
  T* operator->() const { return n_; }
  T* ptr() const { return n_; }

 private:
  T* n_;
};

}  // namespace api
