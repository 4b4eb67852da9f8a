// Run shaping with HarfBuzz over the font's own bytes.
#include "pal/text/shaper.h"

#include <hb.h>
#include <unicode/uscript.h>

#include <algorithm>
#include <fstream>
#include <iterator>

namespace pal::text {

namespace {
struct buffer_holder {
  hb_buffer_t* buf = hb_buffer_create();
  ~buffer_holder() { hb_buffer_destroy(buf); }
};
}  // namespace

tool::handle<shaper> shaper::create(const face& f) {
  hb_blob_t* blob = nullptr;
  if (f.data()) {
    // The face keeps its bytes; the blob holds the same shared vector alive.
    auto* keep = new std::shared_ptr<std::vector<uint8_t>>(f.data());
    blob = hb_blob_create(reinterpret_cast<const char*>((*keep)->data()),
                          unsigned((*keep)->size()), HB_MEMORY_MODE_READONLY, keep,
                          [](void* p) { delete static_cast<std::shared_ptr<std::vector<uint8_t>>*>(p); });
  } else if (!f.file().empty()) {
    blob = hb_blob_create_from_file_or_fail(f.file().c_str());
  }
  if (!blob) return nullptr;
  hb_face_t* hf = hb_face_create(blob, unsigned(f.index()));
  hb_blob_destroy(blob);
  if (!hf || hb_face_get_glyph_count(hf) == 0) {
    hb_face_destroy(hf);
    return nullptr;
  }
  tool::handle<shaper> s(new shaper());
  s->font = hb_font_create(hf);
  s->upem = int(hb_face_get_upem(hf));
  hb_face_destroy(hf);
  if (s->upem <= 0) return nullptr;
  hb_font_set_scale(s->font, s->upem, s->upem);  // positions in font units, scaled per call
  return s;
}

shaper::~shaper() {
  if (font) hb_font_destroy(font);
}

bool shaper::shape(const char16_t* text, size_t text_length, size_t start, size_t length,
                   bool rtl, int script, const std::string& language,
                   const std::vector<shape_feature>& features, float size, shaped_run& out) const {
  // Cleared, not replaced: a caller that keeps one record reuses its storage.
  out.glyphs.clear();
  out.cluster_map.clear();
  out.advances.clear();
  out.advance_offsets.clear();
  out.ascender_offsets.clear();
  if (!text || start > text_length || length > text_length - start || length == 0) return false;
  if (text_length > size_t(INT32_MAX)) return false;
  // One buffer per thread, reset between runs.
  thread_local buffer_holder held;
  hb_buffer_t* buf = held.buf;
  hb_buffer_reset(buf);
  hb_buffer_add_utf16(buf, reinterpret_cast<const uint16_t*>(text), int(text_length),
                      unsigned(start), int(length));
  hb_buffer_set_direction(buf, rtl ? HB_DIRECTION_RTL : HB_DIRECTION_LTR);
  const char* short_name = uscript_getShortName(UScriptCode(script));
  hb_script_t hs = short_name ? hb_script_from_string(short_name, -1) : HB_SCRIPT_UNKNOWN;
  if (hs != HB_SCRIPT_UNKNOWN && hs != HB_SCRIPT_INVALID) hb_buffer_set_script(buf, hs);
  if (!language.empty()) hb_buffer_set_language(buf, hb_language_from_string(language.c_str(), -1));
  hb_buffer_guess_segment_properties(buf);
  thread_local std::vector<hb_feature_t> hf;
  hf.clear();
  for (const shape_feature& f : features)
    hf.push_back({HB_TAG(f.tag[0], f.tag[1], f.tag[2], f.tag[3]), f.value, 0, unsigned(-1)});
  hb_shape(font, buf, hf.data(), unsigned(hf.size()));
  unsigned n = 0;
  hb_glyph_info_t* info = hb_buffer_get_glyph_infos(buf, &n);
  hb_glyph_position_t* pos = hb_buffer_get_glyph_positions(buf, &n);
  float scale = size / float(upem);
  // Right-to-left output comes in visual order: read it backwards for logical order.
  for (unsigned k = 0; k < n; ++k) {
    unsigned i = rtl ? n - 1 - k : k;
    out.glyphs.push_back(uint16_t(std::min<uint32_t>(info[i].codepoint, 0xFFFF)));
    out.advances.push_back(float(pos[i].x_advance) * scale);
    float xo = float(pos[i].x_offset) * scale;
    out.advance_offsets.push_back(rtl ? -xo : xo);
    out.ascender_offsets.push_back(float(pos[i].y_offset) * scale);
  }
  // Cluster map: each character points at the first glyph of its cluster.
  out.cluster_map.assign(length, 0);
  thread_local std::vector<int> first_glyph;
  first_glyph.assign(length, -1);
  for (unsigned k = 0; k < n; ++k) {
    unsigned i = rtl ? n - 1 - k : k;
    size_t c = info[i].cluster - start;
    if (c < length && first_glyph[c] < 0) first_glyph[c] = int(k);
  }
  int last = 0;
  for (size_t c = 0; c < length; ++c) {
    if (first_glyph[c] >= 0) last = first_glyph[c];
    out.cluster_map[c] = uint32_t(last);
  }
  return true;
}

}  // namespace pal::text
