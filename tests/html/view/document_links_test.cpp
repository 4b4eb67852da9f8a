// The document as the last stop of behaviour events: a clicked link scrolls to an anchor, loads
// into a named frame of this or an outer document, into the containing frame or the whole view;
// a "command" attribute runs only after its query was taken; the unload question and notice are
// raised again as the document's own events. Each row is clicked on a fresh page whose window
// records what it was asked to scroll and to load.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "html/css/tag_default_styles.h"
#include "html/dom/attribute_names.h"
#include "html/dom/document.h"
#include "html/dom/element.h"
#include "html/dom/tags.h"
#include "html/view/ctl.h"
#include "html/view/event_classes.h"
#include "html/view/view_markup.h"
#include "tests/html/view/test_window.h"
#include "tool/async/request.h"

namespace {

using strings = std::vector<std::string>;
using eh = tool::handle<html::element>;
using namespace html::attribute_names;

std::string narrow(tool::wchars w) {
  std::string out;
  for (char16_t c : w) out += char(c);
  return out;
}

// Records "scroll <id>" for every scroll into view and "load <url> <requester id or view>" for
// every request; serves a page for each, so that loads complete as they would from a file.
class link_window : public view_test::test_window {
 public:
  strings calls;
  bool scroll_to_view(html::element* e, bool, int) override {
    calls.push_back("scroll " + view_test::name_of(e));
    return true;
  }
  bool load_data(html::request* rq) override {
    html::element* to = rq->destination.ptr();
    calls.push_back("load " + std::string(rq->url.c_str()) + " " + (to ? view_test::name_of(to) : "view"));
    static const std::string page = "<html><body><p id=loaded>new</p></body></html>";
    rq->append_data(tool::bytes(reinterpret_cast<const tool::byte*>(page.data()), page.size()));
    rq->done(200);
    return true;
  }
};

const char* outer_markup =
    "<html><body>"
    "<a id=top name=topname>top</a>"
    "<p id=\"a'],*,[id='b\">odd id</p>"
    "<iframe id=f1 name=frame1></iframe>"
    "<iframe id=hidden name=hidden style='display:none'></iframe>"
    "<iframe id=host></iframe>"
    "<p id=\"f1'],*,[id='x\">not a frame</p>"
    "</body></html>";

const char* inner_markup =
    "<body><p id=inner>inner</p><iframe id=deepframe name=deep></iframe></body>";

// The outer page and, inside its iframe "host", a child document.
struct link_page {
  tool::handle<link_window> view{new link_window()};
  tool::handle<html::document> child{new html::document(tool::chars("file:///t/inner.htm"), html::tag::t_html)};

