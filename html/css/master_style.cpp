// The master document and its bag, the built-in sheet choice, and the styles' part of shutdown.
#include "html/css/master_style.h"

#include "gool/engine_archive.h"
#include "gool/process_services.h"
#include "html/css/css_parser.h"
#include "html/css/style_bag.h"
#include "html/dom/document.h"
#include "html/dom/name_tables.h"
#include "html/dom/names_lock.h"
#include "html/view/application.h"
#include "tool/utf8.h"

namespace html {

namespace {

// Documents made for the master are tagged html.
constexpr uint32_t master_tag = 65;

tool::handle<html::document>& master() {
  static tool::handle<html::document> doc;
  return doc;
}

style_bag* master_hook() { return master_style_bag(); }

// Parses the UTF-8 sheet into the document's bag (context " ", line 1, no media condition).
void parse_into(html::document* doc, const tool::string& url, tool::bytes utf8) {
  if (!utf8.length) return;
  tool::wstring text = tool::from_utf8(utf8);
  css_parser p(tool::string(" "), text.view(), doc, url, 1);
  p.parse_sheet(tool::wchars(), false, nullptr);
}

}  // namespace

master_sheet master_style_sheet() {
  master_sheet s;
  s.item = tool::wstring(gool::theming_flag() ? u"win-master.css" : u"ux-master.css");
  s.bytes = engine_archive_item(s.item.view());
  return s;
}

style_bag* master_style_bag() {
  tool::critical_section::lock guard(global_names_lock());
  if (html::document* doc = master()) return doc->styles;
  init_name_tables(true);
  gool::process_application();
  set_master_style_bag_hook(&master_hook);
  gool::add_shutdown_step(&application::shutdown_styles);
  master_sheet sheet = master_style_sheet();
  tool::string url = tool::string("velkin:") + tool::string(sheet.item.view());
  // The master before its sheet is parsed: @set finds its parents here, and a nested call
  // answers this bag.
  master() = new html::document(url.view(), master_tag);
  tool::handle<html::document> doc = master();
  parse_into(doc, url, sheet.bytes);
  return doc->styles;
}

html::document* master_document() {
  tool::critical_section::lock guard(global_names_lock());
  return master();
}

void load_master_sheet(tool::bytes utf8, bool append) {
  if (append) {
    master_style_bag();
    tool::handle<html::document> doc = master_document();
    parse_into(doc, tool::string("velkin:master.css"), utf8);
    return;
  }
  // Built whole, then swapped in.
  const tool::string url("velkin:master.css");
  tool::handle<html::document> doc(new html::document(url.view(), master_tag));
  parse_into(doc, url, utf8);
  tool::critical_section::lock guard(global_names_lock());
  set_master_style_bag_hook(&master_hook);
  gool::add_shutdown_step(&application::shutdown_styles);
  master() = doc;
}

void application::shutdown_styles() {
  tool::handle<html::document> released;
  {
    tool::critical_section::lock guard(global_names_lock());
    released = std::move(master());
  }
  released = nullptr;
  init_name_tables(false);
}

}  // namespace html
