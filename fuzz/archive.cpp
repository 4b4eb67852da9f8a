// Fuzz target: open an archive image and look up every name its tree spells, plus a few others.
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "tool/archive.h"

namespace {

uint32_t u32_at(const uint8_t* p) {
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

struct tree {
  std::vector<tool::archive::node> nodes;
  std::vector<std::u16string> names;
  int visits = 0;

  // Collects names depth first; a bounded walk, since a damaged tree may loop.
  void walk(size_t index, std::u16string prefix, int budget) {
    if (budget <= 0 || index >= nodes.size() || names.size() >= 64 || ++visits > 4096) return;
    const auto& n = nodes[index];
    walk(n.lo, prefix, budget - 1);
    if (n.ch == 0)
      names.push_back(prefix);
    else
      walk(n.eq, prefix + char16_t(n.ch), budget - 1);
    walk(n.hi, prefix, budget - 1);
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  tool::archive a;
  if (!a.open(tool::bytes(data, size))) return 0;

  // Opening succeeded, so the tables lie inside the image. An item may announce up to 4 GiB:
  // the reader refuses what its stream cannot give, and the limit keeps the rest small.
  tool::archive::set_item_limit(16u << 20);
  const uint32_t n = u32_at(data + 4);

  tree t;
  for (size_t k = 0; k < n; ++k) {
    const uint8_t* p = data + 8 + 8 * k;
    t.nodes.push_back({uint16_t(p[0] | p[1] << 8), uint16_t(p[2] | p[3] << 8),
                       uint16_t(p[4] | p[5] << 8), uint16_t(p[6] | p[7] << 8)});
  }
  t.walk(0, u"", 64);
  t.names.push_back(u"master-base.css");
  t.names.push_back(u"MASTER-BASE.CSS/");
  t.names.push_back(u"");
  volatile uint8_t sink = 0;
  for (const std::u16string& name : t.names) {
    tool::bytes b = a.get(name.c_str());
    for (size_t i = 0; i < b.length; i += 97) sink = sink + b.start[i];
    if (b.length) sink = sink + b.start[b.length - 1];
    tool::bytes again = a.get(name.c_str());
    if (again.start != b.start || again.length != b.length) __builtin_trap();
    if (b.length > (16u << 20) && b.length > size) __builtin_trap();  // only stored items point into the image
  }
  return 0;
}
