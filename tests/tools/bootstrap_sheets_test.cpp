// Bootstrap 5 and 4 (Debian's sheets) through cssdump: every rule block is either kept, one rule
// per selector, or refused with one message for a selector outside the engine's selector
// language. The blocks are counted here by a reader of our own, not by the engine's parser: it
// knows only comments, strings, braces and at-rules, and which selector constructs the engine's
// language lacks (pseudo names it does not know, the "~" combinator, lists inside :not()).
// Blocks inside at-rules the engine does not read as rules (@keyframes, @font-face, @page, @media
// with feature queries such as "(min-width: 576px)", which its media expressions do not have, and
// @supports with nested groups) are left out of both counts.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#ifdef CSSDUMP

namespace {

// Pseudo-classes and pseudo-elements of the engine's selector language.
const std::set<std::string> known_pseudo_classes = {
    "link", "hover", "active", "focus", "visited", "current", "popup", "disabled", "incomplete", "busy",
    "animating", "focusable", "read-only", "empty", "anchor", "synthetic", "owns-popup", "tab-focus", "ready",
    "drag-over", "drop-target", "drag-source", "drop-marker", "owns-focus", "selected", "invalid", "node",
    "has-child", "has-children", "checked", "unchecked", "expanded", "collapsed", "rtl", "ltr", "moving",
    "copying", "content-editable", "content-non-editable", "root", "first-child", "last-child", "nth-child",
    "nth-last-child", "only-child", "only-of-type", "has-child-of-type", "has-children-of-type", "has", "lang",
    "theme", "has-bound-attributes", "not"};
const std::set<std::string> known_pseudo_elements = {"before", "after", "marker", "shade", "mark", "highlight"};

struct counts {
  size_t kept_selectors = 0;  // selectors of the blocks the engine's language reads
  size_t refused_blocks = 0;  // blocks whose selector list it cannot read
  size_t blocks = 0;
};

std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

bool is_name_char(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
}

// The selectors of a list: split at the commas outside parentheses, brackets and strings.
std::vector<std::string> split_selectors(const std::string& list) {
  std::vector<std::string> out(1);
  int depth = 0;
  char quote = 0;
  for (char c : list) {
    if (quote) {
      if (c == quote) quote = 0;
    } else if (c == '"' || c == '\'') {
      quote = c;
    } else if (c == '(' || c == '[') {
      ++depth;
    } else if (c == ')' || c == ']') {
      --depth;
    } else if (c == ',' && depth == 0) {
      out.emplace_back();
      continue;
    }
    out.back() += c;
  }
  return out;
}

// Whether the parenthesised argument at `open` holds one compound: no ",", " ", ">" or "+" outside
// its own nested parentheses.
bool one_compound(const std::string& selector, size_t open) {
  int depth = 0;
  for (size_t i = open; i < selector.size(); ++i) {
    char c = selector[i];
    if (c == '(') ++depth;
    else if (c == ')' && --depth == 0) return true;
    else if (depth == 1 && (c == ',' || c == ' ' || c == '>' || c == '+')) return false;
  }
  return false;
}

// Whether the engine's selector language reads the selector: its pseudo names are known, it has
// no "~" combinator and every :not() holds one compound.
bool readable(const std::string& selector) {
  char quote = 0;
  int bracket = 0;
  for (size_t i = 0; i < selector.size(); ++i) {
    char c = selector[i];
    if (quote) {
      if (c == quote) quote = 0;
      continue;
    }
    if (c == '"' || c == '\'') {
      quote = c;
    } else if (c == '[') {
      ++bracket;
    } else if (c == ']') {
      --bracket;
    } else if (bracket == 0 && c == '~' && (i + 1 >= selector.size() || selector[i + 1] != '=')) {
      return false;
    } else if (bracket == 0 && c == ':') {
      bool element = i + 1 < selector.size() && selector[i + 1] == ':';
      size_t start = i + (element ? 2 : 1), end = start;
      while (end < selector.size() && is_name_char(selector[end])) ++end;
      std::string name = selector.substr(start, end - start);
      if (!(element ? known_pseudo_elements : known_pseudo_classes).count(name)) return false;
      if (name == "not" && !one_compound(selector, end)) return false;
      i = end - 1;
    }
  }
  return true;
}

class block_reader {
 public:
  explicit block_reader(const std::string& text) : text_(text) {}

