// What elements report, read through their objects: roles by control type, "href", menus, the
// role attribute, the popup state, tags and the text-block rule; state bits; names, descriptions,
// values and keyboard shortcuts in their order of precedence; leaf controls, presence and the
// default action.
#include "tests/mswin/accessibility_fixture.h"

#include "html/dom/element.h"
#include "html/dom/state_bits.h"

namespace {

using namespace a11y_test;

TEST_F(accessibility, RolesByControlType) {
  mswin::window* w = make("<html><body><div id=c>x</div></body></html>");
  const struct {
    int type;
    int32_t role;
  } rows[] = {
      {2, ROLE_SYSTEM_TEXT},          {3, ROLE_SYSTEM_TEXT},        {11, ROLE_SYSTEM_TEXT},
      {12, ROLE_SYSTEM_TEXT},         {13, ROLE_SYSTEM_TEXT},       {16, ROLE_SYSTEM_TEXT},
      {17, ROLE_SYSTEM_TEXT},         {5, ROLE_SYSTEM_PUSHBUTTON},  {6, ROLE_SYSTEM_CHECKBUTTON},
      {7, ROLE_SYSTEM_RADIOBUTTON},   {8, ROLE_SYSTEM_LIST},        {9, ROLE_SYSTEM_LIST},
      {10, ROLE_SYSTEM_COMBOBOX},     {14, ROLE_SYSTEM_PROGRESSBAR}, {15, ROLE_SYSTEM_SLIDER},
      {18, ROLE_SYSTEM_SCROLLBAR},    {26, ROLE_SYSTEM_LINK},       {28, ROLE_SYSTEM_MENUBAR},
      {29, ROLE_SYSTEM_MENUPOPUP},    {30, ROLE_SYSTEM_BUTTONDROPDOWN}, {31, ROLE_SYSTEM_PANE},
      {32, ROLE_SYSTEM_PANE},         {33, ROLE_SYSTEM_TOOLTIP},
      {4, ROLE_SYSTEM_STATICTEXT},    {38, ROLE_SYSTEM_STATICTEXT},  // no row: the later rules decide
  };
  held c = object_of(w, u"c");
  typed_behavior* b = type(w, u"c", 0);
  for (const auto& r : rows) {
    b->type = r.type;
    EXPECT_EQ(role_of(c.object), r.role) << "type " << r.type;
  }
}

TEST_F(accessibility, RolesByAttributeStateAndTag) {
  mswin::window* w = make(
      "<html><body>"
      "<div id=link href='x.html'>go</div><div id=link_role role=dialog href='x'>x</div>"
      "<ul id=menu_list><li id=menu_item>m</li></ul>"
      "<div id=r_option role=option>x</div><div id=r_status role=statusbar>x</div>"
      "<div id=r_toolbar role=toolbar>x</div><div id=r_panel role=panel>x</div>"
      "<div id=r_group role=group>x</div><div id=r_menu_item role=menu-item>x</div>"
      "<div id=r_dialog role=dialog>x</div><div id=r_tab role=page-tab>x</div>"
      "<div id=r_tabs role=page-tab-list>x</div><div id=r_caption role=window-caption>x</div>"
      "<div id=r_window role=window>x</div><div id=r_case role=Dialog>x</div><div id=r_other role=banner>x</div>"
      "<div id=shown_popup>x</div>"
      "<ul id=ul><li id=li_ul>a</li></ul><ol id=ol><li>a</li></ol><dl id=dl><dt id=dt>t</dt><dd id=dd>d</dd></dl>"
      "<menu id=menu><li id=li_menu>a</li></menu><select><option id=option>o</option></select>"
      "<img id=img src='none.png'><fieldset id=fieldset>f</fieldset><iframe id=iframe></iframe>"
      "<table id=table><thead id=thead><tr id=tr><th id=th>h</th></tr></thead>"
      "<tbody id=tbody><tr><td id=td>d</td></tr></tbody><tfoot id=tfoot><tr><td>f</td></tr></tfoot></table>"
      "<popup id=popup>p</popup>"
      "<p id=text_block>just text</p><div id=empty></div><div id=mixed>a<span>b</span></div>"
      "</body></html>");
  type(w, u"menu_list", 29);
  find(w, u"shown_popup")->state |= html::state_popup;
  const struct {
    const char16_t* element;
    int32_t role;
  } rows[] = {
      {u"link", ROLE_SYSTEM_LINK},         {u"link_role", ROLE_SYSTEM_LINK},    {u"menu_item", ROLE_SYSTEM_MENUITEM},
      {u"r_option", ROLE_SYSTEM_LISTITEM}, {u"r_status", ROLE_SYSTEM_STATUSBAR}, {u"r_toolbar", ROLE_SYSTEM_TOOLBAR},
      {u"r_panel", ROLE_SYSTEM_PANE},      {u"r_group", ROLE_SYSTEM_GROUPING},  {u"r_menu_item", ROLE_SYSTEM_MENUITEM},
      {u"r_dialog", ROLE_SYSTEM_DIALOG},   {u"r_tab", ROLE_SYSTEM_PAGETAB},     {u"r_tabs", ROLE_SYSTEM_PAGETABLIST},
      {u"r_caption", ROLE_SYSTEM_TITLEBAR}, {u"r_window", ROLE_SYSTEM_WINDOW},  {u"r_case", ROLE_SYSTEM_STATICTEXT},
      {u"r_other", ROLE_SYSTEM_STATICTEXT}, {u"shown_popup", ROLE_SYSTEM_MENUPOPUP},
      {u"ul", ROLE_SYSTEM_LIST},           {u"ol", ROLE_SYSTEM_LIST},           {u"dl", ROLE_SYSTEM_LIST},
      {u"li_ul", ROLE_SYSTEM_LISTITEM},    {u"dt", ROLE_SYSTEM_LISTITEM},       {u"dd", ROLE_SYSTEM_LISTITEM},
      {u"menu", ROLE_SYSTEM_MENUPOPUP},    {u"li_menu", ROLE_SYSTEM_MENUITEM},  {u"option", ROLE_SYSTEM_LISTITEM},
      {u"img", ROLE_SYSTEM_GRAPHIC},       {u"fieldset", ROLE_SYSTEM_PANE},     {u"iframe", ROLE_SYSTEM_PANE},
      {u"table", ROLE_SYSTEM_PANE},        {u"thead", ROLE_SYSTEM_TABLE},       {u"tbody", ROLE_SYSTEM_TABLE},
      {u"tfoot", ROLE_SYSTEM_TABLE},       {u"tr", ROLE_SYSTEM_ROW},            {u"th", ROLE_SYSTEM_CELL},
      {u"td", ROLE_SYSTEM_CELL},           {u"popup", ROLE_SYSTEM_DIALOG},
      {u"text_block", ROLE_SYSTEM_STATICTEXT}, {u"empty", ROLE_SYSTEM_GROUPING}, {u"mixed", ROLE_SYSTEM_GROUPING},
  };
  for (const auto& r : rows) {
    held e = object_of(w, r.element);
    ASSERT_TRUE(e) << utf8(r.element);
    EXPECT_EQ(role_of(e.object), r.role) << utf8(r.element);
  }
  held body;
  ASSERT_EQ(client(w)->get_accChild(id(1), body.out()), S_OK);
  EXPECT_EQ(role_of(body.object), ROLE_SYSTEM_PANE);
}

TEST_F(accessibility, StateBitsMapTheElementState) {
  mswin::window* w = make("<html><body><div id=plain>x</div>"
                          "<div id=off><span id=child>c</span></div>"
                          "<div id=tabbed tabindex=0>t</div><div id=hidden style='visibility:hidden'>h</div>"
                          "<div id=polite aria-live=polite>p</div><div id=assertive aria-live=assertive>a</div>"
                          "<div id=cased aria-live=Polite>p</div><div id=combo>c</div></body></html>");
  held plain = object_of(w, u"plain");
  html::element* e = find(w, u"plain");
  const uint64_t base = e->state;
  const struct {
    uint64_t state;
    uint32_t bits;
  } rows[] = {
      {html::state_link, STATE_SYSTEM_LINKED},       {html::state_active, STATE_SYSTEM_PRESSED},
      {html::state_focus, STATE_SYSTEM_FOCUSED},     {html::state_visited, STATE_SYSTEM_TRAVERSED},
      {html::state_current, STATE_SYSTEM_SELECTED | STATE_SYSTEM_FOCUSED},
      {html::state_checked, STATE_SYSTEM_CHECKED},   {html::state_readonly, STATE_SYSTEM_READONLY},
      {html::state_expanded, STATE_SYSTEM_EXPANDED}, {html::state_collapsed, STATE_SYSTEM_COLLAPSED},
      {html::state_disabled, STATE_SYSTEM_UNAVAILABLE}, {html::state_hover, 0},
  };
  for (const auto& r : rows) {
    e->state = base | r.state;
    EXPECT_EQ(state_of(plain.object), r.bits) << std::hex << r.state;
  }
  e->state = base;
  find(w, u"off")->state |= html::state_disabled;
  type(w, u"combo", 10);
  const struct {
    const char16_t* element;
    uint32_t bits;
  } elements[] = {
      {u"child", STATE_SYSTEM_UNAVAILABLE},  // a disabled ancestor
      {u"tabbed", STATE_SYSTEM_FOCUSABLE},
      {u"hidden", STATE_SYSTEM_INVISIBLE | STATE_SYSTEM_OFFSCREEN},
      {u"polite", STATE_SYSTEM_ALERT_MEDIUM},
      {u"assertive", STATE_SYSTEM_ALERT_HIGH},
      {u"cased", 0},
      {u"combo", STATE_SYSTEM_HASPOPUP},
  };
  for (const auto& r : elements) EXPECT_EQ(state_of(object_of(w, r.element).object), r.bits) << utf8(r.element);
}

TEST_F(accessibility, FocusedCheckedCheckboxIsNotPressed) {
  mswin::window* w = make("<html><body><div id=box tabindex=0>check</div></body></html>");
  type(w, u"box", 6);
  ASSERT_TRUE(w->set_focus_element(find(w, u"box"), 0, true));
  find(w, u"box")->state |= html::state_checked;
  EXPECT_EQ(state_of(object_of(w, u"box").object),
            STATE_SYSTEM_FOCUSED | STATE_SYSTEM_CHECKED | STATE_SYSTEM_FOCUSABLE);
}

TEST_F(accessibility, NamesInOrderOfPrecedence) {
  mswin::window* w = make(
      "<html><body>"
      "<div id=both aria-label=Attribute style='-aria-label: Style'>x</div>"
      "<div id=styled style='-aria-label: Style'><span>x</span></div>"
      "<span id=l1>  First  </span><span id=l2> Second </span>"
      "<div id=labelled aria-labelledby='l1 missing l2'><span>x</span></div>"
      "<div id=unlabelled aria-labelledby='missing' title=Tip><span>x</span></div>"
      "<button id=button> Press </button><button title=Tip id=empty_button></button>"
      "<span id=hyperlink> Home </span><span id=plain title=Plain><b>x</b></span>"
      "<label for=field>Your name</label><div id=field><b>x</b></div>"
      "<div id=unnamed title=Field><b>x</b></div>"
      "<div id=caption>Caption <b>in</b></div>"
      "</body></html>");
  for (const char16_t* edit : {u"labelled", u"unlabelled", u"field", u"unnamed"}) type(w, edit, 2);
  type(w, u"button", 5);
  type(w, u"empty_button", 5);
  type(w, u"hyperlink", 26);
  type(w, u"caption", 38);
  // The caption's unnamed child is an edit control named after its label parent.
  html::element* in = static_cast<html::element*>(find(w, u"caption")->child(1));
  tool::handle<typed_behavior> edit(new typed_behavior(2));
  in->attach_behavior(w, edit);
  const struct {
    const char16_t* element;
    std::string name;
  } rows[] = {
      {u"both", "Attribute"},   {u"styled", "Style"},    {u"labelled", "First Second"}, {u"unlabelled", "Tip"},
      {u"button", "Press"},     {u"empty_button", "Tip"}, {u"hyperlink", "Home"},       {u"plain", "Plain"},
      {u"field", "Your name"},  {u"unnamed", "Field"},
  };
  for (const auto& r : rows) EXPECT_EQ(name_of(object_of(w, r.element).object), r.name) << utf8(r.element);
  EXPECT_EQ(name_of(client(w).object, id(in->uid())), "Caption in");
}

TEST_F(accessibility, DescriptionsValuesAndShortcuts) {
  mswin::window* w = make(
      "<html><body><span id=d1> Long </span>"
      "<div id=described aria-description=Said title=T><b>x</b></div>"
      "<div id=by aria-describedby='d1 none' alt=A><b>x</b></div>"
      "<img id=pic alt=Picture title=T><div id=titled title=Only><b>x</b></div><div id=bare><b>x</b></div>"
      "<div id=edit accesskey=E><b>x</b></div><div id=button><b>x</b></div><div id=secret><b>x</b></div>"
      "</body></html>");
  const struct {
    const char16_t* element;
    std::string description;
  } rows[] = {{u"described", "Said"}, {u"by", "Long"}, {u"pic", "Picture"}, {u"titled", "Only"}, {u"bare", "<none>"}};
  for (const auto& r : rows) {
    std::u16string text;
    const hresult code = object_of(w, r.element)->get_accDescription(self, text);
    EXPECT_EQ(code == S_OK ? utf8(text) : "<none>", r.description) << utf8(r.element);
  }
  type(w, u"edit", 2)->value = u"typed";
  type(w, u"button", 5)->value = u"ignored";
  type(w, u"secret", 13)->value = u"hidden";
  std::u16string text;
  EXPECT_EQ(object_of(w, u"edit")->get_accValue(self, text), S_OK);
  EXPECT_EQ(utf8(text), "typed");
  EXPECT_EQ(object_of(w, u"button")->get_accValue(self, text), S_FALSE);
  EXPECT_EQ(object_of(w, u"secret")->get_accValue(self, text), S_FALSE);
  EXPECT_EQ(object_of(w, u"bare")->get_accValue(self, text), S_FALSE);
  EXPECT_EQ(object_of(w, u"edit")->get_accKeyboardShortcut(self, text), S_OK);
  EXPECT_EQ(utf8(text), "E");
  EXPECT_EQ(object_of(w, u"bare")->get_accKeyboardShortcut(self, text), S_FALSE);
}

TEST_F(accessibility, LeafControlsAndAbsentElementsHaveNoChildren) {
  mswin::window* w = make("<html><body><div id=c><span>a</span><span>b</span></div>"
                          "<div id=p><span style='display:none'>gone</span><span title=kept>kept</span>"
                          "<menu style='display:none'></menu>   </div></body></html>");
  held c = object_of(w, u"c");
  typed_behavior* b = type(w, u"c", 2);
  for (int leaf : {2, 3, 5, 6, 7, 11, 13, 39}) {
    b->type = leaf;
    int32_t count = -1;
    EXPECT_EQ(c->get_accChildCount(count), S_OK);
    EXPECT_EQ(count, 0) << leaf;
  }
  b->type = 8;
  int32_t count = -1;
  EXPECT_EQ(c->get_accChildCount(count), S_OK);
  EXPECT_EQ(count, 2);
  // Not rendered: left out, unless a MENU; white space is no child either.
  held p = object_of(w, u"p");
  EXPECT_EQ(p->get_accChildCount(count), S_OK);
  EXPECT_EQ(count, 2);
  EXPECT_EQ(name_of(p.object, id(1)), "kept");
  EXPECT_EQ(role_of(p.object, id(2)), ROLE_SYSTEM_MENUPOPUP);
}

TEST_F(accessibility, DefaultActionIsTakenByABehaviour) {
  mswin::window* w = make("<html><body><div id=act>x</div></body></html>");
  held act = object_of(w, u"act");
  typed_behavior* b = type(w, u"act", 5);
  EXPECT_EQ(act->accDoDefaultAction(self), S_FALSE);
  b->takes_default_action = true;
  EXPECT_EQ(act->accDoDefaultAction(self), S_OK);
  std::u16string text;
  EXPECT_EQ(act->get_accDefaultAction(self, text), DISP_E_MEMBERNOTFOUND);
}

}  // namespace
