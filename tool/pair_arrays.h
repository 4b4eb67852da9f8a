// The item types of pair arrays: {int, int} pairs whose new items are {0, -1} (an index with no
// end yet), pointer pairs (the document's conduit bindings) and pairs of wide strings. Their
// arrays grow and shrink through the ordinary array resizes, which build new items this way.
#pragma once

#include <cstdint>

#include "tool/string.h"

namespace tool {

struct int_pair {
  int32_t first = 0;
  int32_t second = -1;
  bool operator==(const int_pair&) const = default;
};

struct pointer_pair {
  void* first = nullptr;
  void* second = nullptr;
  bool operator==(const pointer_pair&) const = default;
};

struct wstring_pair {
  wstring first;
  wstring second;
};

}  // namespace tool
