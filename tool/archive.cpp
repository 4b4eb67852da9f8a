// Opening "VAr" archive images and looking items up by name.
#include "tool/archive.h"

#include <atomic>
#include <cstring>
#include <vector>

#include "tool/debug_output.h"
#include "tool/lzf.h"
#include "tool/unicode.h"
#include "tool/utf8.h"

namespace tool {

namespace {

// Little-endian reads through a cursor that the caller has checked against the image's end.
uint16_t read_u16(const byte*& p) {
  uint16_t v = uint16_t(p[0] | (p[1] << 8));
  p += 2;
  return v;
}
uint32_t read_u32(const byte*& p) {
  uint32_t v = uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) |
               (uint32_t(p[3]) << 24);
  p += 4;
  return v;
}

std::atomic<uint64_t> item_limit_bytes{archive::default_item_limit};

// Diagnostics of the debug-output channel: subsystem 0, severity error.
constexpr unsigned report_subsystem = 0, report_error = 2;

void report_refused(const char16_t* name, uint32_t expanded, const char* reason, uint64_t bound) {
  const char16_t* end = name;
  while (*end) ++end;
  const string utf8 = to_utf8(wchars(name, size_t(end - name)));
  debug_print(report_subsystem, report_error,
              "archive: item \"%s\" announces %u expanded bytes, more than %s (%llu); not opened\n",
              utf8.c_str(), unsigned(expanded), reason, (unsigned long long)bound);
}

}  // namespace

void archive::set_item_limit(uint64_t bytes) { item_limit_bytes = bytes ? bytes : default_item_limit; }
uint64_t archive::item_limit() { return item_limit_bytes; }

void archive::reset() {
  nodes.clear();
  items.clear();
  cache.clear();
  image = nullptr;
  image_length = 0;
}

bool archive::open(bytes img) {
  reset();
  // The image length is a u32: a longer image is read as its first 4 GiB.
  const uint64_t len = img.length > UINT32_MAX ? UINT32_MAX : img.length;
  if (len < 4 || std::memcmp(img.start, magic, 4) != 0) return false;
  const byte* p = img.start + 4;

  // Every table is checked against the image before it is sized or read.
  if (len < 8) return false;
  const uint64_t n = read_u32(p);
  if (len < 8 + 8 * n + 4) return false;
  const byte* after_nodes = p + 8 * n;
  const uint64_t m = read_u32(after_nodes);
  if (len < 12 + 8 * n + 12 * m) return false;

  if (!nodes.try_size(ptrdiff_t(n)) || !items.try_size(ptrdiff_t(m)) ||
      !cache.try_size(ptrdiff_t(m))) {
    reset();
    return false;
  }
  for (node& nd : nodes) {
    nd.ch = read_u16(p);
    nd.lo = read_u16(p);
    nd.eq = read_u16(p);
    nd.hi = read_u16(p);
  }
  p = after_nodes;
  for (item& it : items) {
    it.offset = read_u32(p);
    it.stored_size = read_u32(p);
    it.expanded_size = read_u32(p);
  }
  image = img.start;
  image_length = uint32_t(len);
  return true;
}

bytes archive::get(const char16_t* name) {
  if (!name) return bytes();
  const size_t n = nodes.size();
  const char16_t* const whole_name = name;
  size_t index = 0, number = 0;
  // A walk through a sound tree visits each node at most once; more steps than nodes mean a
  // cycle in a damaged tree.
  for (size_t steps = 0; index < n && steps < n; ++steps) {
    const node& nd = nodes[index];
    const char16_t c = to_lower(*name);
    if (c < nd.ch) {
      index = nd.lo;
    } else if (c > nd.ch) {
      index = nd.hi;
    } else if (c == 0) {
      number = nd.eq;
      break;
    } else {
      index = nd.eq;
      ++name;
    }
  }
  return item_bytes(number, whole_name);
}

bytes archive::item_bytes(size_t number, const char16_t* name) {
  if (number == 0 || number > items.size()) return bytes();
  const item& it = items[number - 1];
  const uint64_t start = it.offset < image_length ? it.offset : image_length;
  uint64_t end = uint64_t(it.offset) + it.stored_size;
  if (end > image_length) end = image_length;
  if (end < start) end = start;
  const bytes data(image + start, size_t(end - start));
  if (it.expanded_size == 0) return data;

  array<byte>& expanded = cache[number - 1];
  if (expanded.is_empty()) {
    // The announced size is checked before anything is reserved for it.
    const uint64_t producible = uint64_t(data.length) * lzf_max_expansion;
    if (it.expanded_size > producible) {
      report_refused(name, it.expanded_size, "its stored bytes can produce", producible);
      return bytes();
    }
    if (it.expanded_size > item_limit()) {
      report_refused(name, it.expanded_size, "the item limit", item_limit());
      return bytes();
    }
    // Exactly the expanded size, zero-filled: what a damaged stream leaves unwritten stays 0.
    if (!expanded.try_size(ptrdiff_t(it.expanded_size))) return bytes();
    lzf_decompress(data.start, uint32_t(data.length), expanded.head(), it.expanded_size);
  }
  return expanded.as_slice();
}

void archive::for_each_item(const std::function<void(const std::u16string&, bytes)>& visit) {
  const size_t n = nodes.size();
  std::vector<bool> seen(n, false), visited(items.size(), false);
  std::u16string name;
  // In order, with an explicit stack (a chain of 65,535 nodes would overflow a recursive walk):
  // the smaller branch, the node itself (an end node names an item, any other adds its unit and
  // goes on with the next-unit branch), then the greater branch.
  struct frame {
    size_t index;
    int phase;
  };
  std::vector<frame> stack;
  auto enter = [&](size_t index) {
    if (index < n && !seen[index]) {
      seen[index] = true;
      stack.push_back({index, 0});
    }
  };
  enter(0);
  while (!stack.empty()) {
    frame& f = stack.back();
    const node nd = nodes[f.index];
    if (f.phase == 0) {
      f.phase = 1;
      enter(nd.lo);
    } else if (f.phase == 1) {
      f.phase = 2;
      if (nd.ch == 0) {
        // A damaged tree's end node may name no item, or one already visited: neither is an item.
        if (nd.eq != 0 && nd.eq <= items.size() && !visited[nd.eq - 1]) {
          visited[nd.eq - 1] = true;
          visit(name, item_bytes(nd.eq, name.c_str()));
        }
      } else {
        name.push_back(char16_t(nd.ch));
        enter(nd.eq);
      }
    } else if (f.phase == 2) {
      f.phase = 3;
      if (nd.ch != 0) name.pop_back();
      enter(nd.hi);
    } else {
      stack.pop_back();
    }
  }
}

}  // namespace tool
