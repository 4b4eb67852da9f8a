// The event-name table and its two lookups: by name (parsing subscriptions) and by group, code
// and reason (naming events).
#include "html/view/event_names.h"

#include "html/view/event.h"
#include "tool/unicode.h"

namespace html {

namespace {

const event_name_row rows[] = {
    {u"mousemove", 9, 1, 2, -1},
    {u"mouseenter", 10, 1, 0, -1},
    {u"mouseleave", 10, 1, 1, -1},
    {u"mouseidle", 9, 1, 8, -1},
    {u"mousetick", 9, 1, 7, -1},
    {u"mousedown", 9, 1, 4, -1},
    {u"mouseup", 7, 1, 3, -1},
    {u"wheel", 5, 1, 6, -1},
    {u"mousewheel", 10, 1, 6, -1},
    {u"mousedragrequest", 16, 1, 254, -1},
    {u"dblclick", 8, 1, 5, -1},
    {u"doubleclick", 11, 1, 5, -1},
    {u"tripleclick", 11, 1, 15, -1},
    {u"click", 5, 256, 22, -1},
    {u"click", 5, 256, 0, -1},
    {u"click", 5, 256, 128, -1},
    {u"click", 5, 256, 11, -1},
    {u"click", 5, 1, 255, -1},
    {u"change", 6, 256, 23, -1},
    {u"change", 6, 256, 2, -1},
    {u"change", 6, 256, 4, -1},
    {u"change", 6, 256, 6, -1},
    {u"change", 6, 256, 13, -1},
    {u"press", 5, 256, 1, -1},
    {u"changing", 8, 256, 3, -1},
    {u"submit", 6, 256, 150, -1},
    {u"reset", 5, 256, 151, -1},
    {u"expand", 6, 256, 145, -1},
    {u"collapse", 8, 256, 144, -1},
    {u"statechange", 11, 256, 149, -1},
    {u"visualstatechange", 17, 256, 17, -1},
    {u"disabledstatechange", 19, 256, 18, -1},
    {u"readonlystatechange", 19, 256, 27, -1},
    {u"contextmenu", 11, 256, 16, -1},
    {u"contextmenusetup", 16, 256, 15, -1},
    {u"animationend", 12, 256, 160, 0},
    {u"animationstart", 14, 256, 160, 1},
    {u"animationloop", 13, 256, 160, 2},
    {u"mediachange", 11, 256, 24, -1},
    {u"contentchange", 13, 256, 21, -1},
    {u"inputlangchange", 15, 256, 25, -1},
    {u"pastehtml", 9, 256, 143, -1},
    {u"pastetext", 9, 256, 142, -1},
    {u"pasteimage", 10, 256, 141, -1},
    {u"popuprequest", 12, 256, 7, -1},
    {u"popupready", 10, 256, 8, -1},
    {u"popupdismissed", 14, 256, 9, -1},
    {u"popupdismissing", 15, 256, 19, -1},
    {u"tooltiprequest", 14, 256, 159, -1},
    {u"focusin", 7, 4, 1, -1},
    {u"focusout", 8, 4, 0, -1},
    {u"focus", 5, 4, 2, -1},
    {u"blur", 4, 4, 3, -1},
    {u"keydown", 7, 2, 0, -1},
    {u"keyup", 5, 2, 1, -1},
    {u"keypress", 8, 2, 2, -1},
    {u"compositionstart", 16, 2, 3, -1},
    {u"compositionend", 14, 2, 4, -1},
    {u"scroll", 6, 8, 6, -1},
    {u"scrollanimationstart", 20, 8, 11, -1},
    {u"scrollanimationend", 18, 8, 12, -1},
    {u"close", 5, 256, 194, -1},
    {u"unload", 6, 256, 194, -1},
    {u"beforeunload", 12, 256, 198, -1},
    {u"closerequest", 12, 256, 193, -1},
    {u"ready", 5, 256, 195, -1},
    {u"DOMContentLoaded", 16, 256, 195, -1},
    {u"parsed", 6, 256, 196, -1},
    {u"complete", 8, 256, 152, -1},
    {u"load", 4, 256, 30, -1},
    {u"error", 5, 256, 31, -1},
    {u"paginationstart", 15, 256, 224, -1},
    {u"paginationpage", 14, 256, 225, -1},
    {u"paginationend", 13, 256, 226, -1},
    {u"newdocument", 11, 256, 192, -1},
    {u"reloaddocument", 14, 256, 197, -1},
    {u"contentmodification", 19, 256, 26, -1},
    {u"contentrequired", 15, 256, 254, -1},
    {u"drag", 4, 4096, 2, -1},
    {u"dragenter", 9, 4096, 0, -1},
    {u"dragleave", 9, 4096, 1, -1},
    {u"drop", 4, 4096, 3, -1},
    {u"dragcancel", 10, 4096, 6, -1},
    {u"dragaccept", 10, 4096, 7, -1},
    {u"willacceptdrop", 14, 4096, 7, -1},
    {u"historystatechange", 18, 256, 157, -1},
    {u"play", 4, 256, 210, -1},
    {u"ended", 5, 256, 211, -1},
    {u"videocoordinate", 15, 256, 214, -1},
    {u"videoframeready", 15, 256, 215, -1},
};

static_assert(sizeof(rows) / sizeof(rows[0]) == 90, "the event-name table has 90 rows");

bool same_ignoring_case(tool::wchars a, const event_name_row& row) {
  if (a.length != row.length) return false;
  for (size_t i = 0; i < a.length; ++i)
    if (tool::to_lower(a[i]) != tool::to_lower(row.name[i])) return false;
  return true;
}

}  // namespace

tool::slice<event_name_row> event_name_table() { return tool::slice<event_name_row>(rows, sizeof(rows) / sizeof(rows[0])); }

const event_name_row* find_event_name(tool::wchars name) {
  for (const event_name_row& row : rows)
    if (same_ignoring_case(name, row)) return &row;
  return nullptr;
}

const event_name_row* event_name_of(uint32_t group, uint32_t code, uint32_t reason) {
  uint32_t r = reason == 0xFFFFFFFFu ? reason : normalized_reason(reason);
  for (const event_name_row& row : rows) {
    if (row.group != group || row.code != code) continue;
    if (row.extra == -1 || r == 0xFFFFFFFFu || uint32_t(row.extra) == r) return &row;
  }
  return nullptr;
}

}  // namespace html
