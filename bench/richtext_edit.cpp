// The rich-text undo model on a generated page of about 200 KB (fixed seed): 1,000 characters
// typed one at a time at the end of a paragraph (insert_text::exec, then extend for each further
// character, each followed by the view's update) against direct writes into the text node with
// the same update; and a B span wrapped with wrap_range_with_tag around a paragraph's run of 100
// children (50 inline elements and the texts between them, about 10 KB) and taken off with
// remove_spans_in_range, against the same wrapper made and taken off by moving the children
// directly; and the editor's bold command (apply_span B over a selection of 50 paragraphs, one
// undoable step, then undone) against wrapping each paragraph's children into a B and taking it
// off again by direct DOM calls, with the same view updates; and 1,000 KEY_CHAR events through the
// view into the focused editor against the same characters written directly, each followed by
// the view's update and a repaint of the paragraph. Prints the ratios engine ÷ direct (goals: at
// most 1.2 for typing, 1.25 for the keys, 1.5 for the span and for the bold command).
// Then the commands by name: Enter pressed at the end of "typed" and 100 KEY_CHAR events typed into
// each of ten Enter-made blocks, against new paragraphs made and written directly (goal 1.25);
// "format:toggle-span:b|strong" over the 10 KB run, then undone, against a B wrapped around it and
// taken off directly; and "format:toggle-list:ul" and "format:morph-block:h2" over all paragraphs
// of the page, then undone, against the same moves and retags made and reverted directly (goals
// 1.5).
// Also a one-word merge of the page loaded into the editor against parsing it and walking both
// trees (goal: at most 1.5).
// LX_BENCH_SMALL=1 makes a page of about 20 KB and types 50 characters.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "bench/alternating_ratio.h"
#include "bench/generated_page.h"
#include "gool/d2d/application.h"
#include "html/behaviors/plaintext_ctl.h"
#include "html/behaviors/range_wrap.h"
#include "html/behaviors/richtext_ctl.h"
#include "html/behaviors/richtext_transaction.h"
#include "html/css/tag_default_styles.h"
#include "html/dom/document.h"
#include "html/dom/element.h"
#include "html/dom/istream.h"
#include "html/dom/parser.h"
#include "html/dom/tags.h"
#include "html/dom/text.h"
#include "html/view/event.h"
#include "html/view/event_classes.h"
#include "html/view/event_dispatcher.h"
#include "html/view/offscreen_view.h"

