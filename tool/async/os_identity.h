// Who and where: the user's login name, the computer's name and the user's locale names.
#pragma once

#include "tool/string.h"

namespace tool {

// The login name; empty on failure.
wstring user_name();

// The computer's name: the full host name with the DNS form wanted, else its first label; empty
// on failure.
wstring computer_name(bool dns_form);

// The language ("en") and country ("US") of the user's locale, read once per process; true when
// the language is known.
bool user_locale_names(wstring& language, wstring& country);
// Replaces both names for the rest of the process (the "lang" and "country" media variables).
void set_user_locale_names(wchars language, wchars country);

}  // namespace tool
