// The clipboard's byte layouts: global memory blocks, NUL-terminated texts, DROPFILES and the
// one-entry FILEGROUPDESCRIPTORW, all little-endian, all read within the block's own size.
#include "pal/window/clipboard_blocks.h"

#include <cstring>
#include <new>

#include "tool/utf8.h"

namespace pal {

namespace {

uint32_t le32(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24; }
void put_le32(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = uint8_t(v >> (8 * i));
}
char16_t unit_at(block_bytes b, size_t i) { return char16_t(b[i] | b[i + 1] << 8); }
void put_unit(uint8_t* p, char16_t u) {
  p[0] = uint8_t(u);
  p[1] = uint8_t(u >> 8);
}

bool is_high_surrogate(char16_t u) { return u >= 0xD800 && u < 0xDC00; }

// The UTF-16 text from `from` up to its NUL; `terminated` tells whether the NUL lies in the block.
std::u16string units_from(block_bytes b, size_t from, bool& terminated) {
  std::u16string out;
  terminated = false;
  for (size_t i = from; i + 1 < b.size(); i += 2) {
    char16_t u = unit_at(b, i);
    if (!u) {
      terminated = true;
      break;
    }
    out += u;
  }
  return out;
}

}  // namespace

global_memory global_alloc(size_t size) {
  try {
    return std::make_shared<std::vector<uint8_t>>(size);
  } catch (const std::bad_alloc&) {
    return nullptr;
  } catch (const std::length_error&) {
    return nullptr;
  }
}

global_memory global_copy(block_bytes bytes) {
  global_memory m = global_alloc(bytes.size());
  if (m && !bytes.empty()) std::memcpy(m->data(), bytes.data(), bytes.size());
  return m;
}

// ---- Text blocks

std::u16string utf16_text_of(block_bytes block) {
  bool terminated;
  return units_from(block, 0, terminated);
}

std::string_view narrow_text_of(block_bytes block) {
  const void* nul = block.empty() ? nullptr : std::memchr(block.data(), 0, block.size());
  size_t n = nul ? size_t(static_cast<const uint8_t*>(nul) - block.data()) : block.size();
  return std::string_view(reinterpret_cast<const char*>(block.data()), n);
}

global_memory utf16_block(std::u16string_view text) {
  global_memory m = global_alloc(text.size() * 2 + 2);
  if (!m) return nullptr;
  for (size_t i = 0; i < text.size(); ++i) put_unit(m->data() + 2 * i, text[i]);
  return m;
}

global_memory narrow_block(std::string_view text) {
  global_memory m = global_alloc(text.size() + 1);
  if (m && !text.empty()) std::memcpy(m->data(), text.data(), text.size());
  return m;
}

// ---- DROPFILES

global_memory make_dropfiles(const std::vector<std::u16string>& entries) {
  size_t units = 1;
  for (const std::u16string& e : entries) units += e.size() + 1;
  global_memory m = global_alloc(dropfiles_header_size + units * 2);
  if (!m) return nullptr;
  uint8_t* p = m->data();
  put_le32(p, uint32_t(dropfiles_header_size));  // pFiles; pt and fNC stay 0
  put_le32(p + 16, 1);                            // fWide
  p += dropfiles_header_size;
  for (const std::u16string& e : entries) {
    for (char16_t u : e) put_unit(p, u), p += 2;
    p += 2;  // the entry's NUL
  }
  return m;
}

bool read_dropfiles(block_bytes block, std::vector<std::u16string>& entries) {
  entries.clear();
  if (block.size() < dropfiles_header_size) return false;
  uint32_t first = le32(block.data());
  bool wide = le32(block.data() + 16) != 0;
  if (first > block.size()) return false;
  size_t at = first;
  while (at < block.size()) {
    bool terminated;
    if (wide) {
      std::u16string name = units_from(block, at, terminated);
      if (!terminated || name.empty()) break;
      at += (name.size() + 1) * 2;
      entries.push_back(std::move(name));
    } else {
      std::string_view name = narrow_text_of(block.subspan(at));
      terminated = at + name.size() < block.size();
      if (!terminated || name.empty()) break;
      at += name.size() + 1;
      // 8-bit entries are the "ANSI" code page, UTF-8 here.
      tool::wstring wide_name = tool::from_utf8(tool::chars(name.data(), name.size()));
      entries.emplace_back(wide_name.c_str(), wide_name.length());
    }
  }
  return true;
}

// ---- FILEGROUPDESCRIPTORW

global_memory make_file_group_descriptor(std::u16string_view name) {
  global_memory m = global_alloc(file_group_descriptor_size);
  if (!m) return nullptr;
  uint8_t* p = m->data();
  put_le32(p, 1);            // cItems
  put_le32(p + 4, 0x80000000u);  // dwFlags: FD_UNICODE
  const size_t room = descriptor_name_units - 1;
  std::u16string cut(name);
  if (cut.size() > room) {
    bool url = name.size() >= 4 && name.substr(name.size() - 4) == u".url";
    size_t keep = url ? room - 4 : room;
    if (is_high_surrogate(cut[keep - 1])) --keep;  // no half of a pair at the cut
    cut = std::u16string(name.substr(0, keep)) + (url ? u".url" : u"");
  }
  for (size_t i = 0; i < cut.size(); ++i) put_unit(p + descriptor_name_offset + 2 * i, cut[i]);
  return m;
}

std::u16string first_descriptor_name(block_bytes block) {
  if (block.size() < descriptor_name_offset || le32(block.data()) == 0) return {};
  size_t end = std::min(block.size(), descriptor_name_offset + descriptor_name_units * 2);
  bool terminated;
  return units_from(block.first(end), descriptor_name_offset, terminated);
}

}  // namespace pal
