// The master style bag, made once per process: each case runs in a child process of its own with
// the switches it hands the application object. The built-in sheet follows the theming switch,
// appended and replacing sheets, shutdown, an archive without the sheets, two threads at once,
// and the style sets of the built-in sheets.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <thread>

#include "gool/engine_archive.h"
#include "gool/process_services.h"
#include "html/css/master_style.h"
#include "html/css/style_bag.h"
#include "html/css/tag_default_styles.h"
#include "html/dom/document.h"
#include "html/dom/tags.h"
#include "mswin/application.h"

namespace {

// Runs the case in a fresh process: the application is made with the given switches, and the
// child's exit code carries the outcome of its checks.
void in_child(std::initializer_list<const char*> switches, const std::function<void()>& body) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        tool::array<tool::string> list;
        for (const char* s : switches) list.push(tool::string(s));
        mswin::set_switches(tool::slice<tool::string>(list.head(), list.size()));
        body();
        std::exit(::testing::Test::HasFailure() ? 1 : 0);
      },
      ::testing::ExitedWithCode(0), "");
}

std::string master_url() { return html::master_document()->url().source.c_str(); }

// The position of the first rule of the bag whose selector text is the text; -1 when none.
int rule_index(const html::style_bag& bag, const char* selector) {
  for (size_t i = 0; i < bag.rules.size(); ++i)
    if (tool::string(bag.rules[i]->selector_text.view().trim()) == tool::string(selector)) return int(i);
  return -1;
}

tool::bytes text(const char* t) { return tool::bytes(reinterpret_cast<const tool::byte*>(t), std::strlen(t)); }

TEST(MasterStyle, TheBuiltInSheetFollowsTheThemingSwitch) {
  in_child({}, [] {
    html::style_bag* bag = html::master_style_bag();
    ASSERT_NE(bag, nullptr);
    EXPECT_TRUE(gool::theming_flag());
    EXPECT_EQ(master_url(), "velkin:win-master.css");
    EXPECT_EQ(html::master_style_bag(), bag);  // made once
    EXPECT_GT(bag->rules.size(), 0u);
  });
  in_child({"ux-theming"}, [] {
    html::master_style_bag();
    EXPECT_FALSE(gool::theming_flag());
    EXPECT_EQ(master_url(), "velkin:ux-master.css");
    EXPECT_EQ(std::string(tool::string(html::master_style_sheet().item.view()).c_str()), "ux-master.css");
  });
}

TEST(MasterStyle, EveryControlSetDerivesFromItsBase) {
  for (const char* theming : {"", "ux-theming"}) {
    in_child({theming}, [] {
      html::style_bag* bag = html::master_style_bag();
      const char* sets[] = {"std-edit", "std-number-edit", "std-button", "std-toolbar-button", "std-button-menu",
                            "std-toolbar-button-menu", "std-selector", "std-radio", "std-checkbox", "std-toggle",
                            "std-popup", "std-progress", "std-meter", "std-select", "std-select-checkmarks",
                            "std-select-multiple", "std-select-multiple-checkmarks", "std-select-switch", "std-tree",
                            "std-tree-checkmarks", "std-file-selector", "std-select-dropdown", "std-select-popup",
                            "std-textarea", "std-plaintext", "std-plaintext-numbers", "std-htmlarea", "std-hslider",
                            "std-vslider", "std-pager", "std-popup-menu", "std-calendar", "std-date",
                            "std-masked-edit", "std-time-edit"};
      for (const char* name : sets) {
        std::string base = std::string(name) + "-base";
        html::style_bag* derived = bag->style_set(tool::chars(name));
        html::style_bag* parent = bag->style_set(tool::chars(base.c_str()));
        ASSERT_NE(derived, nullptr) << name;
        ASSERT_NE(parent, nullptr) << base;
        EXPECT_EQ(derived->level, parent->level + 1) << name;
        EXPECT_GE(derived->rules.size(), parent->rules.size()) << name;  // the base's rules come along
      }
      // The imported base sheet's rules are in the bag under its own URL.
      int form = rule_index(*bag, "form");
      ASSERT_GE(form, 0);
      EXPECT_EQ(std::string(bag->rules[size_t(form)]->file.c_str()), "velkin:master-base.css");
    });
  }
}

