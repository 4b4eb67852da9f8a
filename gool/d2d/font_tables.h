// d2d::font_tables: the default backend's font side. It interns fonts in a pool, resolves CSS
// family lists (generic names, memory fonts before installed ones, a missing family through
// fontconfig's aliases, the default family last),
// finds per-character fallback fonts through family and script lists that always end, and holds
// the fonts documents bring in memory.
#pragma once

#include <functional>
#include <map>
#include <string>

#include "gool/d2d/font.h"
#include "gool/d2d/memory_font_registry.h"
#include "gool/memory_font.h"
#include "pal/text/font_set.h"
#include "tool/hash_table.h"
#include "tool/pool.h"
#include "tool/string.h"

namespace d2d {

// The families a generic name stands for, as a list; null for a name that is not generic. Both
// backends resolve generic names through it.
const char16_t* generic_family_list(tool::wchars token);
// The fallback list of a script class for a language, sans or serif; every list ends with "!".
tool::wstring script_fallback_list(int script_class, tool::wchars language, bool serif);

class font_tables {
 public:
  font_tables(tool::handle<pal::gfx2d::font_factory> factory, tool::handle<pal::text::font_set> set);

  tool::handle<gool::font> create_font(tool::wchars family, float size, int weight, bool italic,
                                       bool design_metrics);
  bool realize_font(font* f);
  // The family of a list and, for a memory font, its collection (else null: the system fonts).
  void resolve_family_list(tool::wstring& name, tool::wchars list, int weight, bool italic,
                           tool::handle<tool::resource>& collection);
  bool find_fallback_font(tool::handle<gool::font>& out, tool::wchars list, gool::font* base,
                          tool::wchars language, int script_class, uint32_t ch);
  bool add_memory_font(tool::wchars family, int weight, bool italic, tool::bytes data);
  bool register_memory_font_data(gool::memory_font_face& face);
  const gool::memory_font_face* find_memory_face(tool::wchars family, int weight, bool italic);
  void release_font_objects();
  // The first installed family whose regular face has the character; empty when none has.
  tool::wstring find_family_with_char(uint32_t ch);
  bool has_family(tool::wchars name);
  // The installed family fontconfig substitutes for a name that is not installed (its metric
  // aliases); empty when there is none.
  tool::wstring installed_alias(tool::wchars name);
  // Installed families, then memory families under names the system lacks, each once: every
  // name (at most 255 characters) to `names` until it answers false and, when `ranges` is given,
  // the code-point ranges of the family's regular face (none above 1000 ranges).
  void enum_families(const std::function<bool(tool::wchars)>& names,
                     const std::function<void(uint32_t, uint32_t)>& ranges);

  // The family of the message font, used for lists that name nothing installed.
  tool::wstring default_family;
  pal::text::font_set* fonts() const { return set.ptr(); }

 private:
  struct fallback_context;
  bool fallback_step(fallback_context& c, tool::wchars list);
  tool::handle<pal::text::face> system_face(const std::string& family, int weight, bool italic);

  tool::handle<pal::gfx2d::font_factory> factory;
  FT_Library lib;
  tool::handle<pal::text::font_set> set;
  tool::handle_pool<font> pool;
  std::map<std::pair<std::string, int>, tool::handle<pal::text::face>> faces;
  tool::hash_table<tool::wstring, tool::handle<gool::memory_font_family>> memory_fonts;
  memory_font_registry registry;
};

}  // namespace d2d
