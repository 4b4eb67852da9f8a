// Selection objects over the plain-text editors' contexts and over a context that selects
// elements: positions as bookmark Tuples, the read-outs of caret, text and backward selections,
// select, collapse and advance with their errors, marks over ranges, boxes, element queries, and
// objects kept past their editor.
#include <gtest/gtest.h>

#include <string>

#include "html/behaviors/edit_ctl.h"
#include "html/behaviors/textarea_ctl.h"
#include "html/dom/element.h"
#include "html/layout/selection_ctx.h"
#include "html/view/ctl.h"
#include "tests/vks/bindings/bindings_fixture.h"

namespace vks::testing {
namespace {

// A behaviour whose selection covers whole elements: kind 3 with the elements it is given.
class block_selection_ctl : public html::ctl, public html::selection_ctx {
 public:
  tool::chars type_name() const override { return tool::chars("test::block_selection_ctl"); }
  int selection_kind(html::view*) override { return kind_element; }
  html::element* root_element() override { return root; }
  bool set_selection(html::view*, const html::bookmark& caret_pos, const html::bookmark& anchor_pos) override {
    caret() = caret_pos;
    anchor() = anchor_pos;
    return true;
  }
  html::element* root = nullptr;
};

class SelectionScript : public ::testing::Test {
 protected:
  void SetUp() override {
    html::behavior::register_textarea_maker();
    html::behavior::register_edit_makers();
    v = make_view(1);
    ASSERT_TRUE(load_page(v,
                          "<html><body>"
                          "<textarea id=t style='behavior:textarea; white-space:pre-wrap'>hello world\nsecond line</textarea>"
                          "<input id=e style='behavior:edit; white-space:pre; display:inline-block' value='one two'>"
                          "<input id=pw style='behavior:password; white-space:pre; display:inline-block' value='secret'>"
                          "<div id=blocks><p id=p1 class=a style='height:20px'>first</p><p id=p2 style='height:30px; width:100px'>second</p></div>"
                          "</body></html>"));
    v->flush_updates_now();
    v->current_document()->layout_at_size(v, {400, 300});
  }
  void TearDown() override { v->close(); }
  html::element* by_id(const char16_t* id) { return v->current_document()->element_by_id(id); }
  // The marks of the textarea's text as one letter per character: the first letter of the first
  // of `names` it carries, '.' for none.
  std::string marks(const char16_t* id, std::initializer_list<const char*> names) {
    html::node* text = by_id(id)->child(0);
    std::string out;
    for (int i = 0; i < int(text->chars().length); ++i) {
      char c = '.';
      for (const char* n : names)
        if (text->has_mark(i, tool::chars(n))) {
          c = n[0];
          break;
        }
      out += c;
    }
    return out;
  }
  tool::handle<test_view> v;
};

// Reading a selection in its four shapes.
TEST_F(SelectionScript, CaretTextAndBackwardSelectionsReadBack) {
  EXPECT_EQ(run(v,
                "var t = $(textarea#t), s = t.selection;"
                "function pos(b) { return b ? (b[0] === t.firstNode) + \",\" + b[1] + \",\" + b[2] : \"null\"; }"
                "function show(s) { stdout.println(s.type, s.isCollapsed, pos(s.start), pos(s.end), s.text, s.html); }"
                "t.textarea.selectRange(3, 3); show(s);"
                "t.textarea.selectRange(2, 5); show(s);"
                "t.textarea.selectRange(5, 2); show(s); stdout.println(pos(s.caret), pos(s.anchor));"
                "stdout.println(s === t.selection, typeof s, s instanceof Selection);"),
            "out: caret true true,3,false true,3,false  \n"
            "out: text false true,2,false true,5,false llo llo\n"
            "out: text false true,2,false true,5,false llo llo\n"
            "out: true,2,false true,5,false\n"
            "out: false Selection true\n");
}

// A password editor's selection reads what the editor shows, never the real text.
TEST_F(SelectionScript, PasswordSelectionsReadTheMasks) {
  EXPECT_EQ(run(v,
                "var pw = $(input#pw), s = pw.selection; pw.edit.selectRange(1, 4);"
                "stdout.println(s.type, s.text.length, s.text.indexOf(\"ecr\") < 0, s.html.indexOf(\"ecr\") < 0);"),
            "out: text 3 true true\n");
}

TEST_F(SelectionScript, ElementsWithoutAnEditingBehaviourHaveNoSelection) {
  EXPECT_EQ(run(v, "stdout.println($(div#blocks).selection, $(p#p1).selection);"), "out: null null\n");
}

// Bookmark Tuples come back only in their exact form; the errors name what was wrong.
TEST_F(SelectionScript, SelectTakesExactBookmarksAndNamesItsErrors) {
  EXPECT_EQ(run(v,
                "var t = $(textarea#t), s = t.selection, n = t.firstNode;"
                "function tryit(f) { try { stdout.println(f()); } catch (e) { stdout.println(e.message); } }"
                "tryit(() => s.select(Tuple(#bookmark, [n, 1, 1])));"
                "tryit(() => s.select(Tuple(#bookmark, [n, 1, false]), Tuple(#bookmark, [n, 4])));"
                "tryit(() => s.select(Tuple(#other, [n, 1, false])));"
                "tryit(() => s.select(Tuple(#bookmark, [n, 4, false]), Tuple(#bookmark, [n, 1, false])));"
                "stdout.println(s.text, s.caret[1], s.anchor[1]);"
                "tryit(() => s.select(Tuple(#bookmark, [n, 7, true])));"
                "stdout.println(s.isCollapsed, s.caret[1], s.caret[2]);"
                "var free = Element.create(<div>x</div>);"
                "tryit(() => s.select(Tuple(#bookmark, [free.firstNode, 0, false])));"
                "tryit(() => s.select(free));"),
            "out: Wrong type - Tuple([bookmark:null /*object of class Node */,1,1]), expected instance of invalid caret position\n"
            "out: Wrong type - Tuple([bookmark:null /*object of class Node */,4]), expected instance of invalid anchor position\n"
            "out: Wrong type - Tuple([other:null /*object of class Node */,1,false]), expected instance of invalid caret position\n"
            "out: true\n"
            "out: ell 4 1\n"
            "out: true\n"
            "out: true 8 false\n"
            "out: Wrong type - Tuple([bookmark:null /*object of class Node */,0,false]), expected instance of caret position is not in the DOM\n"
            "out: Wrong type - Element(null /*object of class Element */), expected instance of element is not in the DOM\n");
}

TEST_F(SelectionScript, CollapseToEitherEnd) {
  EXPECT_EQ(run(v,
                "var t = $(textarea#t), s = t.selection;"
                "function c(target) { t.textarea.selectRange(8, 3); var r = target ? s.collapse(target) : s.collapse();"
                "  return (r ? r[1] : r) + \"/\" + s.isCollapsed; }"
                "stdout.println(c(#toStart), c(#toEnd), c(#toCaret), c(#toAnchor), c(#elsewhere), c(null));"),
            "out: 3/true 8/true 3/true 8/true false/false false/false\n");
}

// Named marks over the selection and over positions given to the class: the range ends before
// the character at its end, as the selection does.
TEST_F(SelectionScript, MarksOverTheSelectionAndOverPositions) {
  EXPECT_EQ(run(v,
                "var t = $(textarea#t), s = t.selection, n = t.firstNode;"
                "t.textarea.selectRange(0, 3); stdout.println(s.applyMark([\"a\", \"b\"]), s.applyMark(\"a\"));"
                "t.textarea.selectRange(4, 2); stdout.println(s.applyMark(\"c\"));"
                "stdout.println(Selection.applyMark(Tuple(#bookmark, [n, 8, false]), Tuple(#bookmark, [n, 6, false]), [\"d\", 1]));"),
            "out: 3 0\nout: 2\nout: 2\n");
  EXPECT_EQ(marks(u"t", {"a", "c", "d", "1"}), "aaac..dd...............");
  EXPECT_EQ(marks(u"t", {"b", "1"}), "bbb...11...............");
  EXPECT_EQ(run(v,
                "t.textarea.selectRange(0, 2);"
                "stdout.println(s.clearMark([\"a\", \"b\"]), s.clearMark(\"a\"));"
                "t.textarea.selectRange(0, 5); stdout.println(s.clearMark(\"c\"));"),
            "out: 2 0\nout: 2\n");
  EXPECT_EQ(marks(u"t", {"a", "b", "c", "d", "1"}), "..a...dd...............");
  EXPECT_EQ(run(v, "stdout.println(Selection.clearMark($(textarea#t)), Selection.clearMark($(textarea#t)));"),
            "out: 3 0\n");
  EXPECT_EQ(marks(u"t", {"a", "b", "c", "d", "1"}), ".......................");
  EXPECT_EQ(run(v,
                "t.textarea.selectRange(0, 4);"
                "s.applyMark(\"a\"); stdout.println(Selection.clearMark(n), s.applyMark(\"z\"), s.clearMark());"
                "function tryit(f) { try { stdout.println(f()); } catch (e) { stdout.println(e.message); } }"
                "tryit(() => s.applyMark(5)); tryit(() => s.clearMark({}));"
                "tryit(() => Selection.applyMark(Tuple(#bookmark, [n, 1]), Tuple(#bookmark, [n, 2, true]), \"a\"));"
                "tryit(() => Selection.clearMark(Tuple(#bookmark, [n, 1, true]), 3, \"a\"));"),
            "out: 4 4 4\n"
            "out: Wrong type - Integer(5), expected instance of  is not a string or array of strings\n"
            "out: Wrong type - Object({}), expected instance of  is not a string or array of strings\n"
            "out: Wrong type - Tuple([bookmark:null /*object of class Node */,1]), expected instance of invalid caret position\n"
            "out: Wrong type - Integer(3), expected instance of Tuple\n");
}

class BlockSelection : public SelectionScript {
 protected:
  void SetUp() override {
    SelectionScript::SetUp();
    ctl = new block_selection_ctl();
    ctl->root = by_id(u"blocks");
    ASSERT_TRUE(ctl->root->attach_behavior(v, ctl));
    ctl->selected.push(by_id(u"p1"));
    ctl->selected.push(by_id(u"p2"));
    ctl->caret() = html::bookmark(by_id(u"p2"), 0, true);
    ctl->anchor() = html::bookmark(by_id(u"p1"), 0, false);
  }
  tool::handle<block_selection_ctl> ctl;
};

TEST_F(BlockSelection, BoxesUniteTheSelectedElements) {
  EXPECT_EQ(run(v,
                "var s = $(div#blocks).selection;"
                "var (l1, t1, r1, b1) = $(p#p1).box(#rect, #border, #view), (l2, t2, r2, b2) = $(p#p2).box(#rect, #border, #view);"
                "var (l, t, r, b) = s.box(#rect);"
                "stdout.println(l == (l1 < l2 ? l1 : l2), t == t1, r == (r1 > r2 ? r1 : r2), b == b2, b > t);"
                "stdout.println(s.box(#width) == r - l + 1, s.box(#height) == b - t + 1, s.box(#top) == t, s.box(#nonesuch) == l);"
                "var (x, y) = s.box(#position), (w, h) = s.box(#dimension); stdout.println(x == l, y == t, w == r - l + 1, h == b - t + 1);"
                "try { s.box(#altKey); } catch (e) { stdout.println(e.message); }"
                "stdout.println(s.type, s.blockFormattingContext.tag);"
                "$(div#blocks).style[\"overflow\"] = \"hidden\"; stdout.println(s.blockFormattingContext === $(div#blocks));"),
            "out: true true true true true\n"
            "out: true true true true\n"
            "out: true true true true\n"
            "out: Bad value - altKey\n"
            "out: blocks body\n"
            "out: true\n");
}

TEST_F(BlockSelection, ContainsAndElementsMatchTheSelectedElements) {
  EXPECT_EQ(run(v,
                "var s = $(div#blocks).selection;"
                "stdout.println(s.contains(\"p.a\") === $(p#p1), s.contains(\"div\"), s.elements(\"p\").length,"
                "  s.elements(\"p\")[1] === $(p#p2), s.elements(\"#p2\").length, s.elements(\"span\").length);"),
            "out: true null 2 true 1 0\n");
}

TEST_F(BlockSelection, SelectAnElementSpansItsWholeContent) {
  EXPECT_EQ(run(v,
                "var s = $(div#blocks).selection, d = $(div#blocks);"
                "stdout.println(s.select(d), s.anchor[0] === d, s.anchor[1], s.anchor[2], s.caret[0] === d, s.caret[1], s.caret[2]);"),
            "out: true true 0 false true 1 true\n");
}

// What a kept object answers once its editor's element is gone, and what other receivers get.
TEST_F(SelectionScript, KeptObjectsOfRemovedEditorsAndForeignReceivers) {
  EXPECT_EQ(run(v,
                "var t = $(textarea#t), s = t.selection; t.textarea.selectRange(1, 4); t.remove();"
                "stdout.println(s.text, s.html, s.type, s.isCollapsed, s.caret, s.start, s.box(#left));"
                "stdout.println(s.advance(#next), s.collapse(#toStart), s.applyMark(\"a\"), s.clearMark(), s.contains(\"p\"));"
                "stdout.println(Selection.box(#left), Selection.contains(\"p\"), typeof Selection.caret);"),
            "out: null null null true null null undefined\n"
            "out: undefined undefined 0 0 undefined\n"
            "out: undefined undefined undefined\n");
}

}  // namespace
}  // namespace vks::testing
