// Language tags to ICU locale identifiers.
#include "tool/async/icu_locale.h"

#include <unicode/uloc.h>

#include "tool/string.h"

namespace tool {

std::string icu_locale_id(wchars locale_name) {
  string tag(locale_name);
  if (tag.is_empty()) return uloc_getDefault();
  char id[ULOC_FULLNAME_CAPACITY] = {};
  UErrorCode err = U_ZERO_ERROR;
  int32_t parsed = 0;
  uloc_forLanguageTag(tag.c_str(), id, sizeof id, &parsed, &err);
  if (U_SUCCESS(err) && err != U_STRING_NOT_TERMINATED_WARNING && size_t(parsed) == tag.length() && id[0])
    return id;
  // Not a well-formed tag: perhaps an ICU-style name ("de_DE").
  err = U_ZERO_ERROR;
  uloc_canonicalize(tag.c_str(), id, sizeof id, &err);
  if (U_SUCCESS(err) && err != U_STRING_NOT_TERMINATED_WARNING && id[0]) return id;
  return uloc_getDefault();
}

}  // namespace tool
