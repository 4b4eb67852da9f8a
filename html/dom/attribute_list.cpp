// Attribute lists: lookups, changes that keep the class words and the '@' count right, merging,
// and the readers of presentational attributes.
#include "html/dom/attribute_list.h"

#include <climits>
#include <utility>

#include "html/dom/attribute_names.h"
#include "tool/utf8.h"

namespace html {

namespace {

using attribute_names::normalized;

constexpr int32_t class_id = attribute_names::a_class;

bool is_false_word(const tool::wstring& v) { return !attribute_is_true(v.view()); }

bool is_at_name(uint32_t id) {
  if (normalized(int32_t(id)) >= 0 && normalized(int32_t(id)) < int32_t(attribute_names::fixed_count))
    return false;  // no fixed name begins with '@'
  return attribute_name_begins_with(int32_t(id), '@');
}

}  // namespace

attribute_list::attribute_list(const attribute_list& o)
    : entries(o.entries), classes(o.classes), class_text(o.class_text), change(0), at_names(o.at_names) {}

attribute_list::~attribute_list() = default;

bool attribute_list::differs(const attribute_list& other) const {
  if (change != 0 && other.change != 0 && change != other.change) return true;
  if (entries.size() != other.entries.size()) return true;
  for (size_t k = 0; k < entries.size(); ++k) {
    const attribute_entry& mine = entries[k];
    const attribute_entry& theirs = other.entries[k];
    if (normalized(int32_t(mine.name)) != normalized(int32_t(theirs.name))) return true;
    if (mine.value.get_block() != theirs.value.get_block() && !(mine.value.view() == theirs.value.view()))
      return true;
  }
  return false;
}

bool attribute_list::matches(const attribute_list& required) const {
  for (const attribute_entry& need : required.entries) {
    tool::wstring have;
    if (!get_to(normalized(int32_t(need.name)), have)) return false;
    if (!need.value.view().empty() && !(have.view() == need.value.view())) return false;
  }
  return true;
}

tool::string attribute_list::get_narrow(int32_t id) const { return tool::to_utf8(get(id).view()); }

int32_t attribute_name_id(tool::chars name) { return attribute_name_to_id(name); }

bool attribute_is_true(tool::wchars s) {
  return !(s == tool::wchars(u"false") || s == tool::wchars(u"no") || s == tool::wchars(u"off"));
}

const attribute_entry& attribute_list::item(ptrdiff_t index) const {
  static const attribute_entry empty_entry;
  if (index < 0 || size_t(index) >= entries.size()) return empty_entry;
  return entries[size_t(index)];
}

// The index: open addressing over the normalized ids, at most half full, probed linearly from
// the id itself. Names are numbered densely in first-use order, so the ids of one element mostly
// come in runs that fill neighbouring slots; ids that share a slot must lie a table size apart,
// so a list that makes n of them collide needs n squared names numbered first.
struct attribute_list::position_index {
  tool::array<uint32_t> slots;  // an entry's position + 1; 0: empty
  size_t count = 0;