TEST(MasterStyle, AppendedRulesJoinTheOrderOfTheirKeys) {
  in_child({}, [] {
    html::style_bag* bag = html::master_style_bag();
    size_t before = bag->rules.size();
    html::load_master_sheet(text("p { color: red }"), true);
    ASSERT_EQ(bag->rules.size(), before + 1);
    EXPECT_EQ(html::master_style_bag(), bag);
    // Rules of one specificity sort by their order keys: the appended sheet's " A", then the
    // imported base sheet's " AA", then the look sheet's own " B".
    int appended = rule_index(*bag, "p"), base = rule_index(*bag, "form"), look = rule_index(*bag, "html");
    ASSERT_GE(appended, 0);
    ASSERT_GE(base, 0);
    ASSERT_GE(look, 0);
    EXPECT_EQ(std::string(bag->rules[size_t(appended)]->url.c_str()), " A");
    EXPECT_EQ(std::string(bag->rules[size_t(base)]->url.c_str()), " AA");
    EXPECT_EQ(std::string(bag->rules[size_t(look)]->url.c_str()), " B");
    EXPECT_LT(appended, base);
    EXPECT_LT(base, look);
    EXPECT_EQ(std::string(bag->rules[size_t(appended)]->file.c_str()), "velkin:master.css");
  });
}

TEST(MasterStyle, AReplacementDropsEveryBuiltInRule) {
  in_child({}, [] {
    html::master_style_bag();
    // A set of the replacing sheet finds its parent in the master it replaces.
    html::load_master_sheet(text("p { color: red } @set mine < std-edit { :root { color: blue } }"), false);
    html::style_bag* bag = html::master_style_bag();
    EXPECT_EQ(master_url(), "velkin:master.css");
    ASSERT_EQ(bag->rules.size(), 1u);
    EXPECT_EQ(rule_index(*bag, "p"), 0);
    EXPECT_EQ(bag->style_set("std-edit"), nullptr);
    html::style_bag* mine = bag->style_set("mine");
    ASSERT_NE(mine, nullptr);
    EXPECT_GT(mine->level, 1u);
  });
  // Replacing before any master exists makes none from the archive.
  in_child({}, [] {
    html::load_master_sheet(text("i { color: red }"), false);
    EXPECT_EQ(html::master_style_bag()->rules.size(), 1u);
  });
}

TEST(MasterStyle, ShutdownReleasesTheMasterAndTheTagLists) {
  in_child({}, [] {
    html::master_style_bag();
    tool::handle<html::document> held = html::master_document();
    EXPECT_NE(html::tag_default_style(html::tag::t_b), nullptr);
    mswin::application* app = mswin::application::instance();
    ASSERT_NE(app, nullptr);
    app->shutdown();
    EXPECT_EQ(html::master_document(), nullptr);
    EXPECT_EQ(html::tag_default_style(html::tag::t_b), nullptr);
    EXPECT_EQ(held->ref_count(), 1);  // only this test's handle is left
    // Asked again, the master is made again with the tag lists.
    EXPECT_NE(html::master_style_bag(), nullptr);
    EXPECT_NE(html::tag_default_style(html::tag::t_b), nullptr);
  });
}

TEST(MasterStyle, WithoutTheSheetsTheBagIsEmpty) {
  in_child({}, [] {
    html::set_engine_archive_lookup([](tool::wchars) { return tool::bytes(); });
    html::style_bag* bag = html::master_style_bag();
    ASSERT_NE(bag, nullptr);
    EXPECT_EQ(bag->rules.size(), 0u);
    EXPECT_EQ(master_url(), "velkin:win-master.css");
  });
}

TEST(MasterStyle, TwoThreadsMakeOneMaster) {
  in_child({}, [] {
    html::style_bag* seen[2] = {nullptr, nullptr};
    std::thread a([&] { seen[0] = html::master_style_bag(); });
    std::thread b([&] { seen[1] = html::master_style_bag(); });
    a.join();
    b.join();
    EXPECT_NE(seen[0], nullptr);
    EXPECT_EQ(seen[0], seen[1]);
    EXPECT_EQ(html::master_document()->styles.ptr(), seen[0]);
  });
}

}  // namespace
