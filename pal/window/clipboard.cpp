// The clipboard's state: the registered names, the open session, the store of what this process
// wrote, and the offer of another owner as one session sees it. Invariant: `owned` is true only
// while the store is the clipboard's content (the headless clipboard, or the selection held by
// this process); another owner's offer is read at most once per target in a session.
#include "pal/window/clipboard.h"

#include <algorithm>
#include <map>
#include <mutex>
#include <optional>
#include <thread>

#include "pal/window/clipboard_desktop.h"
#include "pal/window/clipboard_targets.h"
#include "pal/window/window_driver.h"
#include "tool/codepage.h"

namespace pal {

namespace {

using clipboard_detail::selection_owner;

constexpr uint32_t first_registered = 0xC000;

enum class source : uint8_t { empty, store, other };

// What another owner offers, as far as it was asked.
struct foreign_offer {
  std::vector<std::string> targets;
  std::vector<uint32_t> formats;
  std::map<std::string, std::optional<std::vector<uint8_t>>> fetched;
  std::map<uint32_t, global_memory> blocks;
};

struct entry {
  uint32_t format;
  global_memory block;
};

struct clipboard_state {
  std::recursive_mutex lock;
  std::vector<std::u16string> names;  // registered formats, from 0xC000
  std::thread::id opener;
  int depth = 0;
  bool changed = false;
  std::vector<entry> store;
  bool owned = false;
  std::optional<source> session_source;  // decided on first need in a session
  std::optional<foreign_offer> session_offer;
  uint32_t sequence = 1;
  bool refusing = false;  // tests: the headless clipboard takes no block
};

clipboard_state& state() {
  static auto* s = new clipboard_state;
  return *s;
}

bool opened_here(const clipboard_state& s) { return s.depth > 0 && s.opener == std::this_thread::get_id(); }

char16_t lower_ascii(char16_t c) { return c >= u'A' && c <= u'Z' ? char16_t(c + 32) : c; }

bool same_name(std::u16string_view a, std::u16string_view b) {
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [](char16_t x, char16_t y) { return lower_ascii(x) == lower_ascii(y); });
}

// ---- The store

const entry* stored(const clipboard_state& s, uint32_t format) {
  for (const entry& e : s.store)
    if (e.format == format) return &e;
  return nullptr;
}

// The formats the store lists: those written in order, then the ones the system makes from them
// (text through the "ANSI" code page).
std::vector<uint32_t> store_formats(const clipboard_state& s) {
  std::vector<uint32_t> out;
  for (const entry& e : s.store) out.push_back(e.format);
  auto pair = [&](uint32_t a, uint32_t b) {
    if (stored(s, a) && !stored(s, b)) out.push_back(b);
  };
  pair(CF_UNICODETEXT, CF_TEXT);
  pair(CF_TEXT, CF_UNICODETEXT);
  pair(CF_DIB, CF_BITMAP);
  pair(CF_BITMAP, CF_DIB);
  return out;
}

global_memory store_block(const clipboard_state& s, uint32_t format) {
  if (const entry* e = stored(s, format)) return e->block;
  if (format == CF_TEXT)
    if (const entry* wide = stored(s, CF_UNICODETEXT)) {
      std::u16string text = utf16_text_of(bytes_of(wide->block));
      tool::string ansi = tool::wide_to_ansi(tool::wchars(text.data(), text.size()));
      return narrow_block(std::string_view(ansi.c_str(), ansi.length()));
    }
  if (format == CF_UNICODETEXT)
    if (const entry* narrow = stored(s, CF_TEXT)) {
      std::string_view text = narrow_text_of(bytes_of(narrow->block));
      tool::wstring wide = tool::ansi_to_wide(tool::chars(text.data(), text.size()));
      return utf16_block(std::u16string_view(wide.c_str(), wide.length()));
    }
  if (format == CF_BITMAP || format == CF_DIB)
    if (const entry* other = stored(s, format == CF_BITMAP ? CF_DIB : CF_BITMAP)) return other->block;
  return nullptr;
}

// ---- Another owner's offer

void read_targets(foreign_offer& offer) {
  clipboard_detail::desktop_clipboard* d = clipboard_detail::desktop();
  if (d && d->read_targets(offer.targets)) offer.formats = formats_of_targets(offer.targets, false);
}

global_memory offered_block(foreign_offer& offer, uint32_t format) {
  if (std::find(offer.formats.begin(), offer.formats.end(), format) == offer.formats.end()) return nullptr;
  auto kept = offer.blocks.find(format);
  if (kept != offer.blocks.end()) return kept->second;
  clipboard_detail::desktop_clipboard* d = clipboard_detail::desktop();
  target_fetch fetch = [&](const char* target) -> const std::vector<uint8_t>* {
    if (std::find(offer.targets.begin(), offer.targets.end(), target) == offer.targets.end() || !d) return nullptr;
    auto it = offer.fetched.find(target);
    if (it == offer.fetched.end()) {
      std::vector<uint8_t> bytes;
      std::optional<std::vector<uint8_t>> result;
      if (d->read(target, bytes)) result = std::move(bytes);
      it = offer.fetched.emplace(target, std::move(result)).first;
    }
    return it->second ? &*it->second : nullptr;
  };
  global_memory block = block_from_targets(format, fetch);
  offer.blocks[format] = block;
  return block;
}

// ---- Where the content is

source find_source(const clipboard_state& s) {
  clipboard_detail::desktop_clipboard* d = clipboard_detail::desktop();
  if (!d) return s.owned ? source::store : source::empty;
  switch (d->owner()) {
    // Held by this process but not through the store: a GTK widget of its own (a dialog's field).
    case selection_owner::this_process: return s.owned ? source::store : source::other;
    case selection_owner::other: return source::other;
    default: return source::empty;
  }
}

// The content's source: decided once in a session, for each call outside one.
source current_source(clipboard_state& s) {
  if (!opened_here(s)) return find_source(s);
  if (!s.session_source) s.session_source = find_source(s);
  return *s.session_source;
}

// Runs `f` over another owner's offer: the session's, or one read for this call outside a session.
template <typename F>
auto with_offer(clipboard_state& s, F&& f) {
  if (opened_here(s)) {
    if (!s.session_offer) read_targets(s.session_offer.emplace());
    return f(*s.session_offer);
  }
  foreign_offer offer;
  read_targets(offer);
  return f(offer);
}

std::vector<uint32_t> listed_formats(clipboard_state& s) {
  switch (current_source(s)) {
    case source::store: return store_formats(s);
    case source::other: return with_offer(s, [](foreign_offer& offer) { return offer.formats; });
    default: return {};
  }
}

// The store becomes the clipboard's content for the rest of the session, kept or emptied first.
void take_over(clipboard_state& s, bool keep_store) {
  if (!keep_store) s.store.clear();
  s.owned = true;
  s.changed = true;
  s.session_source = source::store;
  s.session_offer.reset();
}

}  // namespace