  // Reads rule blocks up to the end or the "}" that closes the enclosing block.
  void rules(counts& out) {
    std::string prelude;
    while (pos_ < text_.size()) {
      if (skip_comment()) continue;
      char c = text_[pos_];
      if (c == '"' || c == '\'') {
        prelude += read_string();
        continue;
      }
      ++pos_;
      if (c == '}') return;
      if (c == ';') {
        prelude.clear();  // a statement at-rule
        continue;
      }
      if (c != '{') {
        prelude += c;
        continue;
      }
      std::string head = trim(prelude);
      prelude.clear();
      if (head.rfind("@media", 0) == 0) {
        rules(out);
      } else if (!head.empty() && head[0] == '@') {
        skip_block();
      } else {
        ++out.blocks;
        std::vector<std::string> selectors = split_selectors(head);
        bool all = true;
        for (const std::string& s : selectors) all = all && readable(s);
        if (all)
          out.kept_selectors += selectors.size();
        else
          ++out.refused_blocks;
        skip_block();
      }
    }
  }

 private:
  static std::string trim(const std::string& s) {
    size_t a = s.find_first_not_of(" \t\r\n"), b = s.find_last_not_of(" \t\r\n");
    return a == std::string::npos ? std::string() : s.substr(a, b - a + 1);
  }
  bool skip_comment() {
    if (text_.compare(pos_, 2, "/*") != 0) return false;
    size_t end = text_.find("*/", pos_ + 2);
    pos_ = end == std::string::npos ? text_.size() : end + 2;
    return true;
  }
  std::string read_string() {
    char quote = text_[pos_];
    size_t start = pos_++;
    while (pos_ < text_.size() && text_[pos_] != quote) pos_ += text_[pos_] == '\\' ? 2 : 1;
    ++pos_;
    return text_.substr(start, pos_ - start);
  }
  // Past the "}" that closes the block just opened.
  void skip_block() {
    int depth = 1;
    while (pos_ < text_.size() && depth > 0) {
      if (skip_comment()) continue;
      char c = text_[pos_];
      if (c == '"' || c == '\'') {
        read_string();
        continue;
      }
      ++pos_;
      if (c == '{') ++depth;
      if (c == '}') --depth;
    }
  }

  const std::string& text_;
  size_t pos_ = 0;
};

struct dump {
  size_t rules = 0;
  size_t selector_messages = 0;
  int status = -1;
};

dump run_cssdump(const std::string& sheet) {
  dump out;
  FILE* p = popen((std::string("'") + CSSDUMP + "' '" + sheet + "' 2>/dev/null").c_str(), "r");
  if (!p) return out;
  char line[1 << 16];
  while (std::fgets(line, sizeof line, p)) {
    std::string l(line);
    size_t tab = l.find('\t');
    // A rule's line begins with its order key: capital letters, then a tab.
    if (tab != std::string::npos && tab > 0 && l.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZ") == tab)
      ++out.rules;
    if (l.rfind("! unrecognized css selector", 0) == 0) ++out.selector_messages;
  }
  out.status = pclose(p);
  return out;
}

void expect_every_block_accounted_for(const std::string& sheet) {
  std::string text = read_file(sheet);
  ASSERT_FALSE(text.empty()) << sheet << " is missing: scripts/setup installs it";
  counts expected;
  block_reader(text).rules(expected);
  dump got = run_cssdump(sheet);
  ASSERT_EQ(got.status, 0) << sheet;
  EXPECT_EQ(got.rules, expected.kept_selectors) << sheet;
  EXPECT_EQ(got.selector_messages, expected.refused_blocks) << sheet;
  // The language reads nearly all of it: a reader that refused everything would agree as well.
  EXPECT_GT(expected.blocks, 1000u) << sheet;
  EXPECT_LT(expected.refused_blocks * 10, expected.blocks) << sheet;
}

TEST(BootstrapSheets, Bootstrap5KeepsEveryReadableBlock) {
  expect_every_block_accounted_for("/usr/share/javascript/bootstrap5/css/bootstrap.css");
}

TEST(BootstrapSheets, Bootstrap4KeepsEveryReadableBlock) {
  expect_every_block_accounted_for("/usr/share/javascript/bootstrap4/css/bootstrap.css");
}

}  // namespace

#endif  // CSSDUMP
