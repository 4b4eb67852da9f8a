// Element content and tree changes seen from the tree itself: parsed nodes are free, parseHtml's
// file rules (missing file, empty file, the file right), nodes moved within one parent keep the
// tree consistent, detach keeps the document link that remove drops, and a free element uses
// the running script's view.
#include <unistd.h>

#include <cstdio>
#include <string>

#include "html/dom/document.h"
#include "html/dom/element.h"
#include "html/dom/serializer.h"
#include "tests/vks/bindings/bindings_fixture.h"
#include "vks/runtime/dispatch.h"
#include "vks/runtime/roots.h"
#include "vks/runtime/symbols.h"

namespace vks::testing {
namespace {

constexpr const char* page = "<html><body><div id=box><p id=a>a</p>t<p id=b>b</p><p id=c>c</p></div></body></html>";

html::element* element_global(test_view* v, const char* name) {
  value ns = v->current_document()->script_namespace;
  value out = UNDEFINED_VALUE;
  get_property(v->vm, &ns, symbol_of(name), &out);
  return v->vm->element_of(out);
}

// Every child names its parent and its own index; no node sits in the tree twice.
void expect_consistent(html::element* e, const char* label) {
  for (int i = 0; i < e->child_count(); ++i) {
    html::node* c = e->child(i);
    EXPECT_EQ(c->parent(), e) << label << " child " << i;
    EXPECT_EQ(c->node_index(), i) << label << " child " << i;
    for (int k = i + 1; k < e->child_count(); ++k) EXPECT_NE(e->child(k), c) << label << " twice: " << i;
    if (c->is_element()) expect_consistent(static_cast<html::element*>(c), label);
  }
}

std::string inner(html::element* e) {
  html::ostream_8 out;
  html::emit_children(e, out);
  return std::string(reinterpret_cast<const char*>(out.data.begin()), out.data.size());
}

TEST(ElementContent, ParsedNodesAreFreeAndRunNothing) {
  auto v = make_view(1);
  ASSERT_TRUE(load_page(v, page));
  EXPECT_EQ(
      run(v,
          "var list = $(div#box).parseHtml(\"<b>1</b><script type='text/vkscript'>stdout.println('ran')</script>\");"
          "var first = list[0]; stdout.println(list.length);"),
      "out: 2\n");
  html::element* first = element_global(v, "first");
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->parent(), nullptr);
  EXPECT_EQ(first->document(), nullptr);
  EXPECT_FALSE(first->is_connected());
  v->close();
}

TEST(ElementContent, ParseHtmlFiles) {
  std::string dir = "/tmp/parse_html_test_" + std::to_string(getpid());
  ASSERT_EQ(system(("mkdir -p " + dir).c_str()), 0);
  std::string full = dir + "/page.htm", empty = dir + "/empty.htm";
  FILE* f = fopen(full.c_str(), "wb");
  ASSERT_NE(f, nullptr);
  fputs("<i>from the file</i>", f);
  fclose(f);
  fclose(fopen(empty.c_str(), "wb"));
  struct row {
    const char* page_url;
    std::string file;
    std::string expected;
  };
  const row rows[] = {
      {"file:///page.htm", full, "out: <i>from the file</i>\n"},
      {"file:///page.htm", empty, "out: 0\n"},
      {"file:///page.htm", dir + "/missing.htm", "out: File not found - " + dir + "/missing.htm\n"},
      {"http://127.0.0.1/page.htm", full, "out: operation FILE IO is not available\n"},
  };
  for (const row& r : rows) {
    auto v = make_view(1);
    v->vm->features = feature_file_io | feature_eval;
    ASSERT_TRUE(load_page(v, page, r.page_url));
    EXPECT_EQ(run(v, "try { var got = $(div#box).parseHtml(\"file://" + r.file +
                         "\"); stdout.println(got.length ? got[0].outerHtml : got.length); }"
                         " catch (e) { stdout.println(e.message); }"),
              r.expected)
        << r.file << " from " << r.page_url;
    v->close();
  }
  unlink(full.c_str());
  unlink(empty.c_str());
  rmdir(dir.c_str());
}

// Nodes moved inside their own parent, listed twice or moved by content keep every index right.
TEST(ElementContent, MovesWithinOneParentKeepTheTreeConsistent) {
  auto v = make_view(1);
  ASSERT_TRUE(load_page(v, page));
  html::element* box = v->current_document()->element_by_id(u"box");
  ASSERT_NE(box, nullptr);
  struct row {
    const char* script;
    const char* html;
  };
  const row rows[] = {
      {"box.append([$(p#a), $(p#a)]);", "t<p id=\"b\">b</p><p id=\"c\">c</p><p id=\"a\">a</p>"},
      {"box.insert([$(p#c)], 0);", "<p id=\"c\">c</p><p id=\"a\">a</p>t<p id=\"b\">b</p>"},
      {"box.insert($(p#a), 2, true);", "t<p id=\"b\">b</p><p id=\"c\">c</p><p id=\"a\">a</p>"},
      {"box.append(<div>{$(p#b)}{$(p#b)}</div>);", "<p id=\"a\">a</p>t<p id=\"c\">c</p><div><p id=\"b\">b</p></div>"},
      {"box.content($(p#c), \"x\", $(p#a));", "<p id=\"c\">c</p>x<p id=\"a\">a</p>"},
  };
  run(v, "var box = $(div#box);");
  for (const row& r : rows) {
    run(v, "box.html = \"<p id=a>a</p>t<p id=b>b</p><p id=c>c</p>\";");
    EXPECT_EQ(run(v, r.script), "") << r.script;
    EXPECT_EQ(inner(box), r.html) << r.script;
    expect_consistent(box, r.script);
  }
  v->close();
}

TEST(ElementContent, DetachKeepsTheDocumentLinkRemoveDropsIt) {
  auto v = make_view(1);
  ASSERT_TRUE(load_page(v, page));
  html::document* d = v->current_document();
  tool::handle<html::element> a = d->element_by_id(u"a"), b = d->element_by_id(u"b");
  run(v, "$(p#a).detach(); $(p#b).remove(); $(p#c).remove(#unwrap);");
  EXPECT_FALSE(a->is_connected());
  EXPECT_EQ(a->parent(), d);
  EXPECT_EQ(b->parent(), nullptr);
  EXPECT_EQ(inner(d->element_by_id(u"box")), "tc");
  // Unwrapping an element without a parent changes nothing.
  EXPECT_EQ(
      run(v,
          "var free = Element.create(<div><b>1</b></div>); stdout.println(free.remove(#unwrap) === free, free.html);"),
      "out: true <b>1</b>\n");
  v->close();
}

// content answers its own element also when the collector moved it while the content was built.
TEST(ElementContent, ContentAnswersItsElementAfterCollections) {
  auto v = make_view(1);
  ASSERT_TRUE(load_page(v, page));
  v->vm->set_stress(true);
  EXPECT_EQ(run(v,
                "var box = $(div#box); var back = box.content(<b>1</b>, [<i/>, \"x\"], 5);"
                "stdout.println(back === box, back.id, box.html);"),
            "out: true box <b>1</b><i></i>x5\n");
  v->vm->set_stress(false);
  v->close();
}

TEST(ElementContent, FreeElementsUseTheRunningScriptsViewAndDocument) {
  auto v = make_view(1);
  ASSERT_TRUE(load_page(v, page));
  EXPECT_EQ(run(v,
                "var free = Element.create(<div/>);"
                "stdout.println(free.append(\"<b>1</b>\"), free.html);"
                "free.html = \"<i>2</i>\"; stdout.println(free.html);"
                "stdout.println(free.parseHtml(\"<u/>\"));"
                "free.outerHtml = \"<s/>\"; stdout.println(free.outerHtml);"),
            "out: true <b>1</b>\nout: <i>2</i>\nout: undefined\nout: <div><i>2</i></div>\n");
  v->close();
}

}  // namespace
}  // namespace vks::testing
