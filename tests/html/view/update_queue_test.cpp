// The update queue on a parsed, styled and laid-out page: one entry per element at its highest
// level; entries queued during a flush wait for the next one and none is lost; relayout stops at
// a listed ancestor, a popup, a box that does not follow its content, or lists the document; list
// markers only clear their owner's flag; relayout passes are bounded; a flow layout other than
// block or vertical is measured through its parent; scroll requests run after them; many changes
// merge instead of piling up; the pending restyle root; 100,000 nested elements reset and
// restyled.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "html/css/style.h"
#include "html/css/tag_default_styles.h"
#include "html/dom/istream.h"
#include "html/dom/layout_data.h"
#include "html/dom/parser.h"
#include "html/dom/state_bits.h"
#include "html/view/event_classes.h"
#include "html/view/update_queue.h"
#include "tests/html/view/test_window.h"
#include "tool/utf8.h"

namespace {

using namespace view_test;
using rect = gool::geom::rect_t<int>;

// Records the repaints, popup placements, scrolls-into-view and after-update hooks of the flush.
struct queue_window : test_window {
  strings calls;
  std::function<void(html::element*)> on_refresh, on_place;
  void refresh_element(html::element* e, const rect& r) override {
    calls.push_back("refresh " + name_of(e));
    if (on_refresh) on_refresh(e);
    test_window::refresh_element(e, r);
  }
  void position_popup_element(html::element* e) override {
    calls.push_back("place " + name_of(e));
    if (on_place) on_place(e);
  }
  bool scroll_to_view_now(html::element* e, bool alignment, int how) override {
    calls.push_back("scroll " + name_of(e) + " " + std::to_string(alignment) + " " + std::to_string(how));
    return true;
  }
  void after_update() override { calls.push_back("after"); }
  size_t count(const std::string& call) const {
    size_t n = 0;
    for (const std::string& c : calls) n += c == call;
    return n;
  }
};

const char* const page_markup =
    "<html><body>"
    "<div id=plain><p id=para>text <span id=word>word</span></p></div>"
    "<div id=box style='overflow: hidden; width: 100px; height: 50px'><div id=inner>x</div></div>"
    "<div id=pop><div id=in-pop>y</div></div>"
    "<ul><li id=item>z</li></ul>"
    "</body></html>";

struct queue_page {
  tool::handle<queue_window> window{new queue_window()};
  tool::handle<html::document> doc{new html::document(tool::chars("file:///t/index.htm"), html::tag::t_html)};
  html::current_view_scope current{window};

