// The accessible objects of an engine window's document: html::accessible for an element and
// html::accessible_text_node for a text node, made on demand from the window's client object and
// answering from the live document on every call (nothing is cached). An object holds one
// reference on its node and none on the view: each call finds the view through the node, holds it
// and takes its lock, so an object whose node left the document or whose view closed stays safe to
// call and answers S_FALSE. Also the role and the state bits an element reports.
#pragma once

#include <atomic>
#include <cstdint>

#include "pal/accessibility/accessible.h"
#include "tool/handle.h"

namespace html {

class element;
class node;
class view;

// The operations every object shares: the counted IUnknown, the IDispatch stubs, no help and
// nothing to rename or revalue.
class accessible_base : public pal::acc::accessible {
 public:
  static constexpr uint32_t object_tag = 0xA000FED0u;

  pal::acc::hresult query_interface(pal::acc::iid which, pal::acc::accessible** out) override;
  uint32_t add_ref() override;
  uint32_t release() override;
  pal::acc::hresult get_type_info_count(uint32_t& out) override;
  pal::acc::hresult get_type_info(uint32_t index, void** out) override;
  pal::acc::hresult get_ids_of_names(const std::u16string& name, int32_t& id) override;
  pal::acc::hresult invoke(int32_t id) override;
  pal::acc::hresult get_accHelp(const pal::acc::variant& child, std::u16string& out) override;
  pal::acc::hresult get_accHelpTopic(std::u16string& file, const pal::acc::variant& child, int32_t& topic) override;
  pal::acc::hresult put_accName(const pal::acc::variant& child, const std::u16string& name) override;
  pal::acc::hresult put_accValue(const pal::acc::variant& child, const std::u16string& value) override;

  uint32_t tag = object_tag;
  std::atomic<int32_t> count{1};

 protected:
  ~accessible_base() override = default;
};

class accessible : public accessible_base {
 public:
  explicit accessible(html::element* e);

  pal::acc::hresult get_accParent(pal::acc::accessible** out) override;
  pal::acc::hresult get_accChildCount(int32_t& out) override;
  pal::acc::hresult get_accChild(const pal::acc::variant& child, pal::acc::accessible** out) override;
  pal::acc::hresult get_accName(const pal::acc::variant& child, std::u16string& out) override;
  pal::acc::hresult get_accValue(const pal::acc::variant& child, std::u16string& out) override;
  pal::acc::hresult get_accDescription(const pal::acc::variant& child, std::u16string& out) override;
  pal::acc::hresult get_accRole(const pal::acc::variant& child, pal::acc::variant& out) override;
  pal::acc::hresult get_accState(const pal::acc::variant& child, pal::acc::variant& out) override;
  pal::acc::hresult get_accKeyboardShortcut(const pal::acc::variant& child, std::u16string& out) override;
  pal::acc::hresult get_accFocus(pal::acc::variant& out) override;
  pal::acc::hresult get_accSelection(pal::acc::variant& out) override;
  pal::acc::hresult get_accDefaultAction(const pal::acc::variant& child, std::u16string& out) override;
  pal::acc::hresult accSelect(int32_t flags, const pal::acc::variant& child) override;
  pal::acc::hresult accLocation(int32_t& left, int32_t& top, int32_t& width, int32_t& height,
                                const pal::acc::variant& child) override;
  pal::acc::hresult accNavigate(int32_t direction, const pal::acc::variant& start, pal::acc::variant& out) override;
  pal::acc::hresult accHitTest(int32_t x, int32_t y, pal::acc::variant& out) override;
  pal::acc::hresult accDoDefaultAction(const pal::acc::variant& child) override;

  html::element* element() const;

 private:
  tool::handle<html::node> node;
};

class accessible_text_node : public accessible_base {
 public:
  explicit accessible_text_node(html::node* text);

  pal::acc::hresult get_accParent(pal::acc::accessible** out) override;
  pal::acc::hresult get_accChildCount(int32_t& out) override;
  pal::acc::hresult get_accChild(const pal::acc::variant& child, pal::acc::accessible** out) override;
  pal::acc::hresult get_accName(const pal::acc::variant& child, std::u16string& out) override;
  pal::acc::hresult get_accValue(const pal::acc::variant& child, std::u16string& out) override;
  pal::acc::hresult get_accDescription(const pal::acc::variant& child, std::u16string& out) override;
  pal::acc::hresult get_accRole(const pal::acc::variant& child, pal::acc::variant& out) override;
  pal::acc::hresult get_accState(const pal::acc::variant& child, pal::acc::variant& out) override;
  pal::acc::hresult get_accKeyboardShortcut(const pal::acc::variant& child, std::u16string& out) override;
  pal::acc::hresult get_accFocus(pal::acc::variant& out) override;
  pal::acc::hresult get_accSelection(pal::acc::variant& out) override;
  pal::acc::hresult get_accDefaultAction(const pal::acc::variant& child, std::u16string& out) override;
  pal::acc::hresult accSelect(int32_t flags, const pal::acc::variant& child) override;
  pal::acc::hresult accLocation(int32_t& left, int32_t& top, int32_t& width, int32_t& height,
                                const pal::acc::variant& child) override;
  pal::acc::hresult accNavigate(int32_t direction, const pal::acc::variant& start, pal::acc::variant& out) override;
  pal::acc::hresult accHitTest(int32_t x, int32_t y, pal::acc::variant& out) override;
  pal::acc::hresult accDoDefaultAction(const pal::acc::variant& child) override;

 private:
  tool::handle<html::node> node;
};

// The role an element reports (ROLE_SYSTEM_*); 0 without a view.
int32_t accessible_role(html::element* e, html::view* v);
// The state bits an element reports (STATE_SYSTEM_*).
uint32_t accessible_state_bits(html::element* e, html::view* v);
// Control types whose elements have no accessible children.
bool is_leaf_control(int type);
// The window of its own an element is shown in (a child popup window, kind 4); 0 for none.
uintptr_t own_child_window(html::element* e, html::view* v);

}  // namespace html
