// tool::pinnable_resource: a counted object that can be pinned for the life of the process (shared
// default records every element points to). Once pinned, holders no longer count it, so that
// handles to it cost no locked operation on one word shared by every holder, and its count reads
// as widely shared, so that nothing takes it for a sole holder's private copy.
#pragma once

#include <cstdint>

#include "tool/resource.h"

namespace tool {

class pinnable_resource : public resource {
 public:
  static constexpr int32_t pinned_count = int32_t(1) << 30;

  pinnable_resource() = default;
  // A copy is another object: it starts counted, whatever the original.
  pinnable_resource(const pinnable_resource& o) : resource(o) {}
  pinnable_resource& operator=(const pinnable_resource&) { return *this; }

  // Never freed from now on. Call before the object is shared.
  void pin_for_process() { pinned_ = true; }
  bool is_pinned() const { return pinned_; }

  int32_t add_ref() override { return pinned_ ? pinned_count : resource::add_ref(); }
  int32_t release() override { return pinned_ ? pinned_count : resource::release(); }
  int32_t ref_count() const override { return pinned_ ? pinned_count : resource::ref_count(); }

 private:
  bool pinned_ = false;
};

}  // namespace tool