namespace {

using namespace html::behavior;
namespace tag = html::tag;

constexpr int run_elements = 50;
constexpr int bold_paragraphs = 50;

bool small() { return std::getenv("LX_BENCH_SMALL") != nullptr; }
int typed_count() { return small() ? 50 : 1000; }
size_t page_bytes() { return small() ? 20000 : 200000; }

[[noreturn]] void fail(const char* what) {
  std::fprintf(stderr, "richtext_edit: %s\n", what);
  std::exit(1);
}

// Paragraphs of words with inline elements, about 200 KB, then the typing paragraph "typed" and
// the run paragraph "run" of 50 inline elements with about 200 characters of text between them.
std::string make_page() {
  uint32_t seed = 12345;
  auto next = [&seed] { return seed = seed * 1103515245u + 12345u, (seed >> 16) & 0x7fff; };
  static const char* const inline_tags[] = {"b", "i", "span", "em", "code"};
  std::string body;
  while (body.size() < page_bytes()) {
    body += "<p>";
    for (int w = 0; w < 40; ++w) {
      if (next() % 7 == 0) {
        const char* t = inline_tags[next() % 5];
        body += std::string("<") + t + ">word</" + t + "> ";
      } else {
        body += "lorem" + std::to_string(next() % 100) + " ";
      }
    }
    body += "</p>";
  }
  body += "<p id=typed>start</p><p id=run>";
  for (int i = 0; i < run_elements; ++i) {
    body += std::string(200, char('a' + i % 26));
    body += "<b>x</b>";
  }
  body += "</p><div id=fifty>";
  for (int i = 0; i < bold_paragraphs; ++i) body += "<p>lorem ipsum <i>dolor</i> sit amet " + std::to_string(i) + "</p>";
  body += "</div>";
  return "<html><body style='margin:0; font: 14px sans-serif'><div id=ed>" + body + "</div></body></html>";
}

const std::string& page() {
  static const std::string p = bench_pages::generated("LX_BENCH_RICHTEXT_PAGE", make_page);
  return p;
}

gool::application* backend() {
  static tool::handle<d2d::application> app = d2d::create_application();
  return app.ptr();
}

struct page_view {
  tool::handle<html::offscreen_view> view{new html::offscreen_view(backend(), {800, 600}, {96, 96})};
  tool::handle<richtext_ctl> ed{new richtext_ctl()};
  page_view() {
    if (!html::tag_default_style(html::tag::t_div)) html::build_tag_default_styles();
    const std::string& m = page();
    if (!view->load_html(tool::bytes(reinterpret_cast<const tool::byte*>(m.data()), m.size()), tool::chars("file:///bench/richtext.htm")))
      fail("the page did not load");
    root()->attach_behavior(view, ed);
    lay();
  }
  ~page_view() { root()->detach_behavior(view, ed); }
  html::element* root() { return by_id("ed"); }
  html::element* by_id(const char* id) {
    tool::wstring w;
    for (const char* c = id; *c; ++c) w += char16_t(*c);
    html::element* e = view->current_document()->element_by_id(w.view());
    if (!e) fail("an element of the page is missing");
    return e;
  }
  void lay() {
    view->flush_updates_now();
    view->current_document()->layout_at_size(view, {800, 600});
  }
  html::text* typed_text() { return static_cast<html::text*>(by_id("typed")->child(0)); }
  // Back to the five letters of "start", directly.
  void reset_typed() {
    typed_text()->chars_.assign(tool::wchars(u"start", 5));
    html::view::update(view, by_id("typed"), html::update_relayout);
    lay();
  }
};

// ---- Typing

struct engine_typing : page_view {
  void draw() {
    html::text* t = typed_text();
    tool::handle<action> a(new range_action(*ed, u"insert text"));
    html::bookmark pos(t, t->length() - 1, true);
    insert_text::exec(view, *ed, *a, pos, u"a");
    auto* record = static_cast<insert_text*>(a->atomics.ptr());
    view->flush_updates_now();
    for (int i = 1; i < typed_count(); ++i) {
      const char16_t c = char16_t('a' + i % 26);
      if (!record->extend(view, *ed, *a, pos, tool::wchars(&c, 1))) fail("a keystroke did not extend the record");
      view->flush_updates_now();
    }
    if (t->length() != 5 + typed_count()) fail("the engine's text has the wrong length");
    reset_typed();
  }
};

struct direct_typing : page_view {
  void draw() {
    html::text* t = typed_text();
    html::element* p = by_id("typed");
    for (int i = 0; i < typed_count(); ++i) {
      const char16_t c = char16_t('a' + i % 26);
      t->chars_.insert(t->length(), tool::wchars(&c, 1));
      p->reset_layout(view);
      html::view::update(view, p, html::update_relayout);
      view->flush_updates_now();
    }
    if (t->length() != 5 + typed_count()) fail("the direct text has the wrong length");
    reset_typed();
  }
};

// ---- Keystrokes through the view

// The editor focused with its caret at the end of "typed"; each keystroke (or direct write) is
// followed by the view's update and a repaint of the editor's paragraph.
struct focused_view : page_view {
  focused_view() {
    view->set_focus_element(root(), 0);
    place_caret();
    lay();
  }
  void place_caret() {
    html::text* t = typed_text();
    ed->set_selection(view, html::bookmark(t, t->length() - 1, true), html::bookmark());
  }
  void repaint() {
    view->flush_updates_now();
    if (!view->paint(by_id("typed"))) fail("the paint failed");
  }
};

struct engine_keys : focused_view {
  void draw() {
    for (int i = 0; i < typed_count(); ++i) {
      view->on_key(html::KEY_CHAR, uint32_t('a' + i % 26), 0);
      repaint();
    }
    if (typed_text()->length() != 5 + typed_count()) fail("the typed keys have the wrong length");
    // The run of keystrokes is one step; undoing it and dropping it keeps the rounds alike.
    if (ed->stack_size() != 1) fail("the keystrokes were not one step");
    if (!ed->undo(view)) fail("the keystrokes did not undo");
    ed->drop_redo_tail();
    if (typed_text()->length() != 5) fail("the undo left typed keys");
    lay();
    place_caret();
  }
};

struct direct_keys : focused_view {
  void draw() {
    html::text* t = typed_text();
    html::element* p = by_id("typed");
    for (int i = 0; i < typed_count(); ++i) {
      const char16_t c = char16_t('a' + i % 26);
      t->chars_.insert(t->length(), tool::wchars(&c, 1));
      p->reset_layout(view);
      html::view::update(view, p, html::update_relayout);
      repaint();
    }
    if (t->length() != 5 + typed_count()) fail("the direct keys have the wrong length");
    reset_typed();
  }
};

// ---- Direct DOM calls the references make

// Moves all of the parent's children into a new element of the tag, put in their place.
tool::handle<html::element> wrap_children_directly(html::view* v, html::element* parent, int tag_id) {
  tool::handle<html::element> wrapper(new html::element(uint32_t(tag_id)));
  html::node_list moved;
  for (int i = 0; i < parent->child_count(); ++i) moved.push(tool::handle<html::node>(parent->child(i)));
  for (int i = int(moved.size()) - 1; i >= 0; --i) moved[size_t(i)]->detach(false, nullptr);
  for (const tool::handle<html::node>& n : moved) wrapper->append(n, nullptr);
  parent->insert(0, wrapper, v);
  return wrapper;
}

// Takes the wrapper out, its children going back to its place.
void unwrap_directly(html::view* v, html::element* wrapper) {
  html::element* parent = wrapper->parent();
  html::node_list back;
  for (int i = 0; i < wrapper->child_count(); ++i) back.push(tool::handle<html::node>(wrapper->child(i)));
  wrapper->clear_children(nullptr);
  wrapper->detach(false, nullptr);
  parent->insert_nodes(0, back, nullptr);
  html::view::update(v, parent, html::update_relayout);
}

// ---- A span over a run

struct engine_span : page_view {
  void draw() {
    html::element* p = by_id("run");
    const int count = p->child_count();
    tool::handle<action> a(new range_action(*ed, u"apply <b> span"));
    html::bookmark s(p, 0, false), e(p, count - 1, true);
    if (!wrap_range_with_tag(view, *ed, *a, s, e, tag::t_span, html::attribute_list())) fail("the wrap failed");
    if (p->child_count() != 1) fail("the wrap left the run outside");
    const int tags[] = {tag::t_span};
    html::bookmark rs(p, 0, false), re(p, 0, true);
    if (!remove_spans_in_range(view, *ed, *a, p, rs, re, tool::slice<int>(tags, 1), html::attribute_list()))
      fail("the span removal failed");
    if (p->child_count() != count) fail("the removal did not give the run back");
  }
};

struct direct_span : page_view {
  void draw() {
    html::element* p = by_id("run");
    const int count = p->child_count();
    tool::handle<html::element> wrapper = wrap_children_directly(view, p, tag::t_span);
    view->flush_updates_now();
    if (p->child_count() != 1) fail("the direct wrap left the run outside");
    unwrap_directly(view, wrapper);
    view->flush_updates_now();
    if (p->child_count() != count) fail("the direct removal did not give the run back");
  }
};

// ---- Bold over 50 paragraphs

struct engine_bold : page_view {
  void draw() {
    html::element* fifty = by_id("fifty");
    html::element* first = static_cast<html::element*>(fifty->child(0));
    html::element* last = static_cast<html::element*>(fifty->child(fifty->child_count() - 1));
    ed->set_selection(view, last->child(last->child_count() - 1)->end_position(), first->child(0)->start_position());
    if (!ed->apply_span(view, tag::t_b, html::attribute_list())) fail("the bold command failed");
    view->flush_updates_now();
    if (first->child_count() != 1) fail("the bold command left a paragraph's run outside");
    if (!ed->undo(view)) fail("the bold command did not undo");
    view->flush_updates_now();
    if (first->child_count() == 1) fail("the undo left the bold");
  }
};

struct direct_bold : page_view {
  void draw() {
    html::element* fifty = by_id("fifty");
    tool::array<tool::handle<html::element>> wrappers;
    for (int i = 0; i < fifty->child_count(); ++i)
      wrappers.push(wrap_children_directly(view, static_cast<html::element*>(fifty->child(i)), tag::t_b));
    view->flush_updates_now();
    for (const tool::handle<html::element>& b : wrappers) unwrap_directly(view, b);
    view->flush_updates_now();
    if (static_cast<html::element*>(fifty->child(0))->child_count() == 1) fail("the direct unwrap left the bold");
  }
};

const bool typing_registered = bench_ratio::register_pair<engine_typing, direct_typing>(
    "BM_richtext_typing", "BM_direct_typing", 1, benchmark::kMillisecond, "BM_typing_ratio");
const bool keys_registered = bench_ratio::register_pair<engine_keys, direct_keys>(
    "BM_richtext_keys", "BM_direct_keys", 1, benchmark::kMillisecond, "BM_keys_ratio");
const bool span_registered = bench_ratio::register_pair<engine_span, direct_span>(
    "BM_richtext_span", "BM_direct_span", 20, benchmark::kMillisecond, "BM_span_ratio");
const bool bold_registered = bench_ratio::register_pair<engine_bold, direct_bold>(
    "BM_richtext_bold", "BM_direct_bold", 20, benchmark::kMillisecond, "BM_bold_ratio");

// ---- Commands by name

bool send_command(page_view& p, const char16_t* name) {
  html::event_command evt(p.root(), p.root());
  evt.command_name = tool::wstring(name);
  return html::event_dispatcher(p.view).send_command_event(p.root(), evt);
}

// Every P of the editor, in document order.
html::element_list paragraphs(html::element* root) {
  html::element_list out;
  for (html::element* c = root->first_element_child(); c; c = c->next_element_sibling()) {
    if (c->tag_id() == tag::t_p) out.push(tool::handle<html::element>(c));
    else if (c->tag_id() == tag::t_div)
      for (html::element* g = c->first_element_child(); g; g = g->next_element_sibling())
        if (g->tag_id() == tag::t_p) out.push(tool::handle<html::element>(g));
  }
  return out;
}

void select_all_paragraphs(page_view& p) {
  html::element_list ps = paragraphs(p.root());
  html::element* first = ps[0];
  html::element* last = ps[ps.size() - 1];
  p.ed->set_selection(p.view, last->end_position(), first->start_position());
}

// Undone, with the redo tail dropped, so that every round starts from the same page and history.
void undo_all(page_view& p) {
  while (p.ed->undo_position() > 0)
    if (!p.ed->undo(p.view)) fail("an undo failed");
  p.ed->drop_redo_tail();
  p.view->flush_updates_now();
}

constexpr int enter_blocks = 10;
int chars_per_block() { return small() ? 5 : 100; }

struct engine_enter_typing : focused_view {
  void draw() {
    html::element* typed = by_id("typed");
    const int before = typed->parent()->child_count();
    for (int b = 0; b < enter_blocks; ++b) {
      view->on_key(html::KEY_DOWN, 13, 0);
      view->on_key(html::KEY_UP, 13, 0);
      repaint_caret_block();
      for (int i = 0; i < chars_per_block(); ++i) {
        view->on_key(html::KEY_CHAR, uint32_t('a' + i % 26), 0);
        repaint_caret_block();
      }
    }
    if (typed->parent()->child_count() <= before) fail("Enter made no blocks");
    undo_all(*this);
    if (typed->parent()->child_count() != before) fail("the undo left Enter-made blocks");
    lay();
    place_caret();
  }
  // The update and a repaint of the block holding the caret.
  void repaint_caret_block() {
    view->flush_updates_now();
    const html::bookmark c = ed->selection_ctx::caret();
    html::element* block = c.valid() ? c.node->block_container(false) : nullptr;
    if (!block || !view->paint(block)) fail("the paint failed");
  }
};

struct direct_enter_typing : focused_view {
  void draw() {
    html::element* typed = by_id("typed");
    html::element* parent = typed->parent();
    const int before = parent->child_count();
    int at = typed->node_index() + 1;
    for (int b = 0; b < enter_blocks; ++b) {
      tool::handle<html::element> p(new html::element(uint32_t(tag::t_p)));
      tool::handle<html::text> t(new html::text(tool::wchars()));
      p->append(t, nullptr);
      parent->insert(at++, p, view);
      html::view::update(view, parent, html::update_relayout);
      view->flush_updates_now();
      if (!view->paint(p)) fail("the paint failed");
      for (int i = 0; i < chars_per_block(); ++i) {
        const char16_t c = char16_t('a' + i % 26);
        t->chars_.insert(t->length(), tool::wchars(&c, 1));
        p->reset_layout(view);
        html::view::update(view, p, html::update_relayout);
        view->flush_updates_now();
        if (!view->paint(p)) fail("the paint failed");
      }
    }
    while (parent->child_count() > before) parent->child(typed->node_index() + 1)->detach(false, view);
    html::view::update(view, parent, html::update_relayout);
    view->flush_updates_now();
  }
};

// The run holds B elements, so the first toggle takes them off and the second makes one B over it.
struct engine_toggle_span : page_view {
  void draw() {
    html::element* p = by_id("run");
    const int count = p->child_count();
    for (int round = 0; round < 2; ++round) {
      ed->set_selection(view, p->last_child()->end_position(), p->first_child()->start_position());
      if (!send_command(*this, u"format:toggle-span:b|strong")) fail("the toggle failed");
      view->flush_updates_now();
    }
    if (p->child_count() != 1 || p->first_element_child()->tag_id() != tag::t_b) fail("the toggles made no B over the run");
    undo_all(*this);
    if (p->child_count() != count) fail("the undo did not give the run back");
  }
};

struct direct_toggle_span : page_view {
  void draw() {
    html::element* p = by_id("run");
    const int count = p->child_count();
    struct span {
      tool::handle<html::element> b;
      tool::handle<html::node> content;
    };
    tool::array<span> spans;
    for (int i = 0; i < p->child_count(); ++i)
      if (html::node* n = p->child(i); n->is_element())
        spans.push(span{tool::handle<html::element>(static_cast<html::element*>(n)), tool::handle<html::node>(n->first_child())});
    for (const span& s : spans) {
      const int at = s.b->node_index();
      s.content->detach(false, nullptr);
      s.b->detach(false, nullptr);
      p->insert(at, s.content, view);
    }
    html::view::update(view, p, html::update_relayout);
    view->flush_updates_now();
    tool::handle<html::element> wrapper = wrap_children_directly(view, p, tag::t_b);
    view->flush_updates_now();
    unwrap_directly(view, wrapper);
    view->flush_updates_now();
    for (const span& s : spans) {
      const int at = s.content->node_index();
      s.content->detach(false, nullptr);
      s.b->append(s.content, nullptr);
      p->insert(at, s.b, view);
    }
    html::view::update(view, p, html::update_relayout);
    view->flush_updates_now();
    if (p->child_count() != count) fail("the direct toggles did not give the run back");
  }
};

struct engine_list_all : page_view {
  void draw() {
    select_all_paragraphs(*this);
    if (!send_command(*this, u"format:toggle-list:ul")) fail("the list command failed");
    view->flush_updates_now();
    if (root()->first_element_child()->tag_id() != tag::t_ul) fail("the list command made no list");
    undo_all(*this);
  }
};

// The paragraphs move into one UL in the first one's place and become its items; then back.
struct direct_list_all : page_view {
  void draw() {
    html::element_list ps = paragraphs(root());
    struct place {
      tool::handle<html::element> parent;
      int index;
    };
    tool::array<place> places;
    for (const tool::handle<html::element>& p : ps) places.push(place{tool::handle<html::element>(p->parent()), p->node_index()});
    html::element* home = ps[0]->parent();
    const int at = ps[0]->node_index();
    tool::handle<html::element> list(new html::element(uint32_t(tag::t_ul)));
    for (const tool::handle<html::element>& p : ps) {
      p->detach(false, view);
      p->tag = uint32_t(tag::t_li);
      list->append(p, nullptr);
    }
    home->insert(at, list, view);
    html::view::update(view, home, html::update_relayout);
    view->flush_updates_now();
    list->clear_children(nullptr);
    list->detach(false, view);
    for (size_t i = 0; i < ps.size(); ++i) {
      ps[i]->tag = uint32_t(tag::t_p);
      ps[i]->reset_layout(view);
      places[i].parent->insert(places[i].index, ps[i], view);
      html::view::update(view, places[i].parent, html::update_relayout);
    }
    view->flush_updates_now();
    if (root()->first_element_child()->tag_id() != tag::t_p) fail("the direct list did not come back");
  }
};

struct engine_morph_all : page_view {
  void draw() {
    select_all_paragraphs(*this);
    if (!send_command(*this, u"format:morph-block:h2")) fail("the morph command failed");
    view->flush_updates_now();
    if (root()->first_element_child()->tag_id() != tag::t_h2) fail("the morph command made no H2");
    undo_all(*this);
  }
};

struct direct_morph_all : page_view {
  void draw() {
    html::element_list ps = paragraphs(root());
    for (int t : {int(tag::t_h2), int(tag::t_p)}) {
      for (const tool::handle<html::element>& p : ps) {
        p->tag = uint32_t(t);
        p->reset_layout(view);
        html::view::update(view, p, html::update_relayout);
      }
      view->flush_updates_now();
    }
  }
};

const bool enter_typing_registered = bench_ratio::register_pair<engine_enter_typing, direct_enter_typing>(
    "BM_richtext_enter_typing", "BM_direct_enter_typing", 1, benchmark::kMillisecond, "BM_enter_typing_ratio");
const bool toggle_span_registered = bench_ratio::register_pair<engine_toggle_span, direct_toggle_span>(
    "BM_richtext_toggle_span", "BM_direct_toggle_span", 10, benchmark::kMillisecond, "BM_toggle_span_ratio");
const bool list_all_registered = bench_ratio::register_pair<engine_list_all, direct_list_all>(
    "BM_richtext_list_all", "BM_direct_list_all", 1, benchmark::kMillisecond, "BM_list_all_ratio");
const bool morph_all_registered = bench_ratio::register_pair<engine_morph_all, direct_morph_all>(
    "BM_richtext_morph_all", "BM_direct_morph_all", 1, benchmark::kMillisecond, "BM_morph_all_ratio");
// ---- A one-word merge of the loaded page
// The page is loaded into the editor as its nested document; each draw merges the page with one
// word changed (alternating between two spellings), one "merge html" step. The floor parses the
// same markup into a fresh document and walks both trees side by side, comparing their nodes.

std::string merge_markup(bool changed) {
  std::string m = page();
  const size_t at = m.find("<p id=typed>start</p>");
  if (at == std::string::npos) fail("the typing paragraph is missing");
  if (changed) m.replace(at, 21, "<p id=typed>START</p>");
  return m;
}

tool::bytes as_bytes(const std::string& s) { return tool::bytes(reinterpret_cast<const tool::byte*>(s.data()), s.size()); }

struct engine_merge : page_view {
  std::string markup[2] = {merge_markup(false), merge_markup(true)};
  int turn = 0;
  engine_merge() {
    if (!ed->load_content(view, root(), tool::chars("file:///bench/merged.htm"), as_bytes(markup[0]), tool::chars()))
      fail("the page did not load into the editor");
    lay();
  }
  void draw() {
    turn ^= 1;
    const size_t before = ed->stack_size();
    ed->merge_html(view, root(), tool::chars("file:///bench/merged.htm"), as_bytes(markup[turn]), tool::chars(), nullptr);
    view->flush_updates_now();
    if (ed->stack_size() != before + 1 || ed->top_action()->atomic_count() != 1) fail("the merge was not one word's change");
  }
};

struct direct_merge : page_view {
  std::string markup[2] = {merge_markup(false), merge_markup(true)};
  int turn = 0;
  tool::handle<html::document> live;
  direct_merge() : live(parse(markup[0])) {}
  tool::handle<html::document> parse(const std::string& m) {
    tool::handle<html::document> d(new html::document(tool::chars("file:///bench/merged.htm"), uint32_t(tag::t_html)));
    d->attach_view(view);
    html::istream in(as_bytes(m), tool::chars("file:///bench/merged.htm"));
    html::parse_html(view, in, d, nullptr, nullptr);
    d->attach_view(nullptr);
    return d;
  }
  // Both trees walked in step; answers how many texts differ.
  static int differing(html::node* a, html::node* b) {
    if (a->is_text() || b->is_text()) return a->is_text() && b->is_text() && a->chars() == b->chars() ? 0 : 1;
    if (!a->is_element() || !b->is_element()) return 0;
    auto* ea = static_cast<html::element*>(a);
    auto* eb = static_cast<html::element*>(b);
    int n = ea->tag_id() == eb->tag_id() ? 0 : 1;
    for (int i = 0; i < ea->child_count() && i < eb->child_count(); ++i) n += differing(ea->child(i), eb->child(i));
    return n;
  }
  void draw() {
    turn ^= 1;
    tool::handle<html::document> fresh = parse(markup[turn]);
    if (differing(live, fresh) != 1) fail("the walk did not find the one changed word");
    live = fresh;
  }
};

const bool merge_registered = bench_ratio::register_pair<engine_merge, direct_merge>(
    "BM_richtext_merge", "BM_direct_parse_walk", 5, benchmark::kMillisecond, "BM_merge_ratio");

}  // namespace

