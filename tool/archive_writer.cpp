// Writing "VAr" archive images: the name tree, the item table and the data behind it.
#include "tool/archive_writer.h"

#include <algorithm>

#include "tool/archive.h"
#include "tool/lzf.h"
#include "tool/utf8.h"

namespace tool {

namespace {

constexpr uint16_t no_link = 0xFFFF;
constexpr size_t max_nodes = no_link;  // indexes 0 .. 0xFFFE; 0xFFFF means none
constexpr size_t max_items = 0xFFFF;   // item numbers 1 .. 0xFFFF fit an end node's link

using node = archive::node;

// Inserts name (followed by its end node) into the ternary tree rooted at node 0.
bool insert(std::vector<node>& nodes, const std::u16string& name, uint16_t number) {
  auto unit = [&](size_t i) { return i < name.size() ? name[i] : u'\0'; };
  auto make = [&](char16_t c) {
    nodes.push_back(node{uint16_t(c), no_link, no_link, no_link});
    return uint16_t(nodes.size() - 1);
  };
  if (nodes.empty()) make(unit(0));
  size_t index = 0, i = 0;
  for (;;) {
    if (nodes.size() > max_nodes) return false;
    const char16_t c = unit(i);
    if (c < nodes[index].ch) {
      if (nodes[index].lo == no_link) {
        uint16_t k = make(c);
        nodes[index].lo = k;
      }
      index = nodes[index].lo;
    } else if (c > nodes[index].ch) {
      if (nodes[index].hi == no_link) {
        uint16_t k = make(c);
        nodes[index].hi = k;
      }
      index = nodes[index].hi;
    } else if (c == 0) {
      nodes[index].eq = number;
      return nodes.size() <= max_nodes;
    } else {
      ++i;
      if (nodes[index].eq == no_link) {
        uint16_t k = make(unit(i));
        nodes[index].eq = k;
      }
      index = nodes[index].eq;
    }
  }
}

void put_u16(std::vector<uint8_t>& out, uint16_t v) {
  out.push_back(uint8_t(v));
  out.push_back(uint8_t(v >> 8));
}
void put_u32(std::vector<uint8_t>& out, uint32_t v) {
  for (int k = 0; k < 4; ++k) out.push_back(uint8_t(v >> (8 * k)));
}

}  // namespace

bool build_archive(std::vector<archive_entry> entries, std::vector<uint8_t>& image, std::string& error) {
  std::sort(entries.begin(), entries.end(),
            [](const archive_entry& a, const archive_entry& b) { return a.name < b.name; });
  if (entries.size() > max_items) {
    error = "too many items (at most 65535)";
    return false;
  }
  std::vector<node> nodes;
  for (size_t k = 0; k < entries.size(); ++k) {
    const std::u16string& name = entries[k].name;
    if (name.empty() || name.find(u'\0') != std::u16string::npos) {
      error = "an item name is empty or holds a NUL";
      return false;
    }
    if (k && name == entries[k - 1].name) {
      error = std::string("two items have the same name: ") + to_utf8(wchars(name.data(), name.size())).c_str();
      return false;
    }
    if (!insert(nodes, name, uint16_t(k + 1))) {
      error = "the names need more than 65535 tree nodes";
      return false;
    }
  }

  // Each item's data: an LZF stream when it is smaller than the bytes themselves.
  struct packed {
    std::vector<uint8_t> bytes;
    uint32_t expanded = 0;
  };
  std::vector<packed> data(entries.size());
  uint64_t offset = 12 + 8 * uint64_t(nodes.size()) + 12 * uint64_t(entries.size());
  uint64_t total = offset;
  for (size_t k = 0; k < entries.size(); ++k) {
    const std::vector<uint8_t>& raw = entries[k].data;
    if (raw.size() > UINT32_MAX) {
      error = "an item is larger than 4 GiB";
      return false;
    }
    std::vector<uint8_t> z(raw.size());
    uint32_t n = raw.empty() ? 0 : lzf_compress(raw.data(), uint32_t(raw.size()), z.data(), uint32_t(z.size()));
    if (n) {
      z.resize(n);
      data[k] = {std::move(z), uint32_t(raw.size())};
    } else {
      data[k] = {raw, 0};
    }
    total += data[k].bytes.size();
  }
  if (total > UINT32_MAX) {
    error = "the archive would be larger than 4 GiB";
    return false;
  }

  image.clear();
  image.reserve(size_t(total));
  image.insert(image.end(), archive::magic, archive::magic + 4);
  put_u32(image, uint32_t(nodes.size()));
  for (const node& nd : nodes) {
    put_u16(image, nd.ch);
    put_u16(image, nd.lo);
    put_u16(image, nd.eq);
    put_u16(image, nd.hi);
  }
  put_u32(image, uint32_t(entries.size()));
  for (const packed& p : data) {
    put_u32(image, uint32_t(offset));
    put_u32(image, uint32_t(p.bytes.size()));
    put_u32(image, p.expanded);
    offset += p.bytes.size();
  }
  for (const packed& p : data) image.insert(image.end(), p.bytes.begin(), p.bytes.end());
  return true;
}

}  // namespace tool
