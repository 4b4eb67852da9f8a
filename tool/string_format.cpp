// tool::string::format and tool::wstring::format: the formatting engine writing into a new string.
#include <new>

#include "tool/format.h"
#include "tool/string.h"

namespace tool {
namespace {

template <typename S>
class string_target : public format_sink<typename S::char_type> {
 public:
  using char_type = typename S::char_type;
  bool write(const char_type* p, size_t n) override {
    if (text.append(slice<char_type>(p, n))) return true;
    failed = true;
    return false;
  }
  S text;
  bool failed = false;
};

template <typename S>
S format_into(const typename S::char_type* fmt, va_list args) {
  string_target<S> out;
  tool::vformat(out, fmt, args);
  if (out.failed) throw std::bad_alloc();
  return std::move(out.text);
}

}  // namespace

template <>
wstring wstring::vformat(const char16_t* fmt, va_list args) {
  return format_into<wstring>(fmt, args);
}

template <>
string string::vformat(const char* fmt, va_list args) {
  return format_into<string>(fmt, args);
}

}  // namespace tool
