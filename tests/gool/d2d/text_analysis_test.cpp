// Paragraph analysis: source answers, results split into runs, the lone thin space, wrap
// protection of nowrap runs, fallback stretches, inline-element runs and mixed-script paragraphs.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include <unicode/uscript.h>

#include "gool/d2d/analyze_text.h"
#include "gool/d2d/application.h"
#include "gool/d2d/font.h"
#include "gool/d2d/font_tables.h"
#include "gool/d2d/text_analysis.h"
#include "html/css/style.h"
#include "html/dom/element.h"
#include "html/dom/tags.h"
#include "html/dom/text.h"
#include "pal/text/analysis.h"
#include "pal/text/font_set.h"

namespace {

using html::tflow::text_span;

enum : int32_t { normal = 0, nowrap = 1, pre = 2, pre_wrap = 3 };

d2d::application& app() {
  static tool::handle<d2d::application> a = d2d::create_application();
  return *a;
}

std::string family_of(const tool::handle<gool::font>& f) {
  auto* d = static_cast<d2d::font*>(f.ptr());
  return d && d->face() ? d->face()->family() : std::string("-");
}

// An analyzer that counts its steps and can be told to fail one.
struct watched_analyzer : d2d::text_analyzer {
  int calls = 0;
  int failing = -1;  // 0 breaks, 1 bidi, 2 scripts
  bool analyze_line_breakpoints(d2d::text_analysis_source& s, uint32_t p, uint32_t n,
                                d2d::text_analysis_sink& k) override {
    ++calls;
    return failing != 0 && text_analyzer::analyze_line_breakpoints(s, p, n, k);
  }
  bool analyze_bidi(d2d::text_analysis_source& s, uint32_t p, uint32_t n,
                    d2d::text_analysis_sink& k) override {
    ++calls;
    return failing != 1 && text_analyzer::analyze_bidi(s, p, n, k);
  }
  bool analyze_script(d2d::text_analysis_source& s, uint32_t p, uint32_t n,
                      d2d::text_analysis_sink& k) override {
    ++calls;
    return failing != 2 && text_analyzer::analyze_script(s, p, n, k);
  }
};

// A paragraph gathered piece by piece, each piece one run of a style.
struct paragraph {
  tool::handle<html::tflow::text_flow> flow{new html::tflow::text_flow()};
  html::tflow::run_records props;
  watched_analyzer analyzer;
  d2d::text_analysis analysis{app(), props};
  tool::handle<html::style> own{new html::style()};
  std::vector<tool::handle<html::style>> kept;