  size_t spot(const tool::array<attribute_entry>& entries, int32_t id) const {
    const size_t mask = slots.size() - 1;
    size_t at = size_t(uint32_t(id)) & mask;
    while (slots[at] && normalized(int32_t(entries[slots[at] - 1].name)) != id) at = (at + 1) & mask;
    return at;
  }
  // Indexes the first `n` entries in a table of room for at least `wanted`.
  bool rebuild(const tool::array<attribute_entry>& entries, size_t n, size_t wanted) {
    size_t size = 16;
    while (size < 2 * wanted) size *= 2;
    tool::array<uint32_t> wider;
    if (!wider.try_size(ptrdiff_t(size))) return false;
    slots = std::move(wider);
    count = 0;
    for (size_t k = 0; k < n; ++k) add(entries, uint32_t(k));
    return true;
  }
  int find(const tool::array<attribute_entry>& entries, int32_t id) const {
    return int(slots[spot(entries, id)]) - 1;
  }
  // Records the entry's position when it is the first of its id.
  bool add(const tool::array<attribute_entry>& entries, uint32_t position) {
    if (2 * (count + 1) > slots.size() && !rebuild(entries, position, count + 1)) return false;
    uint32_t& s = slots[spot(entries, normalized(int32_t(entries[position].name)))];
    if (!s) {
      s = position + 1;
      ++count;
    }
    return true;
  }
};

void attribute_list::index_deleter::operator()(position_index* index) const { delete index; }
void attribute_list::drop_index() { index.reset(); }

int attribute_list::find(int32_t id) const {
  id = normalized(id);
  const size_t n = entries.size();
  if (!index && n > indexed_from) {
    std::unique_ptr<position_index, index_deleter> built(new position_index());
    if (built->rebuild(entries, n, n)) index = std::move(built);
  }
  if (index) return index->find(entries, id);
  // Short lists, and long ones whose index could not be allocated, are searched in order.
  for (size_t k = 0; k < n; ++k)
    if (normalized(int32_t(entries[k].name)) == id) return int(k);
  return -1;
}

bool attribute_list::append(const attribute_entry& e) {
  const size_t n = entries.size();
  if (!make_entries_unique() || !entries.try_size(ptrdiff_t(n + 1))) return false;
  entries[n] = e;
  if (index && !index->add(entries, uint32_t(n))) drop_index();
  count_at_name(e.name, +1);
  return true;
}

bool attribute_list::has(int32_t id) const { return find(id) >= 0; }

bool attribute_list::get_to(int32_t id, tool::wstring& out) const {
  int k = find(id);
  if (k < 0) return false;
  out = entries[size_t(k)].value;
  return true;
}

tool::wstring attribute_list::get(int32_t id, tool::wchars def) const {
  int k = find(id);
  return k < 0 ? tool::wstring(def) : entries[size_t(k)].value;
}

bool attribute_list::get_bool(int32_t id, bool def) const {
  int k = find(id);
  return k < 0 ? def : !is_false_word(entries[size_t(k)].value);
}

int32_t attribute_list::get_tristate(int32_t id) const {
  int k = find(id);
  if (k < 0) return 255;
  return is_false_word(entries[size_t(k)].value) ? 0 : 1;
}

int32_t attribute_list::get_int(int32_t id, int32_t def) const {
  int k = find(id);
  if (k < 0) return def;
  tool::wchars text = entries[size_t(k)].value;
  int32_t v = 0;
  return text.parse_int(v) ? v : def;
}

// Copies share the entry array, which is written in place: a list about to change takes a
// private copy first when others hold the array.
bool attribute_list::make_entries_unique() {
  if (entries.holders() <= 1) return true;
  size_t n = entries.size();
  tool::array<attribute_entry> own;
  if (!own.try_size(ptrdiff_t(n))) return false;
  for (size_t k = 0; k < n; ++k) own[k] = entries[k];
  entries = std::move(own);
  return true;
}

void attribute_list::count_at_name(uint32_t id, int delta) {
  if (is_at_name(id)) at_names += delta;
}

bool attribute_list::set(int32_t id, const tool::wstring& value) {
  int k = find(id);
  if (k >= 0) {
    if (entries[size_t(k)].value == value) return false;
    if (!make_entries_unique()) return false;
    entries[size_t(k)].value = value;
  } else {
    attribute_entry added;
    added.name = uint32_t(id);
    added.value = value;
    if (!append(added)) return false;
  }
  if (id == class_id) split_classes(value);
  change = 0;
  return true;
}

bool attribute_list::remove(int32_t id) {
  int k = find(id);
  if (k < 0 || !make_entries_unique()) return false;
  change = 0;
  uint32_t name = entries[size_t(k)].name;
  entries.remove(size_t(k));
  drop_index();  // the positions after it moved
  if (normalized(int32_t(name)) == class_id) {
    classes.clear();
    class_text.clear();
  }
  count_at_name(name, -1);
  return true;
}

void attribute_list::merge(const attribute_list& other) {
  tool::array<attribute_entry> theirs(other.entries);  // pinned: `other` may be this list
  for (size_t j = theirs.size(); j-- > 0;) {
    const attribute_entry& e = theirs[j];
    int k = find(int32_t(e.name));
    if (k >= 0) {
      if (!make_entries_unique()) continue;
      entries[size_t(k)].value = e.value;
    } else if (!append(e)) {
      continue;
    }
    if (normalized(int32_t(e.name)) == class_id) split_classes(e.value);
  }
  change = 0;
}

void attribute_list::merge_missing(const attribute_list& other) {
  tool::array<attribute_entry> theirs(other.entries);  // pinned: `other` may be this list
  for (const attribute_entry& e : theirs) {
    if (find(int32_t(e.name)) >= 0 || !append(e)) continue;
    if (normalized(int32_t(e.name)) == class_id) split_classes(e.value);
  }
  change = 0;
}

void attribute_list::assign(const attribute_list& other) {
  if (&other == this) return;
  drop_index();
  entries = other.entries;
  change = other.change;
  classes = other.classes;
  at_names = other.at_names;
  class_text = other.class_text;
}

void attribute_list::take(attribute_list& other) {
  if (&other == this) return;
  entries = std::move(other.entries);
  index = std::move(other.index);
  classes = std::move(other.classes);
  class_text = std::move(other.class_text);
  change = other.change;
  at_names = other.at_names;
  other.entries.clear();
  other.classes.clear();
  other.class_text.clear();
  other.change = other.at_names = 0;
}

void attribute_list::split_classes(const tool::wstring& value) {
  classes.clear();  // leaves a shared word array to its other holders
  class_text = value;
  tool::wchars text = class_text;
  size_t from = 0;
  for (size_t k = 0; k <= text.length; ++k)
    if (k == text.length || text[k] == u' ') {
      classes.push(text.sub(from, k - from));
      from = k + 1;
    }
}

bool attribute_list::has_class(tool::wchars name) const {
  for (const tool::wchars& w : classes)
    if (w == name) return true;
  return false;
}

bool attribute_list::resize(size_t count) {
  size_t n = entries.size();
  if (count == n) return true;
  if (!make_entries_unique()) return false;
  for (size_t k = count; k < n; ++k) {  // keep the class words and the '@' count true
    if (normalized(int32_t(entries[k].name)) == class_id) {
      classes.clear();
      class_text.clear();
    }
    count_at_name(entries[k].name, -1);
  }
  drop_index();
  return entries.try_size(ptrdiff_t(count));
}

void attribute_list::copy_entries(attribute_entry* dst, size_t dst_count,
                                  const attribute_entry* src, size_t src_count) {
  if (dst == src) return;
  size_t n = dst_count < src_count ? dst_count : src_count;
  if (dst < src)
    for (size_t k = 0; k < n; ++k) dst[k] = src[k];
  else
    for (size_t k = n; k-- > 0;) dst[k] = src[k];
}

int32_t attribute_list::number_or_percent(int32_t id) const {
  int k = find(id);
  tool::wchars text = k < 0 ? tool::wchars() : tool::wchars(entries[size_t(k)].value);
  if (text.empty()) return INT32_MAX;
  int64_t v = 0;
  size_t i = 0;
  for (; i < text.length && text[i] >= u'0' && text[i] <= u'9'; ++i) {
    v = v * 10 + (text[i] - u'0');
    if (v > INT32_MAX - 1) v = INT32_MAX - 1;  // a huge number stays a large positive number
  }
  return i < text.length && text[i] == u'%' ? -int32_t(v) : int32_t(v);
}

int32_t attribute_list::whole_number(int32_t id, int32_t if_empty) const {
  int k = find(id);
  if (k < 0) return -32768;
  tool::wchars text = entries[size_t(k)].value;
  if (text.empty()) return if_empty;
  int32_t v = 0;
  return text.parse_int(v) && text.empty() ? v : -32768;
}

int32_t attribute_list::width_number() const { return number_or_percent(attribute_names::a_width); }
int32_t attribute_list::height_number() const { return number_or_percent(attribute_names::a_height); }
int32_t attribute_list::cellspacing_number() const {
  return whole_number(attribute_names::a_cellspacing, -32768);
}
int32_t attribute_list::border_number() const { return whole_number(attribute_names::a_border, 1); }

}  // namespace html