  explicit queue_page(const std::string& markup = page_markup) {
    if (!html::tag_default_style(html::tag::t_div)) html::build_tag_default_styles();
    doc->attach_view(window);
    window->root_element = doc.ptr();
    html::istream in(tool::bytes(reinterpret_cast<const tool::byte*>(markup.data()), markup.size()),
                     tool::chars("file:///t/index.htm"));
    html::parse_html(window, in, doc, nullptr, nullptr);
    doc->layout_at_size(window, window->client_size);
    reset();
  }
  void reset() {
    window->updates.clear();
    window->pending_restyle_root = nullptr;
    window->idle_pending = 0;
    window->calls.clear();
    window->whole_refreshes = 0;
  }
  html::element* find(const char* id) { return doc->element_by_id(tool::from_utf8(tool::chars(id)).view()); }
  bool styled(const char* id) { return find(id)->current_style() != html::style::shared_empty(); }
};

TEST(UpdateQueue, OneEntryPerElementRunsOnceAtItsHighestLevel) {
  queue_page p;
  html::element* word = p.find("word");
  int hovers = p.window->hover_checks;
  p.window->request_update(word, html::update_repaint);
  p.window->request_update(word, html::update_relayout);
  p.window->request_update(word, html::update_remeasure);
  ASSERT_EQ(p.window->updates.entries.size(), 1u);
  EXPECT_EQ(p.window->queued_kind(word), html::update_relayout);
  EXPECT_NE(p.window->idle_pending, 0u);

  p.window->flush_updates_now();
  EXPECT_TRUE(p.window->updates.entries.is_empty());
  // Level 4 only: no repaint-and-restyle of the block root, which level 1 would have done.
  EXPECT_EQ(p.window->pending_restyle_root.ptr(), nullptr);
  EXPECT_EQ(p.window->count("refresh para"), 0u);
  // Nothing below the document bounded the relayout: the document was laid out again.
  EXPECT_EQ(p.window->count("refresh html"), 2u);
  EXPECT_EQ(p.window->hover_checks, hovers + 1);
  EXPECT_EQ(p.window->calls.back(), "after");
  EXPECT_TRUE(p.window->updates.relayout_list.is_empty());
}

TEST(UpdateQueue, LevelsActAsTheirTableSays) {
  {
    queue_page p;  // 1: the block root's area, then a restyle through the pending root
    p.window->request_update(p.find("word"), html::update_repaint);
    p.window->flush_updates_now();
    EXPECT_EQ(p.window->calls.front(), "refresh para");  // the paragraph is the span's block container
    EXPECT_EQ(p.window->pending_restyle_root.ptr(), p.find("word"));
    EXPECT_EQ(p.window->whole_refreshes, 0);
  }
  {
    queue_page p;  // 5: the style is resolved, nothing else
    p.find("inner")->reset_style();
    p.window->request_update(p.find("inner"), html::update_resolve_style);
    p.window->flush_updates_now();
    EXPECT_TRUE(p.styled("inner"));
    EXPECT_EQ(p.window->calls, strings{"after"});
  }
  {
    queue_page p;  // 3 and 4 under a box that does not follow its content stop there
    for (uint32_t level : {html::update_remeasure, html::update_relayout}) {
      SCOPED_TRACE(level);
      p.reset();
      p.window->request_update(p.find("inner"), level);
      p.window->flush_updates_now();
      EXPECT_EQ(p.window->whole_refreshes, 0);
      EXPECT_GE(p.window->count("refresh box"), 1u);
    }
  }
  {
    queue_page p;  // an element that left the document is dropped
    tool::handle<html::element> inner = p.find("inner");
    p.window->request_update(inner, html::update_relayout);
    inner->detach(false, p.window);
    p.window->calls.clear();
    p.window->flush_updates_now();
    EXPECT_EQ(p.window->count("refresh inner"), 0u);
    EXPECT_EQ(p.window->queued_kind(inner), 0u);
  }
}

TEST(UpdateQueue, RequestsDuringAFlushWaitForTheNextAndAreNotLost) {
  queue_page p;
  html::element* word = p.find("word");
  html::element* inner = p.find("inner");
  p.window->request_update(word, html::update_repaint);
  bool asked = false;
  p.window->on_refresh = [&](html::element*) {
    if (asked) return;
    asked = true;
    p.window->request_update(inner, html::update_resolve_style);  // new: the next flush
    p.window->request_update(word, html::update_relayout);        // already processed: kept
  };
  p.window->idle_pending = 0;
  p.window->flush_updates_now();
  EXPECT_EQ(p.window->queued_kind(inner), html::update_resolve_style);
  EXPECT_EQ(p.window->queued_kind(word), html::update_relayout);
  EXPECT_NE(p.window->idle_pending, 0u);  // work remains: another pass
  p.window->on_refresh = nullptr;
  p.window->flush_updates_now();
  EXPECT_TRUE(p.window->updates.entries.is_empty());
}

TEST(UpdateQueue, AReentrantFlushReturnsAtOnce) {
  queue_page p;
  p.window->request_update(p.find("word"), html::update_repaint);
  int nested = 0;
  p.window->on_refresh = [&](html::element*) {
    ++nested;
    p.window->flush_updates_now();
  };
  p.window->flush_updates_now();
  EXPECT_EQ(p.window->count("after"), 1u);
  EXPECT_GE(nested, 1);
  EXPECT_FALSE(p.window->updates.flushing);
}

TEST(UpdateQueue, RelayoutFromStopsWhereTheChangeIsBounded) {
  queue_page p;
  html::update_queue& q = p.window->updates;
  html::element* para = p.find("para");
  html::element* word = p.find("word");
  // A listed strict ancestor bounds the walk: nothing else is listed.
  q.relayout_list.push(tool::handle<html::element>(para));
  q.relayout_from(p.window, word);
  ASSERT_EQ(q.relayout_list.size(), 1u);
  EXPECT_EQ(q.relayout_list[0].ptr(), para);
  EXPECT_EQ(p.window->whole_refreshes, 0);
  // Without it the walk ends at the document, whose box is the window's: listed once.
  q.relayout_list.clear();
  q.relayout_from(p.window, word);
  q.relayout_from(p.window, p.find("plain"));
  ASSERT_EQ(q.relayout_list.size(), 1u);
  EXPECT_EQ(q.relayout_list[0].ptr(), p.doc.ptr());
  EXPECT_EQ(p.window->whole_refreshes, 0);
  // With nothing bounding it, the walk falls off the top: the whole window, and the document.
  tool::handle<html::style> doc_style = p.doc->used_;
  p.doc->used_ = html::style::shared_empty();
  q.relayout_list.clear();
  q.relayout_from(p.window, word);
  p.doc->used_ = doc_style;
  ASSERT_EQ(q.relayout_list.size(), 1u);
  EXPECT_EQ(q.relayout_list[0].ptr(), p.doc.ptr());
  EXPECT_EQ(p.window->whole_refreshes, 1);
  // A popup is listed itself; the start element never bounds its own walk.
  q.relayout_list.clear();
  p.find("pop")->state |= html::state_popup;
  q.relayout_from(p.window, p.find("in-pop"));
  ASSERT_EQ(q.relayout_list.size(), 1u);
  EXPECT_EQ(q.relayout_list[0].ptr(), p.find("pop"));
  q.relayout_list.clear();
  q.relayout_from(p.window, p.find("box"));
  ASSERT_EQ(q.relayout_list.size(), 1u);
  EXPECT_EQ(q.relayout_list[0].ptr(), p.doc.ptr());
  // A never-styled box never bounds the walk.
  q.relayout_list.clear();
  p.find("box")->used_ = html::style::shared_empty();
  q.relayout_from(p.window, p.find("inner"));
  ASSERT_EQ(q.relayout_list.size(), 1u);
  EXPECT_EQ(q.relayout_list[0].ptr(), p.doc.ptr());
}

TEST(UpdateQueue, MarkersAndShadesOnlyClearTheirOwnersFlag) {
  const struct {
    uint32_t tag;
    uint32_t flag;
  } parts[] = {{35, 0x20}, {36, 0x40}};
  for (const auto& part : parts) {
    SCOPED_TRACE(part.tag);
    queue_page p;
    html::element* item = p.find("item");
    tool::handle<html::element> marker(new html::element(part.tag));
    item->append(marker, nullptr);
    item->layout_flags |= 0x60;
    p.window->updates.relayout(p.window, marker);
    EXPECT_EQ(item->layout_flags & 0x60, 0x60u & ~part.flag);
    EXPECT_TRUE(p.window->updates.relayout_list.is_empty());
    EXPECT_EQ(p.window->whole_refreshes, 0);
  }
}

TEST(UpdateQueue, APopupIsPlacedAgainAndALayoutThatKeepsInvalidatingStopsAfterTenPasses) {
  queue_page p;
  html::element* pop = p.find("pop");
  pop->state |= html::state_popup;
  p.window->request_update(p.find("in-pop"), html::update_remeasure);
  p.window->flush_updates_now();
  EXPECT_EQ(p.window->count("place pop"), 1u);
  EXPECT_EQ(p.window->whole_refreshes, 0);  // placed against its anchor, not relaid out upward

  // Each placement lists the popup again.
  p.reset();
  p.window->on_place = [&](html::element* e) { p.window->updates.relayout_from(p.window, e); };
  p.window->request_update(pop, html::update_remeasure);
  p.window->idle_pending = 0;
  p.window->flush_updates_now();
  EXPECT_EQ(p.window->count("place pop"), 10u);
  ASSERT_EQ(p.window->updates.relayout_list.size(), 1u);
  EXPECT_NE(p.window->idle_pending, 0u);
  p.window->flush_updates_now();
  EXPECT_EQ(p.window->count("place pop"), 20u);
}

TEST(UpdateQueue, AFlowOtherThanBlockOrVerticalIsMeasuredThroughItsParent) {
  const struct {
    const char* flow;
    bool through_parent;
  } rows[] = {{"horizontal", true}, {"stack", true}, {"vertical", false}, {nullptr, false}};
  for (const auto& r : rows) {
    SCOPED_TRACE(r.flow ? r.flow : "none");
    std::string flow = r.flow ? std::string(" style='flow: ") + r.flow + "'" : std::string();
    queue_page p("<html><body><div id=outer><div id=row" + flow + "><p>a</p><p>b</p></div></div></body></html>");
    html::element* outer = p.find("outer");
    ASSERT_TRUE(outer->is_laid_out(p.window));
    outer->ldata->invalidate_sizes();
    p.window->updates.relayout_list.push(tool::handle<html::element>(p.find("row")));
    p.window->flush_updates_now();
    // Through the parent: the parent is measured again and the element is not repainted alone.
    EXPECT_EQ(outer->is_laid_out(p.window), r.through_parent);
    EXPECT_EQ(p.window->count("refresh row"), r.through_parent ? 0u : 1u);
    EXPECT_TRUE(p.window->updates.relayout_list.is_empty());
  }
}

TEST(UpdateQueue, ABoxAnchoredByItsInsetsIsMeasuredWhereItStandsOnlyWhenVisible) {
  const struct {
    const char* visibility;
    bool measured;
  } rows[] = {{"visible", true}, {"hidden", false}};
  for (const auto& r : rows) {
    SCOPED_TRACE(r.visibility);
    queue_page p(std::string("<html><body><div style='position: relative; width: 200px; height: 100px'>"
                             "<div id=abs style='position: absolute; left: 5px; top: 5px; width: 50px; visibility: ") +
                 r.visibility + "'>a</div></div></body></html>");
    html::element* abs = p.find("abs");
    abs->ldata->invalidate_sizes();
    p.window->updates.relayout_list.push(tool::handle<html::element>(abs));
    p.window->flush_updates_now();
    EXPECT_EQ(abs->is_laid_out(p.window), r.measured);
    EXPECT_EQ(p.window->count("refresh abs"), 1u);
  }
}

// Changes report to the view at once or merge into what is queued: nothing piles up per change.
TEST(UpdateQueue, ManyChangesLeaveOneEntryAndOneNoticePerElement) {
  queue_page p;
  html::element* plain = p.find("plain");
  for (int i = 0; i < 1000; ++i) {
    tool::handle<html::element> child(new html::element(html::tag::t_div));
    plain->append(child, p.window);
    child->detach(false, p.window);
    p.window->content_changed(plain, i % 2 ? 1 : 2);
    p.window->refresh_area(plain, {0, 0, -1, -1});
  }
  ASSERT_EQ(p.window->updates.entries.size(), 1u);
  EXPECT_EQ(p.window->queued_kind(plain), html::update_relayout);
  EXPECT_EQ(p.window->count("refresh plain"), 1000u);  // each repaint went to the window at once
  size_t notices = 0;
  for (const auto& evt : p.window->posted_events)
    if (evt->code() == html::CONTENT_CHANGED) {
      ++notices;
      EXPECT_EQ(evt->target.ptr(), plain);
      EXPECT_EQ(evt->reason(), 3u);  // the kinds ORed
    }
  EXPECT_EQ(notices, 1u);
  p.window->flush_updates_now();
  p.window->run_idle();
  EXPECT_TRUE(p.window->updates.entries.is_empty());
  EXPECT_TRUE(p.window->posted_events.is_empty());
}

TEST(UpdateQueue, ScrollRequestsRunAfterTheRelayoutPasses) {
  queue_page p;
  html::element* pop = p.find("pop");
  pop->state |= html::state_popup;
  p.window->request_update(p.find("in-pop"), html::update_remeasure);
  html::update_queue& q = p.window->updates;
  q.defer_scroll_into_view(p.find("in-pop"), 0, 4);
  q.defer_scroll_into_view(p.find("inner"), 1, 3);
  q.defer_scroll_into_view(p.find("inner"), 1, 1);  // replaces the element's older request
  tool::handle<html::element> gone = p.find("word");
  q.defer_scroll_into_view(gone, 1, 2);
  gone->detach(false, p.window);
  p.window->flush_updates_now();
  strings order;
  for (const std::string& c : p.window->calls)
    if (c.rfind("place", 0) == 0 || c.rfind("scroll", 0) == 0) order.push_back(c);
  EXPECT_EQ(order, (strings{"place pop", "scroll in-pop 0 3", "scroll inner 1 2"}));
  EXPECT_TRUE(q.scrolls.is_empty());
}

TEST(UpdateQueue, APositionRequestScrollsTheNewLayout) {
  queue_page p("<html><body><div id=s style='overflow: auto; width: 100px; height: 40px'>"
               "<div style='height: 400px'>tall</div></div></body></html>");
  html::element* s = p.find("s");
  p.window->request_update(s, html::update_relayout);
  p.window->updates.defer_scroll_to(s, {0, 30}, 0, 0);
  EXPECT_EQ(s->scroll_position(), (gool::geom::point_t<int>{0, 0}));
  p.window->flush_updates_now();
  EXPECT_EQ(s->scroll_position(), (gool::geom::point_t<int>{0, 30}));
}

TEST(UpdateQueue, OnePendingRestyleRootReplacedOnlyByAStrictAncestor) {
  queue_page p;
  html::element* para = p.find("para");
  EXPECT_TRUE(p.window->schedule_element_update(p.find("word")));
  EXPECT_NE(p.window->idle_pending, 0u);
  EXPECT_FALSE(p.styled("word"));  // dropped at once
  EXPECT_TRUE(p.window->schedule_element_update(p.find("box")));  // unrelated: the root stays
  EXPECT_EQ(p.window->pending_restyle_root.ptr(), p.find("word"));
  EXPECT_FALSE(p.styled("box"));
  EXPECT_TRUE(p.window->schedule_element_update(para));
  EXPECT_EQ(p.window->pending_restyle_root.ptr(), para);
  EXPECT_FALSE(p.window->schedule_element_update(para));  // never styled since: nothing to drop
  // The idle pass restyles the root's subtree and clears it.
  p.window->run_idle();
  EXPECT_EQ(p.window->pending_restyle_root.ptr(), nullptr);
  EXPECT_TRUE(p.styled("para"));
  EXPECT_TRUE(p.styled("word"));
}

TEST(UpdateQueue, AHundredThousandNestedElementsAreResetAndRestyled) {
  queue_page p("<html><body><div id=top></div></body></html>");
  html::element* top = p.find("top");
  html::element* at = top;
  for (int i = 0; i < 100000; ++i) {
    tool::handle<html::element> child(new html::element(html::tag::t_div));
    at->append(child, nullptr);
    at = child;
  }
  top->style_descendants(p.window);
  ASSERT_NE(at->current_style(), html::style::shared_empty());
  p.window->request_update(top, html::update_relayout);
  p.window->flush_updates_now();
  EXPECT_EQ(at->computed_.ptr(), html::style::shared_empty());
  p.window->schedule_element_update(top);
  EXPECT_EQ(p.window->pending_restyle_root.ptr(), top);
  p.window->run_idle();
  EXPECT_NE(at->current_style(), html::style::shared_empty());
  EXPECT_EQ(p.window->pending_restyle_root.ptr(), nullptr);
}

}  // namespace
