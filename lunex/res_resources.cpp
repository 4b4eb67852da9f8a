// "res:" names as the executable's resource items "TYPE/NAME".
#include "lunex/runner.h"
#include "pal/exe_resources.h"

namespace lunex {

namespace {

// A resource name fits 259 characters and its end.
constexpr size_t name_buffer = 260;

bool ascii_nocase_equal(std::u16string_view a, std::u16string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    char16_t x = a[i], y = b[i];
    if (x >= 'A' && x <= 'Z') x = char16_t(x + 32);
    if (y >= 'A' && y <= 'Z') y = char16_t(y + 32);
    if (x != y) return false;
  }
  return true;
}

}  // namespace

bool res_item_name(std::u16string_view name, std::u16string& item) {
  if (name.empty()) return false;
  if (name.substr(0, 4) == u"res:") name.remove_prefix(4);
  if (name.substr(0, 2) == u"//") name.remove_prefix(2);
  if (name.empty() || name.size() >= name_buffer) return false;
  std::u16string_view type = u"html";
  const size_t dot = name.rfind(u'.');
  if (dot != std::u16string_view::npos) {
    std::u16string_view ext = name.substr(dot + 1);
    if (!ascii_nocase_equal(ext, u"html") && !ascii_nocase_equal(ext, u"htm")) type = ext;
    name = name.substr(0, dot);
  }
  item.assign(type);
  item += u'/';
  item += name;
  return true;
}

bool load_res_resource(std::u16string_view name, const uint8_t*& bytes, uint32_t& length) {
  std::u16string item;
  if (!res_item_name(name, item)) return false;
  const tool::bytes found = pal::own_resource(item);
  if (!found.length || found.length > UINT32_MAX) return false;
  bytes = found.start;
  length = uint32_t(found.length);
  return true;
}

}  // namespace lunex
