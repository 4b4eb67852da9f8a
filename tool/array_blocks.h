// tool::release_blocks: releases array blocks that holders keep in plain pointers.
#pragma once

#include <cstddef>

#include "tool/array.h"

namespace tool {

// Releases n blocks of arrays of T kept in plain pointers (see array::get_block) and nulls each
// pointer, so that none is released twice.
template <typename T>
void release_blocks(void** blocks, size_t n) {
  for (size_t i = 0; i < n; ++i) {
    array<T>::release_block(blocks[i]);
    blocks[i] = nullptr;
  }
}

}  // namespace tool
