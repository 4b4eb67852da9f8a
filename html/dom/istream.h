// html::istream: the bytes of a markup text as UTF-16 code units for the tokenizer. It settles the
// encoding (byte-order mark, leading zero byte, META charset), folds CR LF into LF, counts lines,
// splits characters above U+FFFF into surrogate pairs and keeps a stack of included texts.
#pragma once

#include <cstdint>

#include "tool/array.h"
#include "tool/instream.h"
#include "tool/slice.h"
#include "tool/string.h"

struct UConverter;

namespace html {

// The URL with the "user:password@" part of its authority left out (for messages and markup).
tool::string url_without_credentials(tool::chars url);

// Appends text with & < > " ' written as character references.
void append_markup_escaped(tool::chars text, tool::array<char>& out);

class istream : public tool::instream<char16_t> {
 public:
  enum decoder_kind : uint8_t { utf8_decoder, utf16_decoder, single_byte_decoder, multibyte_decoder };

  // What a decoder keeps between characters: the ICU converter of a multi-byte page (stateful
  // pages need it) or the byte table of a single-byte page.
  class decoder_state {
   public:
    decoder_state() = default;
    ~decoder_state();
    decoder_state(decoder_state&& o) noexcept;
    decoder_state& operator=(decoder_state&& o) noexcept;
    decoder_state(const decoder_state&) = delete;
    decoder_state& operator=(const decoder_state&) = delete;

    UConverter* converter = nullptr;
    const uint32_t* table = nullptr;  // 256 code points, one per byte
  };

  // One interrupted outer text.
  struct include_frame {
    int32_t code_page = 0;
    tool::bytes data;
    tool::string url;
    decoder_kind decoder = multibyte_decoder;
    decoder_state state;
    int32_t line = 1;
    tool::array<tool::byte> buffer;  // the bytes of the included text, read while this frame lives
    include_frame* next = nullptr;
  };

  // Reads `source`, which the caller keeps alive for the life of the stream.
  istream(tool::bytes source, tool::chars url, bool record = false);
  ~istream() override;
  istream(const istream&) = delete;
  istream& operator=(const istream&) = delete;

  // The next code unit (0 at the end), recorded when `record` is set.
  char16_t get() override;
  // Every unit answered while `record` was set, in order.
  const tool::array<char16_t>& recording();
  // A run of ASCII (and, where the text is UTF-8, of well-formed sequences) as get() reads it, in
  // one step while no character is held back.
  size_t take_run(tool::array<char16_t>& out, const tool::ascii_set& stops) override;
  // The next code unit; 0 at the end of all input.
  char16_t read_char();
  // Chooses the decoder from the first bytes of `data`.
  void detect_encoding();
  // Fixes the encoding named by a META element unless it is fixed already; an unknown name
  // leaves the page undecided.
  void set_code_page(tool::chars charset);
  // Makes `bytes` (taken from the caller) the next input, saving the current text in a frame. A
  // url equal to document_url or to a saved frame's url is cyclic: an error paragraph is read in
  // its place.
  void push_include(tool::chars document_url, tool::chars url, tool::array<tool::byte> bytes);
  // Reads the rest of the input as UTF-8, whatever was decided before (an SVG document's root).
  void set_utf8() {
    code_page = 65001;
    select_decoder(65001);
  }
  // Drops every include frame and starts again at the beginning of `source`.
  void rewind();
  // The number of include frames.
  int include_depth() const;

  int32_t code_page = 0;  // 0 undecided, 65001 UTF-8, 65002 UTF-16LE, else a code page
  tool::bytes source;
  tool::bytes data;
  decoder_kind decoder = multibyte_decoder;
  char16_t pending = 0;
  include_frame* includes = nullptr;
  bool record = false;

  // Decoders: each takes one character off the front of `in` (at least one byte remains) and
  // answers its code point, or no_char when the bytes made none (a shift sequence, an odd byte).
  static constexpr uint32_t no_char = 0xFFFFFFFF;
  static uint32_t decode_utf8(tool::bytes& in);
  static uint32_t decode_utf16(tool::bytes& in);
  static uint32_t decode_single_byte(const decoder_state& state, tool::bytes& in);
  static uint32_t decode_multibyte(decoder_state& state, tool::bytes& in);

 private:
  // One code point of the current text with NUL and out-of-range values mended; no_char when
  // nothing was made (trailing zero bytes end the text).
  uint32_t next_code_point();
  bool rest_is_zero();
  // get() past its ASCII fast path, kept out of line so that the fast path stays small.
  [[gnu::noinline]] char16_t get_decoded();
  void select_decoder(int32_t page);
  void pop_include();
  // Appends the ASCII run the fast path of get() answered since the last unit recorded.
  void flush_recording();

  decoder_state state_;
  tool::array<char16_t> recorded_;
  // The bytes the fast path answered since the last unit recorded, each one unit: appended
  // before any other unit is recorded and before `data` moves to another text.
  const tool::byte* unrecorded_ = nullptr;
  size_t unrecorded_length_ = 0;
  bool ascii_as_is_ = true;  // the decoder reads every byte below 0x80 as itself
  uint32_t lookahead_ = no_char;       // the character read after a CR, not yet answered
  const tool::byte* nonzero_at_ = nullptr;  // a non-zero byte known to lie ahead in `data`
};

}  // namespace html
