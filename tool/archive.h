// tool::archive: the reader of "VAr" resource archives, read-only images in memory whose items
// are found by name through a ternary search tree and are stored or LZF-compressed.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "tool/array.h"
#include "tool/slice.h"

namespace tool {

class archive {
 public:
  // Tree nodes: a code unit (0 ends a name), the smaller, next-unit and greater links. In an end
  // node the next-unit link holds the item number, from 1. Links not below the node count are
  // none (0xFFFF by convention).
  struct node {
    uint16_t ch = 0, lo = 0xFFFF, eq = 0xFFFF, hi = 0xFFFF;
  };
  // Where an item's data lies in the image; an expanded size of 0 means stored as is, any
  // other means an LZF stream of exactly that many bytes.
  struct item {
    uint32_t offset = 0, stored_size = 0, expanded_size = 0;
  };

  static constexpr byte magic[4] = {'V', 'A', 'r', 0};
  // The largest expanded size a compressed item may announce, unless the process sets another.
  static constexpr uint64_t default_item_limit = uint64_t(256) << 20;

  // The process-wide limit on an item's expanded size (0 restores the default); readers check it
  // when an item is first expanded.
  static void set_item_limit(uint64_t bytes);
  static uint64_t item_limit();

  archive() = default;
  archive(const archive&) = delete;
  archive& operator=(const archive&) = delete;

  // Indexes the image in place; the image must outlive the reader and every slice taken from
  // it. False, leaving the reader empty, for a wrong magic or an image too short for the tables
  // it announces. Opening again drops what the reader held before.
  bool open(bytes image);

  // The bytes of the item with this NUL-terminated name, compared case-insensitively; empty when
  // no item has the name. Stored items point into the image; a compressed item is expanded on
  // its first read into a cache that lives as long as the reader. A compressed item whose
  // expanded size is more than its stored bytes can produce, or more than the item limit, does
  // not open: empty, with the reason on the debug-output channel.
  bytes get(const char16_t* name);

  size_t item_count() const { return items.size(); }

  // Calls back with every item's name as the tree stores it and its bytes, in name order. Each
  // node is visited once, so a damaged tree with a cycle ends the walk instead of looping; an end
  // node naming no item or an item already met is skipped.
  void for_each_item(const std::function<void(const std::u16string& name, bytes data)>& visit);

 private:
  array<node> nodes;
  array<item> items;
  array<array<byte>> cache;  // one per item, empty until a compressed item is first read
  const byte* image = nullptr;
  uint32_t image_length = 0;

  void reset();
  bytes item_bytes(size_t number, const char16_t* name);
};

}  // namespace tool
