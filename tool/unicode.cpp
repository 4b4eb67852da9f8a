// Class tests over the generated range tables with a process-wide cache of computed masks, simple
// case mapping by binary search of the case rows, and the script groups for font fallback.
#include "tool/unicode.h"

#include <iterator>
#include <mutex>
#include <new>
#include <vector>

#include "tool/unicode_tables.h"

namespace tool {

namespace {

namespace ut = unicode_tables;

constexpr char32_t last_code_point = 0x10FFFF;

// The ranges of class k as [begin, end).
void class_span(unsigned k, const ut::range*& begin, const ut::range*& end) {
  begin = end = nullptr;
  uint16_t first = ut::class_first[k];
  if (first == ut::no_ranges) return;
  size_t last = ut::class_range_count;
  for (unsigned j = k + 1; j < ut::class_count; ++j)
    if (ut::class_first[j] != ut::no_ranges) {
      last = ut::class_first[j];
      break;
    }
  begin = ut::class_ranges + first;
  end = ut::class_ranges + last;
}

// Binary search over rows sorted by code point, each covering [first(row), last(row)].
template <typename Row, typename First, typename Last>
const Row* search_rows(const Row* lo, const Row* hi, char32_t c, First first, Last last) {
  while (lo < hi) {
    const Row* mid = lo + (hi - lo) / 2;
    if (c < first(*mid))
      hi = mid;
    else if (c > last(*mid))
      lo = mid + 1;
    else
      return mid;
  }
  return nullptr;
}

bool in_ranges(const ut::range* begin, const ut::range* end, char32_t c) {
  auto first = [](const ut::range& r) { return char32_t(r.first); };
  auto last = [](const ut::range& r) { return char32_t(r.last); };
  return search_rows(begin, end, c, first, last) != nullptr;
}

// One range search per class that has ranges.
char_table_rec compute_classes(char32_t c) {
  char_table_rec rec;
  for (unsigned k = 0; k < ut::class_count; ++k) {
    const ut::range *begin, *end;
    class_span(k, begin, end);
    if (!begin || !in_ranges(begin, end, c)) continue;
    if (k < 32)
      rec.lo |= uint32_t(1) << k;
    else
      rec.hi |= uint32_t(1) << (k - 32);
  }
  return rec;
}

// Masks of U+0000..U+00FF, built once: the characters nearly every text is made of need no lock.
const char_table_rec* latin1_classes() {
  static const std::vector<char_table_rec> table = [] {
    std::vector<char_table_rec> t(256);
    for (char32_t c = 0; c < 256; ++c) t[c] = compute_classes(c);
    return t;
  }();
  return table.data();
}

// Every code point classified so far, chained in 8037 buckets.
class class_cache {
 public:
  static constexpr uint32_t bucket_count = 8037;

  static uint32_t bucket_of(uint32_t x) {
    x += ~(x << 16);
    x ^= x >> 5;
    x += x << 3;
    x ^= x >> 13;
    x += ~(x << 9);
    x ^= x >> 17;
    return x % bucket_count;
  }

  char_table_rec get(char32_t c) {
    std::lock_guard<std::recursive_mutex> hold(lock_);
    uint32_t b = bucket_of(uint32_t(c));
    for (uint32_t i = heads_[b]; i; i = nodes_[i - 1].next)
      if (nodes_[i - 1].key == c) return nodes_[i - 1].rec;
    char_table_rec rec = compute_classes(c);
    try {
      nodes_.push_back(node{uint32_t(c), rec, heads_[b]});
      heads_[b] = uint32_t(nodes_.size());
    } catch (const std::bad_alloc&) {
      // Out of memory: answer without remembering.
    }
    return rec;
  }

