// Visibility during a hit test: the test descends from elements whose chain of ancestors was
// found visible, so below such an element each one checks its chain only up to it, and a hit
// test through a deep tree costs its depth instead of its depth squared.
#pragma once

namespace html {

class element;
class view;

// Whether the element and its ancestors are visible, the walk stopping at the innermost element
// a running hit test on this thread already found visible.
bool visible_for_hit(html::element* e, html::view* v);

// Marks the element as found visible for the hit tests of its descendants while in scope.
class hit_visibility_scope {
 public:
  explicit hit_visibility_scope(html::element* e);
  ~hit_visibility_scope();
  hit_visibility_scope(const hit_visibility_scope&) = delete;
  hit_visibility_scope& operator=(const hit_visibility_scope&) = delete;

 private:
  html::element* saved;
};

}  // namespace html
