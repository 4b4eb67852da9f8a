// The tag table: 128 fixed ELF-hashed buckets over lower-case names, rows in id order.
#include "html/dom/tags.h"

#include "html/dom/fixed_names.h"
#include "html/dom/lowered_name.h"
#include "html/dom/name_tables.h"
#include "html/dom/names_lock.h"
#include "tool/hash_table.h"

namespace html::tag {

namespace {

tool::hash_table<tool::string, tag_def>& table() {
  static tool::hash_table<tool::string, tag_def> rows(128);
  return rows;
}

// -1 and -2 stand for 0 in an id field.
int32_t normalized(int32_t id) { return id == -1 || id == -2 ? 0 : id; }

bool valid(int32_t id) { return id >= 0 && id < count(); }

struct fixed_row {
  const char* name;
  int32_t type;
  int32_t parse_flags;
  int32_t content_model;
};

constexpr int32_t I = type_inline, R = type_replaced, B = type_block, H = type_hidden;
constexpr int32_t N = parse_normal, E = parse_empty, X = parse_raw_text;
constexpr int32_t BI = model_block_inside, II = model_inline_inside, TR = model_transparent,
                  TO = model_text_only, NO = model_none;

constexpr fixed_row fixed_rows[] = {
    {"_unknown", I, N, II}, {"tt", I, N, II}, {"i", I, N, II}, {"b", I, N, II},
    {"u", I, N, II}, {"strike", I, N, II}, {"s", I, N, II}, {"q", I, N, II},
    {"del", I, N, TR}, {"ins", I, N, TR},
    {"big", I, N, II}, {"small", I, N, II}, {"sub", I, N, II}, {"sup", I, N, II},
    {"em", I, N, II}, {"strong", I, N, II}, {"dfn", I, N, II}, {"code", I, N, II},
    {"samp", I, N, II}, {"kbd", I, N, II}, {"var", I, N, II}, {"cite", I, N, II},
    {"br", R, E, NO}, {"input", R, E, NO},
    {"output", R, N, II},
    {"button", R, N, BI}, {"select", R, N, BI},
    {"textarea", R, X, TO},
    {"htmlarea", B, N, BI}, {"richtext", B, N, BI},
    {"plaintext", B, X, TO},
    {"p", B, N, II}, {"text", B, N, II},
    {"_before", I, N, II}, {"_after", I, N, II}, {"_marker", I, N, II},
    {"_shade", B, N, BI}, {"ul", B, N, BI}, {"ol", B, N, BI}, {"dl", B, N, BI},
    {"dir", B, N, BI}, {"menu", B, N, BI},
    {"pre", B, N, II},
    {"div", B, N, BI}, {"center", B, N, BI}, {"blockquote", B, N, BI}, {"dd", B, N, BI},
    {"dt", B, N, BI}, {"li", B, N, BI}, {"form", B, N, BI},
    {"hr", B, E, BI},
    {"splitter", B, N, BI},
    {"h1", B, N, II}, {"h2", B, N, II}, {"h3", B, N, II}, {"h4", B, N, II},
    {"h5", B, N, II}, {"h6", B, N, II},
    {"address", B, N, BI},
    {"a", I, N, TR},
    {"img", R, E, NO},
    {"font", I, N, II},
    {"basefont", H, E, TO},
    {"map", H, N, BI}, {"area", H, N, BI},
    {"html", B, N, BI}, {"body", B, N, BI},
    {"head", H, N, BI},
    {"table", type_table, N, BI},
    {"td", type_cell, N, BI}, {"th", type_cell, N, BI},
    {"tbody", type_row_group, N, BI}, {"thead", type_row_group, N, BI},
    {"tfoot", type_row_group, N, BI},
    {"caption", B, N, BI},
    {"col", H, E, NO},
    {"colgroup", H, N, BI},
    {"tr", type_row, N, BI},
    {"title", H, N, TO}, {"isindex", H, N, TO}, {"base", H, N, TO},
    {"style", H, X, TO},
    {"meta", H, E, TO}, {"link", H, E, TO},
    {"script", H, X, TO}, {"component", H, X, TO}, {"reactor", H, X, TO},
    {"option", B, N, BI}, {"optgroup", B, N, BI}, {"options", B, N, BI}, {"widget", B, N, BI},
    {"param", H, N, TO},
    {"object", R, N, BI},
    {"fieldset", B, N, BI}, {"legend", B, N, BI},
    {"span", I, N, II},
    {"label", I, N, BI}, {"nobr", I, N, BI},
    {"iframe", B, N, BI}, {"frame", B, N, BI}, {"frameset", B, N, BI}, {"popup", B, N, BI},
    {"include", B, N, TO},
    {"picture", B, N, BI}, {"section", B, N, BI}, {"article", B, N, BI}, {"aside", B, N, BI},
    {"hgroup", B, N, BI}, {"header", B, N, BI}, {"footer", B, N, BI}, {"main", B, N, BI},
    {"pageframe", B, N, BI}, {"pagebox", B, N, BI}, {"nav", B, N, BI}, {"toolbar", B, N, BI},
    {"mark", I, N, II},
    {"progress", R, N, BI}, {"meter", R, N, BI},
    {"time", I, N, BI},
    {"figure", B, N, BI}, {"figcaption", B, N, BI}, {"details", B, N, BI},
    {"svg", R, N, BI}, {"g", R, N, BI}, {"path", R, N, BI}, {"rect", R, N, BI},
    {"circle", R, N, BI}, {"ellipse", R, N, BI}, {"line", R, N, BI}, {"polyline", R, N, BI},
    {"polygon", R, N, BI}, {"switch", R, N, BI}, {"use", R, N, BI},
    {"defs", H, N, BI}, {"mask", H, N, BI},
    {"radialgradient", R, N, BI}, {"lineargradient", R, N, BI}, {"stop", R, N, BI},
    {"video", B, N, BI},
    {"source", H, E, TO},
    {"canvas", B, E, BI},
    {"_service", H, N, BI}, {"_fragment", H, N, BI},
    {"_total", I, N, BI},
};
static_assert(sizeof(fixed_rows) / sizeof(fixed_rows[0]) == fixed_count);

}  // namespace

int32_t count() { return int32_t(table().size()); }

int32_t find_by_name(tool::chars lower_name, bool create) {
  ensure_name_tables();
  return table().get_index(lower_name, create);
}

tag_def& def_by_index(int32_t id) {
  ensure_name_tables();
  id = normalized(id);
  if (!valid(id)) {
    static tag_def empty_row;
    return empty_row;
  }
  return table().value_at(id);
}

tag_def& def_at(int32_t id) { return def_by_index(id); }

void register_all() {
  for (const fixed_row& r : fixed_rows) register_tag(r.name, r.type, r.parse_flags, r.content_model);
  // The tag default styles fill each row's `defaults` here once they exist.
}

// The fixed tags by name, answered without the lock.
const fixed_names& fixed_tag_names() {
  static const fixed_names names = [] {
    const char* list[fixed_count];
    for (size_t i = 0; i < fixed_count; ++i) list[i] = fixed_rows[i].name;
    return fixed_names(list, fixed_count);
  }();
  return names;
}

int32_t id_of(tool::chars name, bool create) {
  int32_t fixed = fixed_tag_names().find(name);
  if (fixed >= 0) return fixed;
  tool::critical_section::lock guard(global_names_lock());
  ensure_name_tables();
  lowered_name lower(name);
  int32_t before = count();
  int32_t id = find_by_name(lower, create);
  if (id < 0) return 0;
  if (count() != before) table().value_at(id).name = tool::string(lower.view());
  return id;
}

int32_t intern(tool::chars name) { return id_of(name, true); }

bool register_tag(const char* name, int32_t type, int32_t parse_flags, int32_t content_model) {
  tool::critical_section::lock guard(global_names_lock());
  lowered_name lower{tool::chars(name)};
  int32_t id = find_by_name(lower, false);
  if (id >= 0) {
    table().value_at(id).defaults = nullptr;
    return false;
  }
  id = find_by_name(lower, true);
  tag_def& row = table().value_at(id);
  row.name = tool::string(lower.view());
  row.type = type;
  row.parse_flags = parse_flags;
  row.content_model = content_model;
  return true;
}

tool::string name_of(int32_t& id) {
  tool::critical_section::lock guard(global_names_lock());
  ensure_name_tables();
  int32_t n = normalized(id);
  if (!valid(n)) {
    id = 0;
    n = 0;
  }
  return def_by_index(n).name;
}

tool::string name_of(const int32_t& id) {
  int32_t copy = id;
  return name_of(copy);
}

// The rows of the fixed tags never change once registered: their kinds are answered without the lock.
static bool is_fixed(int32_t id) { return id >= -2 && id < int32_t(fixed_count); }
static const fixed_row& fixed_row_of(int32_t id) { return fixed_rows[normalized(id)]; }

int32_t type_of(int32_t id) {
  if (is_fixed(id)) return fixed_row_of(id).type;
  tool::critical_section::lock guard(global_names_lock());
  ensure_name_tables();
  id = normalized(id);
  return valid(id) ? def_by_index(id).type : int32_t(type_inline);
}

int32_t parse_flags_of(int32_t id) {
  if (is_fixed(id)) return fixed_row_of(id).parse_flags;
  tool::critical_section::lock guard(global_names_lock());
  ensure_name_tables();
  return def_by_index(id).parse_flags;
}

int32_t content_model_of(int32_t id) {
  if (is_fixed(id)) return fixed_row_of(id).content_model;
  tool::critical_section::lock guard(global_names_lock());
  ensure_name_tables();
  return def_by_index(id).content_model;
}

void inline_tags(tool::array<int>& out) {
  tool::critical_section::lock guard(global_names_lock());
  ensure_name_tables();
  for (int32_t id = 0, n = count(); id < n; ++id)
    if (id != t_a && table().value_at(id).type == type_inline) out.push(id);
}

}  // namespace html::tag
