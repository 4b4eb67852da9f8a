// html::fixed_names: open addressing over an FNV-1a hash of the lowered bytes.
#include "html/dom/fixed_names.h"

#include <cstring>

#include "html/dom/lowered_name.h"

namespace html {

namespace {

constexpr size_t max_length = 64;

uint32_t hash_lowered(const char* s, size_t n) {
  uint32_t h = 2166136261u;
  for (size_t i = 0; i < n; ++i) h = (h ^ uint8_t(lowered_name::lower(s[i]))) * 16777619u;
  return h;
}

bool same_lowered(const char* a, const char* b, size_t n) {
  for (size_t i = 0; i < n; ++i)
    if (lowered_name::lower(a[i]) != lowered_name::lower(b[i])) return false;
  return true;
}

}  // namespace

fixed_names::fixed_names(const char* const* names, size_t count) {
  usable_ = count * 2 <= slots;
  for (size_t k = 0; k < count && usable_; ++k) {
    size_t n = std::strlen(names[k]);
    if (n == 0 || n > max_length) continue;
    for (size_t i = hash_lowered(names[k], n) & (slots - 1);; i = (i + 1) & (slots - 1)) {
      slot& s = table_[i];
      if (!s.name) {
        s = slot{names[k], uint32_t(n), int32_t(k)};
        break;
      }
      if (s.length == n && same_lowered(s.name, names[k], n)) {
        usable_ = false;  // listed twice: the table's numbers would not follow the list
        break;
      }
    }
  }
}

int32_t fixed_names::find(tool::chars name) const {
  if (!usable_ || name.length == 0 || name.length > max_length) return -1;
  if (std::memchr(name.start, 0, name.length)) return -1;
  for (size_t i = hash_lowered(name.start, name.length) & (slots - 1);; i = (i + 1) & (slots - 1)) {
    const slot& s = table_[i];
    if (!s.name) return -1;
    if (s.length == name.length && same_lowered(s.name, name.start, name.length)) return s.index;
  }
}

}  // namespace html
