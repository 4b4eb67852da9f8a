// The GDI+ backend's font tables: the installed and memory family sets (lower-cased names, each
// set under its own lock), the font pool, family-list resolution, the recursive per-character
// fallback whose every list ends at "!", and font linking. The generic names and the script
// lists are the fonts side's own table, shared with the default backend.
#pragma once

#include <cstdint>

#include "gool/gdi/font.h"
#include "tool/handle.h"
#include "tool/pool.h"
#include "tool/slice.h"
#include "tool/string.h"

namespace gool {
class application;
// The family of the message font (the application's system font of kind ""), kept once found.
tool::wstring default_font_family(gool::application* app);
}  // namespace gool

namespace gdi {

// The process-wide pool of fonts of this backend.
tool::handle_pool<font>& font_pool();

// Installed (filled on first need) or added from memory, compared without case.
bool family_exists(tool::wchars name);
// Adds a memory family name; false when it was there already.
bool add_memory_family(tool::wchars name);
bool has_memory_family(tool::wchars name);
// Generic names replaced, the first existing family as written, "system*" and nothing found the
// default family.
tool::wstring resolve_family_list(gool::application* app, tool::wchars list);
// The fallback list of a script class for a language (compared without ASCII case).
tool::wstring script_fallback_list(int script_class, tool::wchars language, bool serif);
// The font for the character: out := base, then a font of an installed family that has the
// character; false when none has it.
bool link_font(gool::application* app, tool::handle<gool::font>& out, gool::font* base,
               uint32_t code_point);
// The recursive fallback F; always answers true once a list reaches "!".
bool find_fallback_font(gool::application* app, tool::handle<gool::font>& out,
                        tool::wchars family_list, gool::font* base, tool::wchars language,
                        int script_class, uint32_t code_point);

}  // namespace gdi
