// pal::text::font_set: the system's font families over a fontconfig configuration. Answers
// whether a family is installed (exactly, not through fontconfig's aliases), the best match for a
// name, the installed alias of a missing name, the face file of a family at a weight and slant, and the family covering a character.
// Answers are cached, so repeated questions never go back to fontconfig.
#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "pal/gfx2d/font_factory.h"
#include "pal/text/code_range.h"
#include "tool/handle.h"
#include "tool/resource.h"

typedef struct _FcCharSet FcCharSet;

namespace pal::text {

// One face of an installed font: its file, the index inside the file and its family name.
struct face_file {
  std::string path;
  int index = 0;
  std::string family;
  int weight = 400;  // CSS scale
  bool italic = false;
  bool empty() const { return path.empty(); }
};

class font_set : public tool::resource_x<font_set> {
 public:
  // The fonts of the configuration fontconfig loads (FONTCONFIG_FILE when set); null without one.
  static tool::handle<font_set> system();
  explicit font_set(tool::handle<pal::gfx2d::font_collection> c);
  ~font_set() override;

  // Installed under exactly this family name (ASCII case-insensitive, as fontconfig compares).
  bool has_family(const std::string& family);
  // The family fontconfig's best match answers for a name, generic or missing names included.
  std::string best_family(const std::string& name);
  // The installed family fontconfig's substitution rules put in place of a name that is not
  // installed: its metric-compatible or other strongly bound aliases ("Arial" gives "Liberation
  // Sans" where that is installed), as the match answers them. Empty when the name is installed,
  // or when only the configuration's default families would answer it.
  std::string alias_family(const std::string& name);
  // The face of a family closest to a CSS weight and slant at normal width; empty when the
  // family is not installed.
  face_file match(const std::string& family, int weight, bool italic);
  // Whether the family's face at this weight and slant maps the character.
  bool family_has_char(const std::string& family, int weight, bool italic, uint32_t ch);
  // An installed family covering the character, preferring one made for the language (a BCP 47
  // tag, may be empty); empty when no font has it.
  std::string family_with_char(uint32_t ch, const std::string& lang);
  // The proportional installed families covering the character, each once, those fontconfig
  // ranks first for the language (may be empty) first, at most `limit`.
  std::vector<std::string> families_with_char(uint32_t ch, const std::string& lang, size_t limit);
  // The installed families, each once under its English name (else its first), sorted without
  // case.
  const std::vector<std::string>& families();
  // The code-point ranges {first, last} of the family's face at a weight and slant, in order;
  // false when the family is not installed.
  bool ranges(const std::string& family, int weight, bool italic, std::vector<code_range>& out);

  // How many questions went to fontconfig so far (answers from the caches do not count).
  size_t queries() const { return queries_; }

 private:
  size_t queries_ = 0;
  tool::handle<pal::gfx2d::font_collection> coll;
  std::recursive_mutex lock;
  std::map<std::string, bool> installed;
  std::map<std::string, std::string> best;
  std::map<std::string, std::string> aliases;
  std::map<std::tuple<std::string, int, bool>, face_file> faces;
  std::map<std::tuple<std::string, int, bool>, FcCharSet*> charsets;
  std::map<std::pair<uint32_t, std::string>, std::string> with_char;
  std::map<std::tuple<uint32_t, std::string, size_t>, std::vector<std::string>> all_with_char;
  std::vector<std::string> family_list;
  bool listed = false;
};

}  // namespace pal::text
