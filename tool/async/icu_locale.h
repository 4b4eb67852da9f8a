// Locale names as documents and scripts write them ("en-US", "de_DE", empty for the user's) to
// the locale identifiers ICU takes.
#pragma once

#include <string>

#include "tool/slice.h"

namespace tool {

// The ICU locale identifier of a language tag or locale name; the default locale for an empty
// name or one ICU cannot read.
std::string icu_locale_id(wchars locale_name);

}  // namespace tool
