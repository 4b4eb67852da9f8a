// The GIF decoder. Layout: a byte cursor whose failed reads move it to the end; the block loop with
// the graphic-control record; one frame's descriptor, colour table and pixels; the LZW decoder.
// Invariant: no read goes past the end of the bytes, no table index reaches 4096, and no stack
// push passes 8192 entries, whatever the input.
#include "gool/gif_decoder.h"

#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include "gool/bitmap.h"
#include "gool/image_limits.h"
#include "gool/pixel_lock.h"

namespace gool {

namespace {

// ---- Byte cursor

struct cursor {
  const tool::byte* at;
  const tool::byte* end;

  bool read(void* out, size_t n) {
    if (size_t(end - at) < n) {
      at = end;
      return false;
    }
    std::memcpy(out, at, n);
    at += n;
    return true;
  }
  bool byte(int& out) {
    uint8_t b;
    if (!read(&b, 1)) return false;
    out = b;
    return true;
  }
  bool skip(size_t n) {
    if (size_t(end - at) < n) {
      at = end;
      return false;
    }
    at += n;
    return true;
  }
  // Skips sub-blocks up to and including the zero-length one (or the end of the bytes).
  void skip_sub_blocks() {
    int n;
    while (byte(n) && n != 0)
      if (!skip(size_t(n))) return;
  }
};

uint16_t le16(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }

struct color_table {
  uint8_t rgb[256][3] = {};
  int size = 0;
};

// Reads k entries; the rest stay 0.
bool read_color_table(cursor& c, int k, color_table& t) {
  std::memset(t.rgb, 0, sizeof t.rgb);
  t.size = k;
  return c.read(t.rgb, size_t(k) * 3);
}

// The graphic-control record, reset before each image's blocks.
struct graphic_control {
  int transparent = -1;
  int delay = -1;  // hundredths of a second; -1 when no extension gave one
  int user_input = -1;
  int disposal = 0;
};

// ---- LZW

constexpr int max_codes = 4096;
constexpr int stack_cap = 8192;

// Codes are read least-significant bit first from the concatenated data sub-blocks.
class lzw_decoder {
 public:
  lzw_decoder(cursor& c, int min_code_size) : in(c), min_size(min_code_size) {
    clear_code = 1 << min_size;
    end_code = clear_code + 1;
  }

  // The next index, or -1 when the data ran out (or ended with the end code) or is corrupt.
  int next() {
    if (fresh) {
      fresh = false;
      return restart();
    }
    if (top > 0) return stack[--top];
    for (;;) {
      int code = read_code();
      if (code < 0) return -1;
      if (code == clear_code) return restart();
      if (code == end_code) {
        finish();
        return -1;
      }
      int in_code = code;
      if (code >= next_free) {
        push(first_code);
        code = old_code;
      }
      while (code >= clear_code) {
        int up = prefix[code];
        if (up == code || top >= stack_cap) break;  // a self-prefix or a runaway chain ends it
        push(suffix[code]);
        code = up;
      }
      // Suffixes are always plain indices, so the first code stays below the clear code.
      first_code = suffix[code];
      push(first_code);
      if (next_free < max_codes) {
        prefix[next_free] = old_code;
        suffix[next_free] = first_code;
        ++next_free;
        if (next_free >= width_limit && width_limit < max_codes) {
          width_limit *= 2;
          ++code_width;
        }
      }
      old_code = in_code;
      if (top > 0) return stack[--top];
    }
  }

  // Skips what is left of the data, up to the zero-length sub-block.
  void finish() {
    if (!done) {
      in.skip(block_left);
      in.skip_sub_blocks();
    }
    done = true;
    block_left = 0;
  }

 private:
  cursor& in;
  int min_size;
  int clear_code, end_code;
  int code_width = 0, next_free = 0, width_limit = 0;
  int first_code = 0, old_code = 0;
  bool fresh = true;
  bool done = false;  // the zero-length sub-block was read
  size_t block_left = 0;
  uint32_t bits = 0;
  int bit_count = 0;
  int prefix[max_codes] = {};
  int suffix[max_codes] = {};
  int stack[stack_cap + 2] = {};
  int top = 0;

  void push(int v) {
    if (top < stack_cap) stack[top++] = v;
  }

  // Resets the tables and answers the first code after any run of clear codes.
  int restart() {
    for (int i = 0; i < max_codes; ++i) {
      prefix[i] = 0;
      suffix[i] = i < clear_code ? i : 0;
    }
    code_width = min_size + 1;
    width_limit = 2 * clear_code;
    next_free = clear_code + 2;
    top = 0;
    int code;
    do code = read_code();
    while (code == clear_code);
    if (code == end_code) finish();
    // Only a plain index may follow a reset; anything else is corrupt data.
    if (code < 0 || code >= clear_code) return -1;
    first_code = old_code = code;
    return code;
  }

