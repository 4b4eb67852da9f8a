// Shadow lists: hash, comparison and release, each a loop over the links.
#include "html/css/shadow_def.h"

#include "html/css/style_hash.h"

namespace html {

using namespace style_hash;

shadow_def::~shadow_def() {
  tool::handle<shadow_def> tail = std::move(next);
  while (tail && tail->ref_count() == 1) {
    tool::handle<shadow_def> after = std::move(tail->next);
    tail = std::move(after);
  }
}

uint32_t shadow_def::list_hash(const shadow_def* list) {
  // Each shadow folds its own fields and then the hash of the rest: computed from the tail back.
  tool::array<const shadow_def*> chain;
  for (const shadow_def* s = list; s; s = s->next) chain.push(s);
  uint32_t rest = 0;
  for (size_t i = chain.size(); i-- > 0;) {
    const shadow_def* s = chain[i];
    uint32_t h = fold(0, mix(s->kind));
    h = fold(h, of_length(s->x));
    h = fold(h, of_length(s->y));
    h = fold(h, of_length(s->blur));
    h = fold(h, of_length(s->spread));
    h = fold(h, of_color(s->color));
    rest = fold(h, rest);
  }
  return rest;
}

bool shadow_def::list_equals(const shadow_def* a, const shadow_def* b) {
  auto norm = [](uint32_t k) { return k == 0xFFFFFFFFu || k == 0xFFu ? 0u : k; };
  for (; a && b; a = a->next, b = b->next) {
    if (a == b) return true;
    if (norm(a->kind) != norm(b->kind) || !length_equal(a->x, b->x) || !length_equal(a->y, b->y) ||
        !length_equal(a->blur, b->blur) || !length_equal(a->spread, b->spread) ||
        a->color.word() != b->color.word())
      return false;
  }
  return a == b;
}

}  // namespace html