uint32_t register_clipboard_format(std::u16string_view name) {
  if (name.empty()) return 0;
  clipboard_state& s = state();
  std::lock_guard guard(s.lock);
  for (size_t i = 0; i < s.names.size(); ++i)
    if (same_name(s.names[i], name)) return first_registered + uint32_t(i);
  if (s.names.size() >= 0x3FFF) return 0;
  s.names.emplace_back(name);
  return first_registered + uint32_t(s.names.size() - 1);
}

std::u16string clipboard_format_name(uint32_t format) {
  clipboard_state& s = state();
  std::lock_guard guard(s.lock);
  if (format < first_registered || format - first_registered >= s.names.size()) return {};
  return s.names[format - first_registered];
}

bool open_clipboard(window_handle) {
  clipboard_state& s = state();
  std::lock_guard guard(s.lock);
  if (s.depth > 0 && !opened_here(s)) return false;
  if (s.depth++ == 0) {
    s.opener = std::this_thread::get_id();
    s.changed = false;
    s.session_source.reset();
    s.session_offer.reset();
  }
  return true;
}

bool close_clipboard() {
  clipboard_state& s = state();
  std::lock_guard guard(s.lock);
  if (!opened_here(s)) return false;
  if (--s.depth > 0) return true;
  s.session_source.reset();
  s.session_offer.reset();
  s.opener = std::thread::id();
  if (s.changed) ++s.sequence;
  if (s.changed && s.owned)
    if (clipboard_detail::desktop_clipboard* d = clipboard_detail::desktop())
      d->offer(targets_of_formats(store_formats(s)));
  s.changed = false;
  return true;
}

