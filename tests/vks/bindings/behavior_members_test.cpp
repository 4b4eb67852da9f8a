// `el.NAME` where one of the element's behaviours has a script passport of that name: the read
// answers the behaviour's Asset object, whose members are the passport's.
#include <gtest/gtest.h>

#include "html/dom/document.h"
#include "html/view/ctl.h"
#include "html/view/ctl_factory.h"
#include "tests/vks/bindings/bindings_fixture.h"
#include "tool/member_def.h"
#include "vks/runtime/symbols.h"

namespace vks::testing {
namespace {

// A counter behaviour published to script as "probe": `count` reads it, `bump(n)` adds to it.
class probe_ctl : public html::ctl {
 public:
  tool::chars name() const override { return tool::chars("probe"); }
  vom_passport_t* asset_get_passport() override { return passport.get(); }
  int count = 0;

  static probe_ctl* of(vom_asset_t* a) {
    return dynamic_cast<probe_ctl*>(static_cast<html::ctl*>(static_cast<Velkin::om::iasset*>(a)));
  }
  static int32_t get_count(vom_asset_t* a, VALUE* out) {
    *reinterpret_cast<tool::value*>(out) = tool::value(of(a)->count);
    return 1;
  }
  static int32_t bump(vom_asset_t* a, uint32_t argc, const VALUE* argv, VALUE* result) {
    const auto* args = reinterpret_cast<const tool::value*>(argv);
    of(a)->count += argc > 0 ? args[0].get_int(1) : 1;
    *reinterpret_cast<tool::value*>(result) = tool::value(of(a)->count);
    return 1;
  }
  static Velkin::om::passport_def passport;
};
Velkin::om::passport_def probe_ctl::passport("probe", {
    Velkin::om::member_def("count", &probe_ctl::get_count),
    Velkin::om::member_def("bump", 1, &probe_ctl::bump),
});

// A behaviour with no passport, ahead of the probe in a chain.
class plain_ctl : public html::ctl {
 public:
  tool::chars name() const override { return tool::chars("plain"); }
};

template <typename T>
struct factory_of : html::ctl_factory {
  explicit factory_of(const char* n) : ctl_factory(tool::chars(n)) {}
  tool::handle<html::ctl> create(html::element*) override { return new T(); }
};

class BehaviorMembers : public ::testing::Test {
 protected:
  void SetUp() override {
    html::ctl_factory::register_factory(new factory_of<probe_ctl>("probe"));
    html::ctl_factory::register_factory(new factory_of<plain_ctl>("plain"));
    v = make_view(1);
    ASSERT_TRUE(load_page(v,
                          "<html><head><style>.p { behavior: plain probe } .q { behavior: plain }</style></head>"
                          "<body><div id=a class=p></div><div id=b class=q></div></body></html>"));
  }
  void TearDown() override {
    v->close();
    html::ctl_factory::clear_all();
  }
  tool::handle<test_view> v;
};

TEST_F(BehaviorMembers, PassportNameAnswersTheBehavioursAsset) {
  EXPECT_EQ(run(v,
                "var a = $(div#a); stdout.println(typeof a.probe, a.probe.count);"
                "stdout.println(a.probe.bump(5), a.probe.bump(), a.probe.count);"),
            "out: Asset 0\nout: 5 6 6\n");
  html::element* a = v->current_document()->element_by_id(u"a");
  ASSERT_NE(a, nullptr);
  auto* probe = dynamic_cast<probe_ctl*>(a->find_behavior(tool::chars("probe")));
  ASSERT_NE(probe, nullptr);
  EXPECT_EQ(probe->count, 6) << "the members reach the element's own behaviour";
}

TEST_F(BehaviorMembers, OtherNamesReadAsBefore) {
  // A behaviour name without a passport, and a passport the element's chain does not carry, are
  // ordinary properties; so are expandos and the class's own members.
  EXPECT_EQ(run(v,
                "var a = $(div#a), b = $(div#b); b.note = 1;"
                "stdout.println(a.plain, b.probe, b.note, a.tag);"),
            "out: undefined undefined 1 div\n");
  // The passport goes first: an expando of the same name does not hide the behaviour.
  EXPECT_EQ(run(v, "a.probe = 7; stdout.println(a.probe.count);"), "out: 0\n");
}

TEST_F(BehaviorMembers, AnUnstyledElementIsStyledBeforeTheLookup) {
  run(v, "var d = new Element(\"div\"); d.attributes[\"class\"] = \"p\"; $(body).append(d);");
  EXPECT_EQ(run(v, "stdout.println(d.probe.bump(2));"), "out: 2\n");
}

TEST_F(BehaviorMembers, MethodsOfScriptSubclassesStillFindTheirHolders) {
  // Method lookup on elements keeps the object lookup: a super call in an inherited override
  // reaches the class above the one that holds the method.
  EXPECT_EQ(run(v,
                "class Base : Element { function who() { return \"base\"; } }"
                "class Mid : Base { function who() { return \"mid+\" + super.who(); } }"
                "class Leaf : Mid {}"
                "var a = $(div#a); Object.setPrototypeOf(a, Leaf); stdout.println(a.who());"),
            "out: mid+base\n");
}

TEST(MemberDef, PassportsAreBuiltOnceWithTheirMembersInOrder) {
  Velkin::om::passport_def p("sample", {
      Velkin::om::member_def("first", 2, nullptr),
      Velkin::om::member_def("size", nullptr),
      Velkin::om::member_def("second", 0, nullptr),
  });
  make_view(1);  // any script machine installs the symbol maker
  vom_passport_t* got = p.get();
  ASSERT_NE(got, nullptr);
  EXPECT_EQ(got, p.get());
  EXPECT_EQ(got->name, uint64_t(symbol_of("sample")));
  ASSERT_EQ(got->n_methods, 2u);
  ASSERT_EQ(got->n_properties, 1u);
  EXPECT_EQ(got->methods[0].name, uint64_t(symbol_of("first")));
  EXPECT_EQ(got->methods[0].params, 2u);
  EXPECT_EQ(got->methods[1].name, uint64_t(symbol_of("second")));
  EXPECT_EQ(got->properties[0].name, uint64_t(symbol_of("size")));
}

}  // namespace
}  // namespace vks::testing
