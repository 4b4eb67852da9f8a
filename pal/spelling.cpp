// Hunspell dictionaries by language tag, shared per dictionary under a lock (Hunspell objects are
// not thread-safe), and the check of a text word by word through ICU's word breaks.
#include "pal/spelling.h"

#include <hunspell/hunspell.hxx>
#include <sys/stat.h>
#include <unicode/brkiter.h>
#include <unicode/locid.h>
#include <unicode/ubrk.h>
#include <unicode/ucnv.h>
#include <unicode/unistr.h>
#include <dirent.h>

#include <algorithm>
#include <climits>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "tool/utf8.h"

namespace pal::spelling {

// ---- Dictionaries

class dictionary {
 public:
  dictionary(const std::string& aff, const std::string& dic) : hun(aff.c_str(), dic.c_str()) {
    std::string encoding = hun.get_dict_encoding();
    std::string folded;
    for (char c : encoding)
      if (c != '-' && c != '_') folded += char(std::tolower(static_cast<unsigned char>(c)));
    utf8 = folded == "utf8";
    if (!utf8) open_converter(encoding);
  }
  ~dictionary() {
    if (converter) ucnv_close(converter);
  }
  dictionary(const dictionary&) = delete;
  dictionary& operator=(const dictionary&) = delete;

  bool spell(tool::wchars word) {
    std::lock_guard<std::mutex> guard(lock);
    return to_dictionary(word) && hun.spell(scratch);
  }

  tool::array<tool::wstring> suggest(tool::wchars word) {
    tool::array<tool::wstring> out;
    std::lock_guard<std::mutex> guard(lock);
    if (!to_dictionary(word)) return out;
    for (const std::string& s : hun.suggest(scratch)) {
      tool::wstring text;
      if (from_dictionary(s, text)) out.push(text);
    }
    return out;
  }

 private:
  void open_converter(const std::string& encoding) {
    UErrorCode status = U_ZERO_ERROR;
    std::string name = encoding.rfind("microsoft-", 0) == 0 ? encoding.substr(10) : encoding;
    converter = ucnv_open(name.c_str(), &status);
    if (U_FAILURE(status)) {
      converter = nullptr;
      return;
    }
    // A character the encoding lacks stops the conversion instead of becoming a substitute.
    ucnv_setFromUCallBack(converter, UCNV_FROM_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &status);
    ucnv_setToUCallBack(converter, UCNV_TO_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &status);
  }

  // The word in the dictionary's encoding, into scratch; false when it cannot be written there.
  bool to_dictionary(tool::wchars word) {
    scratch.clear();
    if (utf8) {
      for (size_t i = 0; i < word.length; ++i) {  // a lone surrogate has no UTF-8 form
        char16_t c = word[i];
        if (c >= 0xDC00 && c <= 0xDFFF) return false;
        if (c >= 0xD800 && c <= 0xDBFF) {
          if (i + 1 == word.length || word[i + 1] < 0xDC00 || word[i + 1] > 0xDFFF) return false;
          ++i;
        }
      }
      scratch.resize(word.length * 3);
      scratch.resize(tool::utf16_to_utf8(word, reinterpret_cast<tool::byte*>(scratch.data())));
      return true;
    }
    if (!converter || word.length > INT32_MAX / 4) return false;
    UErrorCode status = U_ZERO_ERROR;
    ucnv_resetFromUnicode(converter);
    scratch.resize(word.length * 4 + 4);
    int32_t n = ucnv_fromUChars(converter, scratch.data(), int32_t(scratch.size()), word.start, int32_t(word.length), &status);
    if (U_FAILURE(status)) return false;
    scratch.resize(size_t(n));
    return true;
  }

  bool from_dictionary(const std::string& s, tool::wstring& out) {
    if (utf8) {
      out = tool::from_utf8(tool::chars(s.data(), s.size()));
      return true;
    }
    if (!converter || s.size() > INT32_MAX / 2) return false;
    UErrorCode status = U_ZERO_ERROR;
    ucnv_resetToUnicode(converter);
    std::u16string units(s.size() * 2 + 2, u'\0');
    int32_t n = ucnv_toUChars(converter, units.data(), int32_t(units.size()), s.data(), int32_t(s.size()), &status);
    if (U_FAILURE(status)) return false;
    out = tool::wstring(units.data(), size_t(n));
    return true;
  }

