// The rich-text editor's behaviour events: the context menu set up over a misspelled word (the
// word selected, the checker's suggestions as "replacement" items in front of ".suggestions" or of
// the menu itself), a chosen suggestion replacing the word as one "insert text" step, the
// table-operations item enabled only in an editable cell, and spell-check passes after input
// language changes and value changes.
#include "html/behaviors/richtext_ctl.h"
#include "html/dom/attribute_names.h"
#include "html/dom/element.h"
#include "html/dom/state_bits.h"
#include "html/dom/tags.h"
#include "html/dom/text.h"
#include "html/layout/selection_ctx.h"
#include "html/layout/text_marks.h"
#include "html/view/application.h"
#include "html/view/event_classes.h"
#include "html/view/view.h"
#include "tool/async/spell_checker.h"

namespace html::behavior {

namespace {

const tool::chars misspell_mark("misspell");
const tool::wchars replacement_class(u"replacement");

int id_of(const char* name) { return html::attribute_name_to_id(tool::chars(name)); }

// Whether the element's class list holds the name.
bool has_class(html::element* e, tool::wchars name) {
  tool::wstring list = e->attributes.get(id_of("class"));
  tool::wchars rest = list.view();
  size_t i = 0;
  while (i < rest.length) {
    while (i < rest.length && (rest[i] == u' ' || rest[i] == u'\t' || rest[i] == u'\n' || rest[i] == u'\r')) ++i;
    size_t start = i;
    while (i < rest.length && !(rest[i] == u' ' || rest[i] == u'\t' || rest[i] == u'\n' || rest[i] == u'\r')) ++i;
    if (i > start && rest.sub(start, i - start) == name) return true;
  }
  return false;
}

// The first element below the root (itself excluded) with the class, and the tag when given.
html::element* first_with_class(html::element* root, tool::wchars name, int tag) {
  for (int i = 0; i < root->child_count(); ++i) {
    html::node* n = root->child(i);
    if (!n->is_element()) continue;
    auto* e = static_cast<html::element*>(n);
    if ((tag < 0 || e->tag_id() == tag) && has_class(e, name)) return e;
    if (html::element* below = first_with_class(e, name, tag)) return below;
  }
  return nullptr;
}

// Takes away what an earlier setup added: the replacement items, and the separator that followed
// them atop the menu, so a menu shown again offers only what fits its word now.
void drop_earlier_suggestions(html::view* v, html::element* menu) {
  html::element* holder = first_with_class(menu, u"suggestions", -1);
  html::element* where = holder ? holder : menu;
  bool any = false;
  while (html::element* first = where->first_element_child()) {
    const bool item = first->tag_id() == html::tag::t_li && first->attributes.get(id_of("class")).view() == replacement_class;
    const bool separator = !holder && any && first->tag_id() == html::tag::t_hr;
    if (!item && !separator) break;
    first->detach(false, v);
    if (separator) break;
    any = true;
  }
}

}  // namespace

void richtext_ctl::setup_spelling_menu(html::view* v, html::element* e, html::event_behavior& evt) {
  tool::handle<html::element> menu(evt.source());
  tool::value data = evt.data();
  gool::geom::rect_t<int> caret_box;
  if (data.is_map() && data.get_item("x").get_int(0) == 0 && get_caret_rect(v, e, caret_box)) {
    gool::geom::point_t<int> origin = e->view_position(v);
    data.set_item(tool::value::symbol("x"), tool::value(int32_t(caret_box.right + origin.x)));
    data.set_item(tool::value::symbol("y"), tool::value(int32_t(caret_box.bottom + origin.y)));
    evt.set_data(data);
  }
  auto* checker = dynamic_cast<tool::spell_checker*>(spell_checker.ptr());
  if (menu) drop_earlier_suggestions(v, menu);
  if (!checker) {
    if (menu) menu->remove_attribute(id_of("has-misspells"), v);
  } else {
    html::bookmark start = selection_ctx::caret(), end;
    tool::wstring word;
    if (start.valid() && html::mark_range(start, end, word, misspell_mark)) {
      end.after = 1;
      set_selection(v, end, start);
      tool::array<tool::wstring> suggestions = checker->suggest(word.view());
      if (menu && !suggestions.is_empty()) {
        menu->set_attribute(id_of("has-misspells"), tool::wstring());
        html::element* container = first_with_class(menu, u"suggestions", -1);
        if (container) {
          while (container->child_count() > 0) container->child(container->child_count() - 1)->detach(false, v);
        } else {
          container = menu;
          container->insert(0, tool::handle<html::element>(new html::element(uint32_t(html::tag::t_hr))), v);
        }
        for (size_t i = suggestions.size(); i-- > 0;) {
          tool::handle<html::element> item(new html::element(uint32_t(html::tag::t_li)));
          item->append(tool::handle<html::node>(new html::text(suggestions[i].view())), nullptr);
          item->set_attribute(id_of("class"), tool::wstring(replacement_class));
          container->insert(0, item, v);
        }
      }
    }
  }
  if (!menu) return;
  if (html::element* table_item = first_with_class(menu, u"table-operations", html::tag::t_li)) {
    const bool cells = is_editable(element_) && (selected_cell() != nullptr || (table && html::cell_range::row_count(*this) > 0 && html::cell_range::column_count(*this) > 0));
    if (cells)
      table_item->state &= ~html::state_disabled;
    else
      table_item->state |= html::state_disabled;
    if (v) table_item->restyle(v);
  }
}

bool richtext_ctl::on_behavior_event(html::view* v, html::element* e, html::event_behavior& evt) {
  const uint32_t code = evt.code_word;
  if (code == html::INPUT_LANGUAGE_CHANGED && v) {
    tool::handle<tool::spell_checker> now = html::application::get_spell_checker(v->input_language().view());
    if (now) {
      spell_checker = now.ptr();
      run_spell_check(v);
    }
  } else if (code == html::CONTEXT_MENU_SETUP) {
    setup_spelling_menu(v, e, evt);
  } else if (code == html::MENU_ITEM_CLICK) {
    html::element* item = evt.source();
    const html::bookmark c = selection_ctx::caret();
    const bool takes_input = element_ && is_editable(element_) && c.valid() && c.is_live() && root() &&
                             c.is_within_node(root());
    if (item && item->attributes.get(id_of("class")).view() == replacement_class && takes_input) {
      tool::wstring word = item->text();
      insert_text(v, selection_ctx::anchor(), c, word.view());
      schedule_spell_check(v);
      return true;
    }
  }
  if ((code & 0xFFF) == html::EDIT_VALUE_CHANGED) schedule_spell_check(v);
  return htmlarea_ctl::on_behavior_event(v, e, evt);
}

}  // namespace html::behavior
