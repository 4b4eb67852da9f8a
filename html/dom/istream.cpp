// The markup input stream: encoding detection, the four decoders, CR LF folding, line counting
// and the include stack.
#include "html/dom/istream.h"

#include <unicode/ucnv.h>
#include <unicode/ucnv_cb.h>
#include <unicode/utf8.h>

#include <array>
#include <map>
#include <memory>
#include <mutex>
#include <new>

#include "tool/async/charsets.h"
#include "tool/utf8.h"

namespace html {

namespace {

constexpr int32_t cp_utf8 = int32_t(tool::code_page_utf8);
constexpr int32_t cp_utf16 = int32_t(tool::code_page_utf16);

UConverter* open_converter(int32_t page) {
  const char* name = tool::code_page_converter(uint32_t(page));
  if (!name) return nullptr;
  UErrorCode err = U_ZERO_ERROR;
  UConverter* c = ucnv_open(name, &err);
  if (U_FAILURE(err)) return nullptr;
  // A failure must reach the decoder (its fall-back), not become a substitute character.
  ucnv_setToUCallBack(c, UCNV_TO_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &err);
  if (U_FAILURE(err)) {
    ucnv_close(c);
    return nullptr;
  }
  return c;
}

// Skips a UTF-8 (EF BB BF) or UTF-16LE (FF FE) byte-order mark and answers its page; 0 for none.
int32_t take_byte_order_mark(tool::bytes& data) {
  if (data.length > 2 && data[0] == 0xEF && data[1] == 0xBB && data[2] == 0xBF) {
    data.advance(3);
    return cp_utf8;
  }
  if (data.length > 1 && data[0] == 0xFF && data[1] == 0xFE) {
    data.advance(2);
    return cp_utf16;
  }
  return 0;
}

// The byte table of a single-byte page, made once per page; null for pages whose characters may
// take more than one byte, or that have no converter.
const uint32_t* single_byte_table(int32_t page) {
  static std::mutex lock;
  static std::map<int32_t, std::unique_ptr<std::array<uint32_t, 256>>> tables;
  std::lock_guard<std::mutex> guard(lock);
  auto it = tables.find(page);
  if (it != tables.end()) return it->second ? it->second->data() : nullptr;
  std::unique_ptr<std::array<uint32_t, 256>> table;
  if (UConverter* c = open_converter(page)) {
    if (ucnv_getMaxCharSize(c) == 1) {
      table = std::make_unique<std::array<uint32_t, 256>>();
      for (unsigned b = 0; b < 256; ++b) {
        char in = char(b);
        const char* src = &in;
        UErrorCode err = U_ZERO_ERROR;
        ucnv_reset(c);
        UChar32 cp = ucnv_getNextUChar(c, &src, &in + 1, &err);
        (*table)[b] = U_SUCCESS(err) && cp >= 0 ? uint32_t(cp) : b;
      }
    }
    ucnv_close(c);
  }
  const uint32_t* answer = table ? table->data() : nullptr;
  tables.emplace(page, std::move(table));
  return answer;
}

}  // namespace

tool::string url_without_credentials(tool::chars url) {
  size_t i = 0;
  while (i < url.length && url[i] != ':' && url[i] != '/' && url[i] != '?' && url[i] != '#') ++i;
  if (i + 2 >= url.length || url[i] != ':' || url[i + 1] != '/' || url[i + 2] != '/') return tool::string(url);
  size_t auth = i + 3, end = auth, at = size_t(-1);
  for (; end < url.length; ++end) {
    char c = url[end];
    if (c == '/' || c == '\\' || c == '?' || c == '#') break;
    if (c == '@') at = end;
  }
  if (at == size_t(-1)) return tool::string(url);
  tool::array<char> out;
  out.append(url.start, auth);
  out.append(url.start + at + 1, url.length - at - 1);
  return tool::string(out.head(), out.size());
}

void append_markup_escaped(tool::chars text, tool::array<char>& out) {
  for (char c : text) {
    switch (c) {
      case '&': out.append(tool::chars("&amp;")); break;
      case '<': out.append(tool::chars("&lt;")); break;
      case '>': out.append(tool::chars("&gt;")); break;
      case '"': out.append(tool::chars("&quot;")); break;
      case '\'': out.append(tool::chars("&#39;")); break;
      default: out.push(c);
    }
  }
}

istream::decoder_state::~decoder_state() {
  if (converter) ucnv_close(converter);
}

istream::decoder_state::decoder_state(decoder_state&& o) noexcept : converter(o.converter), table(o.table) {
  o.converter = nullptr;
  o.table = nullptr;
}

istream::decoder_state& istream::decoder_state::operator=(decoder_state&& o) noexcept {
  if (this != &o) {
    if (converter) ucnv_close(converter);
    converter = o.converter;
    table = o.table;
    o.converter = nullptr;
    o.table = nullptr;
  }
  return *this;
}

istream::istream(tool::bytes src, tool::chars u, bool rec) : source(src), data(src), record(rec) {
  url = tool::string(u);
  line = 1;
  // A byte gives at most one unit: the recording of the source itself never needs to grow. The
  // room is only a head start: without it the recording grows as it goes.
  if (record) {
    try {
      recorded_.reserve(src.length);
    } catch (const std::bad_alloc&) {
    }
  }
  detect_encoding();
}

istream::~istream() {
  while (includes) {
    include_frame* f = includes;
    includes = f->next;
    delete f;
  }
}

int istream::include_depth() const {
  int n = 0;
  for (include_frame* f = includes; f; f = f->next) ++n;
  return n;
}

void istream::select_decoder(int32_t page) {
  state_ = decoder_state();
  ascii_as_is_ = page == cp_utf8 || page == 0;
  if (page == cp_utf8) {
    decoder = utf8_decoder;
  } else if (page == cp_utf16) {
    decoder = utf16_decoder;
  } else if (page == 0) {
    decoder = multibyte_decoder;  // undecided: UTF-8, stray bytes as their own values
  } else if (const uint32_t* table = single_byte_table(page)) {
    decoder = single_byte_decoder;
    state_.table = table;
  } else {
    decoder = multibyte_decoder;
    state_.converter = open_converter(page);  // none: every byte reads as its own value
    ascii_as_is_ = !state_.converter;
  }
}

void istream::detect_encoding() {
  nonzero_at_ = nullptr;
  if (data.length == 0) return;
  if (int32_t marked = take_byte_order_mark(data)) {
    code_page = marked;
  } else if (data.length > 1 && data[0] == 0 && data[1] != 0) {
    code_page = cp_utf16;
  } else {
    code_page = 0;
  }
  select_decoder(code_page);
}

void istream::set_code_page(tool::chars charset) {
  if (code_page != 0) return;
  int32_t page = int32_t(tool::charset_code_page_by_table(charset));
  if (page == 0) return;
  code_page = page;
  select_decoder(page);
}

uint32_t istream::decode_utf8(tool::bytes& in) { return tool::utf8_next_codepoint(in); }

uint32_t istream::decode_utf16(tool::bytes& in) {
  if (in.length < 2) {
    in.advance(in.length);  // an odd last byte
    return no_char;
  }
  uint32_t u = uint32_t(in[0] | in[1] << 8);
  in.advance(2);
  if (u >= 0xD800 && u < 0xDC00 && in.length >= 2) {
    uint32_t lo = uint32_t(in[0] | in[1] << 8);
    if (lo >= 0xDC00 && lo < 0xE000) {
      in.advance(2);
      return 0x10000 + ((u - 0xD800) << 10) + (lo - 0xDC00);
    }
  }
  return u;
}

uint32_t istream::decode_single_byte(const decoder_state& state, tool::bytes& in) {
  tool::byte b = in[0];
  in.advance(1);
  return state.table ? state.table[b] : b;
}

uint32_t istream::decode_multibyte(decoder_state& state, tool::bytes& in) {
  if (in.length == 0) return 0;
  if (!state.converter) {
    if (state.table) return decode_single_byte(state, in);
    // UTF-8; a byte that starts no valid sequence reads as its own value.
    int32_t i = 0, n = in.length > 4 ? 4 : int32_t(in.length);
    UChar32 c;
    U8_NEXT(in.start, i, n, c);
    if (c < 0) {
      c = in[0];
      i = 1;
    }
    in.advance(size_t(i));
    return uint32_t(c);
  }
  const char* start = reinterpret_cast<const char*>(in.start);
  const char* src = start;
  UErrorCode err = U_ZERO_ERROR;
  UChar32 c = ucnv_getNextUChar(state.converter, &src, start + in.length, &err);
  if (U_SUCCESS(err) && src > start) {
    in.advance(size_t(src - start));
    return uint32_t(c);
  }
  if (err == U_INDEX_OUTOFBOUNDS_ERROR && src == start + in.length) {
    in.advance(in.length);  // only shift sequences were left
    return no_char;
  }
  ucnv_reset(state.converter);
  tool::byte b = in[0];
  in.advance(1);
  return b;
}

bool istream::rest_is_zero() {
  if (data.length == 0) return true;
  if (nonzero_at_ >= data.start && nonzero_at_ < data.end()) return false;
  for (const tool::byte* p = data.start; p != data.end(); ++p) {
    if (*p) {
      nonzero_at_ = p;
      return false;
    }
  }
  return true;
}

uint32_t istream::next_code_point() {
  uint32_t c;
  switch (decoder) {
    case utf8_decoder: c = decode_utf8(data); break;
    case utf16_decoder: c = decode_utf16(data); break;
    case single_byte_decoder: c = decode_single_byte(state_, data); break;
    default: c = decode_multibyte(state_, data); break;
  }
  if (c == no_char) return c;
  if (c == 0) {
    // Zero bytes at the very end terminate the text; any other NUL would hide what follows.
    if (rest_is_zero()) {
      data = tool::bytes();
      return no_char;
    }
    return 0xFFFD;
  }
  return c > 0x10FFFF ? 0xFFFD : c;
}

char16_t istream::read_char() {
  if (pending) {
    char16_t u = pending;
    pending = 0;
    return u;
  }
  // ASCII other than NUL and CR needs no decoder where bytes below 0x80 stand for themselves.
  if (ascii_as_is_ && lookahead_ == no_char && data.length && data[0] < 0x80 && data[0] != 0 && data[0] != 13) {
    char16_t c = data[0];
    data.advance(1);
    if (c == 10) ++line;
    return c;
  }
  for (;;) {
    uint32_t c = lookahead_;
    lookahead_ = no_char;
    if (c == no_char) {
      if (data.length == 0) {
        if (!includes) return 0;
        pop_include();
        continue;
      }
      c = next_code_point();
      if (c == no_char) continue;
    }
    if (c > 0xFFFF) {
      pending = char16_t(0xDC00 | (c & 0x3FF));
      return char16_t(0xD800 + ((c - 0x10000) >> 10));
    }
    if (c == 13) {
      // Look one character ahead: CR LF is one LF; anything else is answered next, as read.
      uint32_t next = no_char;
      while (next == no_char && data.length) next = next_code_point();
      if (next == 10) {
        ++line;
        return 10;
      }
      lookahead_ = next;
      return 13;
    }
    if (c == 10) ++line;
    return char16_t(c);
  }
}

char16_t istream::get() {
  // Plain ASCII needs no decoder.
  if (!pending && lookahead_ == no_char && ascii_as_is_ && data.length) {
    tool::byte b = data[0];
    if (b < 0x80 && b != 0 && b != 13) {
      if (record && !unrecorded_length_++) unrecorded_ = data.start;
      data.advance(1);
      if (b == 10) ++line;
      return char16_t(b);
    }
  }
  return get_decoded();
}

char16_t istream::get_decoded() {
  flush_recording();
  char16_t u = read_char();
  if (u && record) recorded_.push(u);
  return u;
}

void istream::flush_recording() {
  if (!unrecorded_length_) return;
  char16_t* out = recorded_.append_moved(unrecorded_length_);
  for (size_t k = 0; k < unrecorded_length_; ++k) out[k] = char16_t(unrecorded_[k]);
  unrecorded_length_ = 0;
}

const tool::array<char16_t>& istream::recording() {
  flush_recording();
  return recorded_;
}

namespace {

// The length of the well-formed UTF-8 sequence that starts with a byte of 0x80 or more; 0 when
// it is malformed, cut short, or a C1 control (those take the general path).
int well_formed_length(const tool::byte* p, const tool::byte* end) {
  tool::byte b = p[0];
  auto cont = [&](int i, tool::byte lo = 0x80, tool::byte hi = 0xBF) {
    return p + i < end && p[i] >= lo && p[i] <= hi;
  };
  if (b >= 0xC2 && b <= 0xDF) return cont(1) && (b != 0xC2 || p[1] >= 0xA0) ? 2 : 0;
  if (b >= 0xE0 && b <= 0xEF) {
    tool::byte lo = b == 0xE0 ? 0xA0 : 0x80, hi = b == 0xED ? 0x9F : 0xBF;
    return cont(1, lo, hi) && cont(2) ? 3 : 0;
  }
  if (b >= 0xF0 && b <= 0xF4) {
    tool::byte lo = b == 0xF0 ? 0x90 : 0x80, hi = b == 0xF4 ? 0x8F : 0xBF;
    return cont(1, lo, hi) && cont(2) && cont(3) ? 4 : 0;
  }
  return 0;
}

}  // namespace

size_t istream::take_run(tool::array<char16_t>& out, const tool::ascii_set& stops) {
  if (pending || lookahead_ != no_char || !ascii_as_is_) return 0;
  flush_recording();
  // Well-formed UTF-8 reads the same through either UTF-8 decoder.
  bool utf8 = decoder == utf8_decoder || (decoder == multibyte_decoder && !state_.converter && !state_.table);
  const tool::ascii_set ends = stops.plus(0).plus(13);
  const tool::byte* p = data.start;
  const tool::byte* end = data.end();
  char16_t buf[256];  // units go out in chunks, decoded in the one pass over the bytes
  size_t held = 0, units = 0;
  int32_t lines = 0;
  while (p != end) {
    tool::byte b = *p;
    if (b < 0x80) {
      if (ends.has(b)) break;
      lines += b == 10;
      buf[held++] = b;
      ++p;
    } else {
      int n = utf8 ? well_formed_length(p, end) : 0;
      if (n == 0) break;
      if (n == 2) {
        buf[held++] = char16_t((b & 0x1F) << 6 | (p[1] & 0x3F));
      } else if (n == 3) {
        buf[held++] = char16_t((b & 0x0F) << 12 | (p[1] & 0x3F) << 6 | (p[2] & 0x3F));
      } else {
        uint32_t c = uint32_t(b & 0x07) << 18 | uint32_t(p[1] & 0x3F) << 12 | uint32_t(p[2] & 0x3F) << 6 | (p[3] & 0x3F);
        buf[held++] = char16_t(0xD800 + ((c - 0x10000) >> 10));
        buf[held++] = char16_t(0xDC00 | (c & 0x3FF));
      }
      p += n;
    }
    if (held >= sizeof(buf) / sizeof(buf[0]) - 1) {
      out.append(buf, held);
      if (record) recorded_.append(buf, held);
      units += held;
      held = 0;
    }
  }
  if (held) {
    out.append(buf, held);
    if (record) recorded_.append(buf, held);
    units += held;
  }
  line += lines;
  data.advance(size_t(p - data.start));
  return units;
}

void istream::pop_include() {
  include_frame* f = includes;
  includes = f->next;
  code_page = f->code_page;
  data = f->data;
  url = f->url;
  decoder = f->decoder;
  state_ = std::move(f->state);
  line = f->line;
  nonzero_at_ = nullptr;
  delete f;
}

void istream::push_include(tool::chars document_url, tool::chars u, tool::array<tool::byte> bytes) {
  bool cyclic = u == document_url;
  for (include_frame* f = includes; f && !cyclic; f = f->next) cyclic = u == f->url.view();
  if (cyclic) {
    // The error paragraph is UTF-8 whatever the text around it, hence its mark.
    tool::array<char> text;
    text.append(tool::chars("\xEF\xBB\xBF<p style='color:red'>ERROR: cyclic INCLUDE of url "));
    append_markup_escaped(url_without_credentials(u).view(), text);
    text.append(tool::chars("</p>"));
    bytes = tool::array<tool::byte>(reinterpret_cast<const tool::byte*>(text.head()), text.size());
  }
  flush_recording();  // the run read so far lies in the bytes being left
  auto* f = new include_frame;
  f->code_page = code_page;
  f->data = data;
  f->url = url;
  f->decoder = decoder;
  f->state = std::move(state_);
  f->line = line;
  f->buffer = std::move(bytes);
  f->next = includes;
  includes = f;

  url = tool::string(u);
  line = 1;
  data = f->buffer.as_slice();
  nonzero_at_ = nullptr;
  if (int32_t marked = take_byte_order_mark(data)) code_page = marked;
  select_decoder(code_page);  // a fresh converter: the included text starts in its initial state
}

void istream::rewind() {
  flush_recording();
  tool::string outer = url;
  while (includes) {
    include_frame* f = includes;
    includes = f->next;
    outer = f->url;
    delete f;
  }
  url = outer;
  data = source;
  line = 1;
  pending = 0;
  lookahead_ = no_char;
  code_page = 0;
  detect_encoding();
  if (data.length == 0) select_decoder(0);
}

}  // namespace html