  std::mutex lock;
  Hunspell hun;
  bool utf8 = false;
  UConverter* converter = nullptr;
  std::string scratch;
};

namespace {

const char* const system_folder = "/usr/share/hunspell";

struct registry {
  std::mutex lock;
  std::vector<std::string> folders;                            // added folders, searched first
  std::map<std::string, std::shared_ptr<dictionary>> loaded;  // by .aff path
};

registry& the_registry() {
  static registry r;
  return r;
}

std::vector<std::string> search_folders() {
  registry& r = the_registry();
  std::lock_guard<std::mutex> guard(r.lock);
  std::vector<std::string> folders = r.folders;
  folders.push_back(system_folder);
  return folders;
}

bool is_file(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool has_dictionary(const std::string& folder, const std::string& name) {
  return is_file(folder + "/" + name + ".aff") && is_file(folder + "/" + name + ".dic");
}

// Names of the dictionaries in a folder that start with the prefix, sorted.
std::vector<std::string> dictionaries_with_prefix(const std::string& folder, const std::string& prefix) {
  std::vector<std::string> names;
  DIR* dir = ::opendir(folder.c_str());
  if (!dir) return names;
  while (dirent* e = ::readdir(dir)) {
    std::string file = e->d_name;
    if (file.size() > 4 && file.compare(file.size() - 4, 4, ".dic") == 0 && file.rfind(prefix, 0) == 0) {
      std::string name = file.substr(0, file.size() - 4);
      if (has_dictionary(folder, name)) names.push_back(name);
    }
  }
  ::closedir(dir);
  std::sort(names.begin(), names.end());
  return names;
}

// The tag's subtags; empty when it holds anything but letters, digits, '-' and '_' (a tag comes
// from documents: it never becomes a path of its own making).
std::vector<std::string> subtags_of(tool::wchars tag) {
  std::vector<std::string> parts(1);
  if (!tag.length || tag.length > 64) return {};
  for (char16_t c : tag) {
    if (c == u'-' || c == u'_') {
      if (parts.back().empty()) return {};
      parts.emplace_back();
    } else if ((c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9')) {
      parts.back() += char(c);
    } else {
      return {};
    }
  }
  if (parts.back().empty()) return {};
  return parts;
}

// Dictionary names to try for a tag, most specific first: "sr_Latn_RS", "sr_RS", then "sr".
std::vector<std::string> candidate_names(const std::vector<std::string>& subtags) {
  std::string language, script, region;
  for (size_t i = 0; i < subtags.size(); ++i) {
    std::string s = subtags[i];
    if (i == 0) {
      for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
      language = s;
    } else if (s.size() == 4 && script.empty() && region.empty()) {
      for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
      s[0] = char(std::toupper(static_cast<unsigned char>(s[0])));
      script = s;
    } else if ((s.size() == 2 || s.size() == 3) && region.empty()) {
      for (char& c : s) c = char(std::toupper(static_cast<unsigned char>(c)));
      region = s;
    }
  }
  std::vector<std::string> names;
  if (!script.empty() && !region.empty()) names.push_back(language + "_" + script + "_" + region);
  if (!region.empty()) names.push_back(language + "_" + region);
  names.push_back(language);
  return names;
}

// The folder and name of the dictionary for a tag; empty name without one.
std::pair<std::string, std::string> find_dictionary(tool::wchars tag) {
  std::vector<std::string> subtags = subtags_of(tag);
  if (subtags.empty()) return {};
  std::vector<std::string> folders = search_folders();
  std::vector<std::string> names = candidate_names(subtags);
  for (const std::string& name : names)
    for (const std::string& folder : folders)
      if (has_dictionary(folder, name)) return {folder, name};
  // A language without a region of its own: its first regional dictionary.
  for (const std::string& folder : folders) {
    std::vector<std::string> found = dictionaries_with_prefix(folder, names.back() + "_");
    if (!found.empty()) return {folder, found.front()};
  }
  return {};
}

std::shared_ptr<dictionary> load(const std::string& folder, const std::string& name) {
  std::string aff = folder + "/" + name + ".aff";
  registry& r = the_registry();
  std::lock_guard<std::mutex> guard(r.lock);
  auto found = r.loaded.find(aff);
  if (found != r.loaded.end()) return found->second;
  auto d = std::make_shared<dictionary>(aff, folder + "/" + name + ".dic");
  r.loaded[aff] = d;
  return d;
}

}  // namespace

void add_dictionary_folder(tool::chars folder) {
  registry& r = the_registry();
  std::lock_guard<std::mutex> guard(r.lock);
  std::string path(folder.start, folder.length);
  if (std::find(r.folders.begin(), r.folders.end(), path) == r.folders.end()) r.folders.push_back(path);
}

tool::string dictionary_name_for(tool::wchars language_tag) {
  std::string name = find_dictionary(language_tag).second;
  return tool::string(name.data(), name.size());
}

// ---- Checkers

std::unique_ptr<checker> checker::open(tool::wchars language_tag) {
  auto [folder, name] = find_dictionary(language_tag);
  if (name.empty()) return nullptr;
  return std::unique_ptr<checker>(new checker(load(folder, name), tool::to_utf8(language_tag)));
}

checker::checker(std::shared_ptr<dictionary> d, tool::string locale) : dict(std::move(d)), locale_id(std::move(locale)) {}

checker::~checker() = default;

size_t checker::check(tool::wchars text, const std::function<void(size_t, size_t)>& misspelled) const {
  if (!text.length) return 0;
  UErrorCode status = U_ZERO_ERROR;
  icu::Locale locale = icu::Locale::forLanguageTag(locale_id.c_str(), status);
  if (U_FAILURE(status)) {
    status = U_ZERO_ERROR;
    locale = icu::Locale::getRoot();
  }
  std::unique_ptr<icu::BreakIterator> words(icu::BreakIterator::createWordInstance(locale, status));
  if (U_FAILURE(status) || !words) return 0;
  const icu::UnicodeString units(false, text.start, int32_t(std::min<size_t>(text.length, INT32_MAX)));
  words->setText(units);
  size_t count = 0;
  int32_t start = words->first();
  for (int32_t end = words->next(); end != icu::BreakIterator::DONE; start = end, end = words->next()) {
    int32_t kind = words->getRuleStatus();
    if (kind < UBRK_WORD_LETTER || kind >= UBRK_WORD_IDEO_LIMIT) continue;  // spaces, punctuation, numbers
    tool::wchars word(text.start + start, size_t(end - start));
    if (dict->spell(word)) continue;
    ++count;
    misspelled(size_t(start), size_t(end - start));
  }
  return count;
}

tool::array<tool::wstring> checker::suggest(tool::wchars word) const { return dict->suggest(word); }

bool checker::spell_word(tool::wchars word) const { return dict->spell(word); }

}  // namespace pal::spelling
