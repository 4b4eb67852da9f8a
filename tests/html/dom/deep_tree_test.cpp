// 100,000 nested elements, as a script can build them: searched, moved, cloned, compared,
// unbound and released without one nested call per level.
#include <gtest/gtest.h>

#include "dom_fixture.h"

using namespace dom_test;

namespace {

constexpr int depth = 100000;

// A chain of nested elements; the innermost carries the id "leaf" and a text.
eh build_chain(html::element** leaf) {
  eh root = make("div");
  html::element* at = root;
  for (int i = 1; i < depth; ++i) at = add(at, make(i % 2 ? "span" : "div"));
  set_attr(at, html::attribute_names::a_id, u"leaf");
  at->append(text(u"bottom"), nullptr);
  if (leaf) *leaf = at;
  return root;
}

TEST(DeepTree, BuiltSearchedComparedAndReleased) {
  html::element* leaf = nullptr;
  eh a = build_chain(&leaf);
  eh b = build_chain(nullptr);
  EXPECT_EQ(a->find_by_id(tool::wchars(u"leaf"), false, true), leaf);
  EXPECT_EQ(a->find_by_tag(html::tag::t_p, false, true), nullptr);
  EXPECT_EQ(a->element_by_uid(leaf->uid()), leaf);
  EXPECT_TRUE(leaf->is_inside(a, false));
  EXPECT_TRUE(a->is_equal_node(b));
  nh copy = a->clone();
  EXPECT_TRUE(copy->is_equal_node(a));
  copy = nullptr;
  leaf->child(0)->set_chars(tool::wchars(u"changed"), nullptr);
  EXPECT_FALSE(a->is_equal_node(b));
  a = nullptr;
  b = nullptr;
}

TEST(DeepTree, InADocumentMovedUnboundAndRemoved) {
  shown_document sd;
  html::element* leaf = nullptr;
  eh chain = build_chain(&leaf);
  html::element* body = add(sd.doc, make("body"));
  body->append(chain, sd.view);  // attaching re-attaches the whole subtree
  EXPECT_EQ(sd.doc->element_by_id(tool::wchars(u"leaf")), leaf);
  EXPECT_EQ(leaf->document(), sd.doc.ptr());
  set_attr(body, html::attribute_names::a_lang, u"x");
  EXPECT_EQ(leaf->lang(), tool::wstring(u"x"));
  chain->unbind(sd.view);
  EXPECT_TRUE(chain->detach(true, sd.view));
  EXPECT_EQ(sd.doc->element_by_id(tool::wchars(u"leaf")), nullptr);
  chain = nullptr;
}

}  // namespace
