// pal accessibility: the interface of an accessible object (the operations of IUnknown, IDispatch
// and IAccessible in their slot order), its small variant, the result codes and the role, state,
// navigation and event constants with their documented numbers.
#pragma once

#include <cstdint>
#include <string>

namespace pal::acc {

using hresult = int32_t;
inline constexpr hresult S_OK = 0;
inline constexpr hresult S_FALSE = 1;
inline constexpr hresult E_INVALIDARG = int32_t(0x80070057u);
inline constexpr hresult E_NOINTERFACE = int32_t(0x80004002u);
inline constexpr hresult E_POINTER = int32_t(0x80004003u);
inline constexpr hresult E_FAIL = int32_t(0x80004005u);
inline constexpr hresult DISP_E_MEMBERNOTFOUND = int32_t(0x80020003u);
inline constexpr hresult DISP_E_UNKNOWNNAME = int32_t(0x80020006u);
inline constexpr hresult TYPE_E_ELEMENTNOTFOUND = int32_t(0x8002802Bu);
inline constexpr hresult CO_E_NOTINITIALIZED = int32_t(0x800401F0u);

inline constexpr int32_t DISPID_UNKNOWN = -1;

// Object ids of WM_GETOBJECT's lParam.
inline constexpr int32_t OBJID_WINDOW = 0;
inline constexpr int32_t OBJID_CLIENT = -4;

// The child id of the object itself.
inline constexpr int32_t CHILDID_SELF = 0;

enum class iid : uint8_t { unknown, dispatch, accessible, other };

// Roles.
inline constexpr int32_t ROLE_SYSTEM_TITLEBAR = 1, ROLE_SYSTEM_MENUBAR = 2, ROLE_SYSTEM_SCROLLBAR = 3,
                         ROLE_SYSTEM_GRIP = 4, ROLE_SYSTEM_SOUND = 5, ROLE_SYSTEM_CURSOR = 6, ROLE_SYSTEM_CARET = 7,
                         ROLE_SYSTEM_ALERT = 8, ROLE_SYSTEM_WINDOW = 9, ROLE_SYSTEM_CLIENT = 10,
                         ROLE_SYSTEM_MENUPOPUP = 11, ROLE_SYSTEM_MENUITEM = 12, ROLE_SYSTEM_TOOLTIP = 13,
                         ROLE_SYSTEM_APPLICATION = 14, ROLE_SYSTEM_DOCUMENT = 15, ROLE_SYSTEM_PANE = 16,
                         ROLE_SYSTEM_CHART = 17, ROLE_SYSTEM_DIALOG = 18, ROLE_SYSTEM_BORDER = 19,
                         ROLE_SYSTEM_GROUPING = 20, ROLE_SYSTEM_SEPARATOR = 21, ROLE_SYSTEM_TOOLBAR = 22,
                         ROLE_SYSTEM_STATUSBAR = 23, ROLE_SYSTEM_TABLE = 24, ROLE_SYSTEM_COLUMNHEADER = 25,
                         ROLE_SYSTEM_ROWHEADER = 26, ROLE_SYSTEM_COLUMN = 27, ROLE_SYSTEM_ROW = 28,
                         ROLE_SYSTEM_CELL = 29, ROLE_SYSTEM_LINK = 30, ROLE_SYSTEM_HELPBALLOON = 31,
                         ROLE_SYSTEM_CHARACTER = 32, ROLE_SYSTEM_LIST = 33, ROLE_SYSTEM_LISTITEM = 34,
                         ROLE_SYSTEM_OUTLINE = 35, ROLE_SYSTEM_OUTLINEITEM = 36, ROLE_SYSTEM_PAGETAB = 37,
                         ROLE_SYSTEM_PROPERTYPAGE = 38, ROLE_SYSTEM_INDICATOR = 39, ROLE_SYSTEM_GRAPHIC = 40,
                         ROLE_SYSTEM_STATICTEXT = 41, ROLE_SYSTEM_TEXT = 42, ROLE_SYSTEM_PUSHBUTTON = 43,
                         ROLE_SYSTEM_CHECKBUTTON = 44, ROLE_SYSTEM_RADIOBUTTON = 45, ROLE_SYSTEM_COMBOBOX = 46,
                         ROLE_SYSTEM_DROPLIST = 47, ROLE_SYSTEM_PROGRESSBAR = 48, ROLE_SYSTEM_DIAL = 49,
                         ROLE_SYSTEM_HOTKEYFIELD = 50, ROLE_SYSTEM_SLIDER = 51, ROLE_SYSTEM_SPINBUTTON = 52,
                         ROLE_SYSTEM_DIAGRAM = 53, ROLE_SYSTEM_ANIMATION = 54, ROLE_SYSTEM_EQUATION = 55,
                         ROLE_SYSTEM_BUTTONDROPDOWN = 56, ROLE_SYSTEM_BUTTONMENU = 57,
                         ROLE_SYSTEM_BUTTONDROPDOWNGRID = 58, ROLE_SYSTEM_WHITESPACE = 59, ROLE_SYSTEM_PAGETABLIST = 60,
                         ROLE_SYSTEM_CLOCK = 61, ROLE_SYSTEM_SPLITBUTTON = 62, ROLE_SYSTEM_IPADDRESS = 63,
                         ROLE_SYSTEM_OUTLINEBUTTON = 64;

// States.
inline constexpr uint32_t STATE_SYSTEM_UNAVAILABLE = 0x1, STATE_SYSTEM_SELECTED = 0x2, STATE_SYSTEM_FOCUSED = 0x4,
                          STATE_SYSTEM_PRESSED = 0x8, STATE_SYSTEM_CHECKED = 0x10, STATE_SYSTEM_MIXED = 0x20,
                          STATE_SYSTEM_READONLY = 0x40, STATE_SYSTEM_HOTTRACKED = 0x80, STATE_SYSTEM_DEFAULT = 0x100,
                          STATE_SYSTEM_EXPANDED = 0x200, STATE_SYSTEM_COLLAPSED = 0x400, STATE_SYSTEM_BUSY = 0x800,
                          STATE_SYSTEM_FLOATING = 0x1000, STATE_SYSTEM_MARQUEED = 0x2000,
                          STATE_SYSTEM_ANIMATED = 0x4000, STATE_SYSTEM_INVISIBLE = 0x8000,
                          STATE_SYSTEM_OFFSCREEN = 0x10000, STATE_SYSTEM_SIZEABLE = 0x20000,
                          STATE_SYSTEM_MOVEABLE = 0x40000, STATE_SYSTEM_SELFVOICING = 0x80000,
                          STATE_SYSTEM_FOCUSABLE = 0x100000, STATE_SYSTEM_SELECTABLE = 0x200000,
                          STATE_SYSTEM_LINKED = 0x400000, STATE_SYSTEM_TRAVERSED = 0x800000,
                          STATE_SYSTEM_MULTISELECTABLE = 0x1000000, STATE_SYSTEM_EXTSELECTABLE = 0x2000000,
                          STATE_SYSTEM_ALERT_LOW = 0x4000000, STATE_SYSTEM_ALERT_MEDIUM = 0x8000000,
                          STATE_SYSTEM_ALERT_HIGH = 0x10000000, STATE_SYSTEM_PROTECTED = 0x20000000,
                          STATE_SYSTEM_HASPOPUP = 0x40000000;

// Navigation directions.
inline constexpr int32_t NAVDIR_UP = 1, NAVDIR_DOWN = 2, NAVDIR_LEFT = 3, NAVDIR_RIGHT = 4, NAVDIR_NEXT = 5,
                         NAVDIR_PREVIOUS = 6, NAVDIR_FIRSTCHILD = 7, NAVDIR_LASTCHILD = 8;

// Events.
inline constexpr uint32_t EVENT_SYSTEM_MENUPOPUPSTART = 0x0006, EVENT_SYSTEM_MENUPOPUPEND = 0x0007,
                          EVENT_OBJECT_SHOW = 0x8002, EVENT_OBJECT_HIDE = 0x8003, EVENT_OBJECT_FOCUS = 0x8005,
                          EVENT_OBJECT_STATECHANGE = 0x800A, EVENT_OBJECT_VALUECHANGE = 0x800E,
                          EVENT_OBJECT_LIVEREGIONCHANGED = 0x8019;

class accessible;

// VT_EMPTY, VT_I4 (a number), VT_BSTR (a text), VT_DISPATCH (an object, one reference held).
enum vartype : uint16_t { VT_EMPTY = 0, VT_I4 = 3, VT_BSTR = 8, VT_DISPATCH = 9 };

class variant {
 public:
  variant() = default;
  static variant of_int(int32_t v);
  static variant of_text(std::u16string s);
  // Takes over one reference of the object.
  static variant of_object(accessible* a);
  variant(const variant& o);
  variant& operator=(const variant& o);
  ~variant();

