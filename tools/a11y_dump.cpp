// a11y_dump FILE [--width W] [--height H]: loads the document into a headless window and prints its
// accessible tree as a client reads it: one line per object, indented by depth, with its role,
// name, value, state bits and location relative to the window (left, top, width x height).
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "pal/accessibility/objects.h"
#include "tools/a11y_host.h"

namespace {

using namespace pal::acc;

const char* role_name(int32_t role) {
  struct entry {
    int32_t role;
    const char* name;
  };
  static const entry names[] = {
      {ROLE_SYSTEM_TITLEBAR, "titlebar"},   {ROLE_SYSTEM_MENUBAR, "menubar"},     {ROLE_SYSTEM_SCROLLBAR, "scrollbar"},
      {ROLE_SYSTEM_WINDOW, "window"},       {ROLE_SYSTEM_CLIENT, "client"},       {ROLE_SYSTEM_MENUPOPUP, "menupopup"},
      {ROLE_SYSTEM_MENUITEM, "menuitem"},   {ROLE_SYSTEM_TOOLTIP, "tooltip"},     {ROLE_SYSTEM_PANE, "pane"},
      {ROLE_SYSTEM_DIALOG, "dialog"},       {ROLE_SYSTEM_GROUPING, "grouping"},   {ROLE_SYSTEM_TOOLBAR, "toolbar"},
      {ROLE_SYSTEM_STATUSBAR, "statusbar"}, {ROLE_SYSTEM_TABLE, "table"},         {ROLE_SYSTEM_ROW, "row"},
      {ROLE_SYSTEM_CELL, "cell"},           {ROLE_SYSTEM_LINK, "link"},           {ROLE_SYSTEM_LIST, "list"},
      {ROLE_SYSTEM_LISTITEM, "listitem"},   {ROLE_SYSTEM_PAGETAB, "pagetab"},     {ROLE_SYSTEM_GRAPHIC, "graphic"},
      {ROLE_SYSTEM_STATICTEXT, "statictext"}, {ROLE_SYSTEM_TEXT, "text"},         {ROLE_SYSTEM_PUSHBUTTON, "pushbutton"},
      {ROLE_SYSTEM_CHECKBUTTON, "checkbutton"}, {ROLE_SYSTEM_RADIOBUTTON, "radiobutton"},
      {ROLE_SYSTEM_COMBOBOX, "combobox"},   {ROLE_SYSTEM_PROGRESSBAR, "progressbar"}, {ROLE_SYSTEM_SLIDER, "slider"},
      {ROLE_SYSTEM_BUTTONDROPDOWN, "buttondropdown"}, {ROLE_SYSTEM_PAGETABLIST, "pagetablist"},
  };
  for (const entry& e : names)
    if (e.role == role) return e.name;
  return nullptr;
}

std::string utf8(const std::u16string& s) { return std::string(tool::string(tool::wchars(s.data(), s.size())).c_str()); }

// A text in double quotes, with quotes, backslashes and line breaks escaped.
std::string quoted(const std::u16string& s) {
  std::string out = "\"";
  for (char c : utf8(s)) {
    if (c == '"' || c == '\\') out += '\\', out += c;
    else if (c == '\n') out += "\\n";
    else out += c;
  }
  return out + "\"";
}

void dump(accessible* object, int depth, int origin_x, int origin_y) {
  const variant self = variant::of_int(CHILDID_SELF);
  std::string line(size_t(depth) * 2, ' ');
  variant role;
  if (object->get_accRole(self, role) == S_OK && role.vt == VT_I4) {
    const char* name = role_name(role.int_value);
    line += name ? name : "role-" + std::to_string(role.int_value);
  }
  std::u16string text;
  if (object->get_accName(self, text) == S_OK) line += " name=" + quoted(text);
  if (object->get_accValue(self, text) == S_OK) line += " value=" + quoted(text);
  variant state;
  if (object->get_accState(self, state) == S_OK && state.vt == VT_I4 && state.int_value) {
    char bits[24];
    snprintf(bits, sizeof bits, " states=0x%x", uint32_t(state.int_value));
    line += bits;
  }
  int32_t left, top, width, height;
  if (object->accLocation(left, top, width, height, self) == S_OK)
    line += " at " + std::to_string(left - origin_x) + "," + std::to_string(top - origin_y) + " " +
            std::to_string(width) + "x" + std::to_string(height);
  std::printf("%s\n", line.c_str());
  int32_t count = 0;
  if (object->get_accChildCount(count) != S_OK) return;
  for (int32_t i = 1; i <= count; ++i) {
    accessible* child = nullptr;
    if (object->get_accChild(variant::of_int(i), &child) != S_OK || !child) continue;
    dump(child, depth + 1, origin_x, origin_y);
    child->release();
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: a11y_dump FILE [--width W] [--height H]\n");
    return 2;
  }
  int width = 400, height = 300;
  for (int i = 2; i + 1 < argc; i += 2) {
    if (!std::strcmp(argv[i], "--width")) width = std::atoi(argv[i + 1]);
    else if (!std::strcmp(argv[i], "--height")) height = std::atoi(argv[i + 1]);
  }
  std::ifstream in(argv[1], std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "a11y_dump: cannot read %s\n", argv[1]);
    return 1;
  }
  std::stringstream markup;
  markup << in.rdbuf();
  a11y::host host(markup.str(), width, height);
  if (!host.ready) {
    std::fprintf(stderr, "a11y_dump: the document did not load\n");
    return 1;
  }
  accessible* root = nullptr;
  if (accessible_object_from_window(host.handle, OBJID_CLIENT, &root) != S_OK || !root) {
    std::fprintf(stderr, "a11y_dump: the window gave no client object\n");
    return 1;
  }
  const gool::geom::point_t<int> origin = host.view->screen_origin();
  dump(root, 0, origin.x, origin.y);
  root->release();
  return 0;
}
