// Pointer input of an element's scroll bar: a press on an arrow steps, a press on the track pages
// and a press on the slider grabs it; while the button is held the step or page repeats on the
// element's timer (user id 3 for the arrows, 8 paging back, 9 paging forward, kind 1) and a grabbed
// slider follows the pointer; the release ends both. Positions are element coordinates.
#pragma once

#include <cstdint>

namespace html {

class element;
class event_mouse;
class scrollbar;
class view;

namespace scrollbar_input {

// Parts along a bar.
enum part : int32_t { part_none = 0, part_minus = 1, part_plus = 2, part_slider = 3, part_page_minus = 4, part_page_plus = 5 };
// Timer user ids of the repetition (kind 1).
enum timer_id : uint32_t { timer_arrow = 3, timer_page_minus = 8, timer_page_plus = 9 };
constexpr uint32_t timer_kind = 1;
constexpr uint32_t repeat_ms = 50;

// The part of the bar under the point, part_none off the bar.
int32_t part_at(const html::scrollbar& bar, int32_t x, int32_t y);
// The pointer entered or left the element.
void enter(html::scrollbar* bar, html::view* v, html::element* e);
void leave(html::scrollbar* bar, html::view* v, html::element* e);
// A mouse event for the element: true when the bar took it.
bool mouse(html::scrollbar* bar, html::view* v, html::element* e, html::event_mouse& evt);
// The repetition timer fired: true while the held part still moves the position.
bool timer(html::scrollbar* bar, html::view* v, html::element* e, uint32_t id);

}  // namespace scrollbar_input
}  // namespace html
