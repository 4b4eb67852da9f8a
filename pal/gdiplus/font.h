// pal::gdiplus fonts: stand in for GDI font handles, memory fonts and the GDI+ fonts made from
// them, over the fontconfig font set and FreeType faces. A face name resolves to the memory font
// added under that name first, else fontconfig's match for the family, weight and slant. Design
// metrics follow GDI: em height unitsPerEm, cell ascent OS/2 usWinAscent, line spacing
// usWinAscent + usWinDescent plus what of the hhea line gap the Windows metrics leave out (hhea
// alone without OS/2).
#pragma once

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "pal/gdiplus/types.h"
#include "pal/text/face.h"
#include "pal/text/shaper.h"
#include "tool/handle.h"
#include "tool/resource.h"

namespace pal::gdiplus {

struct char_range {
  uint16_t first = 0, count = 0;
};

// Font-unit metrics of a face, as a GDI+ font family reports them.
struct family_metrics {
  int em_height = 0, cell_ascent = 0, cell_descent = 0, line_spacing = 0;
};

// The metrics of a face by the rules above; zeros for a face without them.
family_metrics metrics_of(const pal::text::face& f);

class gdi_font : public tool::resource_x<gdi_font> {
 public:
  // Height below 0: the em height in pixels; above 0: the cell height. Null when no face
  // answers the name and the default family has none either.
  static tool::handle<gdi_font> create(int height, int weight, bool italic,
                                       const std::string& face_name);
  int height = 0, weight = 400;
  bool italic = false;
  std::string face_name;  // as asked
  std::string family;     // the face's own
  tool::handle<pal::text::face> face;
  bool from_memory = false;
  // The BMP characters the face maps, as maximal runs (split at 65,535) in order.
  std::vector<char_range> unicode_ranges() const;
  // The glyph of one UTF-16 unit; 0 when the face has none.
  uint16_t glyph_index(uint16_t unit) const;
  // The face's HarfBuzz shaper, made on first use and kept with the font.
  tool::handle<pal::text::shaper> shaper() const;

 private:
  mutable std::mutex shaper_lock;
  mutable tool::handle<pal::text::shaper> kept_shaper;
};

// A GDI+ font made from a GDI font: its em size in pixels and its family's metrics.
class font : public tool::resource_x<font> {
 public:
  static tool::handle<font> from_gdi_font(gdi_font* f);
  float em_size() const { return size; }
  const family_metrics& family() const { return metrics; }
  tool::handle<gdi_font> source;
  status last = status::ok;

 private:
  float size = 0;
  family_metrics metrics;
};

// Registers the font bytes under the name; answers how many faces were added (0 when the bytes
// are no font). The faces stay registered for the life of the process.
int add_memory_font(const std::string& name, const uint8_t* bytes, size_t length);
// The installed scalable families' names, each once.
std::vector<std::string> installed_families();
// The family fontconfig matches for a generic or missing name.
std::string best_family(const std::string& name);
// The installed family that the system's substitution rules give for a family that is not
// installed (Arial gives Liberation Sans), or "" when only the defaults would match.
std::string alias_family(const std::string& name);
// An installed family that maps the character (font linking); empty when none does.
std::string family_with_char(uint32_t code_point);

}  // namespace pal::gdiplus