  link_page() {
    if (!html::tag_default_style(html::tag::t_div)) html::build_tag_default_styles();
    std::string m = outer_markup;
    EXPECT_TRUE(view->load_html(tool::bytes(reinterpret_cast<const tool::byte*>(m.data()), m.size()),
                                tool::chars("file:///t/index.htm")));
    view->record_view = false;
    html::element* host = el(u"host");
    host->append(child, view);
    eh content(child.ptr());
    std::string inner = inner_markup;
    EXPECT_TRUE(html::set_element_html(view, content, tool::bytes(reinterpret_cast<const tool::byte*>(inner.data()), inner.size()),
                                       0, tool::chars("file:///t/inner.htm")));
    view->flush_updates_now();
    view->current_document()->layout_at_size(view, {400, 300});
  }
  html::element* el(const char16_t* id) {
    return view->current_document()->element_by_id(tool::wchars(id, std::char_traits<char16_t>::length(id)));
  }
  // A link with the attributes, appended to the root document's body or the child document's.
  eh link(bool in_child, const char* href, const char* target, const char* style) {
    html::document* d = in_child ? child.ptr() : view->current_document();
    html::element* body = d->find_by_tag(html::tag::t_body, false, true);
    eh a(new html::element(html::tag::t_a));
    a->attributes.set(a_id, tool::wstring(u"link"));
    if (href) a->attributes.set(a_href, tool::wstring(tool::chars(href)));
    if (target) a->attributes.set(a_target, tool::wstring(tool::chars(target)));
    if (style) a->attributes.set(a_style, tool::wstring(tool::chars(style)));
    body->append(a, view);
    view->flush_updates_now();
    return a;
  }
  bool click(html::element* a, uint32_t code = html::HYPERLINK_CLICK) {
    html::event_behavior evt(a, a, code, 0);
    return view->send_event(evt);
  }
};

TEST(DocumentLinks, ClickedLinksScrollLoadOrAreLeftAlone) {
  struct row {
    bool in_child;
    const char* href;
    const char* target;
    const char* style;
    bool answer;
    strings calls;
  };
  const row rows[] = {
      // "#" and an empty or missing href do nothing.
      {false, "#", nullptr, nullptr, false, {}},
      {false, "", nullptr, nullptr, false, {}},
      {false, nullptr, nullptr, nullptr, false, {}},
      // A fragment scrolls to the first element whose id or name is exactly the fragment.
      {false, "#top", nullptr, nullptr, true, {"scroll top"}},
      {false, "#topname", nullptr, nullptr, true, {"scroll top"}},
      {false, "#a'],*,[id='b", nullptr, nullptr, true, {"scroll a'],*,[id='b"}},
      // No such anchor: the root document loads the URL, fragment included.
      {false, "#missing", nullptr, nullptr, true, {"load file:///t/index.htm#missing view"}},
      {false, "#x'],*,[id='top", nullptr, nullptr, true, {"load file:///t/index.htm#x'],*,[id='top view"}},
      // Targets beginning with '_' are not the document's.
      {false, "page.htm", "_blank", nullptr, false, {}},
      {false, "#top", "_self", nullptr, true, {"scroll top"}},
      // Named frames by name or id, the "-target" style when there is no attribute, frames inside
      // child documents.
      {false, "page.htm", "frame1", nullptr, true, {"load file:///t/page.htm f1"}},
      {false, "page.htm", "f1", nullptr, true, {"load file:///t/page.htm f1"}},
      {false, "page.htm", nullptr, "-target: frame1", true, {"load file:///t/page.htm f1"}},
      {false, "page.htm", "deep", nullptr, true, {"load file:///t/page.htm deepframe"}},
      // No frame of that name (a hidden one, an element that is not a frame, a quoted name that
      // would have rewritten a query): the view loads the page.
      {false, "page.htm", "nowhere", nullptr, true, {"load file:///t/page.htm view"}},
      {false, "page.htm", "hidden", nullptr, true, {"load file:///t/page.htm view"}},
      {false, "page.htm", "f1'],*,[id='x", nullptr, true, {"load file:///t/page.htm view"}},
      {false, "page.htm", "x'],iframe,[id='y", nullptr, true, {"load file:///t/page.htm view"}},
      // In a child document: its own anchors only, an outer document's frame, else its own frame.
      {true, "#inner", nullptr, nullptr, true, {"scroll inner"}},
      {true, "#top", nullptr, nullptr, true, {"load file:///t/inner.htm#top host"}},
      {true, "other.htm", "frame1", nullptr, true, {"load file:///t/other.htm f1"}},
      {true, "other.htm", "nowhere", nullptr, true, {"load file:///t/other.htm host"}},
      {true, "other.htm", nullptr, nullptr, true, {"load file:///t/other.htm host"}},
      {true, "other.htm", "_top", nullptr, false, {}},
  };
  for (const row& r : rows) {
    link_page p;
    eh a = p.link(r.in_child, r.href, r.target, r.style);
    std::string label = std::string(r.href ? r.href : "(none)") + " -> " + (r.target ? r.target : "");
    EXPECT_EQ(p.click(a), r.answer) << label;
    EXPECT_EQ(p.view->calls, r.calls) << label;
  }
}

TEST(DocumentLinks, LoadsReachTheirFrameOrReplaceTheDocument) {
  {
    link_page p;
    eh a = p.link(false, "page.htm", "frame1", nullptr);
    ASSERT_TRUE(p.click(a));
    html::element* frame = p.el(u"f1");
    ASSERT_GT(frame->child_count(), 0);
    EXPECT_NE(frame->find_by_id(tool::wchars(u"loaded"), false, false), nullptr);
  }
  {
    link_page p;
    eh a = p.link(false, "page.htm", nullptr, nullptr);
    ASSERT_TRUE(p.click(a));
    EXPECT_EQ(std::string(p.view->current_document()->url().source.c_str()), "file:///t/page.htm");
    EXPECT_NE(p.el(u"loaded"), nullptr);
  }
}

TEST(DocumentLinks, OnlyAnUnhandledClickIsFollowed) {
  link_page p;
  eh a = p.link(false, "#top", nullptr, nullptr);
  // The link's own behaviour takes the click: the document sees it handled and does nothing.
  auto* own = new view_test::recording_behavior("own", true);
  a->insert_behavior(p.view, own);
  EXPECT_TRUE(p.click(a));
  EXPECT_TRUE(p.view->calls.empty());
  // Without a source the click is no link to follow.
  own->answer = false;
  html::event_behavior sourceless(nullptr, a, html::HYPERLINK_CLICK, 0);
  EXPECT_FALSE(p.view->send_event(sourceless));
  EXPECT_TRUE(p.view->calls.empty());
}

// A window-level handler noting command events after the element passes: "<query|exec> <name>".
class command_log : public html::ctl {
 public:
  strings seen;
  bool take_query = false, take_exec = false;
  tool::value result;
  bool on_command(html::view*, html::element*, html::event_command& evt) override {
    if (evt.is_sinking()) return false;
    bool query = evt.code() == html::COMMAND_QUERY;
    seen.push_back(std::string(query ? "query " : "exec ") + narrow(evt.command_name.view()));
    if (query && take_query) evt.set_result(result);
    return query ? take_query : take_exec;
  }
};

TEST(DocumentLinks, CommandAttributesRunOnlyWhenTheirQueryWasTaken) {
  struct row {
    uint32_t code;
    const char* command;
    bool with_source, take_query, take_exec, answer;
    strings seen;
  };
  const row rows[] = {
      {html::BUTTON_CLICK, "edit:copy", true, false, true, false, {"query edit:copy"}},
      {html::BUTTON_CLICK, "edit:copy", true, true, true, true, {"query edit:copy", "exec edit:copy"}},
      {html::BUTTON_CLICK, "edit:copy", true, true, false, false, {"query edit:copy", "exec edit:copy"}},
      {html::MENU_ITEM_CLICK, "go", true, true, true, true, {"query go", "exec go"}},
      {html::BUTTON_CLICK, nullptr, true, true, true, false, {}},
      {html::BUTTON_CLICK, "go", false, true, true, false, {}},
      {html::BUTTON_PRESS, "go", true, true, true, false, {}},
  };
  for (const row& r : rows) {
    link_page p;
    tool::handle<command_log> log(new command_log());
    log->take_query = r.take_query;
    log->take_exec = r.take_exec;
    p.view->attach_window_handler(log);
    eh button(new html::element(html::tag::t_button));
    if (r.command) button->attributes.set(a_command, tool::wstring(tool::chars(r.command)));
    p.el(u"top")->parent()->append(button, p.view);
    html::event_behavior evt(r.with_source ? button.ptr() : nullptr, button, r.code, 0);
    EXPECT_EQ(p.view->send_event(evt), r.answer) << r.code << " " << (r.command ? r.command : "");
    EXPECT_EQ(log->seen, r.seen) << r.code << " " << (r.command ? r.command : "");
    p.view->window_handlers = nullptr;
  }
}

TEST(DocumentLinks, QueryCommandAnswersTheHandlersResult) {
  link_page p;
  tool::handle<command_log> log(new command_log());
  p.view->attach_window_handler(log);
  html::document* d = p.view->current_document();
  tool::value result(7);
  EXPECT_FALSE(p.view->query_command(d, p.el(u"top"), tool::wchars(u"x"), tool::value(), result));
  EXPECT_TRUE(result.is_undefined());
  log->take_query = true;
  log->result = tool::value(42);
  EXPECT_TRUE(p.view->query_command(d, p.el(u"top"), tool::wchars(u"x"), tool::value(), result));
  EXPECT_EQ(result.get_int(0), 42);
  EXPECT_EQ(log->seen, (strings{"query x", "query x"}));
  p.view->window_handlers = nullptr;
}

// A window-level handler that notes the document's own unload events (199, 200) with their reason
// and refuses the question when told to.
class unload_log : public html::ctl {
 public:
  strings seen;
  bool refuse = false;
  bool on_behavior_event(html::view*, html::element*, html::event_behavior& evt) override {
    if (evt.is_sinking() || (evt.code() != 199 && evt.code() != 200)) return false;
    seen.push_back(std::to_string(evt.code()) + "/" + std::to_string(evt.reason()));
    if (evt.code() == 199 && refuse) evt.code_word |= html::EVENT_REFUSED;
    return false;
  }
};

TEST(DocumentLinks, UnloadQuestionsAreRaisedAsTheDocumentsOwnEvents) {
  for (bool refuse : {false, true}) {
    link_page p;
    tool::handle<unload_log> log(new unload_log());
    log->refuse = refuse;
    p.view->attach_window_handler(log);
    html::document* d = p.view->current_document();
    EXPECT_EQ(p.view->ask_close(d, 2), !refuse);
    EXPECT_EQ(log->seen, strings{"199/2"});
    log->seen.clear();
    // The unload notice is passed on and left unhandled.
    html::event_behavior closing(d, d, html::DOCUMENT_CLOSING, 0);
    EXPECT_FALSE(p.view->send_event(closing));
    EXPECT_EQ(log->seen, strings{"200/0"});
    // Either question about another element is not the document's.
    log->seen.clear();
    html::element* top = p.el(u"top");
    html::event_behavior other(top, top, html::DOCUMENT_CLOSE_REQUEST, 2);
    p.view->send_event(other);
    EXPECT_TRUE(log->seen.empty());
    p.view->window_handlers = nullptr;
  }
}

}  // namespace