  int read_code() {
    while (bit_count < code_width) {
      int b;
      if (!next_data_byte(b)) return -1;
      bits |= uint32_t(b) << bit_count;
      bit_count += 8;
    }
    int code = int(bits & ((1u << code_width) - 1));
    bits >>= code_width;
    bit_count -= code_width;
    return code;
  }

  bool next_data_byte(int& b) {
    while (block_left == 0) {
      if (done) return false;
      int n;
      if (!in.byte(n) || n == 0) {
        done = true;
        return false;
      }
      block_left = size_t(n);
    }
    if (!in.byte(b)) {
      done = true;
      return false;
    }
    --block_left;
    return true;
  }
};

// ---- Frames

struct frame_result {
  tool::handle<bitmap> picture;
  int left = 0, top = 0;
};

// The row order of a frame: top to bottom, or the four interlace passes.
std::vector<int> row_order(int height, bool interlaced) {
  std::vector<int> rows;
  rows.reserve(size_t(height));
  if (!interlaced) {
    for (int y = 0; y < height; ++y) rows.push_back(y);
    return rows;
  }
  static const int start[4] = {0, 4, 2, 1}, step[4] = {8, 8, 4, 2};
  for (int pass = 0; pass < 4; ++pass)
    for (int y = start[pass]; y < height; y += step[pass]) rows.push_back(y);
  return rows;
}

// Decodes the image data of a frame of the declared size into the indices of its clipped part.
// Rows below the clip and columns right of it are decoded and dropped, so the kept pixels are the
// ones the file placed there.
bool decode_indices(cursor& c, int declared_w, int declared_h, int kept_w, int kept_h,
                    bool interlaced, int table_size, std::vector<uint8_t>& indices) {
  int m;
  if (!c.byte(m)) return true;  // no data at all: every index 0
  if (m > 11) return false;     // a clear code above 4095
  auto lzw = std::make_unique<lzw_decoder>(c, m);
  int rows_kept = 0;
  for (int y : row_order(declared_h, interlaced)) {
    uint8_t* line = y < kept_h ? indices.data() + size_t(y) * size_t(kept_w) : nullptr;
    for (int x = 0; x < declared_w; ++x) {
      int v = lzw->next();
      if (v < 0 || v >= table_size) return false;
      if (line && x < kept_w) line[x] = uint8_t(v);
    }
    if (line && ++rows_kept == kept_h) break;  // the rest of the data is not needed
  }
  lzw->finish();
  return true;
}

// One frame: descriptor, clipping to the screen, its colour table and pixels.
bool decode_frame(cursor& c, int screen_w, int screen_h, const color_table& global,
                  const graphic_control& gc, pixel_budget& budget, frame_result& out) {
  uint8_t d[9];
  if (!c.read(d, sizeof d)) return false;
  int left = le16(d), top = le16(d + 2), w = le16(d + 4), h = le16(d + 6);
  int packed = d[8];
  int declared_w = w, declared_h = h;
  if (left > screen_w) left = screen_w;
  if (top > screen_h) top = screen_h;
  if (left + w > screen_w) w = screen_w - left;
  if (top + h > screen_h) h = screen_h - top;
  if (w <= 0 || h <= 0) return false;
  // The declared size bounds the decoding work, the kept size the memory.
  if (!budget.take(declared_w, declared_h)) return false;

  color_table local;
  const color_table* table = &global;
  if (packed & 0x80) {
    if (!read_color_table(c, 2 << (packed & 7), local)) return false;
    table = &local;
  }

  std::vector<uint8_t> indices;
  try {
    indices.assign(size_t(w) * size_t(h), 0);
  } catch (const std::bad_alloc&) {
    return false;
  }
  if (!decode_indices(c, declared_w, declared_h, w, h, (packed & 0x40) != 0, table->size, indices))
    return false;

  bool transparent = gc.transparent >= 0;
  tool::handle<bitmap> b(new bitmap({w, h}, transparent, false));
  tool::array<argb> pixels;
  if (!pixels.try_size(ptrdiff_t(indices.size()))) return false;
  argb* p = pixels.head();
  for (size_t i = 0; i < indices.size(); ++i) {
    int k = indices[i];
    p[i] = transparent && k == gc.transparent
               ? 0
               : make_pixel(255, table->rgb[k][0], table->rgb[k][1], table->rgb[k][2]);
  }
  {
    tool::critical_section::lock guard(pixel_lock());
    if (pixels.size() == size_t(w) * size_t(h)) b->pixel_array() = pixels;
    b->bump_generation();
  }
  out.picture = b;
  out.left = left;
  out.top = top;
  return true;
}

// ---- Extensions

// Label 0xF9: disposal, user input, delay and the transparent index from the first sub-block.
void read_graphic_control(cursor& c, graphic_control& gc) {
  int n;
  if (!c.byte(n) || n == 0) return;
  uint8_t block[255];
  if (!c.read(block, size_t(n))) return;
  if (n >= 1) {
    int p = block[0];
    gc.disposal = (p >> 2) & 7;
    gc.user_input = (p >> 1) & 1;
    if (n >= 3) gc.delay = le16(block + 1);
    if ((p & 1) && n >= 4) gc.transparent = block[3];
  }
  c.skip_sub_blocks();
}

// Label 0xFF: the "NETSCAPE2.0" loop count.
void read_application(cursor& c, int& loop_count) {
  int n;
  if (!c.byte(n) || n == 0) return;
  uint8_t id[255];
  if (!c.read(id, size_t(n))) return;
  if (n == 11 && std::memcmp(id, "NETSCAPE2.0", 11) == 0) {
    int m;
    if (!c.byte(m) || m == 0) return;
    uint8_t sub[255];
    if (!c.read(sub, size_t(m))) return;
    if (m == 3 && sub[0] == 1) loop_count = le16(sub + 1);
  }
  c.skip_sub_blocks();
}

}  // namespace

void gif_builtin_palette(uint8_t (&table)[256][3]) {
  static const int order[8] = {0, 7, 1, 2, 4, 3, 5, 6};
  for (int i = 0; i < 256; ++i) {
    int t = order[i % 8];
    int level = i < 248 ? (255 - i) & 0xF8 : 4;
    table[i][0] = uint8_t(t & 1 ? level : 0);
    table[i][1] = uint8_t(t & 2 ? level : 0);
    table[i][2] = uint8_t(t & 4 ? level : 0);
  }
}

bool gif_decode(tool::bytes data, tool::handle<animated_image>& out) {
  if (data.length < 6 || std::memcmp(data.start, "GIF", 3) != 0 ||
      (std::memcmp(data.start + 3, "87a", 3) != 0 && std::memcmp(data.start + 3, "89a", 3) != 0))
    return false;
  if (data.length < 13) return false;
  cursor c{data.start + 6, data.start + data.length};
  uint8_t screen[7];
  c.read(screen, sizeof screen);
  int screen_w = le16(screen), screen_h = le16(screen + 2);
  int packed = screen[4];

  color_table global;
  if (packed & 0x80) {
    if (!read_color_table(c, 2 << (packed & 7), global)) return false;
  } else {
    gif_builtin_palette(global.rgb);
    global.size = 2 << (packed & 7);
  }

  pixel_budget budget;
  if (!budget.take(screen_w, screen_h)) return false;
  tool::handle<animated_image> anim;
  graphic_control gc;
  int previous_disposal = 0;
  int loop_count = -1;
  bool trailer = false;
  for (;;) {
    int b;
    if (!c.byte(b)) break;
    if (b == 0x21) {
      int label;
      if (!c.byte(label)) break;
      if (label == 0x01) {
        c.skip_sub_blocks();
        gc = graphic_control();
      } else if (label == 0xF9) {
        read_graphic_control(c, gc);
      } else if (label == 0xFE) {
        c.skip_sub_blocks();
      } else if (label == 0xFF) {
        read_application(c, loop_count);
      } else {
        c.skip_sub_blocks();
        break;
      }
    } else if (b == 0x2C) {
      frame_result f;
      if (!decode_frame(c, screen_w, screen_h, global, gc, budget, f)) return false;
      if (!f.picture->is_valid()) return false;
      if (!anim) {
        anim = new animated_image();
        anim->width = screen_w;
        anim->height = screen_h;
      }
      // A frame without a graphic control extension counts as a zero delay.
      int delay = gc.delay > 0 ? gc.delay : 10;
      anim->add_frame(f.picture.ptr(), delay * 10, previous_disposal, {f.left, f.top}, 0);
      previous_disposal = gc.disposal;
      gc = graphic_control();
    } else {
      trailer = true;
      break;
    }
  }
  if (!anim) return false;
  if (trailer && loop_count >= 0) anim->loop_count = loop_count;
  out = anim;
  return true;
}

}  // namespace gool
