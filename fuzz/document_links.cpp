// Fuzz target: links followed by a document. The input is a page and, after an optional NUL, the
// page of a child document placed in the first IFRAME of the outer one; ids, names, frames, hrefs,
// "target" attributes and "-target" styles are the input's. Every A of both documents is clicked
// on a view that records what it is asked to scroll into view and to load, and serves nothing.
// Each scroll must reach an element of the link's own document whose id or name is exactly the
// href's fragment; each load must go into a FRAME or IFRAME whose id or name is exactly the link's
// target, else to the fallback: the view for a root document, the frame holding a child document.
// A violation aborts; nothing may crash, hang or trip a sanitizer.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "fuzz/fuzz_page.h"
#include "html/css/tag_default_styles.h"
#include "html/dom/attribute_names.h"
#include "html/dom/tags.h"
#include "html/view/event_classes.h"
#include "html/view/view_markup.h"
#include "tool/async/request.h"

namespace {

using namespace html::attribute_names;
using element_handle = tool::handle<html::element>;

constexpr size_t max_links = 300;

struct call {
  bool load;
  element_handle element;  // scrolled to, or the request's requester (null: the view)
};

class recording_view : public fuzz_page::quiet_view {
 public:
  std::vector<call> calls;
  bool scroll_to_view(html::element* e, bool, int) override {
    calls.push_back({false, element_handle(e)});
    return true;
  }
  bool load_data(html::request* rq) override {
    calls.push_back({true, element_handle(rq->destination.ptr())});
    return false;
  }
};

[[noreturn]] void fail(const char* what) {
  std::fprintf(stderr, "document_links: %s\n", what);
  std::abort();
}

bool attribute_is(html::element* e, int32_t id, tool::wchars text) {
  tool::wstring value;
  return e->attributes.get_to(id, value) && value.view() == text;
}
bool named(html::element* e, tool::wchars text) { return attribute_is(e, a_id, text) || attribute_is(e, a_name, text); }

void check(html::element* link, html::document* d, const call& c) {
  if (!c.load) {
    tool::wstring href = link->attributes.get(a_href);
    if (!href.length() || href[0] != u'#') fail("scrolled for a link that is not a fragment");
    if (!c.element || c.element->document() != d) fail("scrolled to an element of another document");
    if (!named(c.element, href.view().sub(1))) fail("scrolled to an element not named by the fragment");
    return;
  }
  tool::wstring target;
  link->attribute_or_style_value(tool::chars("-target"), target);
  html::element* to = c.element;
  bool frame = to && (to->tag_id() == html::tag::t_frame || to->tag_id() == html::tag::t_iframe);
  if (frame && !target.is_empty() && named(to, target.view())) return;
  if (!to && !d->parent()) return;          // a root document's fallback: the view
  if (to && to == d->parent()) return;      // a child document's fallback: its own frame
  fail("loaded into something the target does not name");
}

void click_all(recording_view* v, html::document* d) {
  std::vector<html::element*> all;
  fuzz_page::collect_elements(d, all, 20000);
  std::vector<element_handle> links;
  for (html::element* e : all)
    if (e->tag_id() == html::tag::t_a && !e->is_document() && links.size() < max_links) links.emplace_back(e);
  for (element_handle& a : links) {
    if (a->document() != d) continue;  // links of a child document are clicked with it
    v->calls.clear();
    html::event_behavior evt(a, a, html::HYPERLINK_CLICK, 0);
    v->send_event(evt);
    for (const call& c : v->calls) check(a, d, c);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (!html::tag_default_style(html::tag::t_div)) html::build_tag_default_styles();
  const char* bytes = reinterpret_cast<const char*>(data);
  const void* nul = size ? std::memchr(bytes, 0, size) : nullptr;
  size_t outer_size = nul ? size_t(static_cast<const char*>(nul) - bytes) : size;

  tool::handle<recording_view> v(new recording_view());
  tool::handle<html::document> d = fuzz_page::parse(v, bytes, outer_size);
  tool::handle<html::document> child;
  if (nul) {
    std::vector<html::element*> all;
    fuzz_page::collect_elements(d, all, 20000);
    for (html::element* e : all)
      if (e->tag_id() == html::tag::t_iframe) {
        child = new html::document(tool::chars("http://fuzz/inner.html"), html::tag::t_html);
        e->append(child, v);
        element_handle content(child.ptr());
        html::set_element_html(v, content, tool::bytes(reinterpret_cast<const tool::byte*>(bytes + outer_size + 1),
                                                       size - outer_size - 1), 0, tool::chars("http://fuzz/inner.html"));
        break;
      }
  }
  v->flush_updates_now();
  click_all(v, d);
  if (child && child->parent()) click_all(v, child);
  v->calls.clear();
  if (child) child->clear_children(nullptr);
  d->clear_children(nullptr);
  v->root_element = nullptr;
  return 0;
}
