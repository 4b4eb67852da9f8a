// What a style change of an element starts or stops: its content effect, its
// transitions and its keyframe animation (update_animations), and the painted
// area a style change repaints. The effect and keyframe animators live in files
// of their own and are reached through the hooks below.
#pragma once

#include <cstdint>

#include "tool/handle.h"

namespace html {

class animation;
class document;
class element;
class style;
class view;

// The animators update_animations starts that live elsewhere; a null hook
// starts none.
struct style_animation_hooks {
  // The content effect of a repaint-level change: restarts the element's
  // running effect animator for (new style, old style) or starts a new one.
  void (*effect)(html::view *v, html::element *e, const html::style *new_style, const html::style *old_style) = nullptr;
  // A new keyframe animator for the element (started by update_animations
  // through the view).
  tool::handle<html::animation> (*make_keyframes)(html::view *v, html::element *e) = nullptr;
};
style_animation_hooks &animation_hooks();

// The style names a keyframe animation: a non-empty name and a duration other
// than 0 and the unset and inherit markers.
bool has_keyframe_animation(const html::style &s);

// Brings the element's animators in line with its computed style after a change
// from `previous` of change class k (1 repaint ... 4 rebuild): the content
// effect of a repaint-level change, else the transitions (retargeting a running
// transition animator) and the keyframe animation.
void update_animations(html::element *e, html::view *v, html::document *d, const html::style *previous, int k);

// The element whose animations are being started on this thread, or null;
// update_animations runs with it set, so a style computation it causes does not
// start them again.
html::element *element_under_animation_start();
// Sets it and answers the previous one, which the caller restores.
html::element *set_element_under_animation_start(html::element *e);

}  // namespace html
