// The application's system fonts (the desktop's UI fonts) and fallback fonts (the installed font
// set's families covering a character).
#include <cstdlib>
#include <mutex>

#include "gool/resolution.h"
#include "mswin/application.h"
#include "pal/display.h"
#include "pal/text/font_set.h"

namespace mswin {

bool application::system_font(tool::wstring& name, int& size, int& weight, bool& italic) {
  static constexpr struct {
    tool::wchars name;
    pal::ui_font_kind kind;
  } kinds[] = {{u"system", pal::ui_font_message},
               {u"system-caption", pal::ui_font_caption},
               {u"system-menu", pal::ui_font_menu},
               {u"system-status", pal::ui_font_status}};
  pal::ui_font_kind kind = pal::ui_font_message;
  for (const auto& k : kinds)
    if (name.view() == k.name) kind = k.kind;
  const pal::ui_font_info font = pal::display().ui_font(kind);
  if (font.family.empty()) return false;
  int ppi = gool::effective_resolution_provider().pixels_per_inch().y;
  if (ppi <= 0) ppi = 96;
  name = tool::wstring(font.family.c_str());
  size = int(std::abs(int64_t(font.pixel_height)) * 96 / ppi);
  weight = font.weight;
  italic = font.italic;
  return true;
}

bool application::fallback_fonts(tool::wchars language, uint32_t code_point,
                                 tool::array<tool::wstring>& out) {
  static std::once_flag once;
  static tool::handle<pal::text::font_set> fonts;
  std::call_once(once, [] { fonts = pal::text::font_set::system(); });
  if (!fonts || code_point > 0x10FFFF) return false;
  const std::string lang = tool::string(language).c_str();
  const std::vector<std::string> families = fonts->families_with_char(code_point, lang, 64);
  for (const std::string& f : families) out.push(tool::wstring(f.c_str()));
  return !families.empty();
}

}  // namespace mswin
