// pal drag and drop: stands in for OLE drag and drop (IDataObject, IDropTarget, IDropSource,
// RegisterDragDrop, RevokeDragDrop, DoDragDrop) over XDND through GTK.
//
// A window registers a drop target; drags from any program over it reach the target as DragEnter,
// DragOver, DragLeave and Drop, with the offered data as a data object of blocks. A drag this
// process starts runs modally in do_drag_drop, asking its drop source whether to go on and for
// feedback. With the GTK driver both go through the desktop (drag_drop_gtk.cpp); the headless
// driver runs a drag over the process's own windows from scripted pointer steps, so that the rules
// above the layer are testable without a display. Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <vector>

#include "pal/accessibility/accessible.h"
#include "pal/cursor.h"
#include "pal/window/clipboard_blocks.h"
#include "pal/window/window.h"

namespace pal {

// ---- Result codes and values of the drag interfaces
using acc::hresult;
using acc::S_OK;
using acc::S_FALSE;
using acc::E_INVALIDARG;
inline constexpr hresult E_NOTIMPL = int32_t(0x80004001u);
inline constexpr hresult E_OUTOFMEMORY = int32_t(0x8007000Eu);
inline constexpr hresult DV_E_FORMATETC = int32_t(0x80040064u);
inline constexpr hresult DATA_S_SAMEFORMATETC = int32_t(0x00040130u);
inline constexpr hresult OLE_E_ADVISENOTSUPPORTED = int32_t(0x80040003u);
inline constexpr hresult DRAGDROP_S_DROP = int32_t(0x00040100u);
inline constexpr hresult DRAGDROP_S_CANCEL = int32_t(0x00040101u);
inline constexpr hresult DRAGDROP_S_USEDEFAULTCURSORS = int32_t(0x00040102u);

inline constexpr uint32_t DROPEFFECT_NONE = 0, DROPEFFECT_COPY = 1, DROPEFFECT_MOVE = 2, DROPEFFECT_LINK = 4;
inline constexpr uint32_t DVASPECT_CONTENT = 1;
inline constexpr uint32_t TYMED_HGLOBAL = 1;
inline constexpr uint32_t DATADIR_GET = 1;

// A FORMATETC without a target device.
struct format_record {
  uint32_t format = 0;
  uint32_t aspect = DVASPECT_CONTENT;
  int32_t index = -1;
  uint32_t tymed = TYMED_HGLOBAL;
};
// A record answers a request when format, aspect and index are equal and the media overlap.
inline bool record_matches(const format_record& have, const format_record& asked) {
  return have.format == asked.format && have.aspect == asked.aspect && have.index == asked.index &&
         (have.tymed & asked.tymed) != 0;
}

// ---- IDataObject: the operations a drag's data is read through
class data_object {
 public:
  virtual ~data_object() = default;
  virtual hresult query_get_data(const format_record& asked) = 0;
  // A block of global memory (TYMED_HGLOBAL) in `out`; null with any failure.
  virtual hresult get_data(const format_record& asked, global_memory& out) = 0;
  // EnumFormatEtc: DATADIR_GET lists the records, any other direction E_NOTIMPL.
  virtual hresult enum_formats(uint32_t direction, std::vector<format_record>& out) = 0;
};

// The data of a drop from another program: the blocks the layer received, one per format.
class block_data_object final : public data_object {
 public:
  explicit block_data_object(std::map<uint32_t, global_memory> blocks) : blocks(std::move(blocks)) {}
  hresult query_get_data(const format_record& asked) override;
  hresult get_data(const format_record& asked, global_memory& out) override;
  hresult enum_formats(uint32_t direction, std::vector<format_record>& out) override;

 private:
  std::map<uint32_t, global_memory> blocks;
};

// ---- IDropTarget: a window's answers to drags over it (screen points, DROPEFFECT values)
class drop_target_sink {
 public:
  virtual ~drop_target_sink() = default;
  virtual hresult drag_enter(data_object* data, uint32_t key_state, int x, int y, uint32_t& effect) = 0;
  virtual hresult drag_over(uint32_t key_state, int x, int y, uint32_t& effect) = 0;
  virtual hresult drag_leave() = 0;
  virtual hresult drop(data_object* data, uint32_t key_state, int x, int y, uint32_t& effect) = 0;
};

// ---- IDropSource: the side that started the drag
class drop_source {
 public:
  virtual ~drop_source() = default;
  // S_OK to go on, DRAGDROP_S_DROP or DRAGDROP_S_CANCEL to end.
  virtual hresult query_continue_drag(bool escape, uint32_t key_state) = 0;
  virtual hresult give_feedback(uint32_t effect) = 0;
};

// RegisterDragDrop: false for a window that is gone or already has a target.
bool register_drag_drop(window_handle window, drop_target_sink* target);
void revoke_drag_drop(window_handle window);
drop_target_sink* drop_target_of(window_handle window);

// DoDragDrop: DRAGDROP_S_DROP with the effect the target chose, DRAGDROP_S_CANCEL (effect 0), or
// E_INVALIDARG for a missing argument or a drag while one runs.
hresult do_drag_drop(window_handle source_window, data_object* data, drop_source* source, uint32_t allowed,
                     uint32_t& effect);

// The cursor of a running drag (SetCursor inside GiveFeedback): the desktop's drag icon follows.
void set_drag_cursor(const cursor_value& cursor);
// The cursor last set for the running drag; empty outside a drag or when the default is shown.
const cursor_value& drag_cursor();

// ---- The headless driver's drag: pointer steps over the process's windows, in screen points
struct drag_step {
  int x = 0, y = 0;
  uint32_t key_state = 0;  // MK_* bits; a step without MK_LBUTTON or MK_RBUTTON releases
  bool escape = false;
  // Before the step the loop dispatches what arrives for this long, timers included, as the
  // system's drag loop keeps the thread's messages going while the pointer rests.
  uint32_t pause_ms = 0;
  // Runs once the step was taken and its feedback given, the drag still under way (a test looks
  // at the window then).
  std::function<void()> after = nullptr;
};
// The steps the next headless drag takes; a drag that runs out of steps is cancelled.
void set_headless_drag_steps(std::vector<drag_step> steps);

}  // namespace pal
