// The bits of an element's 64-bit state word, named as the state pseudo-classes name them.
#pragma once

#include <cstdint>

namespace html {

constexpr uint64_t state_bit(unsigned n) { return uint64_t(1) << n; }

constexpr uint64_t state_link = state_bit(0);
constexpr uint64_t state_hover = state_bit(1);
constexpr uint64_t state_active = state_bit(2);
constexpr uint64_t state_focus = state_bit(3);
constexpr uint64_t state_visited = state_bit(4);
constexpr uint64_t state_current = state_bit(5);
constexpr uint64_t state_checked = state_bit(6);
constexpr uint64_t state_disabled = state_bit(7);
constexpr uint64_t state_readonly = state_bit(8);
constexpr uint64_t state_expanded = state_bit(9);
constexpr uint64_t state_collapsed = state_bit(10);
constexpr uint64_t state_incomplete = state_bit(11);
constexpr uint64_t state_animating = state_bit(12);
constexpr uint64_t state_focusable = state_bit(13);
constexpr uint64_t state_anchor = state_bit(14);
constexpr uint64_t state_synthetic = state_bit(15);
constexpr uint64_t state_owns_popup = state_bit(16);
constexpr uint64_t state_tab_focus = state_bit(17);
constexpr uint64_t state_empty = state_bit(18);
constexpr uint64_t state_busy = state_bit(19);
constexpr uint64_t state_pressed = state_bit(26);  // the main button went down on it
constexpr uint64_t state_popup = state_bit(27);
constexpr uint64_t state_rtl = state_bit(29);  // laid out right to left
constexpr uint64_t state_unchecked = state_bit(31);
constexpr uint64_t state_invalid = state_bit(32);
constexpr uint64_t state_focusable_tab = state_bit(33);   // focusable with tab index 0
constexpr uint64_t state_not_focusable = state_bit(34);
constexpr uint64_t state_selected = state_bit(35);
// Hovering near the top, bottom, left and right edge (each also sets state_hover).
constexpr uint64_t state_hover_edges = state_bit(36) | state_bit(37) | state_bit(38) | state_bit(39);
constexpr uint64_t state_owns_focus = state_bit(56);  // the focus is at or inside the element
constexpr uint64_t state_content_editable = state_bit(58);
constexpr uint64_t state_node = state_bit(59);
constexpr uint64_t state_no_tab_index = state_bit(60);
constexpr uint64_t state_has_children = state_bit(61);
constexpr uint64_t state_has_child = state_bit(62);
constexpr uint64_t state_root = state_bit(63);

// The state bits a clone keeps.
constexpr uint64_t state_clone_mask = 0x0600000600008181ull;

}  // namespace html
