// Gathering a paragraph's text: the collapsing and preserving emitters (output, run pieces and
// their source offsets, marks, backslashes) and the walk over a paragraph's nodes (dropped white
// space, text after a line break, the trailing cut, inline elements, atomic elements, hidden
// elements, text-transform).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "html/css/style.h"
#include "html/dom/element.h"
#include "html/dom/tags.h"
#include "html/dom/text.h"
#include "html/layout/run_reader.h"
#include "html/layout/text_gathering.h"

namespace {

struct piece {
  int32_t start, count, source;
  uint16_t marks;
  bool operator==(const piece&) const = default;
};

struct emitted {
  std::u16string text;
  std::vector<piece> pieces;
};

emitted emit(bool preserve, const std::u16string& text, std::vector<uint16_t> marks = {},
             const char16_t* language = u"", const std::u16string& before = u"") {
  tool::array<char16_t> out;
  out.append(before.data(), before.size());
  emitted e;
  html::run_sink sink = [&](html::node*, int32_t start, int32_t count, int32_t source,
                            uint16_t m) { e.pieces.push_back({start, count, source, m}); };
  tool::wchars t(text.data(), text.size());
  tool::slice<uint16_t> ms(marks.data(), marks.size());
  if (preserve)
    html::emit_preserved_text(nullptr, t, ms, out, sink, tool::wchars(language));
  else
    html::emit_collapsed_text(nullptr, t, ms, out, sink, tool::wchars(language));
  e.text.assign(out.head(), out.size());
  return e;
}

TEST(TextGathering, CollapsingEmitter) {
  // Three spaces become one, whose source is the last of them.
  emitted e = emit(false, u"ab   cd");
  EXPECT_EQ(e.text, u"ab cd");
  EXPECT_EQ(e.pieces, (std::vector<piece>{{0, 2, 0, 0}, {2, 1, 4, 0}, {3, 2, 5, 0}}));
  // Leading spaces add nothing to an empty output, one space after earlier text.
  EXPECT_EQ(emit(false, u"  x").text, u"x");
  EXPECT_EQ(emit(false, u"  x", {}, u"", u"w").text, u"w x");
  // A no-break space stays and never merges with a space beside it; tabs and line feeds collapse.
  EXPECT_EQ(emit(false, u"a\u00A0 \t\nb").text, u"a\u00A0 b");
  // A change of marks inside a word splits it.
  e = emit(false, u"abcd", {0, 0, 4, 4});
  EXPECT_EQ(e.pieces, (std::vector<piece>{{0, 2, 0, 0}, {2, 2, 2, 4}}));
  // Backslashes under Japanese and Korean.
  struct {
    const char16_t* language;
    char16_t shown;
  } cases[] = {{u"ja-JP", 0xA5}, {u"ko", 0x20A9}, {u"en", u'\\'}, {u"", u'\\'}};
  for (auto& c : cases) EXPECT_EQ(emit(false, u"C:\\x", {}, c.language).text[2], c.shown);
}

TEST(TextGathering, WhiteSpaceIsAFixedTable) {
  for (char32_t c : {0x09, 0x0A, 0x0B, 0x0C, 0x0D, 0x20, 0x85})
    EXPECT_TRUE(html::is_space_char(c)) << std::hex << uint32_t(c);
  for (char32_t c : {0x00, 0x08, 0x0E, 0x1C, 0x1F, 0x21, 0x84, 0x86, 0xA0, 0x1680, 0x2000, 0x3000})
    EXPECT_FALSE(html::is_space_char(c)) << std::hex << uint32_t(c);
  // NEXT LINE collapses with spaces; U+001C is copied; an ideographic space is kept apart.
  EXPECT_EQ(emit(false, u"a\u0085 b").text, u"a b");
  EXPECT_EQ(emit(false, u"a\u001Cb").text, u"a\u001Cb");
  EXPECT_EQ(emit(false, u"a \u3000 b").text, u"a \u3000 b");
}

TEST(TextGathering, PreservingEmitter) {
  emitted e = emit(true, u"a  b\r\nc\rd\ne");
  EXPECT_EQ(e.text, u"a  b\nc\nd\ne");
  // A line break ends a piece; the source is where each piece began.
  EXPECT_EQ(e.pieces, (std::vector<piece>{{0, 5, 0, 0}, {5, 2, 6, 0}, {7, 2, 8, 0}, {9, 1, 10, 0}}));
  EXPECT_EQ(emit(true, u"\\", {}, u"ja").text, u"\u00A5");
}

struct tree {
  html::tflow::run_records records;
  std::vector<tool::handle<html::style>> styles;
  tool::handle<html::element> root = make(html::tag::t_p, html::display_block);

