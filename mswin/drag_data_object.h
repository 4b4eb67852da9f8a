// html::drag_data_object: a clipboard data object offered to a drag's target. Its formats are made
// once from the items in list order; GetData answers each in the layout other programs read
// (the CF_HTML block, ANSI and UTF-16 text, a URL, one file descriptor, DROPFILES, JSON bytes,
// and the image as a PNG file under "FileContents").
#pragma once

#include <cstdint>
#include <vector>

#include "html/view/clipboard_data.h"
#include "pal/window/drag_drop.h"
#include "tool/handle.h"

namespace html {

class drag_data_object final : public pal::data_object {
 public:
  explicit drag_data_object(html::clipboard::data* data);

  // The reference count (plain, on the UI thread); at 0 the object is freed.
  uint32_t add_ref() { return ++references; }
  uint32_t release();

  pal::hresult query_get_data(const pal::format_record& asked) override;
  pal::hresult get_data(const pal::format_record& asked, pal::global_memory& out) override;
  pal::hresult enum_formats(uint32_t direction, std::vector<pal::format_record>& out) override;
  pal::hresult get_data_here() { return pal::E_NOTIMPL; }
  pal::hresult set_data() { return pal::E_NOTIMPL; }
  // The record as given; DATA_S_SAMEFORMATETC.
  pal::hresult get_canonical_format(const pal::format_record& in, pal::format_record& out);
  pal::hresult advise() { return pal::OLE_E_ADVISENOTSUPPORTED; }

  const std::vector<pal::format_record>& formats() const { return offered; }

 private:
  ~drag_data_object() override = default;
  uint32_t references = 0;
  std::vector<pal::format_record> offered;
  tool::handle<html::clipboard::data> data;
};

}  // namespace html
