// Spell checking (stands in for the system's spell-checking service): Hunspell dictionaries
// found by language tag, words found with ICU's word breaks, offsets in UTF-16 units.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>

#include "tool/array.h"
#include "tool/slice.h"
#include "tool/string.h"

namespace pal::spelling {

class dictionary;

// Adds a folder searched for "<name>.aff" / "<name>.dic" before the system's own folder.
void add_dictionary_folder(tool::chars folder);

// The dictionary name a language tag selects: "en-US" gives "en_US"; a bare language ("de")
// gives that name when such a dictionary exists, else the first "de_*" found. Empty without one.
tool::string dictionary_name_for(tool::wchars language_tag);

// A checker for one language: its dictionary (loaded once per process and shared by every checker
// of the language) and the word breaks of its locale.
class checker {
 public:
  // Null when no dictionary serves the tag.
  static std::unique_ptr<checker> open(tool::wchars language_tag);
  ~checker();
  checker(const checker&) = delete;
  checker& operator=(const checker&) = delete;

  // Calls `misspelled(start, length)` for every word the dictionary does not know, in text order.
  // Words are the segments of letters, kana and ideographs (numbers are not checked); a word that
  // cannot be written in the dictionary's encoding counts as misspelled. Answers the count.
  size_t check(tool::wchars text, const std::function<void(size_t start, size_t length)>& misspelled) const;
  // The dictionary's suggestions for a word, best first; empty when it has none.
  tool::array<tool::wstring> suggest(tool::wchars word) const;
  // One word as given, without word breaks.
  bool spell_word(tool::wchars word) const;

 private:
  checker(std::shared_ptr<dictionary> d, tool::string locale);
  std::shared_ptr<dictionary> dict;
  tool::string locale_id;
};

}  // namespace pal::spelling
