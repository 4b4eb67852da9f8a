// What a style change of an element starts or stops: its content effect, its transitions and its
// keyframe animation, each animator kept in a file of its own.
#pragma once

namespace html {

class document;
class element;
class style;
class view;

// Brings the element's animators in line with its computed style after a change from `previous`
// of change class k (1 repaint ... 4 rebuild): the content effect takes a repaint-level change
// whole; otherwise the transitions start, retarget the running transition animator or stop with
// the definition, and the keyframe animation starts or stops as the style comes to name one or
// stops naming it.
void update_animations(html::element* e, html::view* v, html::document* d, const html::style* previous, int k);

// The element whose animations are being started on this thread, or null: update_animations runs
// with it set, so that a style computation it causes does not start them again.
html::element* element_under_animation_start();
// Sets it and answers the previous one, which the caller restores.
html::element* set_element_under_animation_start(html::element* e);

}  // namespace html
