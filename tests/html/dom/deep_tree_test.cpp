// 100,000 nested elements, as a script can build them: searched, moved, cloned, compared,
// unbound and released without one nested call per level.
#include <gtest/gtest.h>

#include <vector>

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

// Records the order in which elements hear that the drawing surface changed.
class surface_listener : public html::element_class {
 public:
  static const surface_listener& instance() {
    static const surface_listener cls;
    return cls;
  }
  static inline std::vector<html::element*> heard;
  bool on_surface_changed(html::element* self, html::view*) const override {
    heard.push_back(self);
    return self->parent() == nullptr;  // the root's answer is the walk's
  }
};

TEST(DeepTree, SurfaceNoticeReachesEveryElementChildrenFirst) {
  eh root = make("div");
  root->retype(surface_listener::instance());
  html::element* at = root;
  for (int i = 1; i < depth; ++i) {
    at = add(at, make("div"));
    at->retype(surface_listener::instance());
  }
  // A node of another kind is passed over.
  at->append(text(u"bottom"), nullptr);
  surface_listener::heard.clear();
  EXPECT_TRUE(root->notify_subtree_post_order(nullptr));
  ASSERT_EQ(surface_listener::heard.size(), size_t(depth));
  EXPECT_EQ(surface_listener::heard.front(), at);
  EXPECT_EQ(surface_listener::heard.back(), root.ptr());
  for (size_t i = 0; i + 1 < surface_listener::heard.size(); ++i)
    ASSERT_EQ(surface_listener::heard[i]->parent(), surface_listener::heard[i + 1]) << i;
  surface_listener::heard.clear();
  root = nullptr;
}

// Siblings each once, in order, before their parent; a wide element (more than seven children)
// as well as a narrow one.
TEST(DeepTree, SurfaceNoticeVisitsSiblingsOnceBeforeTheirParent) {
  for (int width : {3, 12}) {
    eh root = make("div");
    root->retype(surface_listener::instance());
    std::vector<html::element*> kids;
    for (int i = 0; i < width; ++i) {
      kids.push_back(add(root, make("p")));
      kids.back()->retype(surface_listener::instance());
    }
    surface_listener::heard.clear();
    root->notify_subtree_post_order(nullptr);
    kids.push_back(root.ptr());
    EXPECT_EQ(surface_listener::heard, kids) << width;
  }
  surface_listener::heard.clear();
}

}  // namespace