  tool::handle<html::element> make(int tag, int32_t display, int32_t white_space = 0,
                                   int32_t transform = 0) {
    tool::handle<html::element> e(new html::element(uint32_t(tag)));
    styles.push_back(new html::style());
    styles.back()->display = display;
    e->set_used_style(styles.back().ptr());
    records.by_key[e.ptr()].white_space = white_space;
    records.by_key[e.ptr()].text_transform = transform;
    return e;
  }
  html::node* text(html::element* parent, const char16_t* t) {
    tool::handle<html::node> n(new html::text(tool::wchars(t)));
    parent->append(n.ptr(), nullptr);
    return n.ptr();
  }
  // The pieces the walk hands over, as "[text]" items with '#' for an element's NUL.
  std::u16string walk(html::element* e) {
    std::vector<html::node*> nodes;
    for (int i = 0; i < e->child_count(); ++i) nodes.push_back(e->child(i));
    std::u16string out;
    html::collect_element_runs(records, e, tool::slice<html::node*>(nodes.data(), nodes.size()),
                               [&](tool::wchars t, tool::slice<uint16_t>, html::node*) {
                                 out += u"[";
                                 if (t.length == 1 && t.start[0] == 0)
                                   out += u"#";
                                 else
                                   out.append(t.start, t.length);
                                 out += u"]";
                               });
    return out;
  }
};

TEST(TextGathering, WalkOverTheParagraphsNodes) {
  tree t;
  t.text(t.root, u"  ");  // white space first: dropped
  t.text(t.root, u"one ");
  t.root->append(t.make(html::tag::t_br, html::display_inline_block).ptr(), nullptr);
  t.text(t.root, u" \n ");  // white space after a line break: dropped
  t.text(t.root, u"  two");  // leading white space after a line break: skipped
  auto span = t.make(html::tag::t_span, html::display_inline);
  t.root->append(span.ptr(), nullptr);
  t.text(span, u"in ");  // the inline element's last node, not the paragraph's: its space stays
  auto hidden = t.make(html::tag::t_span, html::display_none);
  t.root->append(hidden.ptr(), nullptr);
  t.text(hidden, u"never");
  auto img = t.make(html::tag::t_img, html::display_inline_block);
  t.root->append(img.ptr(), nullptr);
  t.text(t.root, u" end  ");  // the last node: trailing white space cut
  img->set_owner(nullptr);
  EXPECT_EQ(t.walk(t.root), u"[one ][#][two][in ][#][ end]");
  EXPECT_EQ(img->owner(), t.root.ptr());  // the paragraph is the atomic element's layout parent

  tree ideographic;
  ideographic.text(ideographic.root, u"\u3000");
  EXPECT_EQ(ideographic.walk(ideographic.root), u"[\u3000]");
}

// Only the paragraph's last node loses its trailing white space, however deep in inline elements
// it lies; an inline element in the middle keeps the space that separates its words from the next.
TEST(TextGathering, TrailingCutOnlyAtTheParagraphsEnd) {
  struct cut_case {
    const char* name;
    bool wrap_first, wrap_second, nest;  // which text sits in an inline span
    const char16_t* expected;
  } cases[] = {
      {"<b>bold </b>text ", true, false, false, u"[bold ][text]"},
      {"bold <b>text </b>", false, true, false, u"[bold ][text]"},
      {"<b>bold </b><b>text </b>", true, true, false, u"[bold ][text]"},
      {"bold <b><i>text </i></b>", false, true, true, u"[bold ][text]"},
      {"<b><i>bold </i></b>text ", true, false, true, u"[bold ][text]"},
  };
  for (const cut_case& c : cases) {
    tree t;
    auto place = [&](bool wrap, const char16_t* text) {
      html::element* parent = t.root;
      if (wrap) {
        auto b = t.make(html::tag::t_b, html::display_inline);
        t.root->append(b.ptr(), nullptr);
        parent = b;
        if (c.nest) {
          auto i = t.make(html::tag::t_i, html::display_inline);
          b->append(i.ptr(), nullptr);
          parent = i;
        }
      }
      t.text(parent, text);
    };
    place(c.wrap_first, u"bold ");
    place(c.wrap_second, u"text ");
    EXPECT_EQ(t.walk(t.root), c.expected) << c.name;
  }
}

// Inline elements nest without recursion: 100,000 levels of spans gather the innermost text.
TEST(TextGathering, DeeplyNestedInlineElements) {
  tree t;
  html::element* at = t.root;
  for (int i = 0; i < 100000; ++i) {
    auto s = t.make(html::tag::t_span, html::display_inline);
    at->append(s.ptr(), nullptr);
    at = s;
  }
  t.text(at, u"deep ");
  EXPECT_EQ(t.walk(t.root), u"[deep]");
}

TEST(TextGathering, PreAndTransform) {
  struct {
    int32_t white_space, transform;
    const char16_t* text;
    const char16_t* expected;
  } cases[] = {
      {2, 0, u"  keep  ", u"[  keep  ]"},  // pre keeps everything, leading and trailing too
      {0, 2, u"stra\u00DFe x", u"[STRA\u00DFE X]"},
      {0, 3, u"ABC d", u"[abc d]"},
      {0, 1, u"well-known 3rd o'neil", u"[Well-Known 3rd O'Neil]"},
  };
  for (auto& c : cases) {
    tree t;
    t.records.by_key[t.root.ptr()].white_space = c.white_space;
    t.records.by_key[t.root.ptr()].text_transform = c.transform;
    t.text(t.root, c.text);
    EXPECT_EQ(t.walk(t.root), std::u16string(c.expected));
  }
}

}  // namespace
