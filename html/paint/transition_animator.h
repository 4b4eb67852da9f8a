// html::css_std_property_animator: the transitions of an element. Each property its transition
// definition names gets a track that runs from the previous computed value to the new one; the
// animator writes the current values into the element's used style. A later style change retargets
// the running animator: a track whose end changed runs on from where it stands, and a change back
// to its start value reverses it over the time it has run.
#pragma once

#include <cstdint>

#include "html/paint/animation.h"
#include "html/paint/property_track.h"
#include "tool/handle.h"
#include "tool/hash_table.h"

namespace gool {
class morphing_image;
}

namespace html {

class document;
class transition_def;
class transition_item;

// Whether a property the definition names changed between the two styles in a way that starts or
// retargets a transition. "display" and "visibility" never count; transform lists count when one
// appears or disappears or when two lists of the same structure differ; gradients count when both
// exist, differ and can be interpolated; every other property when its value differs.
bool transition_changes(const html::transition_def* def, const html::style& old_style, const html::style& new_style);

class css_std_property_animator : public animation {
 public:
  css_std_property_animator(const html::style* old_style, const html::style* new_style);
  ~css_std_property_animator() override;

  tool::chars type_name() const override { return tool::chars("css_std_property_animator"); }

  const char* name() const override { return "style"; }
  bool stop_when_hidden(html::view*, html::element*) override { return true; }
  bool affects_style() const override { return true; }
  int32_t start(html::view* v, html::element* e, const html::style* new_style, const html::style* old_style) override;
  int32_t step(html::view* v, html::element* e, int32_t now) override;
  // Asks for an element update at the highest level the steps saw, 0 included.
  void stop(html::view* v, html::element* e) override;
  // Writes every track's value (last created first), then passes the call down the chain.
  bool apply(html::view* v, html::element* e, html::style* used) override;
  // The cross-fade of a running image transition, else the next animation's image.
  gool::image* foreground_image() override;
  gool::image* background_image() override;

  // Another transitioned property changed while the animator runs: the clock restarts and every
  // track of the definition the animator started with takes its new end value.
  virtual void retarget(html::view* v, html::element* e, const html::style* new_style, const html::style* old_style);

  // The element's transition animator on its chain, or null.
  static css_std_property_animator* of(html::element* e);

  tool::handle<html::transition_def> transitions;  // the definition the animator started with
  int32_t now = 0;                                 // the time of the last start or step
  bool finished = false;                           // once set, steps answer 0
  int32_t max_update_level = 0;                    // the highest level a step's comparison gave
  // Tracks by property id; the values array keeps them in creation order.
  tool::hash_table<uint32_t, tool::handle<html::property_ctx>> tracks{32};
  tool::handle<gool::morphing_image> background_morph;
  tool::handle<gool::morphing_image> foreground_morph;

 private:
  html::property_ctx& track_of(uint32_t property, bool& created);
  void init_track(const html::transition_item& item, html::property_ctx& t, const html::style& new_style,
                  const html::style& old_style);
  void retarget_track(html::view* v, html::element* e, const html::transition_item& item, html::property_ctx& t,
                      const html::style& new_style, const html::style& old_style);

  tool::handle<html::style> old_style_;
  tool::handle<html::style> new_style_;
};

}  // namespace html
