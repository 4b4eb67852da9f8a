// pal clipboard blocks: stands in for the global memory blocks (GlobalAlloc, GlobalSize) that the
// clipboard and drag and drop hand around, the standard format numbers, the DROPFILES list that
// DragQueryFileW reads, the FILEGROUPDESCRIPTORW of one file, and the limits that bound data
// offered by other programs. Every reader stays within the block it is given.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace pal {

// ---- Standard formats
inline constexpr uint32_t CF_TEXT = 1;
inline constexpr uint32_t CF_BITMAP = 2;
inline constexpr uint32_t CF_DIB = 8;
inline constexpr uint32_t CF_UNICODETEXT = 13;
inline constexpr uint32_t CF_HDROP = 15;

// ---- Names of the registered formats the layer maps to desktop targets
inline constexpr char16_t html_format_name[] = u"HTML Format";
inline constexpr char16_t url_format_name[] = u"UniformResourceLocatorW";
inline constexpr char16_t file_group_descriptor_name[] = u"FileGroupDescriptorW";
inline constexpr char16_t file_contents_name[] = u"FileContents";
inline constexpr char16_t json_format_name[] = u"application/json";

// ---- Limits for data from other programs: beyond them a format reads as absent
inline constexpr size_t max_offered_block = size_t(64) << 20;
inline constexpr size_t max_offered_files = 65536;
inline constexpr size_t max_offered_file_bytes = 4096;  // one entry, as UTF-8
inline constexpr int max_offered_picture_side = 16384;
inline constexpr uint64_t max_offered_picture_bytes = uint64_t(256) << 20;  // 32-bit pixels

// A block of global memory: its bytes carry their size. Shared, so that a block handed out stays
// valid while its reader holds it.
using global_memory = std::shared_ptr<std::vector<uint8_t>>;
using block_bytes = std::span<const uint8_t>;

// `size` zero bytes; null when the memory cannot be had.
global_memory global_alloc(size_t size);
global_memory global_copy(block_bytes bytes);
inline block_bytes bytes_of(const global_memory& m) { return m ? block_bytes(*m) : block_bytes(); }

// ---- Text blocks
// The UTF-16 units up to the first NUL within the block (an odd last byte is not read).
std::u16string utf16_text_of(block_bytes block);
// The bytes up to the first NUL within the block.
std::string_view narrow_text_of(block_bytes block);
// The units and one NUL unit.
global_memory utf16_block(std::u16string_view text);
// The bytes and one NUL byte.
global_memory narrow_block(std::string_view text);

// ---- DROPFILES: a 20-byte header (pFiles 20, pt 0, 0, fNC 0, fWide 1), then each entry as UTF-16
// with a NUL unit, then one more NUL unit. Entries are written as given: no separator is changed.
inline constexpr size_t dropfiles_header_size = 20;
global_memory make_dropfiles(const std::vector<std::u16string>& entries);
// The entries of a DROPFILES block, wide or 8-bit (UTF-8), whole (no length cut); an entry not
// terminated within the block is left out. False when the header or pFiles does not fit.
bool read_dropfiles(block_bytes block, std::vector<std::u16string>& entries);

// ---- FILEGROUPDESCRIPTORW of one descriptor: 596 bytes, cItems 1, dwFlags FD_UNICODE, the name
// at byte 76 in 260 units with its NUL.
inline constexpr size_t file_group_descriptor_size = 596;
inline constexpr size_t descriptor_name_offset = 76;
inline constexpr size_t descriptor_name_units = 260;
// A longer name is cut to 259 units; a name ending in ".url" keeps that ending.
global_memory make_file_group_descriptor(std::u16string_view name);
// The first descriptor's name, read within the block and the name field; empty when there is
// none.
std::u16string first_descriptor_name(block_bytes block);

}  // namespace pal
