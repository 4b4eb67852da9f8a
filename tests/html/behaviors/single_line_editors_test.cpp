// The single-line editor "edit" and the password editor "password": attaching, the mask, editing
// beside characters outside the Basic Multilingual Plane, the refusals that keep the real text
// inside, single-line input, the sizes, and the wiping of the password's storage.
#include <gtest/gtest.h>

#include <vector>

#include "html/behaviors/edit_ctl.h"
#include "html/behaviors/password_ctl.h"
#include "html/view/desktop_services.h"
#include "tests/html/behaviors/editor_page.h"
#include "tool/secure_wipe.h"

namespace {

using namespace editor_test;
using html::behavior::edit_ctl;
using html::behavior::password_ctl;
using html::behavior::textarea_ctl;

constexpr const char* edit_style = "style='behavior:edit; white-space:pre; display:inline-block; width:200px'";
constexpr const char* password_style =
    "style='behavior:password; white-space:pre; display:inline-block; width:200px'";

// A page whose editors' makers are set before it loads.
struct single_line_page : editor_page {
  explicit single_line_page(const std::string& body) : editor_page((html::behavior::register_edit_makers(), body)) {}
  password_ctl* password(const char* id) { return dynamic_cast<password_ctl*>(editor(id, "password")); }
  edit_ctl* edit(const char* id) { return dynamic_cast<edit_ctl*>(editor(id, "edit")); }
  // What the element shows: its first child's characters.
  std::string shown(const char* id) {
    html::element* e = el(id);
    return e && e->child_count() ? narrow(e->child(0)->text().view()) : "<none>";
  }
  std::string real(const char* id) {
    password_ctl* p = password(id);
    return p ? narrow(p->real_text()) : "<no editor>";
  }
};

std::string input(const char* id, const char* style, const std::string& attributes = "") {
  return std::string("<input id=") + id + " " + style + " " + attributes + ">";
}

TEST(SingleLineEditors, EditAttachesOnlyToPreformattedTextAndTakesANonEmptyValue) {
  single_line_page p("<div id=a " + std::string(edit_style) + " value='given'>own</div>" +
                     "<div id=b " + edit_style + " value=''><b>own</b>er</div>" +
                     "<div id=c style='behavior:edit; white-space:normal'>x</div>");
  ASSERT_NE(p.edit("a"), nullptr);
  EXPECT_EQ(narrow(p.edit("a")->text()), "given");
  ASSERT_NE(p.edit("b"), nullptr);
  EXPECT_EQ(narrow(p.edit("b")->text()), "owner") << "the markup is flattened into one text node";
  EXPECT_EQ(p.el("b")->child_count(), 1) << "no line-break node";
  EXPECT_EQ(p.edit("c"), nullptr);
  bool printed = false;
  for (const auto& m : p.view->messages)
    printed = printed || narrow(m.text.view()) == "behavior:edit requires white-space:pre or prewrap\n";
  EXPECT_TRUE(printed);
  EXPECT_EQ(p.edit("a")->control_kind(), 2);
}

TEST(SingleLineEditors, PasswordShowsOneMaskPerCodePoint) {
  struct row {
    std::string attributes;
    const char* shown;
  } rows[] = {
      {"value=abc", "\\u25CF\\u25CF\\u25CF"},
      {"value=abc password-char='*'", "***"},
      {"value='a\xF0\x9F\x98\x80" "b'", "\\u25CF\\u25CF\\u25CF"},  // U+1F600 is one mask
      {"", ""},
  };
  for (const row& r : rows) {
    single_line_page p(input("p", password_style, r.attributes));
    ASSERT_NE(p.password("p"), nullptr) << r.attributes;
    EXPECT_EQ(p.shown("p"), r.shown) << r.attributes;
    EXPECT_EQ(p.password("p")->control_kind(), 13);
  }
  // The style's custom property stands in for the attribute.
  single_line_page styled("<style>#q { -password-char: '#' }</style>" + input("q", password_style, "value=xy"));
  EXPECT_EQ(styled.shown("q"), "##");
}

TEST(SingleLineEditors, PasswordEditsBesideAPairWithoutSplittingIt) {
  single_line_page p(input("p", password_style, "value='a\xF0\x9F\x98\x80" "b'"));
  password_ctl* ed = p.password("p");
  ASSERT_NE(ed, nullptr);
  p.focus("p");
  ed->select_range(p.view, 2, 2);  // behind the second mask: after the pair
  p.type(u"x");
  EXPECT_EQ(p.real("p"), "a\\uD83D\\uDE00xb");
  EXPECT_EQ(p.shown("p"), "\\u25CF\\u25CF\\u25CF\\u25CF");
  EXPECT_EQ(textarea_ctl::char_index(ed->caret()), 3);
  // A selection over the pair removes it whole; undo puts it back.
  ed->select_range(p.view, 1, 2);
  p.command("p", "edit:delete-next");
  EXPECT_EQ(p.real("p"), "axb");
  EXPECT_EQ(p.shown("p"), "\\u25CF\\u25CF\\u25CF");
  p.command("p", "edit:undo");
  EXPECT_EQ(p.real("p"), "a\\uD83D\\uDE00xb");
  tool::value v;
  ASSERT_TRUE(ed->get_value(p.view, p.el("p"), v));
  EXPECT_EQ(narrow(v.get_chars()), "a\\uD83D\\uDE00xb");
  EXPECT_EQ(v.units(), uint32_t(tool::value::string_secure));
  // The masks after the pair map past both of its units.
  ed->select_range(p.view, 3, 4);
  p.command("p", "edit:delete-next");
  EXPECT_EQ(p.real("p"), "a\\uD83D\\uDE00x");
}

TEST(SingleLineEditors, PasswordNeverGivesItsTextToTheClipboard) {
  single_line_page p(input("p", password_style, "value=secret"));
  ASSERT_NE(p.password("p"), nullptr);
  p.focus("p");
  html::replace_clipboard_text(tool::wchars(u"before", 6));
  p.password("p")->select_all(p.view);
  uint64_t beeps = p.beeps();
  p.key('C', 1);
  EXPECT_EQ(p.beeps(), beeps + 1) << "Ctrl+C beeps";
  p.command("p", "edit:cut");
  EXPECT_EQ(p.beeps(), beeps + 2) << "cut beeps";
  EXPECT_EQ(p.real("p"), "secret");
  tool::wstring clip;
  ASSERT_TRUE(html::read_clipboard_text(clip));
  EXPECT_EQ(narrow(clip.view()), "before");
  tool::value answer;
  ASSERT_TRUE(p.view->query_command(p.view->current_document(), p.el("p"), tool::wchars(u"edit:copy", 9),
                                    tool::value(), answer));
  EXPECT_EQ(answer.get_int(-1), 2) << "edit:copy is disabled";
}

TEST(SingleLineEditors, EditTakesNoLineBreaks) {
  single_line_page p(input("e", edit_style, "value=ab"));
  edit_ctl* ed = p.edit("e");
  ASSERT_NE(ed, nullptr);
  p.focus("e");
  ed->select_range(p.view, 2, 2);
  p.take_changes();
  EXPECT_FALSE(p.key(13));
  EXPECT_EQ(narrow(ed->text()), "ab");
  EXPECT_TRUE(p.take_changes().empty()) << "Enter changes nothing";
  html::replace_clipboard_text(tool::wchars(u"one\r\ntwo", 8));
  p.command("e", "edit:paste");
  EXPECT_EQ(narrow(ed->text()), "abonetwo");
}

TEST(SingleLineEditors, SizesFollowSizeAndTheFont) {
  struct row {
    const char* attributes;
    int32_t width;
  } rows[] = {{"size=10", 120}, {"", 216}, {"size=0", 150}};
  for (const row& r : rows) {
    single_line_page p(input("e", "style='behavior:edit; white-space:pre; font-size:16px; line-height:20px'", r.attributes));
    edit_ctl* ed = p.edit("e");
    ASSERT_NE(ed, nullptr) << r.attributes;
    int32_t w = 0, h = 0;
    ASSERT_TRUE(ed->get_intrinsic_width(p.view, p.el("e"), w));
    ASSERT_TRUE(ed->get_intrinsic_height(p.view, p.el("e"), h));
    EXPECT_EQ(w, r.width) << r.attributes;
    EXPECT_EQ(h, 20) << r.attributes;
  }
}

// Every wipe seen while installed, by size.
struct wipe_log {
  static inline std::vector<size_t> sizes;
  static void seen(const void*, size_t n) { sizes.push_back(n); }
  wipe_log() {
    sizes.clear();
    before = tool::set_secure_wipe_observer(&seen);
  }
  ~wipe_log() { tool::set_secure_wipe_observer(before); }
  tool::secure_wipe_observer before;
};

TEST(SingleLineEditors, PasswordStorageIsWipedWhenReplacedOrReleased) {
  const std::u16string typed = u"correct horse battery staple";
  {
    wipe_log wipes;
    {
      single_line_page p(input("p", password_style));
      ASSERT_NE(p.password("p"), nullptr);
      p.focus("p");
      p.password("p")->select_range(p.view, 0, 0);
      p.type(typed);  // the real text outgrows its inline room and its block; one merged record grows
      EXPECT_EQ(p.real("p").size(), typed.size());
      p.password("p")->select_range(p.view, 20, 24);
      p.command("p", "edit:delete-next");
      p.password("p")->select_range(p.view, 16, 20);
      p.command("p", "edit:delete-next");  // the removal before the last merges: its record's text is replaced
      p.password("p")->set_value(p.view, p.el("p"), tool::value(tool::wchars(u"other", 5)));
    }
    size_t largest = 0;
    for (size_t n : wipe_log::sizes) largest = std::max(largest, n);
    EXPECT_GE(wipe_log::sizes.size(), 4u) << "grown blocks, replaced record texts and the last block";
    EXPECT_GE(largest, typed.size() * sizeof(char16_t)) << "the typed text's block was wiped";
  }
  {
    wipe_log wipes;
    {
      single_line_page p(input("e", edit_style));
      ASSERT_NE(p.edit("e"), nullptr);
      p.focus("e");
      p.edit("e")->select_range(p.view, 0, 0);
      p.type(typed);
    }
    EXPECT_TRUE(wipe_log::sizes.empty()) << "a plain editor keeps no secret";
  }
}

}  // namespace