  explicit paragraph(const char16_t* family = u"DejaVu Sans", bool rtl = false) {
    if (rtl) own->direction = 1;
    props.by_key[own.ptr()].font = app().create_font(family, 16, 400, false, true);
  }
  html::style* style(const char16_t* family, int32_t white_space = 0, const char* language = "") {
    kept.push_back(new html::style());
    html::tflow::run_properties& p = props.by_key[kept.back().ptr()];
    p.white_space = white_space;
    p.language = language;
    p.font = app().create_font(family, 16, 400, false, true);
    return kept.back().ptr();
  }
  void add(const std::u16string& s, html::style* st = nullptr) {
    text_span r;
    r.start = int32_t(flow->text.size());
    r.length = int32_t(s.size());
    r.style = st ? st : own.ptr();
    flow->text.append(s.data(), s.size());
    analysis.runs.append(r);
  }
  bool analyze() { return analysis.analyze(analyzer, *flow, own.ptr(), {}); }
  const tool::array<text_span>& spans() const { return flow->spans; }
};

// Run boundaries as "start+length" items, in text order.
std::string bounds(const tool::array<text_span>& runs) {
  std::string s;
  for (const text_span& r : runs) s += std::to_string(r.start) + "+" + std::to_string(r.length) + " ";
  return s;
}

std::string cursor_bounds(html::text_run_cursor& c) {
  tool::array<text_span> a;
  for (int32_t i = c.size() ? 0 : -1; i >= 0; i = c.next_of(i)) a.push(c.at(i));
  return bounds(a);
}

TEST(TextAnalysisSource, AnswersTextDirectionLocaleAndSubstitution) {
  tool::handle<html::node> t1(new html::text(tool::wchars(u"abc")));
  tool::handle<html::node> t2(new html::text(tool::wchars(u"de")));
  html::tflow::run_records records;
  records.by_key[t1.ptr()].language = "he-IL";
  records.by_key[t2.ptr()].language = "ja";
  d2d::text_analysis a(app(), records);
  uint32_t held = 7;
  EXPECT_EQ(a.locale_name(0, held).length, 0u);  // no runs yet
  EXPECT_EQ(held, 0u);

  std::u16string s = u"abcde";
  a.text = tool::wchars(s.data(), s.size());
  text_span r;
  r.length = 3;
  r.node = t1.ptr();
  a.runs.append(r);
  r.start = 3;
  r.length = 2;
  r.node = t2.ptr();
  a.runs.append(r);

  struct {
    uint32_t position;
    size_t at_length, before_length;
  } cases[] = {{0, 5, 0}, {2, 3, 2}, {5, 0, 5}, {6, 0, 0}, {0xFFFFFFFFu, 0, 0}};
  for (auto& c : cases) {
    tool::wchars at = a.text_at(c.position), before = a.text_before(c.position);
    EXPECT_EQ(at.length, c.at_length) << c.position;
    EXPECT_EQ(before.length, c.before_length) << c.position;
    EXPECT_EQ(at.start, c.at_length ? s.data() + c.position : nullptr) << c.position;
    EXPECT_EQ(before.start, c.before_length ? s.data() : nullptr) << c.position;
  }

  EXPECT_EQ(tool::wstring(a.locale_name(1, held)), tool::wstring(u"he-IL"));
  EXPECT_EQ(held, 4u);  // the rest of the text
  EXPECT_EQ(tool::wstring(a.locale_name(4, held)), tool::wstring(u"ja"));
  EXPECT_EQ(held, 1u);
  EXPECT_EQ(a.number_substitution_at(2, held), nullptr);
  EXPECT_EQ(held, 3u);
  EXPECT_EQ(a.reading_direction(), 0);
}

TEST(TextAnalysisSink, ResultsSplitRunsAtBothEndsOfTheirRange) {
  struct {
    std::vector<int> runs;  // lengths of the starting runs
    uint32_t position, length;
    const char* expected;   // boundaries afterwards
    std::vector<bool> marked;  // per resulting run: inside the range
  } cases[] = {
      {{8}, 2, 3, "0+2 2+3 5+3 ", {false, true, false}},
      {{4, 4}, 3, 3, "0+3 3+1 4+2 6+2 ", {false, true, true, false}},
      {{4, 4}, 4, 4, "0+4 4+4 ", {false, true}},
      {{8}, 6, 10, "0+6 6+2 ", {false, true}},          // clipped to the text
      {{8}, 8, 3, "0+8 ", {false}},                     // past the end: nothing
      {{8}, 0xFFFFFFF0u, 0x20, "0+8 ", {false}},        // a range that wraps around
  };
  for (auto& c : cases) {
    for (int step = 0; step < 3; ++step) {
      html::tflow::run_records props;
      d2d::text_analysis a(app(), props);
      std::u16string s(8, u'x');
      a.text = tool::wchars(s.data(), s.size());
      int start = 0;
      for (int n : c.runs) {
        text_span r;
        r.start = start;
        r.length = n;
        r.bidi = text_span::sideways;  // other bits stay
        a.runs.append(r);
        start += n;
      }
      bool ok = step == 0   ? a.set_script_analysis(c.position, c.length, USCRIPT_ARABIC, true)
                : step == 1 ? a.set_bidi_level(c.position, c.length, 1, 3)
                            : a.set_number_substitution(c.position, c.length,
                                                        reinterpret_cast<const d2d::number_substitution*>(&s));
      EXPECT_TRUE(ok);
      EXPECT_EQ(cursor_bounds(a.runs), c.expected) << c.position << " step " << step;
      size_t k = 0;
      for (int32_t i = 0; i >= 0; i = a.runs.next_of(i), ++k) {
        const text_span& r = a.runs.at(i);
        bool in = k < c.marked.size() && c.marked[k];
        if (step == 0) {
          EXPECT_EQ(r.script_code(), in ? USCRIPT_ARABIC : 0);
          EXPECT_EQ(r.is_no_visual(), in);
        } else if (step == 1) {
          EXPECT_EQ(r.level(), in ? 3 : 0);
        } else {
          EXPECT_EQ((r.bidi & text_span::number_substitution) != 0, in);
        }
        EXPECT_TRUE(r.bidi & text_span::sideways);
      }
    }
  }
}

TEST(TextAnalysisSink, NoSubstitutionLeavesTheBitAndBreakpointsAreClipped) {
  html::tflow::run_records props;
  d2d::text_analysis a(app(), props);
  std::u16string s = u"abcdef";
  a.text = tool::wchars(s.data(), s.size());
  text_span r;
  r.length = 6;
  a.runs.append(r);
  EXPECT_TRUE(a.set_number_substitution(0, 6, nullptr));
  EXPECT_EQ(a.runs.at(0).bidi & text_span::number_substitution, 0);

  a.breaks.size(6);
  uint8_t bytes[10] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
  EXPECT_TRUE(a.set_line_breakpoints(4, 10, bytes));
  EXPECT_TRUE(a.set_line_breakpoints(6, 1, bytes));
  EXPECT_TRUE(a.set_line_breakpoints(0xFFFFFFFFu, 2, bytes));
  std::vector<uint8_t> got(a.breaks.begin(), a.breaks.end());
  EXPECT_EQ(got, (std::vector<uint8_t>{0, 0, 0, 0, 1, 2}));
}

TEST(TextAnalysis, EmptyParagraphsAndTheLoneThinSpace) {
  {
    paragraph p;
    EXPECT_TRUE(p.analyze());
    EXPECT_EQ(p.analyzer.calls, 0);
    EXPECT_TRUE(p.flow->text.is_empty());
    EXPECT_TRUE(p.spans().is_empty());
  }
  tool::handle<html::element> parent(new html::element(uint32_t(html::tag::id_of(tool::chars("p")))));
  tool::handle<html::style> parent_style(new html::style());
  parent->set_used_style(parent_style.ptr());
  struct {
    const char16_t* texts[2];
    bool thin_space;
  } cases[] = {
      {{u" \t\n ", nullptr}, true},
      {{u"\u2003", nullptr}, true},
      {{u"\u00A0", nullptr}, false},  // a no-break space is no white space here
      {{u" ", u" "}, false},          // two nodes
  };
  for (auto& c : cases) {
    paragraph p;
    std::vector<tool::handle<html::node>> nodes;
    std::vector<html::node*> list;
    for (const char16_t* t : c.texts) {
      if (!t) continue;
      nodes.push_back(new html::text(tool::wchars(t)));
      parent->append(nodes.back().ptr(), nullptr);
      list.push_back(nodes.back().ptr());
    }
    EXPECT_TRUE(p.analysis.analyze(p.analyzer, *p.flow, p.own.ptr(),
                                   tool::slice<html::node*>(list.data(), list.size())));
    if (c.thin_space) {
      ASSERT_EQ(p.flow->text.size(), 1u);
      EXPECT_EQ(p.flow->text[0], u'\x2009');
      ASSERT_EQ(p.spans().size(), 1u);
      EXPECT_EQ(p.spans()[0].node.ptr(), list[0]);
      EXPECT_EQ(p.spans()[0].style.ptr(), parent_style.ptr());
      EXPECT_EQ(p.spans()[0].length, 1);
      ASSERT_EQ(p.flow->breaks.size(), 1u);
      EXPECT_TRUE(p.flow->breaks[0] & 16);  // white space
    } else {
      EXPECT_TRUE(p.flow->text.is_empty());
      EXPECT_EQ(p.analyzer.calls, 0);
    }
  }
}

TEST(TextAnalysis, TextWithoutRunsIsAnalysedWithoutRuns) {
  paragraph p;
  p.flow->text.append(u"abc \u05D0", 5);
  ASSERT_TRUE(p.analyze());
  EXPECT_TRUE(p.spans().is_empty());
  EXPECT_EQ(p.flow->breaks.size(), 5u);
}

TEST(TextAnalysis, AFailedStepFailsTheAnalysis) {
  for (int step = 0; step < 3; ++step) {
    paragraph p;
    p.add(u"some text");
    p.analyzer.failing = step;
    EXPECT_FALSE(p.analyze()) << step;
    EXPECT_EQ(p.analyzer.calls, step + 1);
  }
}

// Break conditions before and after each character, as "bA" pairs.
std::string conditions(const tool::array<uint8_t>& b) {
  std::string s;
  for (uint8_t x : b)
    s += std::to_string(pal::text::break_before(x)) + std::to_string(pal::text::break_after(x)) + " ";
  return s;
}

TEST(TextAnalysis, NowrapAndPreRunsOfOtherStylesKeepTogether) {
  // Ideographs may break between any two; a run kept together holds both sides of each inner
  // boundary and, when it is one character long, both sides of that character.
  const std::u16string before = u"\u4E00\u4E01 ", run3 = u"\u76F4\u9AA8\u5B57", after = u" \u4E09";
  std::vector<uint8_t> raw(before.size() + run3.size() + after.size());
  std::u16string all = before + run3 + after;
  ASSERT_TRUE(pal::text::line_breakpoints(all.data(), all.size(), "", raw.data()));
  ASSERT_EQ(pal::text::break_after(raw[3]), pal::text::can_break);
  ASSERT_EQ(pal::text::break_before(raw[4]), pal::text::can_break);

  struct {
    int32_t white_space;
    bool own_style;
    bool kept;
  } cases[] = {
      {nowrap, false, true}, {pre, false, true}, {pre_wrap, false, false},
      {normal, false, false}, {nowrap, true, false},
  };
  for (auto& c : cases) {
    paragraph p(u"Noto Sans CJK SC");
    p.add(before);
    if (c.own_style) p.props.by_key[p.own.ptr()].white_space = c.white_space;
    p.add(run3, c.own_style ? nullptr : p.style(u"Noto Sans CJK SC", c.white_space));
    p.add(after);
    ASSERT_TRUE(p.analyze());
    std::vector<uint8_t> expect = raw;
    if (c.kept)
      for (size_t i : {3u, 4u}) {
        expect[i] = pal::text::with_after(expect[i], pal::text::may_not_break);
        expect[i + 1] = pal::text::with_before(expect[i + 1], pal::text::may_not_break);
      }
    EXPECT_EQ(conditions(p.flow->breaks), conditions(tool::array<uint8_t>(expect.data(), expect.size())))
        << c.white_space << " " << c.own_style;
    // The run's outer side keeps the analyzer's condition.
    EXPECT_EQ(pal::text::break_before(p.flow->breaks[3]), pal::text::can_break);
  }
}

TEST(TextAnalysis, KeptTogetherAcrossScriptsWithHardBreaksAndSingleCharacters) {
  {
    paragraph p(u"Noto Sans CJK SC");
    p.add(u"\u4E00");
    p.add(u"\u4E01", p.style(u"Noto Sans CJK SC", nowrap));
    p.add(u"\u4E02");
    ASSERT_TRUE(p.analyze());
    // Ideograph 1 can no longer break on either of its sides; its neighbours keep theirs.
    EXPECT_EQ(conditions(p.flow->breaks), "21 22 13 ");
  }
  {
    // Script analysis splits "abc" from the ideographs; the span still does not wrap between them.
    paragraph p(u"DejaVu Sans");
    p.add(u"x ");
    p.add(u"abc\u65E5\u672C", p.style(u"DejaVu Sans", nowrap));
    p.add(u" y");
    ASSERT_TRUE(p.analyze());
    ASSERT_EQ(bounds(p.spans()), "0+2 2+3 5+2 7+1 8+1 ");
    EXPECT_EQ(conditions(p.flow->breaks), "22 21 12 22 22 22 22 21 13 ");
  }
  {
    paragraph p(u"Noto Sans CJK SC");
    p.add(u"\u4E00\n\u4E01", p.style(u"Noto Sans CJK SC", pre));
    ASSERT_TRUE(p.analyze());
    EXPECT_EQ(pal::text::break_after(p.flow->breaks[1]), pal::text::must_break);
    EXPECT_EQ(pal::text::break_before(p.flow->breaks[2]), pal::text::must_break);
    EXPECT_EQ(pal::text::break_after(p.flow->breaks[0]), pal::text::may_not_break);
  }
}

// Runs as "text:family" items.
std::string fonts(const paragraph& p) {
  std::string s;
  for (const text_span& r : p.spans())
    s += std::to_string(r.start) + "+" + std::to_string(r.length) + ":" + family_of(r.font) + " ";
  return s;
}

TEST(TextAnalysis, FallbackStretches) {
  struct {
    const char16_t* family;
    std::u16string text;
    const char* language;
    const char* expected;
  } cases[] = {
      // Emoji, joiner, emoji: one stretch with one font.
      {u"DejaVu Sans", u"a\U0001F468\u200D\U0001F469\u200D\U0001F467b", "",
       "0+1:DejaVu Sans 1+8:Noto Color Emoji 9+1:DejaVu Sans "},
      // Without joiners each symbol starts its own stretch.
      {u"DejaVu Sans", u"\U0001F468\U0001F469", "",
       "0+2:Noto Color Emoji 2+2:Noto Color Emoji "},
      // Ideographs join while the run's font lacks them and the fallback has them.
      {u"DejaVu Sans", u"ab\u76F4\u9AA8 c", "ja-JP",
       "0+2:DejaVu Sans 2+2:Noto Sans CJK JP 4+1:DejaVu Sans 5+1:DejaVu Sans "},
      {u"Liberation Sans", u"x\u76F4", "zh-TW", "0+1:Liberation Sans 1+1:Noto Sans CJK TC "},
      // A joiner continues a stretch of letters as well.
      {u"Liberation Serif", u"\u0645\u200D\u0645", "", "0+3:Noto Sans Arabic "},
      // A character no font has keeps the run's font and the run whole.
      {u"DejaVu Sans", u"a\uFFFF\U0001FFFEb", "", "0+1:DejaVu Sans 1+3:DejaVu Sans 4+1:DejaVu Sans "},
      // A lone surrogate is a code point of its own.
      {u"DejaVu Sans", u"a\xD800z", "", "0+1:DejaVu Sans 1+1:DejaVu Sans 2+1:DejaVu Sans "},
  };
  for (auto& c : cases) {
    paragraph p(c.family);
    p.add(c.text, p.style(c.family, normal, c.language));
    ASSERT_TRUE(p.analyze());
    EXPECT_EQ(fonts(p), c.expected) << tool::string(tool::wchars(c.text.data(), c.text.size())).c_str();
  }
}

TEST(TextAnalysis, AnInlineElementRunTakesItsOwnFontAndIsShaped) {
  paragraph p(u"DejaVu Sans");
  p.add(u"ab");
  html::style* inline_style = p.style(u"Liberation Mono", nowrap);
  p.add(std::u16string(1, u'\0'), inline_style);
  p.add(u"\u76F4");
  ASSERT_TRUE(p.analyze());
  ASSERT_EQ(bounds(p.spans()), "0+2 2+1 3+1 ");
  const text_span& r = p.spans()[1];
  EXPECT_EQ(family_of(r.font), "Liberation Mono");
  EXPECT_FALSE(r.is_no_visual());
  // Not kept together either, though it is nowrap in a style of its own.
  std::vector<uint8_t> raw(4);
  ASSERT_TRUE(pal::text::line_breakpoints(p.flow->text.head(), 4, "", raw.data()));
  EXPECT_EQ(std::vector<uint8_t>(p.flow->breaks.begin(), p.flow->breaks.end()), raw);
  EXPECT_EQ(family_of(p.spans()[2].font), "Noto Sans CJK SC");
  // Other controls stay without visuals.
  paragraph q;
  q.add(u"a\tb\x01");
  ASSERT_TRUE(q.analyze());
  EXPECT_TRUE(q.spans()[q.spans().size() - 1].is_no_visual());
}

TEST(TextAnalysis, MixedScriptParagraphs) {
  struct expected_run {
    int start, length, script, level;
    const char* family;
  };
  struct {
    bool rtl;
    std::u16string text;
    std::vector<expected_run> runs;
  } cases[] = {
      {false,
       u"Hi \u05E9\u05DC\u05D5\u05DD \u0645\u0631\u062D\u0628\u0627 \u65E5\u672C \U0001F468!",
       {{0, 3, USCRIPT_LATIN, 0, "Liberation Sans"},
        {3, 5, USCRIPT_HEBREW, 1, "Liberation Sans"},
        {8, 5, USCRIPT_ARABIC, 1, "Noto Sans Arabic"},
        {13, 1, USCRIPT_ARABIC, 0, "Liberation Sans"},
        {14, 2, USCRIPT_HAN, 0, "Noto Sans CJK SC"},
        {16, 1, USCRIPT_HAN, 0, "Liberation Sans"},
        {17, 2, USCRIPT_HAN, 0, "Noto Color Emoji"},
        {19, 1, USCRIPT_HAN, 0, "Liberation Sans"}}},
      {true,
       u"\u05E9\u05DC\u05D5\u05DD abc",
       {{0, 5, USCRIPT_HEBREW, 1, "Liberation Sans"}, {5, 3, USCRIPT_LATIN, 2, "Liberation Sans"}}},
      // An Arabic prepended sign and the letter it stands before form one cluster: the script
      // run and the fallback take it whole instead of splitting it.
      {false, u"\u0600ab",
       {{0, 2, USCRIPT_LATIN, 0, "Noto Sans Arabic"}, {2, 1, USCRIPT_LATIN, 0, "Liberation Sans"}}},
  };
  for (auto& c : cases) {
    paragraph p(u"Liberation Sans", c.rtl);
    p.add(c.text);
    ASSERT_TRUE(p.analyze());
    EXPECT_EQ(p.analysis.reading_direction(), c.rtl ? 1 : 0);
    std::string got, want;
    for (const text_span& r : p.spans())
      got += std::to_string(r.start) + "+" + std::to_string(r.length) + " " +
             uscript_getShortName(UScriptCode(r.script_code())) + " L" + std::to_string(r.level()) +
             " " + family_of(r.font) + "\n";
    for (const expected_run& r : c.runs)
      want += std::to_string(r.start) + "+" + std::to_string(r.length) + " " +
              uscript_getShortName(UScriptCode(r.script)) + " L" + std::to_string(r.level) + " " +
              r.family + "\n";
    EXPECT_EQ(got, want);
    ASSERT_EQ(p.flow->breaks.size(), c.text.size());
  }
}

TEST(AnalyzeText, GathersAnalysesAndShapesAParagraph) {
  // <p>  Hi <span nowrap>abc</span><img> end  </p>
  html::tflow::run_records records;
  std::vector<tool::handle<html::style>> styles;
  auto make = [&](const char* tag, int32_t display, int32_t white_space) {
    tool::handle<html::element> e(new html::element(uint32_t(html::tag::id_of(tool::chars(tag)))));
    styles.push_back(new html::style());
    styles.back()->display = display;
    e->set_used_style(styles.back().ptr());
    auto& r = records.by_key[styles.back().ptr()];
    r.white_space = white_space;
    r.font = app().create_font(u"DejaVu Sans", 16, 400, false, true);
    r.inline_advance = 30;
    return e;
  };
  auto para = make("p", html::display_block, normal);
  auto span = make("span", html::display_inline, nowrap);
  auto img = make("img", html::display_inline_block, normal);
  auto text = [&](html::element* parent, const char16_t* t) {
    tool::handle<html::node> n(new html::text(tool::wchars(t)));
    parent->append(n.ptr(), nullptr);
  };
  text(para, u"  Hi ");
  para->append(span.ptr(), nullptr);
  text(span, u"abc");
  para->append(img.ptr(), nullptr);
  text(para, u" end  ");
  std::vector<html::node*> nodes;
  for (int i = 0; i < para->child_count(); ++i) nodes.push_back(para->child(i));
  tool::handle<html::tflow::text_flow> flow(new html::tflow::text_flow());
  flow->text.append(u"stale", 5);
  ASSERT_TRUE(d2d::analyze_text(app(), records, para, *flow,
                                tool::slice<html::node*>(nodes.data(), nodes.size())));
  EXPECT_EQ(std::u16string(flow->text.head(), flow->text.size()), std::u16string(u"Hi abc\0 end", 11));
  EXPECT_EQ(bounds(flow->spans), "0+3 3+3 6+1 7+4 ");
  EXPECT_EQ(flow->spans[1].style.ptr(), span->current_style());
  EXPECT_EQ(flow->spans[2].node.ptr(), img.ptr());
  // The nowrap span keeps its letters together; the breaks around it stay the analyzer's.
  for (int i = 3; i < 5; ++i)
    EXPECT_EQ(pal::text::break_after(flow->breaks[size_t(i)]), pal::text::may_not_break) << i;
  // Shaped: one glyph per letter and space, the image one glyph 0 as wide as the element.
  ASSERT_EQ(flow->glyph_indices.size(), 11u);
  EXPECT_EQ(flow->glyph_indices[6], 0);
  EXPECT_FLOAT_EQ(flow->advances[6], 30);
  EXPECT_GT(flow->advances[0], 0);

  // An empty paragraph succeeds with nothing; one of white space alone is a thin space.
  auto empty = make("p", html::display_block, normal);
  EXPECT_TRUE(d2d::analyze_text(app(), records, empty, *flow, {}));
  EXPECT_TRUE(flow->text.is_empty());
  text(empty, u"   ");
  html::node* only = empty->child(0);
  EXPECT_TRUE(d2d::analyze_text(app(), records, empty, *flow, tool::slice<html::node*>(&only, 1)));
  EXPECT_EQ(std::u16string(flow->text.head(), flow->text.size()), u"\u2009");
}

TEST(TextAnalysis, RepeatedAnalysisAsksFontconfigNothing) {
  pal::text::font_set* fonts = app().font_side()->fonts();
  auto analyse = [] {
    paragraph p(u"sans-serif");
    p.add(u"Hi \u05E9\u05DC\u05D5\u05DD \u0645\u0631\u062D\u0628\u0627 ");
    p.add(u"\u76F4\u9AA8 \U0001F9A9\u200D\U0001F468 \u3042", p.style(u"serif", normal, "zh-TW"));
    p.add(u"\u65E5\u672C", p.style(u"monospace", normal, "ja"));
    ASSERT_TRUE(p.analyze());
  };
  size_t before = fonts->queries();
  analyse();
  size_t first = fonts->queries();
  EXPECT_GT(first, before);  // a flamingo is asked of no other test
  analyse();
  EXPECT_EQ(fonts->queries(), first);
}

// A source that hands out its text a few characters at a time.
struct piecewise_source : d2d::text_analysis_source {
  std::u16string s;
  size_t piece = 3;
  tool::wchars text_at(uint32_t p) override {
    if (p >= s.size()) return {};
    return tool::wchars(s.data() + p, std::min(piece, s.size() - p));
  }
  tool::wchars text_before(uint32_t) override { return {}; }
  int reading_direction() override { return 1; }
  tool::wchars locale_name(uint32_t, uint32_t& n) override {
    n = 0;
    return {};
  }
  const d2d::number_substitution* number_substitution_at(uint32_t, uint32_t& n) override {
    n = 0;
    return nullptr;
  }
};

struct recording_sink : d2d::text_analysis_sink {
  std::vector<uint8_t> breaks;
  std::string log;
  bool set_line_breakpoints(uint32_t p, uint32_t n, const uint8_t* b) override {
    log += "B" + std::to_string(p) + "+" + std::to_string(n) + " ";
    breaks.assign(b, b + n);
    return true;
  }
  bool set_script_analysis(uint32_t p, uint32_t n, uint16_t s, bool) override {
    log += std::string("S") + uscript_getShortName(UScriptCode(s)) + std::to_string(p) + "+" +
           std::to_string(n) + " ";
    return true;
  }
  bool set_bidi_level(uint32_t p, uint32_t n, uint8_t e, uint8_t r) override {
    log += "L" + std::to_string(e) + "/" + std::to_string(r) + "@" + std::to_string(p) + "+" +
           std::to_string(n) + " ";
    return true;
  }
  bool set_number_substitution(uint32_t, uint32_t, const d2d::number_substitution*) override {
    return true;
  }
};

TEST(TextAnalyzer, ReadsASourceInPiecesAndReportsRanges) {
  piecewise_source src;
  src.s = u"ab \u05D0\u05D1 cd";
  recording_sink sink;
  d2d::text_analyzer an;
  ASSERT_TRUE(an.analyze_line_breakpoints(src, 0, 8, sink));
  std::vector<uint8_t> whole(8);
  pal::text::line_breakpoints(src.s.data(), 8, "", whole.data());
  EXPECT_EQ(sink.breaks, whole);
  ASSERT_TRUE(an.analyze_bidi(src, 0, 8, sink));
  ASSERT_TRUE(an.analyze_script(src, 2, 6, sink));
  EXPECT_EQ(sink.log, "B0+8 L1/2@0+2 L1/1@2+4 L1/2@6+2 SHebr2+4 SLatn6+2 ");
  // A range longer than the source fails without a result.
  recording_sink none;
  EXPECT_FALSE(an.analyze_bidi(src, 4, 8, none));
  EXPECT_EQ(none.log, "");
}

}  // namespace
