// html::behavior::history_ctl: the behaviour behind "history". It keeps back and forward
// navigation for the frames inside its element: a frame about to replace its document announces
// it (HISTORY_PUSH) and the document lives on in a record; going back or forward swaps a record's
// state into its frame (behaviour method 254) and stores the state the frame gave up, so documents
// are swapped, never reloaded.
#pragma once

#include <cstdint>

#include "gool/geom.h"
#include "html/dom/element.h"
#include "html/view/ctl.h"
#include "tool/array.h"
#include "tool/handle.h"

namespace html::behavior {

class history_ctl : public html::ctl {
 public:
  // The target is held weakly: the history usually sits on that very frame element, and a counted
  // link back to it would keep the element alive for ever.
  struct record {
    tool::weak_handle<html::element> target;
    tool::handle<html::element> document;
    gool::geom::point_t<int> scroll{0, 0};
    gool::geom::point_t<int> size{0, 0};
    tool::handle<html::element> focus;
  };
  // Key state of Alt, alone or with the extended-key bit the arrows carry.
  static constexpr uint32_t alt_state = 0x4, alt_extended_state = 0x24;
  static constexpr uint32_t key_left = 37, key_right = 39;

  history_ctl() { subscriptions = 0xFFFFFFDFu; }
  ~history_ctl() override = default;
  tool::chars type_name() const override { return tool::chars("html::behavior::history_ctl"); }
  vom_passport_t* asset_get_passport() override;

  // ---- html::ctl
  tool::chars name() const override;
  bool is_control() const override { return false; }
  bool attached(html::view* v, html::element* e) override;
  void detached(html::view* v, html::element* e) override;
  void forward_script_values(forward_word_fn forward, void* ctx) override;
  bool on_script_call(html::view* v, html::element* e, tool::chars name, int argc, const tool::value* argv,
                      tool::value& result) override;
  bool on_behavior_event(html::view* v, html::element* e, html::event_behavior& evt) override;
  bool on_key(html::view* v, html::element* e, html::event_key& evt) override;

  // ---- Navigation; each needs the element's view
  bool push(html::view* v, html::element* target, html::element* source);
  bool drop(html::view* v);
  bool back(html::view* v);
  bool forward(html::view* v);
  // Steps |n| records back (n < 0) or forward, each step its own swap and notice; true when at
  // least one step moved.
  bool go(html::view* v, int n);

  // The record at the index, or a shared empty record outside the array.
  const record& at(int i) const;
  int count() const { return int(records.size()); }
  // Grows (new records empty) or shrinks (the dropped records' handles released) the array to n,
  // with capacity max(4, n, 3/2 of the capacity).
  void resize(int n);
  // The live element and its view, or null.
  html::view* live_view() const;

  tool::weak_handle<html::element> element;
  tool::array<record> records;
  int32_t position = 0;

 private:
  bool swap_with(html::view* v, record& r);
  void notify(html::view* v);
};

// Sets the maker of "history".
void register_history_maker();

}  // namespace html::behavior
