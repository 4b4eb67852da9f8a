// Content hashes and comparisons of the lists a computed style refers to.
#include "html/css/style_object.h"

#include "html/css/style_hash.h"

namespace html {

using namespace style_hash;

uint32_t value_list::hash() const {
  uint32_t h = mix(uint32_t(items.size()));
  for (const tool::value& v : items) h = fold(h, v.hash());
  return h;
}

bool value_list::same(const value_list* a, const value_list* b) {
  if (a == b) return true;
  if (!a || !b || a->items.size() != b->items.size()) return false;
  for (size_t i = 0; i < a->items.size(); ++i)
    if (!(a->items[i] == b->items[i])) return false;
  return true;
}

uint32_t aspect_list::hash() const {
  uint32_t h = mix(uint32_t(entries.size()));
  for (const entry& e : entries) {
    h = fold(h, of_text(e.name));
    h = fold(h, of_text(e.text));
    h = fold(h, e.params.hash());
  }
  return h;
}

bool aspect_list::same(const aspect_list* a, const aspect_list* b) {
  if (a == b) return true;
  if (!a || !b || a->entries.size() != b->entries.size()) return false;
  for (size_t i = 0; i < a->entries.size(); ++i) {
    const entry &x = a->entries[i], &y = b->entries[i];
    if (!(x.name == y.name) || !(x.text == y.text) || !(x.params == y.params)) return false;
  }
  return true;
}

}  // namespace html
