// The layer's accessibility services: WM_GETOBJECT answers as tokens, the refusal before
// initialisation, a window's objects as a client reaches them (its own client object, else the
// layer's window object), the desktop object, variants holding references, and the event stream.
#include <gtest/gtest.h>

#include <vector>

#include "pal/accessibility/objects.h"
#include "pal/window/messages.h"
#include "pal/window/window.h"
#include "pal/window/window_constants.h"

namespace {

using namespace pal::acc;

// A counted object that reports its releases.
class probe : public accessible {
 public:
  explicit probe(int* deleted) : deleted(deleted) {}
  ~probe() override { ++*deleted; }
  hresult query_interface(iid, accessible** out) override { return *out = this, add_ref(), S_OK; }
  uint32_t add_ref() override { return ++count; }
  uint32_t release() override {
    uint32_t left = --count;
    if (!left) delete this;
    return left;
  }
  hresult get_type_info_count(uint32_t& out) override { return out = 0, S_OK; }
  hresult get_type_info(uint32_t, void**) override { return TYPE_E_ELEMENTNOTFOUND; }
  hresult get_ids_of_names(const std::u16string&, int32_t&) override { return DISP_E_UNKNOWNNAME; }
  hresult invoke(int32_t) override { return DISP_E_MEMBERNOTFOUND; }
  hresult get_accParent(accessible**) override { return S_FALSE; }
  hresult get_accChildCount(int32_t& out) override { return out = 0, S_OK; }
  hresult get_accChild(const variant&, accessible**) override { return S_FALSE; }
  hresult get_accName(const variant&, std::u16string& out) override { return out = u"client", S_OK; }
  hresult get_accValue(const variant&, std::u16string&) override { return S_FALSE; }
  hresult get_accDescription(const variant&, std::u16string&) override { return S_FALSE; }
  hresult get_accRole(const variant&, variant& out) override { return out = variant::of_int(ROLE_SYSTEM_CLIENT), S_OK; }
  hresult get_accState(const variant&, variant&) override { return S_FALSE; }
  hresult get_accHelp(const variant&, std::u16string&) override { return S_FALSE; }
  hresult get_accHelpTopic(std::u16string&, const variant&, int32_t&) override { return S_FALSE; }
  hresult get_accKeyboardShortcut(const variant&, std::u16string&) override { return S_FALSE; }
  hresult get_accFocus(variant&) override { return S_FALSE; }
  hresult get_accSelection(variant&) override { return S_FALSE; }
  hresult get_accDefaultAction(const variant&, std::u16string&) override { return S_FALSE; }
  hresult accSelect(int32_t, const variant&) override { return S_FALSE; }
  hresult accLocation(int32_t&, int32_t&, int32_t&, int32_t&, const variant&) override { return S_FALSE; }
  hresult accNavigate(int32_t, const variant&, variant&) override { return S_FALSE; }
  hresult accHitTest(int32_t, int32_t, variant&) override { return S_FALSE; }
  hresult accDoDefaultAction(const variant&) override { return S_FALSE; }
  hresult put_accName(const variant&, const std::u16string&) override { return S_FALSE; }
  hresult put_accValue(const variant&, const std::u16string&) override { return S_FALSE; }
  uint32_t count = 1;
  int* deleted;
};

int deleted = 0;

// Serves its client object, a new probe, for OBJID_CLIENT; the rest is the default's.
intptr_t serving_procedure(pal::window_handle w, uint32_t code, uintptr_t wp, intptr_t lp) {
  if (code == pal::WM_GETOBJECT && int32_t(lp) == OBJID_CLIENT) {
    probe* p = new probe(&deleted);
    const intptr_t r = lresult_from_object(iid::accessible, wp, p);
    p->release();
    return r;
  }
  return pal::default_window_procedure(w, code, wp, lp);
}

intptr_t plain_procedure(pal::window_handle w, uint32_t code, uintptr_t wp, intptr_t lp) {
  return pal::default_window_procedure(w, code, wp, lp);
}

pal::window_handle make(const char16_t* cls_name, pal::window_procedure proc) {
  pal::window_class cls;
  cls.name = cls_name;
  cls.procedure = proc;
  pal::register_class(cls);
  pal::create_window_params c;
  c.class_name = cls.name;
  c.caption = u"Caption";
  c.style = pal::WS_OVERLAPPEDWINDOW;
  c.x = 10, c.y = 20, c.width = 200, c.height = 100;
  return pal::create_window(c);
}

TEST(accessibility_services, TokensHoldAReferenceUntilTaken) {
  deleted = 0;
  probe* p = new probe(&deleted);
  const intptr_t token = lresult_from_object(iid::accessible, 0, p);
  ASSERT_GT(token, 0);
  EXPECT_EQ(p->count, 2u);
  EXPECT_EQ(lresult_from_object(iid::other, 0, p), E_NOINTERFACE);
  accessible* taken = object_from_lresult(token);
  EXPECT_EQ(taken, p);
  EXPECT_EQ(object_from_lresult(token), nullptr);  // once only
  EXPECT_EQ(object_from_lresult(12345), nullptr);
  taken->release();
  p->release();
  EXPECT_EQ(deleted, 1);

  // Before initialisation nothing is kept, and initialising ends the refusals.
  require_initialization(true);
  p = new probe(&deleted);
  EXPECT_EQ(lresult_from_object(iid::accessible, 0, p), CO_E_NOTINITIALIZED);
  EXPECT_EQ(p->count, 1u);
  EXPECT_TRUE(ole_initialize());
  EXPECT_FALSE(ole_initialize());
  const intptr_t later = lresult_from_object(iid::accessible, 0, p);
  EXPECT_GT(later, 0);
  object_from_lresult(later)->release();
  p->release();
  EXPECT_EQ(deleted, 2);
}

TEST(accessibility_services, AWindowsObjectsAsAClientReachesThem) {
  deleted = 0;
  const pal::window_handle plain = make(u"acc-plain", plain_procedure);
  const pal::window_handle serving = make(u"acc-serving", serving_procedure);
  ASSERT_TRUE(plain && serving);
  accessible* a = nullptr;
  EXPECT_EQ(accessible_object_from_window(plain, OBJID_CLIENT, &a), E_FAIL);
  EXPECT_EQ(a, nullptr);
  EXPECT_EQ(accessible_object_from_window(0, OBJID_WINDOW, &a), E_FAIL);

  // The layer's window object: the frame, with the client object its only child.
  ASSERT_EQ(accessible_object_from_window(serving, OBJID_WINDOW, &a), S_OK);
  const variant self = variant::of_int(CHILDID_SELF);
  variant role;
  ASSERT_EQ(a->get_accRole(self, role), S_OK);
  EXPECT_EQ(role.int_value, ROLE_SYSTEM_WINDOW);
  std::u16string name;
  EXPECT_EQ(a->get_accName(self, name), S_OK);
  EXPECT_EQ(name, u"Caption");
  int32_t count = 0, left = 0, top = 0, width = 0, height = 0;
  EXPECT_EQ(a->get_accChildCount(count), S_OK);
  EXPECT_EQ(count, 1);
  EXPECT_EQ(a->accLocation(left, top, width, height, self), S_OK);
  EXPECT_EQ(width, 200);
  accessible* client = nullptr;
  EXPECT_EQ(a->get_accChild(variant::of_text(u"1"), &client), E_INVALIDARG);
  EXPECT_EQ(a->get_accChild(variant::of_int(2), &client), E_INVALIDARG);
  ASSERT_EQ(a->get_accChild(variant::of_int(1), &client), S_OK);
  EXPECT_EQ(client->get_accName(self, name), S_OK);
  EXPECT_EQ(name, u"client");

  // Its parent is the desktop, whose children are the top-level windows.
  accessible* top_object = nullptr;
  ASSERT_EQ(a->get_accParent(&top_object), S_OK);
  EXPECT_EQ(top_object->get_accRole(self, role), S_OK);
  EXPECT_EQ(role.int_value, ROLE_SYSTEM_CLIENT);
  EXPECT_EQ(top_object->get_accChildCount(count), S_OK);
  EXPECT_GE(count, 2);
  top_object->release();

  // A variant holds its own reference.
  {
    variant v = variant::of_object(client);  // takes the reference
    variant copy = v;
    EXPECT_EQ(static_cast<probe*>(client)->count, 2u);
  }
  EXPECT_EQ(deleted, 1);
  a->release();
  pal::destroy_window(plain);
  pal::destroy_window(serving);
}

TEST(accessibility_services, EventsReachTheirListenersUntilUnsubscribed) {
  std::vector<win_event> heard;
  const int id = subscribe_events([&](const win_event& e) { heard.push_back(e); });
  notify_win_event(EVENT_OBJECT_FOCUS, 7, OBJID_CLIENT, -1005);
  unsubscribe_events(id);
  notify_win_event(EVENT_OBJECT_SHOW, 7, OBJID_CLIENT, -1006);
  ASSERT_EQ(heard.size(), 1u);
  EXPECT_EQ(heard[0].event, 0x8005u);
  EXPECT_EQ(heard[0].window, 7u);
  EXPECT_EQ(heard[0].child_id, -1005);
}

}  // namespace
