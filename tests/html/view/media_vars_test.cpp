// Media variables: the process-wide set on this system, views' copies, the evaluation
// environment, and re-evaluating a view's media conditions after its variables change.
#include "html/view/media_vars.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "gool/process_services.h"
#include "html/css/css_parser.h"
#include "html/css/eval/conduit.h"
#include "html/css/style_bag.h"
#include "html/css/style_def.h"
#include "html/dom/document.h"
#include "html/view/view.h"
#include "tool/async/os_identity.h"
#include "tool/function_value.h"

namespace {

std::string text(const tool::value& v) { return tool::string(v.to_string().view()).c_str(); }

tool::value map_of(std::initializer_list<std::pair<const char16_t*, tool::value>> pairs) {
  tool::value m = tool::value::make_map();
  for (const auto& [k, v] : pairs) m.set_item(tool::value(k), v);
  return m;
}

TEST(MediaVars, ProcessSetInOrderWithThisSystemsValues) {
  html::media_var_map m = html::process_media_vars();
  std::vector<std::string> keys;
  for (const auto& p : m) keys.push_back(p.key.c_str());
  const std::vector<std::string> expected{"engine", "engine-version-minor", "engine-version-major",
                                          "velkin", "os", "old-themes", "new-themes",
                                          "graphics-layer", "b-glade", "os-vendor",
                                          "uses-platform-themes"};
  ASSERT_GE(keys.size(), expected.size());
  EXPECT_EQ(std::vector<std::string>(keys.begin(), keys.begin() + long(expected.size())), expected);

  EXPECT_EQ(text(*m.find("engine")), "velkin");
  EXPECT_EQ(m.find("engine-version-minor")->get_int(), 0x70000);
  EXPECT_EQ(m.find("engine-version-major")->get_int(), 0x40004);
  EXPECT_EQ(m.find("velkin")->get_int(), 4);
  EXPECT_EQ(m.find("b-glade")->get_int(), 5);
  EXPECT_EQ(text(*m.find("os")), "Linux");
  EXPECT_TRUE(m.find("new-themes")->get_bool());
  EXPECT_FALSE(m.find("old-themes")->get_bool(true));
  EXPECT_EQ(m.find("graphics-layer")->get_int(), 0);  // no application in this process
  EXPECT_EQ(m.find("uses-platform-themes")->get_bool(), gool::theming_flag());

  std::string vendor = "linux";
  std::ifstream in("/etc/os-release");
  for (std::string line; std::getline(in, line);)
    if (line.rfind("ID=", 0) == 0) {
      vendor = line.substr(3);
      if (vendor.size() >= 2 && vendor.front() == '"') vendor = vendor.substr(1, vendor.size() - 2);
    }
  EXPECT_EQ(text(*m.find("os-vendor")), vendor);
}

TEST(MediaVars, ViewsCopyTheSetWhenMadeAndKeepTheirCopy) {
  tool::handle<html::view> before = new html::view;
  EXPECT_EQ(text(*before->variables.find("engine")), "velkin");
  html::set_media_vars(map_of({{u"x-test-flag", tool::value(true)}}), false);
  tool::handle<html::view> after = new html::view;
  EXPECT_NE(after->variables.find("x-test-flag"), nullptr);
  EXPECT_EQ(before->variables.find("x-test-flag"), nullptr);
  EXPECT_NE(html::process_media_vars().find("engine"), nullptr);  // added to, not replaced
}

TEST(MediaVars, LanguageAndCountryReplaceTheLocaleOnlyTogether) {
  tool::wstring lang0, country0;
  tool::user_locale_names(lang0, country0);
  auto names = [] {
    tool::wstring l, c;
    tool::user_locale_names(l, c);
    return std::string(tool::string(l.view()).c_str()) + "-" + tool::string(c.view()).c_str();
  };
  std::string original = names();
  html::set_media_vars(map_of({{u"lang", tool::value(u"xx")}}), false);
  EXPECT_EQ(names(), original);
  html::set_media_vars(map_of({{u"lang", tool::value(u"xx")}, {u"country", tool::value(u"")}}), false);
  EXPECT_EQ(names(), original);
  html::set_media_vars(map_of({{u"lang", tool::value(u"fr")}, {u"country", tool::value(u"CA")}}), false);
  EXPECT_EQ(names(), "fr-CA");
  tool::set_user_locale_names(lang0.view(), country0.view());
}

// A view showing one document whose sheets it parses, counting calls of media functions.
class media_view : public html::view {
 public:
  std::vector<std::string> calls;
  bool call_function(tool::wchars name, int, const tool::value*, tool::value& out) override {
    calls.push_back(tool::string(name).c_str());
    out = tool::value(true);
    return true;
  }
};

struct fixture {
  tool::handle<media_view> view{new media_view};
  tool::handle<html::document> doc{new html::document("file:///page.html", 0)};
  fixture() {
    doc->attach_view(view);
    view->root_element = doc.ptr();
  }
  ~fixture() {
    view->root_element = nullptr;
    doc->unbind(view);
  }
  void parse(const char16_t* sheet, const char16_t* media = u"") {
    html::current_view_scope scope(view);
    tool::wstring t(sheet);
    html::css_parser p(tool::string(""), t.view(), doc, tool::string("file:///a.css"), 1);
    ASSERT_TRUE(p.parse_sheet(tool::wchars(media), false, nullptr));
  }
  int result_of(const char* selector) {
    for (const auto& r : doc->styles->rules)
      if (tool::string(r->selector_text.view().trim()) == selector)
        return static_cast<tool::eval::conduit*>(r->media.ptr())->last_result;
    ADD_FAILURE() << selector;
    return -1;
  }
};

TEST(MediaEvalEnv, AllThenDocumentConstantsThenViewVariables) {
  fixture f;
  html::media_eval_env env(f.view, f.doc);
  tool::value v;
  EXPECT_TRUE(env.get_var(u"all", v));
  EXPECT_TRUE(v.get_bool());
  f.view->variables[tool::string("narrow")] = tool::value(int32_t(3));
  EXPECT_TRUE(env.get_var(u"narrow", v));
  EXPECT_EQ(v.get_int(), 3);
  EXPECT_FALSE(env.get_var(u"nowhere", v));

  std::u16string long_name(70, u'f');
  EXPECT_TRUE(env.call(tool::wchars(long_name.data(), long_name.size()), 0, nullptr, v));
  ASSERT_EQ(f.view->calls.size(), 1u);
  EXPECT_EQ(f.view->calls[0], std::string(63, 'f'));
  html::media_eval_env no_view(nullptr, f.doc);
  EXPECT_FALSE(no_view.call(u"f", 0, nullptr, v));
}

TEST(ReevaluateMedia, RestylesWhenAResultChangesOrForced) {
  fixture f;
  f.view->variables[tool::string("wide")] = tool::value(true);
  f.parse(u"@media narrow { a {} } b {}");
  f.parse(u"c {}", u"wide");  // a sheet whose condition holds: its conduit is pooled
  EXPECT_EQ(f.result_of("a"), 0);
  EXPECT_EQ(f.doc->conduit_pool_size(), 1u);

  // Same value, not forced: nothing changed, nothing restyled.
  html::set_view_media_vars(f.view, map_of({{u"other", tool::value(true)}}), false, false);
  EXPECT_FALSE(html::reevaluate_media(f.view, false));
  EXPECT_TRUE(html::reevaluate_media(f.view, true));

  f.view->variables[tool::string("narrow")] = tool::value(true);
  EXPECT_TRUE(html::reevaluate_media(f.view, false));
  EXPECT_EQ(f.result_of("a"), 1);
  EXPECT_FALSE(html::reevaluate_media(f.view, false));

  // A top-level sheet condition is re-evaluated too.
  f.view->variables[tool::string("wide")] = tool::value(false);
  EXPECT_TRUE(html::reevaluate_media(f.view, false));

  // Flags with clear: the other variables are gone, "narrow" turns false.
  html::set_view_media_flags(f.view, u" x-one ,x-two,, ", true, false);
  EXPECT_EQ(f.view->variables.size(), 2u);
  EXPECT_TRUE(f.view->variables.find("x-one")->get_bool());
  EXPECT_TRUE(f.view->variables.find("x-two")->get_bool());
  EXPECT_EQ(f.result_of("a"), 0);
}

TEST(ReevaluateMedia, NothingInsideAWindowUpdateOrWithoutADocument) {
  fixture f;
  f.parse(u"@media narrow { a {} }");
  f.view->update_nesting = 1;
  f.view->variables[tool::string("narrow")] = tool::value(true);
  EXPECT_FALSE(html::reevaluate_media(f.view, true));
  EXPECT_EQ(f.result_of("a"), 0);
  f.view->update_nesting = 0;
  EXPECT_TRUE(html::reevaluate_media(f.view, false));
  EXPECT_EQ(f.result_of("a"), 1);

  tool::handle<html::view> empty = new html::view;
  EXPECT_FALSE(html::reevaluate_media(empty, true));
}

TEST(ReevaluateMedia, AnEnclosingConditionIsAskedOnlyWhileTheInnerHolds) {
  fixture f;
  f.parse(u"@media probe() { @media inner { c {} } }");
  f.view->calls.clear();
  html::reevaluate_media(f.view, false);
  EXPECT_TRUE(f.view->calls.empty());
  EXPECT_EQ(f.result_of("c"), 0);
  f.view->variables[tool::string("inner")] = tool::value(true);
  EXPECT_TRUE(html::reevaluate_media(f.view, false));
  EXPECT_EQ(f.view->calls, std::vector<std::string>{"probe"});
  EXPECT_EQ(f.result_of("c"), 1);
}

TEST(ViewMediaVars, ScreenOrPrintAndTheBlurModeByWindowType) {
  struct row {
    int32_t type, blur;
    const char* screen;  // "screen" or "print"
    const char* blur_text;  // null: no "blur-behind"; "false": the bool false
    bool has_glass;
  };
  const row rows[] = {
      {html::WINDOW_TYPE_FRAME, 0, "screen", "false", true},
      {html::WINDOW_TYPE_FRAME, 2, "screen", "dark", true},
      {html::WINDOW_TYPE_DIALOG, 5, "screen", "auto", true},
      {html::WINDOW_TYPE_FRAME, 9, "screen", nullptr, true},  // an unknown mode stays unset
      {html::WINDOW_TYPE_CHILD, 2, "screen", nullptr, false},
      {html::WINDOW_TYPE_PRINT, 2, "print", nullptr, false},
  };
  for (const row& r : rows) {
    tool::handle<html::view> v(new html::view);
    v->window_type = r.type;
    v->blur_behind = r.blur;
    v->update_media_variables();
    const char* other = std::string(r.screen) == "screen" ? "print" : "screen";
    ASSERT_NE(v->variables.find(r.screen), nullptr) << r.type;
    EXPECT_TRUE(v->variables.find(r.screen)->get_bool());
    EXPECT_EQ(v->variables.find(other), nullptr) << r.type;
    EXPECT_TRUE(v->variables.find("desktop")->get_bool());
    EXPECT_EQ(text(*v->variables.find("device")), "desktop");
    const tool::value* blur = v->variables.find("blur-behind");
    if (!r.blur_text)
      EXPECT_EQ(blur, nullptr) << r.type << " " << r.blur;
    else if (std::string(r.blur_text) == "false")
      EXPECT_TRUE(blur && blur->is_bool() && !blur->get_bool());
    else
      EXPECT_TRUE(blur && text(*blur) == r.blur_text) << r.blur;
    EXPECT_EQ(v->variables.find("on-glass") != nullptr, r.has_glass) << r.type;
  }
}

TEST(ViewMediaVars, AMediaChangeReevaluatesWithForceAndQueuesOneMediaChanged) {
  fixture f;
  f.parse(u"@media print { a {} }");
  EXPECT_EQ(f.result_of("a"), 0);
  f.view->window_type = html::WINDOW_TYPE_PRINT;
  f.view->refresh_media();
  f.view->refresh_media();
  EXPECT_EQ(f.result_of("a"), 1);
  size_t changed = 0;
  for (const auto& e : f.view->posted_events) changed += e->code() == html::MEDIA_CHANGED;
  EXPECT_EQ(changed, 1u);  // queued unique
}

}  // namespace
