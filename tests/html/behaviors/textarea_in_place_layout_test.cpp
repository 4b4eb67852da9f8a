// Edits laid out in place give what a fresh layout of the edited text gives: lines, runs, spans,
// glyphs and sizes are compared after each edit of a table (typing, splitting and joining lines,
// wrapping that adds and removes lines); the direct entry takes the edits it should take.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <sstream>
#include <string>

#include "html/dom/text.h"
#include "html/layout/layout_factory.h"
#include "html/layout/text_block.h"
#include "tests/html/behaviors/editor_page.h"

namespace {

using namespace editor_test;

constexpr const char* area =
    "<textarea id=t maxlength=0 style='behavior:textarea; white-space:pre-wrap; width:120px; height:200px;"
    " font:13px monospace'>one two three four five six\nshort\n\nseven eight nine ten eleven twelve\nlast</textarea>";

// Everything a layout left in the flow that painting, hit testing and carets read.
std::string snapshot(html::element* e) {
  const html::text_block::layout_data* d = html::text_block::data_of(e);
  if (!d) return "<no flow>";
  std::ostringstream o;
  o << "size " << d->min_content_width << ' ' << d->max_content_width << ' ' << d->min_content_height << ' '
    << d->client_width << '\n';
  for (const auto& l : d->lines)
    o << "line " << l.y << ' ' << l.height << ' ' << l.baseline << ' ' << l.text_start << ' ' << l.text_end << ' '
      << l.first_run << ' ' << l.last_run << '\n';
  for (const auto& r : d->runs)
    o << "run " << r.x << ' ' << r.first_glyph << ' ' << r.glyph_count << ' ' << r.line << ' ' << r.node.ptr() << '\n';
  for (const auto& s : d->spans)
    o << "span " << s.start << ' ' << s.length << ' ' << s.first_glyph << ' ' << s.glyph_count << ' ' << s.script << ' '
      << s.node_offset << '\n';
  o << "text " << narrow(d->text.as_slice()) << '\n';
  for (size_t i = 0; i < d->text.size(); ++i) o << int(d->breaks[i]) << ',' << d->cluster_map[i] << ' ';
  o << '\n';
  for (size_t g = 0; g < d->glyph_indices.size(); ++g)
    o << d->glyph_indices[g] << ':' << d->advances[g] << ':' << d->line_advances[g] << ' ';
  return o.str();
}

// The same element laid out from scratch.
std::string fresh_snapshot(textarea_page& p) {
  html::element* e = p.el("t");
  e->reset_layout(p.view);
  html::ensure_styled(e, p.view);
  e->ensure_measured(p.view);
  return snapshot(e);
}

// Lines that never wrap: the longest line sets the width every line is laid out at.
constexpr const char* unwrapped =
    "<textarea id=t maxlength=0 style='behavior:textarea; white-space:pre; width:120px; height:200px;"
    " font:13px monospace; text-align:center'>centred\nthe longest line of them all\n\nend</textarea>";

struct edit_case {
  const char* markup;
  const char* name;
  int from, to;            // the selection replaced
  std::u16string typed;    // typed units; empty: one Backspace
};

TEST(TextareaInPlaceLayout, EditsMatchAFreshLayout) {
  const edit_case cases[] = {
      {area, "a letter inside a wrapped line", 5, 5, u"x"},
      {area, "a line split", 10, 10, u"\n"},
      {area, "lines joined by Backspace", 28, 28, u""},
      {area, "an empty line filled", 34, 34, u"abc"},
      {area, "a long word that wraps into more lines", 40, 40, u"abcdefghijklmnopqrstuvwxyz0123456789"},
      {area, "a selection over two lines replaced", 3, 31, u"Q"},
      {area, "the first character deleted", 1, 1, u""},
      {area, "typing into the last line", 70, 70, u"zz"},
      {unwrapped, "the longest line made longer", 12, 12, u"very "},
      {unwrapped, "the longest line shortened", 20, 20, u""},
      {unwrapped, "a short line made the longest", 3, 3, u"0123456789012345678901234567890"},
  };
  for (const edit_case& c : cases) {
    SCOPED_TRACE(c.name);
    textarea_page p(c.markup);
    p.select(c.from, c.to);
    if (c.typed.empty())
      p.key(8);
    else
      p.type(c.typed);
    const std::string in_place = snapshot(p.el("t"));
    EXPECT_EQ(in_place, fresh_snapshot(p));
  }
}

TEST(TextareaInPlaceLayout, RandomEditsMatchAFreshLayoutAfterEachStep) {
  textarea_page p(area);
  std::mt19937 rng(104);
  const std::u16string units[] = {u"a", u" ", u"\n", u"\t", u"wordy", u"\U0001F600", u"\u00e9", u"\u05d0"};
  for (int step = 0; step < 120; ++step) {
    const int length = int(p.ed->text().length);
    const int at = int(rng() % unsigned(length + 1));
    p.select(at, (rng() % 4 == 0) ? std::min(length, at + int(rng() % 5)) : at);
    switch (rng() % 4) {
      case 0: p.key(8); break;    // Backspace
      case 1: p.key(46); break;   // Delete
      default: p.type(units[rng() % std::size(units)]); break;
    }
    const std::string in_place = snapshot(p.el("t"));
    ASSERT_EQ(in_place, fresh_snapshot(p)) << "step " << step << " at " << at;
  }
}

TEST(TextareaInPlaceLayout, TheDirectEntryTakesEditsInsideTheTextAndRefusesTheLastLine) {
  textarea_page p(area);
  html::element* e = p.el("t");
  html::text* t = static_cast<html::text*>(e->child(0));
  ASSERT_TRUE(t && t->is_text());
  // Two words typed inside the first line: taken in place, equal to a fresh layout.
  t->chars_.insert(4, tool::wchars(u"big bad ", 8));
  ASSERT_TRUE(html::text_block::edit_in_place(p.view, e, t, 4, 0, tool::wchars(u"big bad ", 8)));
  std::string in_place = snapshot(e);
  EXPECT_EQ(in_place, fresh_snapshot(p));
  // The last line is closed by no forced break of its node: laid out anew instead.
  const int32_t end = int32_t(t->chars_.as_slice().length);
  t->chars_.insert(end, tool::wchars(u"!", 1));
  EXPECT_FALSE(html::text_block::edit_in_place(p.view, e, t, end, 0, tool::wchars(u"!", 1)));
  // A carriage return would be gathered as a line feed: refused.
  e->reset_layout(p.view);
  p.lay();
  t->chars_.insert(2, tool::wchars(u"\r", 1));
  EXPECT_FALSE(html::text_block::edit_in_place(p.view, e, t, 2, 0, tool::wchars(u"\r", 1)));
}

}  // namespace
