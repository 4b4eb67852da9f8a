// User, computer and locale names; the locale names are start-up globals filled on first use.
#include "tool/async/os_identity.h"

#include <unicode/uloc.h>

#include "pal/system_info.h"
#include "tool/async/system_functions.h"
#include "tool/global_names_lock.h"
#include "tool/startup.h"

namespace tool {

namespace {

struct locale_names {
  wstring language;
  wstring country;
};
locale_names user_locale TOOL_STARTUP(locale_names);

}  // namespace

wstring user_name() { return wstring(pal::user_name().view()); }

wstring computer_name(bool dns_form) {
  if (dns_form && mswin::get_computer_name_ex.load()) {
    char16_t buf[1024] = {};
    uint32_t size = 1024;
    constexpr int dns_fully_qualified = 3;
    if (mswin::get_computer_name_ex.get()(dns_fully_qualified, buf, &size) && size < 1024)
      return wstring(buf, size);
  }
  string host = pal::host_name();
  if (!dns_form) {
    ptrdiff_t dot = host.view().index_of('.');
    if (dot > 0) host = string(host.view().sub(0, size_t(dot)));
  }
  return wstring(host.view());
}

bool user_locale_names(wstring& language, wstring& country) {
  critical_section::lock guard(global_names_lock());
  if (user_locale.language.is_empty()) {
    const char* id = uloc_getDefault();
    char lang[ULOC_LANG_CAPACITY] = {};
    char ctry[ULOC_COUNTRY_CAPACITY] = {};
    UErrorCode err = U_ZERO_ERROR;
    uloc_getLanguage(id, lang, sizeof lang, &err);
    if (U_SUCCESS(err) && err != U_STRING_NOT_TERMINATED_WARNING) user_locale.language = wstring(chars(lang));
    err = U_ZERO_ERROR;
    uloc_getCountry(id, ctry, sizeof ctry, &err);
    if (U_SUCCESS(err) && err != U_STRING_NOT_TERMINATED_WARNING) user_locale.country = wstring(chars(ctry));
  }
  language = user_locale.language;
  country = user_locale.country;
  return !language.is_empty();
}

void set_user_locale_names(wchars language, wchars country) {
  critical_section::lock guard(global_names_lock());
  user_locale.language = wstring(language);
  user_locale.country = wstring(country);
}

}  // namespace tool
