// pal::text::face: one FreeType face, opened from a font file or from bytes held in memory, with
// the engine's metric rules: ascent and descent from the OS/2 Windows metrics (the typographic
// ones when the font asks for them, hhea without OS/2), x-height from OS/2 or the height of "x",
// design advances unhinted and GDI-compatible advances hinted to whole pixels.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "pal/text/code_range.h"
#include "tool/handle.h"
#include "tool/resource.h"

typedef struct FT_LibraryRec_* FT_Library;
typedef struct FT_FaceRec_* FT_Face;

namespace pal::text {

// Serialises FreeType's library-wide calls (opening and closing faces), which may come from the
// fonts side and from drawing on different threads.
std::recursive_mutex& freetype_lock();

// Vertical design metrics in font units.
struct face_metrics {
  int units_per_em = 0;
  int ascent = 0;
  int descent = 0;  // positive, below the baseline
  int x_height = 0;
};

class face : public tool::resource_x<face> {
 public:
  // Null when FreeType cannot open the file or the face index.
  static tool::handle<face> open_file(FT_Library lib, const std::string& path, int index);
  // The bytes are kept alive by the face. Null when they are not a font FreeType can open.
  static tool::handle<face> open_memory(FT_Library lib, std::shared_ptr<std::vector<uint8_t>> bytes,
                                        int index);
  ~face() override;

  const face_metrics& metrics() const { return m; }
  std::string family() const;
  bool is_italic() const;
  int weight() const;  // CSS scale, from OS/2 or the style flags
  uint32_t glyph_count() const;
  // 0 when the face does not map the character.
  uint16_t glyph_index(uint32_t ch) const;
  // Whether the face maps the character: the coverage is read once, then answers need no lock.
  bool has_char(uint32_t ch) const;
  // The code points the face maps, as ranges {first, last} in order.
  void unicode_ranges(std::vector<code_range>& out) const;
  // Unhinted advance in pixels at a size (em height in pixels); false for a glyph it lacks.
  bool design_advance(uint16_t glyph, float size, float& advance) const;
  // Advance hinted to whole pixels at size × ppi / 96.
  bool gdi_advance(uint16_t glyph, float size, float ppi, float& advance) const;
  FT_Face ft() const { return f; }
  // The bytes behind a memory face (empty for a file face).
  const std::shared_ptr<std::vector<uint8_t>>& data() const { return bytes; }
  const std::string& file() const { return path; }
  int index() const { return idx; }
  // Keeps the FreeType library alive while the face lives.
  tool::handle<tool::resource> library_owner;
  // What the drawing layer keeps with the face (its own FreeType face for cairo), made once by
  // `make` and shared by every font over this face.
  template <typename F>
  tool::handle<tool::resource> drawing_face(F make) const {
    std::lock_guard<std::recursive_mutex> g(lock);
    if (!drawing) drawing = make();
    return drawing;
  }

 private:
  face() = default;
  void read_metrics();
  FT_Face f = nullptr;
  face_metrics m;
  std::shared_ptr<std::vector<uint8_t>> bytes;
  std::string path;
  int idx = 0;
  // Coverage: 0x1100 pages of 256 code points, a page only where some are mapped.
  void read_coverage() const;
  mutable std::once_flag coverage_once;
  mutable std::vector<std::unique_ptr<uint64_t[]>> coverage;
  // Advances in font units by glyph, read on first use (unread and failed entries hold markers).
  mutable std::vector<int32_t> design_units;
  // Whole-pixel advances by size in 26.6 pixels, then by glyph (unread entries are NaN); the size
  // asked last is kept at hand.
  mutable std::unordered_map<long, std::vector<float>> hinted;
  mutable long hinted_size = -1;
  mutable std::vector<float>* hinted_last = nullptr;
  // FreeType faces are not thread-safe; sizes change under queries.
  mutable std::recursive_mutex lock;
  mutable tool::handle<tool::resource> drawing;
};

}  // namespace pal::text
