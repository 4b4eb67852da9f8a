// Line breakpoints, bidi levels and script runs of a source's text, handed to a sink.
#include "gool/d2d/text_analyzer.h"

#include <string>
#include <vector>

#include "pal/text/analysis.h"
#include "tool/string.h"

namespace d2d {

namespace {

// The characters [position, position + length) of a source, read in as many pieces as it gives.
class source_text {
 public:
  source_text(text_analysis_source& source, uint32_t position, uint32_t length) {
    tool::wchars first = source.text_at(position);
    if (first.length >= length) {
      chars = tool::wchars(first.start, length);
      ok = length == 0 || first.start;
      return;
    }
    copy.assign(first.start, first.length);
    while (copy.size() < length) {
      tool::wchars more = source.text_at(position + uint32_t(copy.size()));
      if (!more.length || !more.start) break;
      copy.append(more.start, std::min<size_t>(more.length, length - copy.size()));
    }
    chars = tool::wchars(copy.data(), copy.size());
    ok = copy.size() == length;
  }
  tool::wchars chars;
  bool ok = false;

 private:
  std::u16string copy;
};

}  // namespace

bool text_analyzer::analyze_line_breakpoints(text_analysis_source& source, uint32_t position,
                                             uint32_t length, text_analysis_sink& sink) {
  source_text t(source, position, length);
  if (!t.ok) return false;
  if (length == 0) return true;
  // One locale for the range: the one at its start.
  uint32_t held = 0;
  tool::string locale(source.locale_name(position, held));
  std::vector<uint8_t> bytes(length);
  if (!pal::text::line_breakpoints(t.chars.start, length, locale.c_str(), bytes.data()))
    return false;
  return sink.set_line_breakpoints(position, length, bytes.data());
}

bool text_analyzer::analyze_bidi(text_analysis_source& source, uint32_t position,
                                 uint32_t length, text_analysis_sink& sink) {
  source_text t(source, position, length);
  if (!t.ok) return false;
  if (length == 0) return true;
  uint8_t paragraph = source.reading_direction() == 1 ? 1 : 0;
  std::vector<uint8_t> levels(length);
  if (!pal::text::bidi_levels(t.chars.start, length, paragraph == 1, levels.data())) return false;
  // One sink call for each stretch of equal level.
  uint32_t start = 0;
  for (uint32_t i = 1; i <= length; ++i) {
    if (i < length && levels[i] == levels[start]) continue;
    if (!sink.set_bidi_level(position + start, i - start, paragraph, levels[start])) return false;
    start = i;
  }
  return true;
}

bool text_analyzer::analyze_script(text_analysis_source& source, uint32_t position,
                                   uint32_t length, text_analysis_sink& sink) {
  source_text t(source, position, length);
  if (!t.ok) return false;
  bool ok = true;
  pal::text::script_runs(t.chars.start, length,
                         [&](size_t start, size_t n, uint16_t script, bool no_visual) {
                           if (ok)
                             ok = sink.set_script_analysis(position + uint32_t(start), uint32_t(n),
                                                           script, no_visual);
                         });
  return ok;
}

}  // namespace d2d
