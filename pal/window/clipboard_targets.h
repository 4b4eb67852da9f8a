// pal clipboard targets: the engine's clipboard formats as the desktop's selection targets, both
// ways, for the clipboard and for drag and drop:
//   CF_UNICODETEXT, CF_TEXT   UTF8_STRING, text/plain;charset=utf-8, text/plain (read also: STRING)
//   "HTML Format"             text/html (read: made a block by the engine, the source URL from
//                             text/x-moz-url-priv; written: the block's bytes as they are)
//   "UniformResourceLocatorW" text/x-moz-url (UTF-16: URL, LF, caption), _NETSCAPE_URL (UTF-8);
//                             read also as a one-entry "FileGroupDescriptorW" named caption + ".url"
//   CF_HDROP                  text/uri-list (RFC 2483), x-special/gnome-copied-files
//   CF_DIB, CF_BITMAP         image/png (decoded and encoded by the engine's codecs)
//   "application/json"        application/json (drag and drop only)
// Offers read from other programs keep the limits of clipboard_blocks.h: beyond them the format
// reads as absent and a diagnostic is printed.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "pal/window/clipboard_blocks.h"

namespace pal {

// Conversions that need the engine's HTML and picture code, installed by the platform layer
// above (a lower layer cannot call up). Without them those formats are neither read nor offered.
struct clipboard_codecs {
  // Markup in UTF-8 and its source URL as an "HTML Format" block; empty when none can be made.
  std::function<std::string(std::string_view markup, std::string_view source_url)> html_block;
  // An "HTML Format" block's markup for peers that read "text/html" (its fragment); null serves
  // the block as it is.
  std::function<std::string(block_bytes block)> markup_of_block;
  // A PNG file as a packed top-down 32-bit DIB; null when it cannot be read.
  std::function<global_memory(block_bytes png)> dib_from_png;
  // A packed DIB as a PNG file; empty when it cannot be read.
  std::function<std::vector<uint8_t>(block_bytes dib)> png_from_dib;
};
void set_clipboard_codecs(clipboard_codecs codecs);
clipboard_codecs installed_clipboard_codecs();

// ---- Reading an offer
// The formats an offer of these targets yields, each once, in the order of the targets. The
// clipboard never yields "application/json"; drag and drop asks for it with `with_json`.
std::vector<uint32_t> formats_of_targets(const std::vector<std::string>& targets, bool with_json);
// The offered bytes of a target, or null when it is not offered or could not be read.
using target_fetch = std::function<const std::vector<uint8_t>*(const char* target)>;
// The targets a format is made from, most preferred first.
std::vector<const char*> source_targets(uint32_t format);
// The format's block made from the offer; null when the offer yields none.
global_memory block_from_targets(uint32_t format, const target_fetch& fetch);

// ---- Offering blocks
// The targets that blocks of these formats are offered as, each once, in the order of the formats.
std::vector<std::string> targets_of_formats(const std::vector<uint32_t>& formats);
// The held block of a format, or null.
using block_lookup = std::function<global_memory(uint32_t format)>;
// A target's bytes made from the held blocks; false when they give none.
bool target_from_blocks(std::string_view target, const block_lookup& block_of, std::vector<uint8_t>& out);

// ---- The pieces, for tests and fuzzing
// The local paths of an RFC 2483 list (CRLF or LF lines, '#' lines skipped): file URIs with an
// empty or "localhost" host, percent-decoded; other URIs and paths that are not UTF-8 are left
// out. With `copied_files` a first line "copy" or "cut" is skipped (x-special/gnome-copied-files).
// False, with a diagnostic, past 65,536 entries or an entry past 4,096 bytes.
bool paths_of_uri_list(std::string_view list, bool copied_files, std::vector<std::string>& paths);
// Entries as a list of URIs, each line ended by CRLF: a path as a file URI, a URI as it is, other
// text left out.
std::string uri_list_of_entries(const std::vector<std::u16string>& entries);
// Desktop text of a URL or markup target, up to its NUL: UTF-16 by its byte-order mark, or when
// its second byte is NUL (an ASCII first character), otherwise UTF-8.
std::u16string text_of_offer(block_bytes bytes);

}  // namespace pal
