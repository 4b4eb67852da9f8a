// The code each expression node writes for each of its roles, and the defaults of the roles a
// node does not have.
#include "vks/compiler/expr.h"

#include <algorithm>

#include "vks/runtime/opcodes.h"
#include "vks/runtime/symbols.h"

namespace vks::expr {

namespace {

void branch_null_to_chain(script_compiler* c) {
  c->emit(op_BRNULL);
  c->optional_chain = uint32_t(c->emit_u16(c->optional_chain));
}

// Opens the optional chain when none is open; answers whether this node closes it.
bool open_chain(script_compiler* c) {
  if (c->optional_chain != script_compiler::no_chain) return false;
  c->optional_chain = 0;
  return true;
}

void close_chain(script_compiler* c, bool opener) {
  if (!opener) return;
  c->backpatch(c->optional_chain, uint32_t(c->code_size()));
  c->optional_chain = script_compiler::no_chain;
}

size_t forward_branch(script_compiler* c, uint8_t op) {
  c->emit(op);
  return c->emit_u16(0);
}

void land(script_compiler* c, size_t operand) { c->patch_u16(operand, uint32_t(c->code_size())); }

}  // namespace

// ---- node

// A node points at the start of the last token read, so that an error found later shows it.
node::node(script_compiler* c)
    : line(uint32_t(c->token_line)),
      column(c->token_column > 0 ? c->token_column - 1 : 0),
      line_pos(c->token_line_start) {}

void node::grow(script_compiler* c, std::initializer_list<const node*> children) {
  for (const node* n : children)
    if (n) height = std::max(height, n->height + 1);
  if (height > script_compiler::max_tree_depth) c->syntax_error("nesting too deep");
}

void node::value(script_compiler* c) {
  uint32_t saved = c->optional_chain;
  c->optional_chain = script_compiler::no_chain;
  emit_value(c);
  c->optional_chain = saved;
}

void node::emit_delete(script_compiler* c) { c->syntax_error_at(this, "Expecting lvalue"); }
void node::emit_value(script_compiler* c) { c->syntax_error_at(this, "Expecting rvalue"); }
void node::emit_store(script_compiler* c) { c->syntax_error_at(this, "Expecting lvalue"); }
void node::emit_assign(script_compiler* c, node*) { c->syntax_error_at(this, "Expecting lvalue"); }

void node::emit_update(script_compiler* c, int op, node* operand) {
  value(c);
  if (operand) {
    c->emit(op_PUSH);
    operand->value(c);
  }
  c->emit(uint8_t(op));
  emit_store(c);
}

std::string node::symbol_name(script_compiler* c) { c->syntax_error("Expecting name"); }

bool node::fold(script_compiler*, tool::value&) { return false; }

node_ref node::to_key(script_compiler* c) { return new unary(c, op_TO_TEXT, this); }

// ---- constants

void novalue::emit_value(script_compiler* c) { c->emit(op_UNDEFINED); }

void literal::emit_value(script_compiler* c) {
  if (index == script_compiler::no_chain) index = c->add_literal(val);
  c->emit_literal(index);
}

std::string literal::symbol_name(script_compiler* c) {
  if (!val.is_symbol()) c->syntax_error_at(this, "Expecting name");
  return tool::string(val.get_chars()).c_str();
}

node_ref literal::to_key(script_compiler* c) {
  if (val.is_string()) return this;
  return node::to_key(c);
}

void literal_code::emit_value(script_compiler* c) { c->emit(op); }

void literal_regexp::emit_value(script_compiler* c) {
  c->emit_variable("RegExp");
  c->emit(op_NEWOBJECT);
  c->emit_byte(1);
  c->emit_literal(c->add_literal(symbol_of(pattern.c_str(), pattern.size())));
  c->emit(op_PUSHV);
  c->emit_literal(c->add_literal(symbol_of(flags.c_str(), flags.size())));
  c->emit(op_PUSHV);
  c->emit(op_SEND);
  c->emit_byte(4);
  c->emit(op_DROP);
}

void bytecodes::emit_value(script_compiler* c) {
  for (uint8_t b : code) c->emit_byte(b);
}

// ---- variables

evar_immutable::evar_immutable(script_compiler* c, std::string name, int level, int slot)
    : node(c), name(std::move(name)), level(level), slot(slot), scope_serial(c->scope_serial()) {}

// A node emitted under another scope chain than the one it was resolved in (an arrow
// function's defaults) resolves its name again, so that its frame level is counted from here.
void evar_immutable::refresh(script_compiler* c) {
  if (scope_serial == c->scope_serial()) return;
  script_compiler::local_ref r = c->lookup_local(name);
  if (r.level < 0) c->syntax_error_at(this, "Expecting name of variable");
  level = r.level;
  slot = r.slot;
  scope_serial = c->scope_serial();
}

void evar_immutable::emit_value(script_compiler* c) {
  refresh(c);
  c->emit(op_EREF);
  c->emit_byte(uint32_t(level));
  c->emit_byte(uint32_t(slot));
}

void evar::emit_store(script_compiler* c) {
  refresh(c);
  c->emit(op_ESET);
  c->emit_byte(uint32_t(level));
  c->emit_byte(uint32_t(slot));
}

void evar::emit_assign(script_compiler* c, node* v) {
  v->value(c);
  emit_store(c);
}

void evar::emit_delete(script_compiler* c) {
  c->emit(op_UNDEFINED);
  emit_store(c);
}

uint32_t gvar::name_index(script_compiler* c) {
  if (index == script_compiler::no_chain) index = c->add_literal(c->symbol_for(name));
  return index;
}

void gvar::emit_value(script_compiler* c) {
  uint32_t i = name_index(c);
  c->emit(op_GREF);
  c->emit_u16(i);
}

void gvar::emit_preload(script_compiler* c) {
  if (kind == gv_plain) return emit_value(c);
  c->emit(op_UNDEFINED);
}

void gvar::emit_store(script_compiler* c) {
  static const uint8_t ops[] = {op_GSET, op_GSETNS_VAR, op_GSETNS_NEW_CONST, op_SET_MEMBER_VAR};
  uint32_t i = name_index(c);
  c->emit(ops[kind & 3]);
  c->emit_u16(i);
}

void gvar::emit_define(script_compiler* c) {
  static const uint8_t ops[] = {op_GSET, op_GSETNS, op_GSETNS_NEW_CONST, op_SET_MEMBER_VAR};
  uint32_t i = name_index(c);
  c->emit(ops[kind & 3]);
  c->emit_u16(i);
}

void gvar::emit_assign(script_compiler* c, node* v) {
  v->value(c);
  emit_store(c);
}

void gvar::emit_delete(script_compiler* c) {
  uint32_t i = name_index(c);
  c->emit(op_GDELETE);
  c->emit_u16(i);
}

// ---- operators

binary::binary(script_compiler* c, int op, node_ref l, node_ref r)
    : node(c), op(op), left(std::move(l)), right(std::move(r)) {
  grow(c, {left.ptr(), right.ptr()});
}

void binary::emit_value(script_compiler* c) {
  if (fold_state == 255) {
    tool::value v;
    fold_state = fold(c, v) ? 1 : 0;
    if (fold_state == 1) left = new literal(c, v);
  }
  if (fold_state == 1) return left->value(c);
  left->value(c);
  c->emit(op_PUSHV);
  right->value(c);
  c->emit(uint8_t(op));
}

unary::unary(script_compiler* c, int op, node_ref operand)
    : node(c), op(op), operand(std::move(operand)) {
  grow(c, {this->operand.ptr()});
}

void unary::emit_value(script_compiler* c) {
  if (fold_state == 255) {
    tool::value v;
    fold_state = fold(c, v) ? 1 : 0;
    if (fold_state == 1) {
      node_ref folded = new literal(c, v);
      folded->line = operand->line;
      folded->column = operand->column;
      folded->line_pos = operand->line_pos;
      operand = folded;
    }
  }
  operand->value(c);
  if (fold_state != 1) c->emit(uint8_t(op));
}

logical::logical(script_compiler* c, bool is_and, node_ref l, node_ref r)
    : node(c), is_and(is_and), left(std::move(l)), right(std::move(r)) {
  grow(c, {left.ptr(), right.ptr()});
}

void logical::emit_value(script_compiler* c) {
  left->value(c);
  size_t skip = forward_branch(c, is_and ? op_BRF : op_BRT);
  right->value(c);
  land(c, skip);
}

ternary::ternary(script_compiler* c, node_ref cond, node_ref then, node_ref otherwise)
    : node(c), cond(std::move(cond)), then(std::move(then)), otherwise(std::move(otherwise)) {
  grow(c, {this->cond.ptr(), this->then.ptr(), this->otherwise.ptr()});
}

void ternary::emit_value(script_compiler* c) {
  cond->value(c);
  size_t to_else = forward_branch(c, op_BRF);
  then->value(c);
  size_t to_end = forward_branch(c, op_BR);
  land(c, to_else);
  otherwise->value(c);
  land(c, to_end);
}

preop::preop(script_compiler* c, int op, node_ref operand)
    : node(c), op(op), operand(std::move(operand)) {
  grow(c, {this->operand.ptr()});
}

void preop::emit_value(script_compiler* c) { operand->emit_update(c, op, nullptr); }

postop::postop(script_compiler* c, int op, node_ref operand)
    : node(c), op(op), operand(std::move(operand)) {
  grow(c, {this->operand.ptr()});
}

void postop::emit_value(script_compiler* c) {
  operand->emit_update(c, op, nullptr);
  c->emit(op == op_INC ? op_DEC : op_INC);
}

// As a statement, an element or a condition the updated value is the result.
void postop::emit_element(script_compiler* c) { operand->emit_update(c, op, nullptr); }

assignment::assignment(script_compiler* c, node_ref target, node_ref val)
    : node(c), target(std::move(target)), val(std::move(val)) {
  grow(c, {this->target.ptr(), this->val.ptr()});
}

void assignment::emit_value(script_compiler* c) { target->emit_assign(c, val.ptr()); }
void assignment::emit_store(script_compiler* c) { target->emit_assign(c, val.ptr()); }
void assignment::emit_preload(script_compiler* c) { target->emit_assign(c, val.ptr()); }

mutating_assignment::mutating_assignment(script_compiler* c, int op, node_ref target,
                                         node_ref operand)
    : node(c), op(op), target(std::move(target)), operand(std::move(operand)) {
  grow(c, {this->target.ptr(), this->operand.ptr()});
}

void mutating_assignment::emit_value(script_compiler* c) {
  target->emit_update(c, op, operand.ptr());
}

// ---- member access

index::index(script_compiler* c, node_ref object, node_ref key)
    : node(c), object(std::move(object)), key(std::move(key)) {
  grow(c, {this->object.ptr(), this->key.ptr()});
}

void index::emit_value(script_compiler* c) {
  object->chain_value(c);
  c->emit(op_PUSHV);
  key->value(c);
  c->emit(op_VREF);
}

void index::emit_store(script_compiler* c) { c->syntax_error("incompatible yet"); }

void index::emit_assign(script_compiler* c, node* v) {
  object->chain_value(c);
  c->emit(op_PUSHV);
  key->value(c);
  c->emit(op_PUSHV);
  v->value(c);
  c->emit(op_VSET);
}

void index::emit_update(script_compiler* c, int op, node* operand) {
  object->chain_value(c);
  c->emit(op_PUSHV);
  key->value(c);
  c->emit(op_DUP2);
  c->emit(op_VREF);
  if (operand) {
    c->emit(op_PUSHV);
    operand->value(c);
  }
  c->emit(uint8_t(op));
  c->emit(op_VSET);
}

void index::emit_delete(script_compiler* c) {
  object->chain_value(c);
  c->emit(op_PUSHV);
  key->value(c);
  c->emit(op_DELETE_INDEX);
}

index_range::index_range(script_compiler* c, node_ref object, node_ref start, node_ref end)
    : node(c), object(std::move(object)), start(std::move(start)), end(std::move(end)) {
  grow(c, {this->object.ptr(), this->start.ptr(), this->end.ptr()});
}

void index_range::emit_value(script_compiler* c) {
  object->chain_value(c);
  c->emit(op_PUSHV);
  start->value(c);
  c->emit(op_PUSHV);
  end->value(c);
  c->emit(op_GETRANGE);
}

property::property(script_compiler* c, node_ref object, node_ref name)
    : node(c), object(std::move(object)), name(std::move(name)) {
  grow(c, {this->object.ptr(), this->name.ptr()});
}

void property::emit_value(script_compiler* c) {
  object->chain_value(c);
  c->emit(op_PUSHV);
  name->value(c);
  c->emit(op_GETP);
}

void property::emit_store(script_compiler* c) { c->syntax_error_at(this, "incompatible yet"); }

void property::emit_assign(script_compiler* c, node* v) {
  object->chain_value(c);
  c->emit(op_PUSHV);
  name->value(c);
  c->emit(op_PUSHV);
  v->value(c);
  c->emit(op_SETP);
}

void property::emit_update(script_compiler* c, int op, node* operand) {
  object->chain_value(c);
  c->emit(op_PUSHV);
  name->value(c);
  c->emit(op_DUP2);
  c->emit(op_GETP);
  if (operand) {
    c->emit(op_PUSHV);
    operand->value(c);
  }
  c->emit(uint8_t(op));
  c->emit(op_SETP);
}

void property::emit_delete(script_compiler* c) {
  object->chain_value(c);
  c->emit(op_PUSHV);
  name->value(c);
  c->emit(op_DELETE_PROP);
}

void optional_property::emit_value(script_compiler* c) {
  bool opener = open_chain(c);
  object->chain_value(c);
  branch_null_to_chain(c);
  c->emit(op_PUSHV);
  name->value(c);
  c->emit(op_GETP);
  branch_null_to_chain(c);
  close_chain(c, opener);
}

optional_fallback::optional_fallback(script_compiler* c, node_ref l, node_ref r)
    : node(c), left(std::move(l)), right(std::move(r)) {
  grow(c, {left.ptr(), right.ptr()});
}

void optional_fallback::emit_value(script_compiler* c) {
  uint32_t saved = c->optional_chain;
  c->optional_chain = 0;
  left->chain_value(c);
  if (c->optional_chain == 0) branch_null_to_chain(c);
  size_t to_end = forward_branch(c, op_BR);
  c->backpatch(c->optional_chain, uint32_t(c->code_size()));
  c->optional_chain = saved;
  right->value(c);
  land(c, to_end);
}

// ---- object entries and lists

pair::pair(script_compiler* c, node_ref key, node_ref val)
    : node(c), key(std::move(key)), val(std::move(val)) {
  grow(c, {this->key.ptr(), this->val.ptr()});
}

std::string pair::symbol_name(script_compiler* c) {
  tool::value k;
  if (!key->constant_value(k)) c->syntax_error_at(this, "Expecting name");
  return key->symbol_name(c);
}

// «{a}» binds a, «{k: v}» and «{k as v}» bind v; any other value has no variable to bind.
node_ref pair::target(script_compiler* c) {
  if (bound) return bound;
  std::string name;
  auto* lit = dynamic_cast<literal*>(val.ptr());
  if (!shorthand && val->variable_name(name)) return c->variable_node(name);
  if (!shorthand && lit && lit->is_symbol()) return c->variable_node(lit->symbol_name(c));
  if (!shorthand) c->syntax_error_at(this, "Expecting name");
  tool::value k;
  if (!key->constant_value(k) || !k.is_string()) c->syntax_error_at(this, "Expecting name of variable");
  return c->variable_node(key->symbol_name(c));
}

void pair::emit_entry_value(script_compiler* c) {
  if (shorthand || renamed) return target(c)->value(c);
  val->value(c);
}

void pair::emit_value(script_compiler* c) { target(c)->value(c); }
void pair::emit_preload(script_compiler* c) { target(c)->emit_preload(c); }
void pair::emit_store(script_compiler* c) { target(c)->emit_store(c); }
void pair::emit_assign(script_compiler* c, node* v) { target(c)->emit_assign(c, v); }
void pair::emit_define(script_compiler* c) { target(c)->emit_define(c); }

void list::add(script_compiler* c, node_ref item) {
  height = std::max(height, item->height + 1);
  if (height > script_compiler::max_tree_depth) c->syntax_error("nesting too deep");
  items.push_back(std::move(item));
}

void list::emit_value(script_compiler* c) {
  switch (kind) {
    case lk_values: {
      if (items.size() > 255) c->syntax_error_at(this, "too many values in a list (at most 255)");
      for (auto& item : items) {
        item->value(c);
        c->emit(op_PUSHV);
      }
      c->emit(op_VALUE_LIST);
      c->emit_u16(uint32_t(items.size()));
      return;
    }
    case lk_sequence:
      for (auto& item : items) item->value(c);
      return;
    case lk_array: {
      if (items.size() > 65535) c->syntax_error_at(this, "too many items in a literal (at most 65535)");
      if (tag) {
        tag->value(c);
        c->emit(op_PUSHV);
      }
      c->emit(tag ? op_NEWTUPLE : op_NEWVECTOR);
      c->emit_u16(uint32_t(items.size()));
      c->emit(op_PUSHV);
      // From the last item: a spread item then inserts without moving the indexes before it.
      for (size_t i = items.size(); i-- > 0;) {
        uint32_t saved = c->optional_chain;
        c->optional_chain = script_compiler::no_chain;
        items[i]->emit_element(c);
        c->optional_chain = saved;
        bool spread = items[i]->is_rest();
        c->emit(tag ? (spread ? op_SPREAD_ELEMENTS : op_SET_ELEMENT)
                    : (spread ? op_SPREAD_ITEMS : op_SET_ITEM));
        c->emit_u16(uint32_t(i));
      }
      c->emit(op_DROP);
      return;
    }
    case lk_object: {
      c->emit_variable("Object");
      c->emit(op_NEWOBJECT);
      c->emit_byte(0);
      if (items.empty()) return;
      c->emit(op_PUSHV);
      for (auto& item : items) {
        if (auto* p = dynamic_cast<pair*>(item.ptr())) {
          c->emit(op_DUP);
          p->key->value(c);
          c->emit(op_PUSHV);
          p->emit_entry_value(c);
          c->emit(op_SETPM);
        } else if (item->is_rest()) {
          static_cast<rest*>(item.ptr())->inner->emit_element(c);
          c->emit(op_SPREAD_PROPS);
        } else {
          c->emit(op_DUP);
          c->emit_literal(c->add_literal(c->symbol_for(item->symbol_name(c))));
          c->emit(op_PUSHV);
          item->value(c);
          c->emit(op_SETPM);
        }
      }
      c->emit(op_DROP);
      return;
    }
    default:
      node::emit_value(c);
  }
}

void list::emit_assign(script_compiler* c, node* v) {
  v->value(c);
  emit_store(c);
}

// Destructuring: the source stays on the stack while each item is fetched from it.
void list::emit_store(script_compiler* c) {
  if (!assignable || kind == lk_sequence) return node::emit_store(c);
  if (kind != lk_object && items.size() > 256)
    c->syntax_error_at(this, "too many items in a pattern (at most 256)");
  switch (kind) {
    case lk_values:
      c->emit(op_PUSH);
      for (size_t i = 0; i < items.size(); ++i) {
        node* item = items[i].ptr();
        item->emit_preload(c);
        c->emit(op_GET_RVAL);
        c->emit_byte(uint32_t(i));
        if (item->is_assignment()) static_cast<assignment*>(item)->target->emit_store(c);
        else item->emit_store(c);
      }
      break;
    case lk_array:
      c->emit(op_PUSHV);
      for (size_t i = 0; i < items.size(); ++i) {
        node* item = items[i].ptr();
        item->emit_preload(c);
        c->emit(item->is_rest() ? op_GET_REST : op_GET_ITEM);
        c->emit_byte(uint32_t(i));
        c->emit_null_branch(item);
      }
      break;
    case lk_object: {
      c->emit(op_PUSHV);
      size_t rests = size_t(std::count_if(items.begin(), items.end(),
                                          [](const node_ref& n) { return n->is_rest(); }));
      if (rests > 1) c->syntax_error_at(this, "only one rest item is allowed in a pattern");
      if (rests && items.size() > 256)
        c->syntax_error_at(this, "too many items in a pattern (at most 256)");
      for (auto& item : items) {
        if (item->is_rest()) {
          std::vector<uint32_t> names;
          for (auto& other : items)
            if (!other->is_rest())
              names.push_back(c->add_literal(c->symbol_for(other->symbol_name(c))));
          c->emit(op_GET_REST_FIELDS);
          c->emit_byte(uint32_t(names.size()));
          for (uint32_t n : names) c->emit_u16(n);
        } else {
          item->emit_preload(c);
          uint32_t n = c->add_literal(c->symbol_for(item->symbol_name(c)));
          c->emit(op_GET_FIELD);
          c->emit_u16(n);
        }
        c->emit_null_branch(item.ptr());
      }
      break;
    }
  }
  c->emit(op_DROP);
}

rest::rest(script_compiler* c, node_ref inner) : node(c), inner(std::move(inner)) {
  grow(c, {this->inner.ptr()});
}

// ---- calls

namespace {

bool emit_args(script_compiler* c, std::vector<node_ref>& args) {
  bool spread = false;
  for (auto& a : args) {
    a->value(c);
    if (a->is_rest()) {
      c->emit(op_SPREAD_ARG);
      spread = true;
    }
    c->emit(op_PUSHV);
  }
  return spread;
}

void add_arg(script_compiler* c, node* owner, std::vector<node_ref>& args, node_ref arg) {
  if (args.size() >= 253) c->syntax_error("too many arguments (at most 253)");
  owner->height = std::max(owner->height, arg->height + 1);
  if (owner->height > script_compiler::max_tree_depth) c->syntax_error("nesting too deep");
  args.push_back(std::move(arg));
}

}  // namespace

call::call(script_compiler* c, node_ref callee) : node(c), callee(std::move(callee)) {
  grow(c, {this->callee.ptr()});
}

void call::add(script_compiler* c, node_ref arg) { add_arg(c, this, args, std::move(arg)); }
bool call::emit_arguments(script_compiler* c) { return emit_args(c, args); }

void call::emit_value(script_compiler* c) {
  callee->chain_value(c);
  c->emit(op_PUSHV);
  c->emit(op_PUSHSCOPE);
  bool spread = emit_arguments(c);
  c->emit(spread ? op_CALL_SPREAD : op_CALL);
  c->emit_byte(uint32_t(args.size() + 2));
}

call_method::call_method(script_compiler* c, node_ref object, node_ref name)
    : node(c), object(std::move(object)), name(std::move(name)) {
  grow(c, {this->object.ptr(), this->name.ptr()});
}

void call_method::add(script_compiler* c, node_ref arg) { add_arg(c, this, args, std::move(arg)); }
bool call_method::emit_arguments(script_compiler* c) { return emit_args(c, args); }

void call_method::emit_value(script_compiler* c) {
  object->chain_value(c);
  c->emit(op_PUSHV);
  name->value(c);
  c->emit(op_PUSHV);
  c->emit(op_OVER);
  bool spread = emit_arguments(c);
  c->emit(spread ? op_SEND_SPREAD : op_SEND);
  c->emit_byte(uint32_t(args.size() + 2));
}

void optional_call_method::emit_value(script_compiler* c) {
  bool opener = open_chain(c);
  object->chain_value(c);
  branch_null_to_chain(c);
  c->emit(op_PUSHV);
  c->emit(op_PUSHV);
  name->value(c);
  c->emit(op_GETP);
  branch_null_to_chain(c);
  c->emit(op_PUSHV);
  c->emit(op_OVER);
  bool spread = emit_arguments(c);
  c->emit(spread ? op_SEND_SPREAD : op_SEND);
  c->emit_byte(uint32_t(args.size() + 2));
  close_chain(c, opener);
}

void call_method_super::emit_value(script_compiler* c) {
  self->value(c);
  c->emit(op_PUSHV);
  name->value(c);
  c->emit(op_PUSHV);
  object->value(c);
  c->emit(op_PUSHV);
  bool spread = emit_arguments(c);
  c->emit(spread ? op_SEND_SPREAD : op_SEND);
  c->emit_byte(uint32_t(args.size() + 2));
}

new_object::new_object(script_compiler* c, node_ref cls, tool::handle<call_method> ctor)
    : node(c), cls(std::move(cls)), ctor(std::move(ctor)) {
  grow(c, {this->cls.ptr(), this->ctor.ptr()});
}

void new_object::emit_value(script_compiler* c) {
  cls->value(c);
  c->emit(op_NEWOBJECT);
  c->emit_byte(1);
  bool spread = ctor->emit_arguments(c);
  c->emit(spread ? op_SEND_SPREAD : op_SEND);
  c->emit_byte(uint32_t(ctor->args.size() + 2));
  c->emit(op_DROP);
}

}  // namespace vks::expr
