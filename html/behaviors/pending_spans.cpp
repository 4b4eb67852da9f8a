// The pending span changes at a collapsed caret.
#include "html/behaviors/pending_spans.h"

namespace html::behavior {

namespace {

int read_tag(int t) { return t == -1 || t == -2 ? 0 : t; }

bool holds(tag_slice tags, int t) {
  for (size_t i = 0; i < tags.length; ++i)
    if (read_tag(tags[i]) == read_tag(t)) return true;
  return false;
}

tag_slice slice_of(const tool::array<int>& a) { return tag_slice(a.head(), a.size()); }

// The index of the latest removal list sharing a tag with `tags`, -1 when none does.
int latest_remove_list(const tool::array<tool::array<int>>& lists, tag_slice tags) {
  for (size_t i = lists.size(); i-- > 0;)
    if (tags_intersect(slice_of(lists[i]), tags)) return int(i);
  return -1;
}

}  // namespace

bool tags_intersect(tag_slice a, tag_slice b) {
  for (size_t i = 0; i < a.length; ++i)
    if (holds(b, a[i])) return true;
  return false;
}

bool pending_spans::apply_has_any(tag_slice tags) const { return tags_intersect(tags, slice_of(apply_tags)); }

bool pending_spans::remove_has_any(tag_slice tags) const { return latest_remove_list(remove_lists, tags) >= 0; }

bool pending_spans::drop_remove_list_with_any(tag_slice tags) {
  int i = latest_remove_list(remove_lists, tags);
  if (i < 0) return false;
  remove_lists.remove(size_t(i));
  return true;
}

bool pending_spans::drop_first_apply_tag(tag_slice tags) {
  for (size_t k = 0; k < tags.length; ++k)
    for (size_t i = 0; i < apply_tags.size(); ++i)
      if (read_tag(apply_tags[i]) == read_tag(tags[k])) {
        apply_tags.remove(i);
        return true;
      }
  return false;
}

void pending_spans::each_remove_list(const std::function<void(tag_slice)>& f) const {
  // A copy: the callback may change the lists.
  const tool::array<tool::array<int>> lists = remove_lists;
  for (size_t i = lists.size(); i-- > 0;) f(slice_of(lists[i]));
}

void pending_spans::clear() {
  apply_tags.clear();
  remove_lists.clear();
}

}  // namespace html::behavior
