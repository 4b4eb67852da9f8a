// Behaviours: the base mask, chain order of auxiliary behaviours, refusal with its message, method
// calls (script call falling through to the method, METHOD_CALL in chain order), the value
// attribute, editability, the asset query and the edit command names; window-level handlers in
// attach order, detaching, method calls, and behaviour creation through the registry, the host
// and the owner view.
#include <gtest/gtest.h>

#include "html/dom/attribute_names.h"
#include "html/dom/state_bits.h"
#include "html/view/ctl_factory.h"
#include "html/view/method_params.h"
#include "tests/html/view/test_window.h"

namespace {

using namespace view_test;

// Keeps the value it is given.
class value_behavior : public recording_behavior {
 public:
  using recording_behavior::recording_behavior;
  tool::value value;
  bool script_answer = false;
  bool set_value(html::view*, html::element*, const tool::value& v) override {
    value = v;
    return true;
  }
  bool get_value(html::view*, html::element*, tool::value& out) override {
    out = value;
    return true;
  }
  bool on_script_call(html::view*, html::element*, tool::chars name, int, const tool::value*,
                      tool::value& result) override {
    log().push_back(label + " script " + std::string(name.start, name.length));
    result = tool::value(1);
    return script_answer;
  }
};

TEST(Behavior, BaseMaskChainOrderAndRefusal) {
  html::ctl base;
  EXPECT_EQ(base.subscriptions & html::HANDLE_SIZE, 0u);
  EXPECT_EQ(base.subscriptions | html::HANDLE_SIZE, 0xFFFFFFFFu);

  shown_page page;
  html::element* e = page.add(page.doc, "e");
  tool::handle<recording_behavior> first(new recording_behavior("first"));
  tool::handle<recording_behavior> second(new recording_behavior("second"));
  struct auxiliary : recording_behavior {
    using recording_behavior::recording_behavior;
    bool is_auxiliary() const override { return true; }
  };
  tool::handle<auxiliary> aux(new auxiliary("aux"));
  EXPECT_TRUE(e->insert_behavior(page.window, first));
  EXPECT_TRUE(e->insert_behavior(page.window, second));  // a new head
  EXPECT_TRUE(e->insert_behavior(page.window, aux));     // second, after a plain head
  std::vector<std::string> order;
  for (html::ctl* b = e->first_behavior(); b; b = b->next) order.push_back(std::string(b->name().start));
  EXPECT_EQ(order, (strings{"second", "aux", "first"}));

  // A refusing behaviour is detached again and reported.
  page.window->messages.clear();
  html::current_view_scope scope(page.window);
  tool::handle<recording_behavior> picky(new recording_behavior("picky"));
  picky->accept_attach = false;
  log().clear();
  EXPECT_FALSE(e->insert_behavior(page.window, picky));
  EXPECT_EQ(log(), (strings{"picky attached e", "picky detached e"}));
  EXPECT_EQ(e->first_behavior(), second.ptr());
  ASSERT_EQ(page.window->messages.size(), 1u);
  EXPECT_EQ(page.window->messages[0].text,
            tool::wstring(u"Creation of behavior picky was rejected by <div> element. Wrong DOM model.\n"));
}

TEST(Behavior, MethodCallsAndScriptCalls) {
  shown_page page;
  html::element* e = page.add(page.doc, "e");
  tool::handle<value_behavior> b(new value_behavior("b"));
  html::script_call_params call(tool::chars("doIt"), 0, nullptr);
  log().clear();
  EXPECT_FALSE(b->on_method_call(page.window, e, call));  // declined by both
  EXPECT_EQ(log(), (strings{"b script doIt", "b method 255"}));
  b->script_answer = true;
  log().clear();
  EXPECT_TRUE(b->on_method_call(page.window, e, call));
  EXPECT_EQ(log(), (strings{"b script doIt"}));

  // Chain order, only behaviours with METHOD_CALL in their mask.
  tool::handle<recording_behavior> deaf(new recording_behavior("deaf", true));
  deaf->subscriptions &= ~html::HANDLE_METHOD_CALL;
  tool::handle<recording_behavior> taker(new recording_behavior("taker", true));
  tool::handle<recording_behavior> later(new recording_behavior("later", true));
  e->insert_behavior(page.window, later);
  e->insert_behavior(page.window, taker);
  e->insert_behavior(page.window, deaf);
  log().clear();
  html::method_params click(html::METHOD_CLICK);
  EXPECT_TRUE(page.window->call_behavior_method(e, click));
  EXPECT_EQ(log(), (strings{"taker method 0"}));
}

TEST(Behavior, ValueAttributeEditabilityAssetAndCommandNames) {
  shown_page page;
  html::element* outer = page.add(page.doc, "outer");
  html::element* inner = page.add(outer, "inner");
  tool::handle<value_behavior> b(new value_behavior("b"));
  inner->attributes.set(html::attribute_names::a_value, tool::wstring(u"42"));
  b->on_attribute_change(page.window, inner, html::attribute_names::a_title);
  EXPECT_TRUE(b->value.is_undefined());
  b->on_attribute_change(page.window, inner, html::attribute_names::a_value);
  EXPECT_EQ(b->value.get_string(), tool::wstring(u"42"));
  tool::wstring text;
  EXPECT_TRUE(b->get_text(page.window, inner, text));
  EXPECT_EQ(text, tool::wstring(u"42"));

  // An undefined value has no accessible text, and the text is left as it was.
  b->value = tool::value();
  text = tool::wstring(u"kept");
  EXPECT_FALSE(b->get_accessible_value(page.window, inner, text));
  EXPECT_EQ(text, tool::wstring(u"kept"));
  b->value = tool::value(7);
  EXPECT_TRUE(b->get_accessible_value(page.window, inner, text));
  EXPECT_EQ(text, tool::wstring(u"7"));

  EXPECT_TRUE(b->is_editable(inner));
  outer->state |= html::state_readonly;
  EXPECT_TRUE(b->is_readonly(inner));
  EXPECT_FALSE(b->is_editable(inner));
  outer->state = html::state_disabled;
  EXPECT_TRUE(b->is_disabled(inner));
  EXPECT_FALSE(b->is_editable(inner)) << "a disabled ancestor, the control itself not read-only";
  EXPECT_FALSE(b->is_readonly(inner));
  outer->state = 0;
  // Editability follows an override of either query.
  struct always_readonly : value_behavior {
    using value_behavior::value_behavior;
    bool is_readonly(html::element*) override { return true; }
  };
  tool::handle<always_readonly> ro(new always_readonly("ro"));
  EXPECT_TRUE(b->is_editable(inner));
  EXPECT_FALSE(ro->is_editable(inner));

  void* out = &text;
  EXPECT_EQ(b->asset_get_interface("other", &out), 0);
  EXPECT_EQ(out, &text);
  EXPECT_EQ(b->asset_get_interface(html::behavior_asset_interface, &out), 1);
  EXPECT_EQ(out, static_cast<html::ctl*>(b.ptr()));
  EXPECT_EQ(b->ref_count(), 2);
  b->release();

  EXPECT_EQ(html::commands::edit_copy(), tool::wstring(u"edit:copy"));
  EXPECT_EQ(html::commands::edit_delete_line_start(), tool::wstring(u"edit:delete-line-start"));
  EXPECT_EQ(&html::commands::edit_undo(), &html::commands::edit_undo());
}

TEST(WindowHandlers, AttachOrderDetachAndMethodCalls) {
  shown_page page;
  tool::handle<recording_behavior> one(new recording_behavior("one"));
  tool::handle<recording_behavior> two(new recording_behavior("two", true));
  tool::handle<recording_behavior> three(new recording_behavior("three", true));
  one->accept_attach = false;  // window-level handlers are appended whatever they answer
  page.window->attach_window_handler(one);
  page.window->attach_window_handler(two);
  page.window->attach_window_handler(three);
  EXPECT_EQ(log(), (strings{"one attached root", "two attached root", "three attached root"}));
  EXPECT_EQ(page.window->window_handlers.ptr(), one.ptr());
  page.window->detach_window_handler(two);
  EXPECT_EQ(one->next.ptr(), three.ptr());
  page.window->detach_window_handler(two);  // not in the list: nothing
  log().clear();
  html::method_params m(7);
  EXPECT_TRUE(page.window->call_window_handlers_method(m));
  EXPECT_EQ(log(), (strings{"one method 7", "three method 7"}));
  page.window->detach_window_handler_by_name(tool::chars("thre"));
  EXPECT_EQ(one->next.ptr(), three.ptr());
  page.window->detach_window_handler_by_name(tool::chars("three"));
  EXPECT_EQ(one->next.ptr(), nullptr);
  log().clear();
  EXPECT_FALSE(page.window->call_window_handlers_method(m));
  EXPECT_EQ(log(), (strings{"one method 7"}));
}

class named_factory : public html::ctl_factory {
 public:
  named_factory(const char* n, const char* made) : ctl_factory(tool::chars(n)), label(made) {}
  std::string label;
  tool::handle<html::ctl> create(html::element*) override { return new recording_behavior(label); }
};

TEST(WindowHandlers, CreateBehaviorThroughRegistryHostAndOwner) {
  html::ctl_factory::clear_all();
  html::ctl_factory::register_factory(new named_factory("listed", "first maker"));
  html::ctl_factory::register_factory(new named_factory("listed", "second maker"));
  EXPECT_EQ(html::ctl_factory::find_index(tool::chars("listed")), 0);
  EXPECT_EQ(html::ctl_factory::find_index(tool::chars("Listed")), -1);

  shown_page owner;
  shown_page child;
  child.window->set_parent_view(owner.window);
  owner.window->host_behaviors["hosted"] = [] { return new recording_behavior("from owner host"); };
  html::element* e = child.add(child.doc, "e");

  auto name_of_made = [&](const char* n) {
    tool::handle<html::ctl> b = child.window->create_behavior(e, tool::chars(n));
    return b ? static_cast<recording_behavior*>(b.ptr())->label : std::string("none");
  };
  EXPECT_EQ(name_of_made("listed"), "second maker");  // a later name replaces the earlier
  EXPECT_EQ(name_of_made("hosted"), "from owner host");
  EXPECT_EQ(child.window->window_calls, (strings{"host_attach_behavior hosted"}));
  EXPECT_EQ(name_of_made("unknown"), "none");
  html::ctl_factory::clear_all();
}

}  // namespace