// ---- The plain-text editor and script transactions
// 1,000 characters typed one at a time at the end of the last line of a plain-text editor holding
// about 200 KB of lines (plaintext_ctl::insert_text, each call ending with the view's update and
// layout), against the same characters written into the line's text with the same update; and a
// script transaction wrapping a SPAN around the run paragraph's 10 KB (opened on the editor,
// wrap_range into its action, committed as one step, then undone) against wrapping and
// unwrapping the run directly. Goals: at most 1.25 for the typing, 1.5 for the transaction.

namespace {

struct plain_view {
  tool::handle<html::offscreen_view> view{new html::offscreen_view(backend(), {800, 600}, {96, 96})};
  tool::handle<plaintext_ctl> ed{new plaintext_ctl()};
  plain_view() {
    if (!html::tag_default_style(html::tag::t_div)) html::build_tag_default_styles();
    const std::string m = "<html><body style='margin:0; font: 14px sans-serif'><div id=ed></div></body></html>";
    if (!view->load_html(tool::bytes(reinterpret_cast<const tool::byte*>(m.data()), m.size()), tool::chars("file:///bench/plain.htm")))
      fail("the plain page did not load");
    root()->attach_behavior(view, ed);
    tool::wstring text;
    uint32_t seed = 54321;
    while (text.length() < page_bytes()) {
      seed = seed * 1103515245u + 12345u;
      for (int w = 0; w < 12; ++w) {
        text += u"lorem";
        text += char16_t(u'0' + (seed >> (w + 8)) % 10);
        text += u' ';
      }
      text += u"\r\n";
    }
    text += u"start";
    ed->set_content_text(view, root(), text.view());
    lay();
  }
  ~plain_view() { root()->detach_behavior(view, ed); }
  html::element* root() { return view->current_document()->element_by_id(tool::wchars(u"ed", 2)); }
  void lay() {
    view->flush_updates_now();
    view->current_document()->layout_at_size(view, {800, 600});
  }
  html::text* last_text() { return static_cast<html::text*>(root()->last_element_child()->child(0)); }
  void reset_last() {
    last_text()->chars_.assign(tool::wchars(u"start", 5));
    html::view::update(view, root()->last_element_child(), html::update_relayout);
    lay();
  }
};

struct engine_plain_typing : plain_view {
  void draw() {
    html::text* t = last_text();
    ed->set_selection(view, html::bookmark(t, t->length() - 1, true), html::bookmark());
    for (int i = 0; i < typed_count(); ++i) {
      const char16_t c = char16_t('a' + i % 26);
      const html::bookmark at = ed->caret();
      if (!ed->insert_text(view, at, at, tool::wchars(&c, 1))) fail("a plain keystroke was refused");
    }
    if (last_text()->length() != 5 + typed_count()) fail("the plain text has the wrong length");
    if (ed->stack_size() != 1) fail("the plain keystrokes were not one step");
    ed->forget_history(view);
    reset_last();
  }
};

struct direct_plain_typing : plain_view {
  void draw() {
    html::text* t = last_text();
    html::element* line = root()->last_element_child();
    for (int i = 0; i < typed_count(); ++i) {
      const char16_t c = char16_t('a' + i % 26);
      t->chars_.insert(t->length(), tool::wchars(&c, 1));
      line->reset_layout(view);
      html::view::update(view, line, html::update_relayout);
      view->update_layout_now(true);
    }
    if (t->length() != 5 + typed_count()) fail("the direct plain text has the wrong length");
    reset_last();
  }
};

struct engine_transaction : page_view {
  void draw() {
    html::element* p = by_id("run");
    const int count = p->child_count();
    {
      richtext_transaction t(root(), u"wrap");
      if (!t.is_open()) fail("no transaction on the editor");
      tool::handle<html::element> wrapper(new html::element(uint32_t(tag::t_span)));
      html::bookmark s(p, 0, false), e(p, count - 1, true);
      if (!wrap_range(view, *ed, *t.current_action(), s, e, wrapper)) fail("the transaction's wrap failed");
      t.commit();
    }
    if (p->child_count() != 1 || ed->stack_size() != 1) fail("the transaction was not one step around the run");
    if (!ed->undo(view)) fail("the transaction did not undo");
    ed->drop_redo_tail();
    view->flush_updates_now();
    if (p->child_count() != count) fail("the undo did not give the run back");
  }
};

struct direct_transaction : page_view {
  void draw() {
    html::element* p = by_id("run");
    const int count = p->child_count();
    tool::handle<html::element> wrapper = wrap_children_directly(view, p, tag::t_span);
    view->flush_updates_now();
    if (p->child_count() != 1) fail("the direct wrap left the run outside");
    unwrap_directly(view, wrapper);
    view->flush_updates_now();
    if (p->child_count() != count) fail("the direct unwrap did not give the run back");
  }
};

const bool plain_typing_registered = bench_ratio::register_pair<engine_plain_typing, direct_plain_typing>(
    "BM_plaintext_typing", "BM_direct_plain_typing", 1, benchmark::kMillisecond, "BM_plain_typing_ratio");
const bool transaction_registered = bench_ratio::register_pair<engine_transaction, direct_transaction>(
    "BM_richtext_transaction", "BM_direct_transaction", 20, benchmark::kMillisecond, "BM_transaction_ratio");

}  // namespace
