// The morph engine through options objects of its own: what is offered for a description, and
// what a declining options object leaves.
#include <string>
#include <vector>

#include "html/dom/element.h"
#include "html/dom/morph_options.h"
#include "html/dom/serializer.h"
#include "tests/vks/bindings/bindings_fixture.h"
#include "vks/bindings/tree_morph.h"
#include "vks/runtime/roots.h"
#include "vks/runtime/symbols.h"

namespace vks::testing {
namespace {

// Records the kind of every offer and answers `accept`.
class recording_options : public html::morph_options {
 public:
  explicit recording_options(bool accept) : accept(accept) {}
  bool change_text(html::node*, tool::wchars) override { return note("change-text"); }
  bool remove_node(html::node*) override { return note("remove-node"); }
  bool insert_node(html::element*, int, html::node*) override { return note("insert-node"); }
  bool replace_node(html::node*, html::node*) override { return note("replace-node"); }
  bool reposition_node(html::element*, int, html::node*) override { return note("reposition-node"); }
  bool update_attributes(html::element*, const html::attribute_list&) override { return note("update-attributes"); }

  std::string offers() const {
    std::string out;
    for (const std::string& k : kinds) out += (out.empty() ? "" : " ") + k;
    return out;
  }

 private:
  bool note(const char* kind) {
    kinds.push_back(kind);
    return accept;
  }
  bool accept;
  std::vector<std::string> kinds;
};

std::string outer(html::node* n) {
  html::ostream_8 out;
  html::serialize(n, out);
  return std::string(reinterpret_cast<const char*>(out.data.begin()), out.data.size());
}

struct morph_page {
  morph_page() : view(make_view(1)), held(view->vm) {
    EXPECT_TRUE(load_page(view, "<html><body><div id=host class=a><p>x</p><i>y</i></div></body></html>"));
  }
  ~morph_page() { view->close(); }
  html::element* host() { return view->current_document()->element_by_id(u"host"); }
  // The description a script expression gives, held across allocations.
  value description(const char* expression) {
    run(view, (std::string("var d = ") + expression + ";").c_str());
    value ns = view->current_document()->script_namespace, out = UNDEFINED_VALUE;
    get_property(view->vm, &ns, symbol_of("d"), &out);
    held.items.assign(1, out);
    return held.items[0];
  }
  std::string morph(html::morph_options& options, const char* expression) {
    value d = description(expression);
    morph_context c(view->vm, options, host());
    morph_from_description(c, host(), d);
    return outer(host());
  }

  tool::handle<test_view> view;
  GC_vector held;
};

TEST(TreeMorph, DescriptionOffersOnlyWhatDiffers) {
  struct row {
    const char* description;
    const char* offers;
    const char* accepted;
  };
  const row rows[] = {
      {"<div #host class=\"a\"><p>x</p><i>y</i></div>", "", "<div id=\"host\" class=\"a\"><p>x</p><i>y</i></div>"},
      {"<div #host class=\"b\"><p>x</p><i>y</i></div>", "update-attributes",
       "<div id=\"host\" class=\"b\"><p>x</p><i>y</i></div>"},
      // Attributes the description lacks go; the order of the others does not count as a change.
      {"<div class=\"a\" #host><p>x</p><i>y</i></div>", "", "<div id=\"host\" class=\"a\"><p>x</p><i>y</i></div>"},
      {"<div #host><p>x</p><i>y</i></div>", "update-attributes", "<div id=\"host\"><p>x</p><i>y</i></div>"},
      {"<div #host class=\"a\"><p>z</p><i>y</i></div>", "change-text",
       "<div id=\"host\" class=\"a\"><p>z</p><i>y</i></div>"},
      {"<div #host class=\"a\"><i>y</i></div>", "reposition-node remove-node remove-node",
       "<div id=\"host\" class=\"a\"><i>y</i></div>"},
      {"<div #host class=\"a\"><p>x</p><b/><i>y</i></div>", "insert-node",
       "<div id=\"host\" class=\"a\"><p>x</p><b></b><i>y</i></div>"},
      {"<div #host class=\"a\"><p>x</p><b/></div>", "replace-node",
       "<div id=\"host\" class=\"a\"><p>x</p><b></b></div>"},
  };
  for (const row& r : rows) {
    morph_page declined_page;
    recording_options declining(false);
    EXPECT_EQ(declined_page.morph(declining, r.description), "<div id=\"host\" class=\"a\"><p>x</p><i>y</i></div>")
        << r.description;
    EXPECT_EQ(declining.offers(), r.offers) << r.description;
    morph_page accepted_page;
    recording_options accepting(true);
    EXPECT_EQ(accepted_page.morph(accepting, r.description), r.accepted) << r.description;
  }
}

TEST(TreeMorph, DeclinedInsertsLeaveTheDescriptionAsItWas) {
  morph_page p;
  recording_options declining(false);
  // The description stays held by the page: a run may collect and move it.
  p.description("[div: {id: \"host\", class: \"a\"}, [<p>x</p>, <i>y</i>, <b>1</b>, [<b>2</b>, [<b>3</b>]]]]");
  const char* shape = "stdout.println(d[1].length, d[1][3].length, d[1][3][1].length);";
  std::string before = run(p.view, shape);
  EXPECT_EQ(before, "out: 4 2 1\n");
  morph_context c(p.view->vm, declining, p.host());
  morph_from_description(c, p.host(), p.held.items[0]);
  EXPECT_EQ(declining.offers(), "insert-node insert-node insert-node");
  EXPECT_EQ(run(p.view, shape), before);
  EXPECT_EQ(outer(p.host()), "<div id=\"host\" class=\"a\"><p>x</p><i>y</i></div>");
}

TEST(TreeMorph, OnlyChildrenLeavesTheElementsOwnAttributes) {
  morph_page p;
  html::morph_options options(true);
  EXPECT_EQ(p.morph(options, "<section class=\"z\"><b>new</b></section>"),
            "<div id=\"host\" class=\"a\"><b>new</b></div>");
}

}  // namespace
}  // namespace vks::testing
