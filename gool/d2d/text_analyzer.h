// d2d::text_analyzer and its two faces: a paragraph is analysed by reading its characters,
// direction and locale from a text_analysis_source and storing line breakpoints, bidi levels and
// script runs into a text_analysis_sink, range by range. The analyzer does the work with the
// platform layer's ICU analysis.
#pragma once

#include <cstdint>

#include "tool/slice.h"

namespace d2d {

// Digit shaping for a range of text; this platform substitutes none, so sources answer null.
struct number_substitution;

class text_analysis_source {
 public:
  virtual ~text_analysis_source() = default;
  // The characters from a position to the end; empty at or past the end.
  virtual tool::wchars text_at(uint32_t position) = 0;
  // The characters from the start up to a position; empty for 0 or a position past the end.
  virtual tool::wchars text_before(uint32_t position) = 0;
  // 0 left to right, 1 right to left.
  virtual int reading_direction() = 0;
  // The language (a BCP 47 tag) at a position and how many characters it holds for; empty and
  // 0 when none is known.
  virtual tool::wchars locale_name(uint32_t position, uint32_t& length) = 0;
  virtual const number_substitution* number_substitution_at(uint32_t position,
                                                            uint32_t& length) = 0;
};

class text_analysis_sink {
 public:
  virtual ~text_analysis_sink() = default;
  // Each answers false when it could not store the result, which fails the analysis step.
  virtual bool set_line_breakpoints(uint32_t position, uint32_t length, const uint8_t* bytes) = 0;
  // script: the ICU script code (below 1024); no_visual for controls and separators.
  virtual bool set_script_analysis(uint32_t position, uint32_t length, uint16_t script,
                                   bool no_visual) = 0;
  virtual bool set_bidi_level(uint32_t position, uint32_t length, uint8_t explicit_level,
                              uint8_t resolved_level) = 0;
  virtual bool set_number_substitution(uint32_t position, uint32_t length,
                                       const number_substitution* substitution) = 0;
};

class text_analyzer {
 public:
  virtual ~text_analyzer() = default;
  // Each analyses the characters [position, position + length) of the source and answers false
  // when the source gives fewer characters, ICU fails or the sink refuses a result.
  virtual bool analyze_line_breakpoints(text_analysis_source& source, uint32_t position,
                                        uint32_t length, text_analysis_sink& sink);
  virtual bool analyze_bidi(text_analysis_source& source, uint32_t position, uint32_t length,
                            text_analysis_sink& sink);
  virtual bool analyze_script(text_analysis_source& source, uint32_t position, uint32_t length,
                              text_analysis_sink& sink);
};

}  // namespace d2d
