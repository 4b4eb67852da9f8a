// The master style bag: the engine's own rules for every document, held by a hidden master
// document made once per process from the built-in sheet that the theming flag selects. Hosts
// may append to it or replace it before documents are shown.
#pragma once

#include "tool/slice.h"
#include "tool/string.h"

namespace html {

class document;
class style_bag;

// The built-in sheet: "win-master.css" while the theming flag is set, else "ux-master.css", with
// its bytes (empty when the archive lacks it).
struct master_sheet {
  tool::wstring item;
  tool::bytes bytes;
};
master_sheet master_style_sheet();

// The master bag, made on the first call under the global names lock (name tables, application,
// the built-in sheet under "velkin:" + item name). Never null: without the sheet the master
// document is empty.
style_bag* master_style_bag();
// The master document, null before the first call of master_style_bag or load_master_sheet.
html::document* master_document();
// A sheet of UTF-8 text under "velkin:master.css": appended to the master bag, or made into a new
// master document that replaces the old one once it is built.
void load_master_sheet(tool::bytes utf8, bool append);

}  // namespace html