 private:
  struct node {
    uint32_t key;
    char_table_rec rec;
    uint32_t next;  // 1-based index of the next node in the bucket, 0 at the end
  };
  std::recursive_mutex lock_;
  uint32_t heads_[bucket_count] = {};
  std::vector<node> nodes_;
};

// Lives to process exit, past the destructors of other globals that may still classify text.
class_cache& cache() {
  static class_cache* the_cache = new class_cache;
  return *the_cache;
}

const ut::case_row* find_row(const ut::case_row* rows, size_t count, char32_t c) {
  auto code = [](const ut::case_row& r) { return char32_t(r.code); };
  return search_rows(rows, rows + count, c, code, code);
}

struct script_row {
  int group;
  char32_t first;
  char32_t last;
};

constexpr script_row script_rows[] = {
    {1, 0x0400, 0x04FF},   {5, 0x0590, 0x05FF},   {4, 0x0600, 0x06FF},   {6, 0x1100, 0x11FF},
    {7, 0x25FB, 0x25FE},   {7, 0x2600, 0x27EF},   {7, 0x2B00, 0x2BFF},   {3, 0x3040, 0x309F},
    {3, 0x30A0, 0x30FF},   {6, 0x3130, 0x318F},   {3, 0x31F0, 0x31FF},   {6, 0x3200, 0x32FF},
    {2, 0x3400, 0x4DBF},   {2, 0x4E00, 0x9FFF},   {6, 0xA960, 0xA97F},   {6, 0xAC00, 0xD7AF},
    {6, 0xD7B0, 0xD7FF},   {2, 0xF900, 0xFAFF},   {2, 0xFF00, 0xFF64},   {3, 0xFF65, 0xFF9F},
    {6, 0xFFA0, 0xFFDC},   {2, 0xFFE0, 0xFFEE},   {3, 0x1B000, 0x1B001}, {7, 0x1F000, 0x1FFFF},
    {2, 0x20000, 0x2A6DF}, {2, 0x2F800, 0x2FA1F},
};

}  // namespace

char_table_rec char_classes(char32_t c) {
  if (c > last_code_point) return {};
  if (c < 256) return latin1_classes()[c];
  return cache().get(c);
}

bool char_class_test(char32_t c, uint32_t mask) {
  if (!mask) return false;
  return (char_classes(c).lo & mask) != 0;
}

char32_t to_lower(char32_t c) {
  if (c < 0x80) return c >= 'A' && c <= 'Z' ? c + 32 : c;
  if (auto* r = find_row(ut::upper_to_lower, ut::upper_to_lower_count, c)) return char32_t(r->map1);
  if (auto* r = find_row(ut::title_case, ut::title_case_count, c)) return char32_t(r->map2);
  return c;
}

char32_t to_upper(char32_t c) {
  if (c < 0x80) return c >= 'a' && c <= 'z' ? c - 32 : c;
  if (auto* r = find_row(ut::lower_to_upper, ut::lower_to_upper_count, c)) return char32_t(r->map1);
  if (auto* r = find_row(ut::title_case, ut::title_case_count, c)) return char32_t(r->map1);
  return c;
}

char16_t to_lower(char16_t c) {
  char32_t m = to_lower(char32_t(c));
  return m <= 0xFFFF ? char16_t(m) : c;
}

char16_t to_upper(char16_t c) {
  char32_t m = to_upper(char32_t(c));
  return m <= 0xFFFF ? char16_t(m) : c;
}

int char_script_class(char32_t c) {
  auto first = [](const script_row& r) { return r.first; };
  auto last = [](const script_row& r) { return r.last; };
  auto* row = search_rows(std::begin(script_rows), std::end(script_rows), c, first, last);
  return row ? row->group : 0;
}

bool is_space(char32_t c) { return (c >= 9 && c <= 13) || c == 0x85 || char_class_test(c, uc_separator); }

bool is_alpha(char32_t c) { return char_class_test(c, uc_letter); }

bool is_digit(char32_t c) { return char_class_test(c, class_bit(char_class::nd)); }

bool is_alnum(char32_t c) { return char_class_test(c, uc_word); }

}  // namespace tool
