// The printf engine: copies the format's text, collects each conversion ("%", digits, "." and
// the decimal value of each "*" argument) and formats the matching argument by its letter.
#include "vks/globals/stream_printf.h"

#include <cmath>
#include <cstdarg>
#include <string>

#include "vks/globals/stream_class.h"
#include "vks/runtime/layouts.h"
#include "vks/runtime/stream.h"
#include "vks/runtime/value_printer.h"
#include "vks/runtime/vm.h"

namespace vks {

namespace {

bool format_with(stream* out, const char16_t* spec, ...) {
  va_list args;
  va_start(args, spec);
  bool ok = out->vprintf(spec, args);
  va_end(args);
  return ok;
}

// A double truncated toward zero into the 32-bit range (NaN gives 0).
int32_t truncate_to_int(double d) {
  if (std::isnan(d)) return 0;
  if (d >= 2147483647.0) return INT32_MAX;
  if (d <= -2147483648.0) return INT32_MIN;
  return int32_t(d);
}

// The text a "%s" writes: a String's units, a symbol's name, otherwise the printed form.
std::u16string text_of(VM* vm, value v) {
  if (is_string(v)) return std::u16string(string_data(v), string_length(v));
  string_stream s;
  print_text(vm, v, &s);
  tool::wstring w = s.to_string();
  return std::u16string(w.c_str(), w.length());
}

std::u16string markup_escaped(const std::u16string& text) {
  std::u16string out;
  out.reserve(text.size());
  for (char16_t c : text) {
    switch (c) {
      case u'"': out += u"&quot;"; break;
      case u'&': out += u"&amp;"; break;
      case u'\'': out += u"&apos;"; break;
      case u'<': out += u"&lt;"; break;
      case u'>': out += u"&gt;"; break;
      default:
        if (c < 32) {
          out += u"&#";
          for (char ch : std::to_string(int(c))) out += char16_t(ch);
          out += u';';
        } else {
          out += c;
        }
    }
  }
  return out;
}

void append_decimal(std::u16string& spec, int32_t n) {
  for (char ch : std::to_string(n)) spec += char16_t(ch);
}

}  // namespace

void stream_printf(stream* out, VM* vm, int first) {
  int total = vm->arg_count() - 2;
  if (first >= total) return;
  value fmt = *vm->arg(3 + first);
  if (!is_string(fmt)) return;
  // The format is copied: printing an argument may allocate and move the String.
  std::u16string format(string_data(fmt), string_length(fmt));
  size_t end = format.find(u'\0');
  if (end != std::u16string::npos) format.resize(end);
  int next = first + 1;
  auto take = [&]() -> value { return next < total ? *vm->arg(3 + next++) : VOID_VALUE; };

  size_t i = 0, n = format.size();
  while (i < n) {
    if (format[i] != u'%') {
      if (!out->put_char(format[i++])) return;
      continue;
    }
    std::u16string spec = u"%";
    for (++i; i < n; ++i) {
      char16_t c = format[i];
      if ((c >= u'0' && c <= u'9') || c == u'.') {
        spec += c;
      } else if (c == u'*') {
        value w = take();
        append_decimal(spec, is_int(w) ? to_int(w) : 1);
      } else {
        break;
      }
    }
    if (i >= n) return;  // a "%" item cut off by the end of the format writes nothing
    char16_t letter = format[i++];
    switch (letter) {
      case u'%':
        out->put_char('%');
        break;
      case u's':
      case u'S': {
        std::u16string text = text_of(vm, take());
        if (letter == u'S') text = markup_escaped(text);
        spec += u's';
        format_with(out, spec.c_str(), text.c_str());
        break;
      }
      case u'c':
      case u'C': {
        value v = take();
        if (!is_int(v)) {
          out->put_str("<NaN>");
          break;
        }
        spec += u'c';
        format_with(out, spec.c_str(), int(to_int(v)));
        break;
      }
      case u'd': case u'i': case u'o': case u'x': case u'X': case u'b': case u'u': {
        value v = take();
        int32_t k;
        if (is_int(v))
          k = to_int(v);
        else if (is_float(v))
          k = truncate_to_int(to_float(v));
        else {
          out->put_str("<NaN>");
          break;
        }
        spec += letter;
        if (letter == u'd' || letter == u'i')
          format_with(out, spec.c_str(), int(k));
        else
          format_with(out, spec.c_str(), unsigned(uint32_t(k)));
        break;
      }
      case u'f': case u'g': case u'G': case u'e': case u'E': {
        value v = take();
        double d;
        if (is_int(v))
          d = double(to_int(v));
        else if (is_float(v))
          d = to_float(v);
        else {
          out->put_str("<NaN>");
          break;
        }
        spec += letter;
        format_with(out, spec.c_str(), d);
        break;
      }
      case u'v':
      case u'V':
        print_value_source(vm, take(), out, letter == u'V');
        break;
      default:
        // No conversion letter: the whole "%" item is written as text and takes no argument.
        spec += letter;
        out->put_chars(spec.data(), spec.size());
        break;
    }
  }
}

}  // namespace vks
