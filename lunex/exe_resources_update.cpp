// Building the resource part of a packaged runner from an icon file and version strings.
#include "lunex/exe_resources_update.h"

#include <algorithm>
#include <map>

#include "pal/exe_icon.h"
#include "pal/exe_resources.h"
#include "tool/archive.h"
#include "tool/async/mm_file.h"
#include "tool/little_endian.h"

namespace lunex {

namespace {

// The option's text when it is a string.
bool string_option(const tool::value& options, const char* name, std::u16string& out) {
  tool::value v = options.get_item(name);
  if (!v.is_string()) return false;
  tool::wstring s = v.get_string();
  out.assign(s.c_str(), size_t(s.length()));
  return true;
}

}  // namespace

bool icon_file_items(tool::bytes ico, std::vector<std::pair<std::u16string, std::vector<uint8_t>>>& items) {
  constexpr uint64_t header = 6, entry_size = 16;
  const uint64_t size = ico.length;
  if (size < header || tool::le16_at(ico.start) != 0 || tool::le16_at(ico.start + 2) != 1) return false;
  const unsigned count = tool::le16_at(ico.start + 4);
  if (count == 0 || header + entry_size * count > size) return false;
  std::vector<std::pair<std::u16string, std::vector<uint8_t>>> made;
  std::vector<uint8_t> group;
  tool::put_le16(group, 0);
  tool::put_le16(group, 1);
  tool::put_le16(group, uint16_t(count));
  for (unsigned i = 0; i < count; ++i) {
    const tool::byte* e = ico.start + header + entry_size * i;
    const uint64_t offset = tool::le32_at(e + 12);
    if (offset >= size) return false;
    // The image's bytes clipped to the file, in 64 bits.
    const uint64_t length = std::min<uint64_t>(tool::le32_at(e + 8), size - offset);
    made.emplace_back(pal::icon_item_name(i + 1),
                      std::vector<uint8_t>(ico.start + offset, ico.start + offset + length));
    group.insert(group.end(), e, e + 3);  // width, height, colours
    group.push_back(0);                   // reserved
    group.insert(group.end(), e + 4, e + 8);  // planes, bit count
    tool::put_le32(group, uint32_t(length));
    tool::put_le16(group, uint16_t(i + 1));
  }
  made.emplace_back(u"group_icon/107", std::move(group));
  for (auto& m : made) items.push_back(std::move(m));
  return true;
}

std::vector<uint8_t> replaced_version_string(tool::bytes old_utf16le, const std::u16string& text) {
  const size_t units = old_utf16le.length / 2;
  size_t n = std::min(units, text.size());
  // A cut between the halves of a surrogate pair drops the lone high half.
  if (n > 0 && n < text.size() && text[n - 1] >= 0xD800 && text[n - 1] <= 0xDBFF) --n;
  std::vector<uint8_t> out(old_utf16le.length, 0);
  for (size_t k = 0; k < n; ++k) {
    out[2 * k] = uint8_t(text[k]);
    out[2 * k + 1] = uint8_t(text[k] >> 8);
  }
  return out;
}

bool update_exe_resources(tool::bytes executable, const tool::value& options, std::vector<uint8_t>& part) {
  std::u16string icofile;
  tool::value ico_option = options.get_item("icofile");
  if (!ico_option.is_undefined()) {
    tool::wstring s = ico_option.to_string();
    icofile.assign(s.c_str(), size_t(s.length()));
  }
  if (icofile.empty()) return false;
  tool::mm_file ico;
  if (!ico.open(tool::wchars(icofile.data(), icofile.size()))) return false;
  std::vector<std::pair<std::u16string, std::vector<uint8_t>>> icons;
  if (!icon_file_items(ico.content(), icons)) return false;

  // The resources the executable carries, replaced item by item.
  std::map<std::u16string, std::vector<uint8_t>> items;
  const pal::exe_parts parts = pal::find_exe_parts(executable);
  tool::archive existing;
  if (parts.resources.length && existing.open(parts.resources))
    existing.for_each_item([&](const std::u16string& name, tool::bytes data) {
      items[name] = std::vector<uint8_t>(data.begin(), data.end());
    });
  for (auto& [name, data] : icons) items[name] = std::move(data);

  const struct {
    const char* option;
    const char16_t* item;  // as the archive stores it, in lower case
  } strings[] = {{"productName", u"version/productname"},
                 {"productVersion", u"version/productversion"},
                 {"productCopyright", u"version/legalcopyright"}};
  for (const auto& s : strings) {
    std::u16string text;
    auto it = items.find(s.item);
    if (it == items.end() || !string_option(options, s.option, text)) continue;  // absent ones are not added
    it->second = replaced_version_string(tool::bytes(it->second.data(), it->second.size()), text);
  }

  std::vector<std::pair<std::u16string, std::vector<uint8_t>>> list(items.begin(), items.end());
  std::string error;
  return pal::build_resource_part(std::move(list), part, error);
}

}  // namespace lunex
