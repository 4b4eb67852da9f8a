// Documents: the id map (re-validated entries, first element in document order, frames skipped),
// clones, entities, constants, URLs, large bodies and connection to the view.
#include <gtest/gtest.h>

#include "dom_fixture.h"
#include "html/dom/state_bits.h"

using namespace dom_test;
using namespace html::attribute_names;

namespace {

tool::handle<html::document> new_doc() {
  return tool::handle<html::document>(new html::document(tool::chars("http://x.org/a/b.htm#top"), html::tag::t_html));
}

html::element* with_id(html::element* parent, const char* tag, const char16_t* id) {
  html::element* e = add(parent, make(tag));
  set_attr(e, a_id, id);
  return e;
}

TEST(Document, FreshRootIsNotConnected) {
  auto d = new_doc();
  EXPECT_EQ(d->view(), nullptr);
  EXPECT_FALSE(d->is_connected());
  EXPECT_FALSE(d->is_attached_root());
  EXPECT_EQ(static_cast<html::node*>(d.ptr())->document(), d.ptr());
  EXPECT_EQ(d->type_name(), tool::chars("document"));
  EXPECT_TRUE(d->is_block());
  EXPECT_EQ(d->base_url().to_string(), d->url().to_string());
  tool::handle<html::view> v(new html::view());
  d->attach_view(v);
  EXPECT_TRUE(d->is_attached_root());
  EXPECT_EQ(d->hosting_view(nullptr), v.ptr());
  d->set_base_url(tool::url(tool::chars("http://x.org/base/")));
  EXPECT_EQ(d->base_url().host, tool::string("x.org"));
  EXPECT_EQ(d->base_url().path, tool::string("/base/"));
}

// A document without parent answers its own view before the given one; a nested document asks
// the given view like any element.
TEST(Document, HostingViewOfRootAndNestedDocuments) {
  tool::handle<html::view> own(new html::view()), given(new html::view());
  auto d = new_doc();
  d->attach_view(own);
  EXPECT_EQ(d->hosting_view(given), own.ptr());
  auto nested = new_doc();
  nested->attach_view(own);
  html::element* frame = add(d, make("frame"));
  frame->append(nested.ptr(), nullptr);
  ASSERT_EQ(nested->parent(), frame);
  EXPECT_EQ(nested->hosting_view(nullptr), nullptr);
  given->root_element = nested.ptr();
  EXPECT_EQ(nested->hosting_view(given), given.ptr());
}

TEST(Document, ElementByIdFindsTheFirstInDocumentOrder) {
  auto d = new_doc();
  html::element* body = add(d, make("body"));
  html::element* deep = add(body, make("div"));
  html::element* first = with_id(deep, "p", u"dup");
  with_id(body, "p", u"dup");
  EXPECT_EQ(d->element_by_id(tool::wchars(u"dup")), first);
  EXPECT_EQ(d->element_by_id(tool::wchars(u"none")), nullptr);
}

TEST(Document, ElementByIdRevalidatesItsEntries) {
  auto d = new_doc();
  html::element* body = add(d, make("body"));
  eh first = make("p");
  add(body, first);
  set_attr(first, a_id, u"x");
  html::element* second = with_id(body, "p", u"x");
  EXPECT_EQ(d->element_by_id(tool::wchars(u"x")), first.ptr());

  set_attr(first, a_id, u"renamed");  // an id change
  EXPECT_EQ(d->element_by_id(tool::wchars(u"x")), second);
  set_attr(first, a_id, u"x");
  EXPECT_EQ(d->element_by_id(tool::wchars(u"x")), second) << "the entry is current: kept";

  second->detach(false, nullptr);  // a removal that keeps the document as parent
  EXPECT_EQ(d->element_by_id(tool::wchars(u"x")), first.ptr());

  html::element* third = with_id(body, "p", u"x");
  first->detach(true, nullptr);
  first = nullptr;  // the holder dies
  EXPECT_EQ(d->element_by_id(tool::wchars(u"x")), third);
}

TEST(Document, ElementByIdSkipsFrameDocuments) {
  auto d = new_doc();
  html::element* frame = add(d, make("frame"));
  auto inner = new_doc();
  frame->append(inner, nullptr);
  with_id(inner, "p", u"in");
  EXPECT_EQ(d->element_by_id(tool::wchars(u"in")), nullptr);
  EXPECT_NE(inner->element_by_id(tool::wchars(u"in")), nullptr);
  EXPECT_EQ(inner->owner_document(), d.ptr());
  EXPECT_TRUE(inner->is_connected());
}

TEST(Document, Entities) {
  auto d = new_doc();
  tool::wstring out;
  EXPECT_TRUE(d->entity(tool::chars("platform-cmd-mod"), out));
  EXPECT_EQ(out, tool::wstring(u"Ctrl"));
  d->define_entity(tool::chars("platform-cmd-mod"), tool::wchars(u"Cmd"));
  d->define_entity(tool::chars("platform-cmd-mod"), tool::wchars(u"Second"));
  EXPECT_TRUE(d->entity(tool::chars("platform-cmd-mod"), out));
  EXPECT_EQ(out, tool::wstring(u"Cmd"));
  EXPECT_TRUE(d->entity(tool::chars("platform-shift-mod"), out));
  EXPECT_EQ(out, tool::wstring(u"Shift"));

  html::element* frame = add(d, make("frame"));
  auto inner = new_doc();
  frame->append(inner, nullptr);
  EXPECT_TRUE(inner->entity(tool::chars("platform-cmd-mod"), out));  // climbs to the outer document
  EXPECT_EQ(out, tool::wstring(u"Cmd"));
  EXPECT_FALSE(inner->entity(tool::chars("unknown"), out));
}

TEST(Document, CloneTables) {
  shown_document sd;
  sd.view->variables[tool::string("from-view")] = tool::value(int32_t(7));
  html::constant_table consts;
  consts[tool::string("own")] = tool::value(int32_t(1));
  sd.doc->constants = &consts;
  sd.doc->define_entity(tool::chars("e"), tool::wchars(u"E"));
  html::element* body = add(sd.doc, make("body"));
  with_id(body, "p", u"kept");
  sd.doc->state = ~uint64_t(0);
  ASSERT_NE(sd.doc->element_by_id(tool::wchars(u"kept")), nullptr);

  tool::value out;
  EXPECT_TRUE(sd.doc->constant(tool::chars("from-view"), out));
  EXPECT_EQ(out.get_int(), 7);

  nh copy_node = sd.doc->clone();
  auto* copy = static_cast<html::document*>(copy_node.ptr());
  EXPECT_TRUE(copy->is_copy);
  EXPECT_EQ(copy->ids.size(), 0u);
  EXPECT_EQ(copy->view(), sd.view.ptr());
  EXPECT_EQ(copy->state, html::state_clone_mask);
  EXPECT_TRUE(copy->constant(tool::chars("own"), out));
  EXPECT_FALSE(copy->constant(tool::chars("from-view"), out)) << "a clone never asks the view";
  tool::wstring e;
  EXPECT_TRUE(copy->entity(tool::chars("e"), e));
  ASSERT_EQ(copy->child_count(), 1);
  EXPECT_EQ(copy->child(0)->parent(), copy);
  EXPECT_NE(copy->element_by_id(tool::wchars(u"kept")), nullptr);
}

TEST(Document, HasLargeBodyAbove64Children) {
  for (int n : {64, 65}) {
    auto d = new_doc();
    add(d, make("head"));
    html::element* body = add(d, make("body"));
    for (int i = 0; i < n; ++i) body->append(text(u" "), nullptr);
    EXPECT_EQ(d->has_large_body(), n > 64) << n;
  }
}

TEST(Document, AccessibleNameIsTheHeadTitle) {
  auto d = new_doc();
  html::element* body = add(d, make("body"));
  html::element* stray = add(body, make("title"));
  stray->append(text(u"not this"), nullptr);
  tool::wstring name;
  EXPECT_FALSE(d->accessible_name(nullptr, name));
  EXPECT_TRUE(name.is_empty());
  eh head = make("head");
  d->insert(0, head, nullptr);
  html::element* title = add(head, make("title"));
  title->append(text(u"Page"), nullptr);
  EXPECT_TRUE(d->accessible_name(nullptr, name));
  EXPECT_EQ(name, tool::wstring(u"Page"));
}

TEST(Document, LanguageFallsBackToTheView) {
  shown_document sd;
  sd.view->language = tool::wstring(u"de");
  html::element* p = add(sd.doc, make("p"));
  EXPECT_EQ(p->lang(), tool::wstring(u"de"));
  set_attr(sd.doc, a_lang, u"FR");
  sd.doc->lang_changed(nullptr);
  EXPECT_EQ(p->lang(), tool::wstring(u"fr"));
}

}  // namespace