bool empty_clipboard() {
  clipboard_state& s = state();
  std::lock_guard guard(s.lock);
  if (!opened_here(s)) return false;
  take_over(s, false);
  return true;
}

bool set_clipboard_data(uint32_t format, global_memory block) {
  clipboard_state& s = state();
  std::lock_guard guard(s.lock);
  if (!opened_here(s) || !block || !format) return false;
  if (s.refusing && !clipboard_detail::desktop()) return false;
  // Writing over another owner's content starts from an empty store: its offer is not ours.
  take_over(s, current_source(s) == source::store);
  for (entry& e : s.store)
    if (e.format == format) {
      e.block = std::move(block);
      return true;
    }
  s.store.push_back({format, std::move(block)});
  return true;
}

global_memory get_clipboard_data(uint32_t format) {
  clipboard_state& s = state();
  std::lock_guard guard(s.lock);
  if (!opened_here(s)) return nullptr;
  switch (current_source(s)) {
    case source::store: return store_block(s, format);
    case source::other: return with_offer(s, [&](foreign_offer& offer) { return offered_block(offer, format); });
    default: return nullptr;
  }
}

int count_clipboard_formats() {
  clipboard_state& s = state();
  std::lock_guard guard(s.lock);
  return int(listed_formats(s).size());
}

uint32_t enum_clipboard_formats(uint32_t format) {
  clipboard_state& s = state();
  std::lock_guard guard(s.lock);
  std::vector<uint32_t> list = listed_formats(s);
  if (format == 0) return list.empty() ? 0 : list[0];
  auto it = std::find(list.begin(), list.end(), format);
  return it == list.end() || it + 1 == list.end() ? 0 : *(it + 1);
}

bool is_clipboard_format_available(uint32_t format) {
  clipboard_state& s = state();
  std::lock_guard guard(s.lock);
  std::vector<uint32_t> list = listed_formats(s);
  return std::find(list.begin(), list.end(), format) != list.end();
}

uint32_t clipboard_sequence_number() {
  clipboard_state& s = state();
  std::lock_guard guard(s.lock);
  clipboard_detail::desktop();  // under GTK, starts watching the owner
  return s.sequence;
}

void set_headless_clipboard_refusing(bool refusing) {
  clipboard_state& s = state();
  std::lock_guard guard(s.lock);
  s.refusing = refusing;
}

namespace clipboard_detail {

void owner_changed() {
  clipboard_state& s = state();
  std::lock_guard guard(s.lock);
  ++s.sequence;
}

desktop_clipboard* desktop() {
  if (!on_main_thread() || std::string_view(window_detail::driver().name()) != "gtk") return nullptr;
  static desktop_clipboard* d = make_x11_clipboard();
  return d;
}

bool serve_target(std::string_view target, std::vector<uint8_t>& out) {
  clipboard_state& s = state();
  std::lock_guard guard(s.lock);
  if (!s.owned) return false;
  return target_from_blocks(target, [&](uint32_t f) { return store_block(s, f); }, out);
}

void selection_lost() {
  clipboard_state& s = state();
  std::lock_guard guard(s.lock);
  if (s.depth > 0 && s.changed) return;  // this session offers its own content when it closes
  s.store.clear();
  s.owned = false;
}

}  // namespace clipboard_detail

}  // namespace pal
