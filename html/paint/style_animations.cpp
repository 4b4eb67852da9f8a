// Starting and stopping an element's animators after a style change: a content effect answers a
// repaint-level change on its own; otherwise the transition animator is started, retargeted or
// stopped, and the keyframe animator started or stopped as the keyframe animation comes or goes.
#include "html/paint/style_animations.h"

#include "html/css/style.h"
#include "html/css/transition_def.h"
#include "html/dom/element.h"
#include "html/paint/effect_animator.h"
#include "html/paint/keyframes_animator.h"
#include "html/paint/transition_animator.h"
#include "html/view/view.h"

namespace html {

namespace {

thread_local html::element* under_start = nullptr;

bool has_transitions(const style& s) { return s.transitions && !s.transitions->items.is_empty(); }

}  // namespace

html::element* element_under_animation_start() { return under_start; }

html::element* set_element_under_animation_start(html::element* e) {
  html::element* was = under_start;
  under_start = e;
  return was;
}

void update_animations(element* e, view* v, document* d, const style* previous, int k) {
  if (!e || !v) return;
  tool::handle<element> hold(e);
  tool::handle<style> c = e->computed_;
  tool::handle<style> f = const_cast<style*>(previous ? previous : style::shared_empty());
  if (!c || c == style::shared_empty()) return;

  if (c->content_effect && c->content_effect->kind != 0 && k == 1) {
    effect_style_change(v, e, c, f);
    return;
  }

  // Transitions need a style to run from: from the empty style of the first styling every listed
  // property would start from no value at all.
  bool styled_before = f != style::shared_empty();
  if (styled_before && has_transitions(*c) && transition_changes(c->transitions, *f, *c)) {
    if (css_std_property_animator* running = css_std_property_animator::of(e)) {
      running->retarget(v, e, c, f);
    } else {
      tool::handle<animation> a(new css_std_property_animator(f, c));
      v->start_animation(e, a, c, f);
      if (e->used_ == style::shared_empty() && d) e->ensure_style(v, d, true, false);
    }
  } else if (styled_before && !has_transitions(*c) && has_transitions(*f)) {
    if (css_std_property_animator* running = css_std_property_animator::of(e)) v->stop_animation(e, running);
    if (e->used_ == style::shared_empty() && d) e->ensure_style(v, d, true, false);
  }

  css_std_animate_animator::update(v, e, c, f);
}

}  // namespace html
