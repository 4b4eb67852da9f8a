// gool::image_filter: one step of an image transformation chain (recolouring, opacity, flips),
// linked to the next step. A bitmap applies a chain to a copy of its pixels and keeps the copies
// of its last chains (bitmap::filtered); chains are compared step by step.
#pragma once

#include <cstdint>

#include "tool/handle.h"
#include "tool/resource.h"
#include "tool/stream.h"

namespace gool {

class bitmap;

class image_filter : public tool::resource {
 public:
  tool::handle<image_filter> next;  // null at the end of the chain

  ~image_filter() override;

  virtual int kind() const = 0;
  // A filter of the same class and parameters continuing into the same chain.
  virtual tool::handle<image_filter> clone() const = 0;
  virtual int variant() const { return 0; }
  // Parameter equality; only asked of a filter of the same kind and variant.
  virtual bool equals(const image_filter& other) const = 0;
  virtual uint32_t hash() const = 0;
  // Changes the bitmap's pixels in place.
  virtual void apply(bitmap& target) const = 0;
  // Writes the filter as style text.
  virtual void print(tool::stream_o<char16_t>& out) const = 0;
};

// Two chains are equal when they have the same length and, step by step, the same kind, the same
// variant and equal parameters. Two empty chains are equal.
bool chain_equal(const image_filter* a, const image_filter* b);

}  // namespace gool
