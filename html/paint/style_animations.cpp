// Starting and stopping an element's animators after a style change: a content
// effect answers a repaint-level change on its own; otherwise the transition
// animator is started, retargeted or stopped, and the keyframe animator started
// or stopped as the keyframe animation appears or goes away.
#include "html/paint/style_animations.h"

#include <cstring>

#include "html/css/style.h"
#include "html/css/transition_def.h"
#include "html/dom/element.h"
#include "html/paint/animation.h"
#include "html/paint/transition_animator.h"
#include "html/view/view.h"

namespace html {

namespace {

thread_local html::element *under_start = nullptr;

bool has_transitions(const style &s) { return s.transitions && !s.transitions->items.is_empty(); }

// The element's running keyframe animator: the first on its chain of that kind.
animation *keyframe_animator_of(element *e) {
  for (animation *a = e->rare().animations.ptr(); a; a = a->next.ptr())
    if (std::strcmp(a->name(), "animate") == 0) return a;
  return nullptr;
}

}  // namespace

style_animation_hooks &animation_hooks() {
  static style_animation_hooks hooks;
  return hooks;
}

html::element *element_under_animation_start() { return under_start; }

html::element *set_element_under_animation_start(html::element *e) {
  html::element *was = under_start;
  under_start = e;
  return was;
}

bool has_keyframe_animation(const style &s) {
  if (!s.animation_name.length()) return false;
  return s.animation_duration != 0 && s.animation_duration != 0xFFFFFFFEu && s.animation_duration != 0xFFFFFFFFu;
}

void update_animations(element *e, view *v, document *d, const style *previous, int k) {
  if (!e || !v) return;
  tool::handle<element> hold(e);
  tool::handle<style> c = e->computed_;
  tool::handle<style> f = const_cast<style *>(previous ? previous : style::shared_empty());
  if (!c || c == style::shared_empty()) return;

  // A content effect takes a repaint-level change whole.
  if (c->content_effect && c->content_effect->kind != 0 && k == 1) {
    if (animation_hooks().effect) animation_hooks().effect(v, e, c, f);
    return;
  }

  if (has_transitions(*c) && transition_changes(c->transitions, *f, *c)) {
    if (css_std_property_animator *running = css_std_property_animator::of(e)) {
      running->retarget(v, e, c, f);
    } else {
      tool::handle<animation> a(new css_std_property_animator(f, c));
      v->start_animation(e, a, c, f);
      if (e->used_ == style::shared_empty() && d) e->ensure_style(v, d, true, false);
    }
  } else if (!has_transitions(*c) && has_transitions(*f)) {
    if (css_std_property_animator *running = css_std_property_animator::of(e)) v->stop_animation(e, running);
    if (e->used_ == style::shared_empty() && d) e->ensure_style(v, d, true, false);
  }

  bool now_named = has_keyframe_animation(*c), was_named = has_keyframe_animation(*f);
  if (now_named && !was_named) {
    if (animation_hooks().make_keyframes)
      if (tool::handle<animation> a = animation_hooks().make_keyframes(v, e)) v->start_animation(e, a, c, f);
  } else if (was_named && !now_named) {
    if (animation *running = keyframe_animator_of(e)) v->stop_animation(e, running);
  }
}

}  // namespace html
