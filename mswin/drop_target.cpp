// A window's drop target and drop source. Reading a drag's data stays within each block and within
// the limits on other programs' data (a block past 64 MiB, a file list past 65,536 entries or an
// entry past 4,096 bytes reads as absent); the view's answers choose the effect, and an exception
// from the view's drop is an effect of 0.
#include "mswin/drop_target.h"

#include <string>
#include <vector>

#include "gool/bitmap.h"
#include "mswin/clipboard.h"
#include "mswin/drag_data_object.h"
#include "mswin/window.h"
#include "pal/window/window_constants.h"
#include "tool/codepage.h"
#include "tool/debug_output.h"
#include "tool/url.h"
#include "tool/utf8.h"
#include "vks/runtime/range.h"

namespace html {

namespace {

using namespace html::clipboard;

tool::wstring wide(const std::u16string& s) { return tool::wstring(s.data(), s.size()); }

// The block of a format the data object gives, within the limit on offered blocks; null when it
// gives none.
pal::global_memory offered_block(pal::data_object* offered, uint32_t format) {
  pal::format_record asked{format};
  pal::global_memory block;
  if (offered->query_get_data(asked) != pal::S_OK || offered->get_data(asked, block) != pal::S_OK || !block)
    return nullptr;
  if (block->size() > pal::max_offered_block) {
    tool::debug_print(0, 2, "drop: a block of %llu bytes is over the limit; not read\n",
                      static_cast<unsigned long long>(block->size()));
    return nullptr;
  }
  return block;
}

// The file list as URLs; false past the limits on offered lists.
bool files_of(pal::block_bytes block, tool::array<tool::wstring>& out) {
  std::vector<std::u16string> entries;
  if (!pal::read_dropfiles(block, entries)) return false;
  if (entries.size() > pal::max_offered_files) {
    tool::debug_print(0, 2, "drop: %llu files are over the limit; not read\n", static_cast<unsigned long long>(entries.size()));
    return false;
  }
  for (const std::u16string& e : entries) {
    if (tool::to_utf8(tool::wchars(e.data(), e.size())).length() > pal::max_offered_file_bytes) {
      tool::debug_print(0, 2, "drop: a file name is over the limit; the list is not read\n");
      return false;
    }
    out.push(tool::url::path_to_url(tool::wchars(e.data(), e.size())));
  }
  return true;
}

}  // namespace

tool::handle<data> data_of_drag(pal::data_object* offered) {
  tool::handle<data> out(new data());
  if (!offered) return out;
  if (pal::global_memory block = offered_block(offered, html_format()))
    if (tool::handle<html_item> h = html_item_from_cf_html(tool::bytes(block->data(), block->size())))
      out->set_item(h.ptr());
  if (pal::global_memory block = offered_block(offered, pal::CF_TEXT)) {
    std::string_view text = pal::narrow_text_of(pal::bytes_of(block));
    out->set_item(new text_item(tool::ansi_to_wide(tool::chars(text.data(), text.size())).view()));
  }
  if (pal::global_memory block = offered_block(offered, pal::CF_UNICODETEXT))
    out->set_item(new text_item(wide(pal::utf16_text_of(pal::bytes_of(block))).view()));
  if (pal::global_memory block = offered_block(offered, registered_format(url_format_slot))) {
    tool::wstring url = wide(pal::utf16_text_of(pal::bytes_of(block)));
    tool::wstring caption = url;
    if (pal::global_memory descriptor = offered_block(offered, registered_format(file_group_descriptor_slot)))
      caption = wide(pal::first_descriptor_name(pal::bytes_of(descriptor)));
    if (caption.like(u"*.url")) caption = tool::wstring(caption.view().sub(0, caption.length() - 4));
    if (caption.is_empty()) caption = url;
    out->set_item(new link_item(vks::xml_escape(caption.view()).view(), url.view()));
  }
  if (pal::global_memory block = offered_block(offered, pal::CF_HDROP)) {
    tool::array<tool::wstring> files;
    if (files_of(pal::bytes_of(block), files)) out->set_item(new file_item(files));
  }
  if (pal::global_memory block = offered_block(offered, registered_format(json_format_slot)))
    out->set_item(new json_item(tool::chars(reinterpret_cast<const char*>(block->data()), block->size())));
  return out;
}

template <class Window>
drop_target<Window>::~drop_target() = default;

template <class Window>
uint32_t drop_target<Window>::release() {
  uint32_t left = references ? --references : 0;
  if (!left) held = nullptr;
  return left;
}

template <class Window>
gool::geom::point_t<int> drop_target<Window>::client_point(int x, int y) {
  return mswin::screen_to_window(window.hwnd(), {x, y}, true);
}

template <class Window>
pal::hresult drop_target<Window>::drag_enter(pal::data_object* data, uint32_t /*key_state*/, int x, int y,
                                             uint32_t& effect) {
  current_effect = effect;
  answered_motion = false;
  held = data_of_drag(data);
  if (held->items.is_empty()) {
    // Nothing readable: later motions and a drop over this drag answer no effect without asking
    // the view.
    held = nullptr;
  } else {
    last_point = client_point(x, y);
    if (window.on_drag_enter(&effect, held, last_point, source_element)) {
      current_effect = effect;
      return pal::S_OK;
    }
  }
  // The view's enter never accepts by itself (the element under the pointer answers the motion
  // that follows), so the data stays for DragOver and Drop.
  effect = pal::DROPEFFECT_NONE;
  current_effect = effect;
  return pal::S_OK;
}

template <class Window>
pal::hresult drop_target<Window>::drag_over(uint32_t key_state, int x, int y, uint32_t& effect) {
  if (!held) {
    effect = current_effect = pal::DROPEFFECT_NONE;
    return pal::S_OK;
  }
  last_point = client_point(x, y);
  answered_motion = true;
  const uint32_t both = pal::DROPEFFECT_COPY | pal::DROPEFFECT_MOVE;
  if ((effect & both) == both) effect = (key_state & pal::MK_CONTROL) ? pal::DROPEFFECT_COPY : pal::DROPEFFECT_MOVE;
  current_effect = effect;
  if (!window.on_drag_over(&effect, held, last_point, source_element)) effect = current_effect = pal::DROPEFFECT_NONE;
  else current_effect = effect;
  window.update_now();
  return pal::S_OK;
}

template <class Window>
pal::hresult drop_target<Window>::drag_leave() {
  tool::handle<html::element> source(source_element);
  window.on_drag_leave(source);
  held = nullptr;
  current_effect = pal::DROPEFFECT_NONE;
  return pal::S_OK;
}

template <class Window>
pal::hresult drop_target<Window>::drop(pal::data_object* /*data*/, uint32_t key_state, int x, int y,
                                       uint32_t& effect) {
  if (!held) return pal::E_INVALIDARG;
  // A drop right after the drag entered: the enter settles no effect of its own, so the element
  // under the pointer answers for the drop point first, as it does for a motion.
  if (!answered_motion) {
    uint32_t offered = effect;
    drag_over(key_state, x, y, offered);
    if (!held) return pal::E_INVALIDARG;
  }
  effect = current_effect;
  last_point = client_point(x, y);
  tool::handle<html::clipboard::data> dropped(held);
  try {
    if (!window.on_drop(&effect, dropped, last_point, source_element)) effect = pal::DROPEFFECT_NONE;
  } catch (...) {
    effect = pal::DROPEFFECT_NONE;
  }
  return pal::S_OK;
}

template <class Window>
pal::hresult drop_target<Window>::query_continue_drag(bool escape, uint32_t key_state) {
  if (!escape) return (key_state & (pal::MK_LBUTTON | pal::MK_RBUTTON)) ? pal::S_OK : pal::DRAGDROP_S_DROP;
  tool::handle<html::element> source(source_element);
  window.on_drag_cancel(source);
  held = nullptr;
  current_effect = pal::DROPEFFECT_NONE;
  return pal::DRAGDROP_S_CANCEL;
}

template <class Window>
pal::hresult drop_target<Window>::give_feedback(uint32_t effect) {
  const pal::cursor_value* icon = effect == pal::DROPEFFECT_COPY   ? &copy_cursor
                                  : effect == pal::DROPEFFECT_MOVE ? &move_cursor
                                  : effect == pal::DROPEFFECT_NONE ? &no_drop_cursor
                                                                   : nullptr;
  if (!icon || icon->is_empty()) {
    pal::set_drag_cursor({});
    return pal::DRAGDROP_S_USEDEFAULTCURSORS;
  }
  pal::set_drag_cursor(*icon);
  return pal::S_OK;
}

template <class Window>
bool drop_target<Window>::do_drag_drop(html::clipboard::data* data, uint32_t& effects, html::element* source,
                                       gool::image* img, gool::geom::point_t<int> hot_spot) {
  drag_data_object* object = new drag_data_object(data);
  object->add_ref();
  source_element = source;
  if (img) {
    tool::handle<gool::image> move, copy, no_drop;
    window.make_drag_images(img, hot_spot, move, copy, no_drop);
    auto icon_of = [&](gool::image* picture) {
      return picture && picture->is_bitmap() ? static_cast<gool::bitmap*>(picture)->create_hicon(hot_spot)
                                             : pal::cursor_value();
    };
    move_cursor = icon_of(move), copy_cursor = icon_of(copy), no_drop_cursor = icon_of(no_drop);
  }
  // The cursors and the source element go on every way out, an exception included.
  struct drag_end {
    drop_target& t;
    drag_data_object* object;
    ~drag_end() {
      t.move_cursor = {}, t.copy_cursor = {}, t.no_drop_cursor = {};
      t.source_element = nullptr;
      object->release();
    }
  } end{*this, object};
  uint32_t effect = effects;
  pal::hresult r = pal::do_drag_drop(window.hwnd(), object, this, effects, effect);
  if (r == pal::DRAGDROP_S_DROP) {
    effects = effect;
    return true;
  }
  if (r == pal::DRAGDROP_S_CANCEL) {
    effects = 0;
    return true;
  }
  return false;
}

template class drop_target<mswin::window>;

}  // namespace html
