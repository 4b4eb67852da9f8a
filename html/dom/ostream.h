// html::ostream: where the HTML writer puts markup and text; html::ostream_w collects UTF-16 units
// and html::ostream_8 UTF-8 bytes, each in a reference-counted array.
#pragma once

#include "tool/array.h"
#include "tool/slice.h"

namespace html {

class ostream {
 public:
  virtual ~ostream() = default;
  // Appends the units unchanged.
  virtual void write(tool::wchars text) = 0;
  // Appends markup made of ASCII characters.
  virtual void write_ascii(tool::chars text) = 0;
  // Appends text with " & < > U+00A0, CR and U+FEFF written as character references.
  virtual void write_escaped(tool::wchars text);

  // Whether character content goes through write_escaped (true) or write (false).
  bool escape = true;
};

class ostream_w : public ostream {
 public:
  void write(tool::wchars text) override { data.append(text); }
  void write_ascii(tool::chars text) override;

  tool::array<char16_t> data;
};

// Surrogate pairs become one 4-byte sequence, also when a pair is split between two writes; a
// lone surrogate becomes EF BF BD. The bytes are valid UTF-8 after every write.
class ostream_8 : public ostream {
 public:
  void write(tool::wchars text) override;
  void write_ascii(tool::chars text) override;

  tool::array<tool::byte> data;

 private:
  char16_t high_ = 0;  // a high surrogate ending the last write, written for now as EF BF BD
};

}  // namespace html
