// Line breaks, bidi levels and script runs with ICU.
#include "pal/text/analysis.h"

#include <unicode/ubidi.h>
#include <unicode/ubrk.h>
#include <unicode/uchar.h>
#include <unicode/uscript.h>
#include <unicode/utf16.h>

#include <cstring>
#include <map>
#include <string>

namespace pal::text {

namespace {

// Opening a line iterator loads and parses its rules: each thread keeps one per locale it met.
class line_iterators {
 public:
  ~line_iterators() {
    for (auto& [locale, bi] : by_locale) ubrk_close(bi);
  }
  UBreakIterator* get(const char* locale) {
    std::string loc = locale ? locale : "";
    // ICU locales use '_' where tags use '-'.
    for (char& c : loc)
      if (c == '-') c = '_';
    auto it = by_locale.find(loc);
    if (it != by_locale.end()) return it->second;
    if (by_locale.size() >= 16) clear();
    UErrorCode err = U_ZERO_ERROR;
    UBreakIterator* bi = ubrk_open(UBRK_LINE, loc.c_str(), nullptr, 0, &err);
    if (U_FAILURE(err) || !bi) return nullptr;
    by_locale.emplace(loc, bi);
    return bi;
  }

 private:
  void clear() {
    for (auto& [locale, bi] : by_locale) ubrk_close(bi);
    by_locale.clear();
  }
  std::map<std::string, UBreakIterator*> by_locale;
};

UBreakIterator* line_iterator(const char* locale) {
  thread_local line_iterators kept;
  return kept.get(locale);
}

}  // namespace

bool line_breakpoints(const char16_t* text, size_t n, const char* locale, uint8_t* out) {
  if (n == 0) return true;
  std::memset(out, 0, n);
  if (!text || n > size_t(INT32_MAX)) return false;
  UBreakIterator* bi = line_iterator(locale);
  if (!bi) return false;
  UErrorCode err = U_ZERO_ERROR;
  ubrk_setText(bi, reinterpret_cast<const UChar*>(text), int32_t(n), &err);
  if (U_FAILURE(err)) return false;
  // Between characters without a boundary both sides are may-not-break.
  for (size_t i = 0; i < n; ++i) out[i] = uint8_t(may_not_break | (may_not_break << 2));
  for (int32_t p = ubrk_following(bi, 0); p != UBRK_DONE; p = ubrk_next(bi)) {
    int32_t status = ubrk_getRuleStatus(bi);
    uint8_t c = status >= UBRK_LINE_HARD && status < UBRK_LINE_HARD_LIMIT ? must_break : can_break;
    if (size_t(p) < n) out[p] = with_before(out[p], c);
    if (p > 0) out[p - 1] = with_after(out[p - 1], c);
  }
  ubrk_setText(bi, nullptr, 0, &err);  // holds no pointer into the caller's text
  // The start never breaks; the end always does.
  out[0] = with_before(out[0], may_not_break);
  out[n - 1] = with_after(out[n - 1], must_break);
  for (size_t i = 0; i < n; ++i) {
    if (u_hasBinaryProperty(text[i], UCHAR_WHITE_SPACE)) out[i] |= white_space_bit;
    if (text[i] == 0xAD) out[i] |= 32;
  }
  return true;
}

bool bidi_levels(const char16_t* text, size_t n, bool rtl, uint8_t* levels) {
  if (n == 0) return true;
  if (!text || n > size_t(INT32_MAX)) return false;
  UErrorCode err = U_ZERO_ERROR;
  UBiDi* b = ubidi_openSized(int32_t(n), 0, &err);
  if (U_FAILURE(err) || !b) return false;
  ubidi_setPara(b, reinterpret_cast<const UChar*>(text), int32_t(n), rtl ? 1 : 0, nullptr, &err);
  const UBiDiLevel* l = U_SUCCESS(err) ? ubidi_getLevels(b, &err) : nullptr;
  bool ok = U_SUCCESS(err) && l;
  if (ok) std::memcpy(levels, l, n);
  ubidi_close(b);
  return ok;
}

namespace {
bool no_visual(UChar32 c) {
  int8_t t = u_charType(c);
  return t == U_CONTROL_CHAR || t == U_LINE_SEPARATOR || t == U_PARAGRAPH_SEPARATOR;
}
bool is_neutral_script(UScriptCode s) { return s == USCRIPT_COMMON || s == USCRIPT_INHERITED; }
}  // namespace

void script_runs(const char16_t* text, size_t n,
                 const std::function<void(size_t, size_t, uint16_t, bool)>& f) {
  if (!text || n == 0) return;
  size_t start = 0, i = 0;
  UScriptCode run = USCRIPT_COMMON;
  bool run_nv = false, have = false;
  while (i < n) {
    size_t at = i;
    UChar32 c;
    U16_NEXT(text, i, n, c);
    bool nv = no_visual(c);
    UErrorCode err = U_ZERO_ERROR;
    UScriptCode s = uscript_getScript(c, &err);
    if (U_FAILURE(err)) s = USCRIPT_COMMON;
    if (!have) {
      run = nv ? USCRIPT_COMMON : s;
      run_nv = nv;
      have = true;
      continue;
    }
    bool split = nv != run_nv;
    if (!split && !nv && !is_neutral_script(s)) {
      if (is_neutral_script(run))
        run = s;  // leading neutrals join the first real script
      else
        split = s != run;
    }
    if (split) {
      f(start, at - start, uint16_t(run & 1023), run_nv);
      start = at;
      run = nv ? USCRIPT_COMMON : s;
      run_nv = nv;
    }
  }
  f(start, n - start, uint16_t(run & 1023), run_nv);
}

}  // namespace pal::text