  uint16_t vt = VT_EMPTY;
  int32_t int_value = 0;
  std::u16string text;
  accessible* object = nullptr;

 private:
  void clear();
};

// The object's operations in slot order. Out parameters are left empty on failure.
class accessible {
 public:
  // IUnknown.
  virtual hresult query_interface(iid which, accessible** out) = 0;
  virtual uint32_t add_ref() = 0;
  virtual uint32_t release() = 0;
  // IDispatch.
  virtual hresult get_type_info_count(uint32_t& out) = 0;
  virtual hresult get_type_info(uint32_t index, void** out) = 0;
  virtual hresult get_ids_of_names(const std::u16string& name, int32_t& id) = 0;
  virtual hresult invoke(int32_t id) = 0;
  // IAccessible.
  virtual hresult get_accParent(accessible** out) = 0;
  virtual hresult get_accChildCount(int32_t& out) = 0;
  virtual hresult get_accChild(const variant& child, accessible** out) = 0;
  virtual hresult get_accName(const variant& child, std::u16string& out) = 0;
  virtual hresult get_accValue(const variant& child, std::u16string& out) = 0;
  virtual hresult get_accDescription(const variant& child, std::u16string& out) = 0;
  virtual hresult get_accRole(const variant& child, variant& out) = 0;
  virtual hresult get_accState(const variant& child, variant& out) = 0;
  virtual hresult get_accHelp(const variant& child, std::u16string& out) = 0;
  virtual hresult get_accHelpTopic(std::u16string& file, const variant& child, int32_t& topic) = 0;
  virtual hresult get_accKeyboardShortcut(const variant& child, std::u16string& out) = 0;
  virtual hresult get_accFocus(variant& out) = 0;
  virtual hresult get_accSelection(variant& out) = 0;
  virtual hresult get_accDefaultAction(const variant& child, std::u16string& out) = 0;
  virtual hresult accSelect(int32_t flags, const variant& child) = 0;
  virtual hresult accLocation(int32_t& left, int32_t& top, int32_t& width, int32_t& height, const variant& child) = 0;
  virtual hresult accNavigate(int32_t direction, const variant& start, variant& out) = 0;
  virtual hresult accHitTest(int32_t x, int32_t y, variant& out) = 0;
  virtual hresult accDoDefaultAction(const variant& child) = 0;
  virtual hresult put_accName(const variant& child, const std::u16string& name) = 0;
  virtual hresult put_accValue(const variant& child, const std::u16string& value) = 0;

 protected:
  virtual ~accessible() = default;
};

}  // namespace pal::acc
