// vks::expr: the expression tree the parser builds before any code of an expression is written.
// Each node answers the roles it can be compiled in — value, element, preload, store, assign,
// define, update, delete — and constant folding; the default of a role it lacks is a syntax
// error at the node's own line and column.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "tool/resource.h"
#include "tool/value.h"
#include "vks/compiler/script_compiler.h"

namespace vks::expr {

class node : public tool::resource {
 public:
  explicit node(script_compiler* c);
  ~node() override = default;

  tool::chars type_name() const override { return tool::chars(kind_name()); }
  virtual const char* kind_name() const { return "[native resource]"; }

  virtual void emit_delete(script_compiler* c);
  virtual void emit_element(script_compiler* c) { emit_value(c); }
  virtual void emit_preload(script_compiler* c) { emit_value(c); }
  virtual void emit_value(script_compiler* c);
  virtual int item_count() const { return 0; }
  virtual bool is_lvalue() const { return false; }
  virtual bool variable_name(std::string& /*name*/) const { return false; }
  virtual bool constant_value(tool::value& /*out*/) const { return false; }
  virtual bool is_rest() const { return false; }
  virtual bool is_assignment() const { return false; }
  virtual bool is_list() const { return false; }
  virtual void emit_store(script_compiler* c);
  virtual void emit_assign(script_compiler* c, node* value);
  virtual void emit_define(script_compiler* c) { emit_store(c); }
  virtual void emit_update(script_compiler* c, int op, node* operand);
  virtual std::string symbol_name(script_compiler* c);
  virtual bool fold(script_compiler* c, tool::value& out);
  virtual node_ref to_key(script_compiler* c);
  // The callback for the node, then for each direct child in field order (not deeper).
  using visitor = std::function<void(node*)>;
  virtual void visit(const visitor& cb) { cb(this); }

  // The value code with any open optional chain set aside: only the object operands of member
  // accesses and calls continue a chain.
  void value(script_compiler* c);
  // The value code inside the chain that is open.
  void chain_value(script_compiler* c) { emit_value(c); }

  uint32_t line;
  int column;
  int64_t line_pos;
  int height = 1;  // depth of the tree below, the node included

 protected:
  static void visit_children(node* self, const visitor& cb, std::initializer_list<node*> children) {
    cb(self);
    for (node* n : children)
      if (n) cb(n);
  }
  // Takes the heights of the children; a tree deeper than the limit is an error.
  void grow(script_compiler* c, std::initializer_list<const node*> children);
};

class novalue : public node {
 public:
  using node::node;
  void emit_value(script_compiler* c) override;
};

class noop : public node {
 public:
  using node::node;
  void emit_value(script_compiler*) override {}
  void emit_store(script_compiler*) override {}
  void emit_delete(script_compiler*) override {}
};

class literal : public node {
 public:
  literal(script_compiler* c, const tool::value& v) : node(c), val(v) {}
  const char* kind_name() const override { return "literal"; }
  void emit_value(script_compiler* c) override;
  bool constant_value(tool::value& out) const override {
    out = val;
    return true;
  }
  bool fold(script_compiler*, tool::value& out) override {
    out = val;
    return true;
  }
  std::string symbol_name(script_compiler* c) override;
  node_ref to_key(script_compiler* c) override;
  bool is_symbol() const { return val.is_symbol(); }

  tool::value val;
  uint32_t index = script_compiler::no_chain;
};

class literal_code : public node {
 public:
  literal_code(script_compiler* c, uint8_t op) : node(c), op(op) {}
  void emit_value(script_compiler* c) override;
  uint8_t op;
};

class literal_regexp : public node {
 public:
  literal_regexp(script_compiler* c, std::u16string pattern, std::string flags)
      : node(c), pattern(std::move(pattern)), flags(std::move(flags)) {}
  void emit_value(script_compiler* c) override;
  std::u16string pattern;
  std::string flags;
};

class bytecodes : public node {
 public:
  bytecodes(script_compiler* c, std::vector<uint8_t> code) : node(c), code(std::move(code)) {}
  const char* kind_name() const override { return "bytecodes"; }
  void emit_value(script_compiler* c) override;
  std::vector<uint8_t> code;
};

class evar_immutable : public node {
 public:
  evar_immutable(script_compiler* c, std::string name, int level, int slot);
  const char* kind_name() const override { return "evar_immutable"; }
  void emit_value(script_compiler* c) override;
  bool variable_name(std::string& out) const override {
    out = name;
    return true;
  }
  std::string symbol_name(script_compiler*) override { return name; }
  std::string name;
  int level;
  int slot;
  uint32_t scope_serial;  // the scope chain the level was counted in

 protected:
  void refresh(script_compiler* c);
};

class evar : public evar_immutable {
 public:
  using evar_immutable::evar_immutable;
  const char* kind_name() const override { return "evar"; }
  bool is_lvalue() const override { return true; }
  void emit_store(script_compiler* c) override;
  void emit_assign(script_compiler* c, node* value) override;
  void emit_delete(script_compiler* c) override;
};

enum gvar_kind : int { gv_plain = 0, gv_namespace = 1, gv_constant = 2, gv_member = 3 };

class gvar : public node {
 public:
  gvar(script_compiler* c, std::string name, int kind) : node(c), name(std::move(name)), kind(kind) {}
  const char* kind_name() const override { return "gvar"; }
  void emit_value(script_compiler* c) override;
  void emit_preload(script_compiler* c) override;
  void emit_store(script_compiler* c) override;
  void emit_assign(script_compiler* c, node* value) override;
  void emit_define(script_compiler* c) override;
  void emit_delete(script_compiler* c) override;
  bool is_lvalue() const override { return true; }
  bool variable_name(std::string& out) const override {
    out = name;
    return true;
  }
  std::string symbol_name(script_compiler*) override { return name; }
  uint32_t name_index(script_compiler* c);

  std::string name;
  int kind;
  uint32_t index = script_compiler::no_chain;
};

class binary : public node {
 public:
  void visit(const visitor& cb) override { visit_children(this, cb, {left.ptr(), right.ptr()}); }
  binary(script_compiler* c, int op, node_ref l, node_ref r);
  void emit_value(script_compiler* c) override;
  bool fold(script_compiler* c, tool::value& out) override;
  int op;
  node_ref left, right;
  int fold_state = 255;
};

class unary : public node {
 public:
  void visit(const visitor& cb) override { visit_children(this, cb, {operand.ptr()}); }
  unary(script_compiler* c, int op, node_ref operand);
  void emit_value(script_compiler* c) override;
  bool fold(script_compiler* c, tool::value& out) override;
  int op;
  node_ref operand;
  int fold_state = 255;
};

class logical : public node {
 public:
  void visit(const visitor& cb) override { visit_children(this, cb, {left.ptr(), right.ptr()}); }
  logical(script_compiler* c, bool is_and, node_ref l, node_ref r);
  void emit_value(script_compiler* c) override;
  bool fold(script_compiler* c, tool::value& out) override;
  bool is_and;
  node_ref left, right;
};

class logical_and : public logical {
 public:
  logical_and(script_compiler* c, node_ref l, node_ref r) : logical(c, true, std::move(l), std::move(r)) {}
};

class logical_or : public logical {
 public:
  logical_or(script_compiler* c, node_ref l, node_ref r) : logical(c, false, std::move(l), std::move(r)) {}
};

class ternary : public node {
 public:
  void visit(const visitor& cb) override { visit_children(this, cb, {cond.ptr(), then.ptr(), otherwise.ptr()}); }
  ternary(script_compiler* c, node_ref cond, node_ref then, node_ref otherwise);
  void emit_value(script_compiler* c) override;
  node_ref cond, then, otherwise;
};

class preop : public node {
 public:
  void visit(const visitor& cb) override { visit_children(this, cb, {operand.ptr()}); }
  preop(script_compiler* c, int op, node_ref operand);
  void emit_value(script_compiler* c) override;
  int op;
  node_ref operand;
};

class postop : public node {
 public:
  void visit(const visitor& cb) override { visit_children(this, cb, {operand.ptr()}); }
  postop(script_compiler* c, int op, node_ref operand);
  void emit_value(script_compiler* c) override;
  void emit_element(script_compiler* c) override;
  int op;
  node_ref operand;
};

class assignment : public node {
 public:
  void visit(const visitor& cb) override { visit_children(this, cb, {target.ptr(), val.ptr()}); }
  assignment(script_compiler* c, node_ref target, node_ref val);
  void emit_value(script_compiler* c) override;
  void emit_store(script_compiler* c) override;
  void emit_preload(script_compiler* c) override;
  void emit_assign(script_compiler* c, node* v) override { target->emit_assign(c, v); }
  void emit_define(script_compiler* c) override { target->emit_define(c); }
  void emit_delete(script_compiler* c) override { target->emit_delete(c); }
  bool is_lvalue() const override { return target->is_lvalue(); }
  bool is_assignment() const override { return true; }
  std::string symbol_name(script_compiler* c) override { return target->symbol_name(c); }
  node_ref target, val;
};

class mutating_assignment : public node {
 public:
  void visit(const visitor& cb) override { visit_children(this, cb, {target.ptr(), operand.ptr()}); }
  mutating_assignment(script_compiler* c, int op, node_ref target, node_ref operand);
  void emit_value(script_compiler* c) override;
  bool is_lvalue() const override { return target->is_lvalue(); }
  int op;
  node_ref target, operand;
};

class index : public node {
 public:
  void visit(const visitor& cb) override { visit_children(this, cb, {object.ptr(), key.ptr()}); }
  index(script_compiler* c, node_ref object, node_ref key);
  void emit_value(script_compiler* c) override;
  void emit_store(script_compiler* c) override;
  void emit_assign(script_compiler* c, node* v) override;
  void emit_update(script_compiler* c, int op, node* operand) override;
  void emit_delete(script_compiler* c) override;
  bool is_lvalue() const override { return true; }
  node_ref object, key;
};

class index_range : public node {
 public:
  void visit(const visitor& cb) override { visit_children(this, cb, {object.ptr(), start.ptr(), end.ptr()}); }
  index_range(script_compiler* c, node_ref object, node_ref start, node_ref end);
  void emit_value(script_compiler* c) override;
  node_ref object, start, end;
};

class property : public node {
 public:
  void visit(const visitor& cb) override { visit_children(this, cb, {object.ptr(), name.ptr()}); }
  property(script_compiler* c, node_ref object, node_ref name);
  void emit_value(script_compiler* c) override;
  void emit_store(script_compiler* c) override;
  void emit_assign(script_compiler* c, node* v) override;
  void emit_update(script_compiler* c, int op, node* operand) override;
  void emit_delete(script_compiler* c) override;
  bool is_lvalue() const override { return true; }
  node_ref object, name;
};

class optional_property : public property {
 public:
  using property::property;
  const char* kind_name() const override { return "optional_property"; }
  void emit_value(script_compiler* c) override;
};

class optional_fallback : public node {
 public:
  void visit(const visitor& cb) override { visit_children(this, cb, {left.ptr(), right.ptr()}); }
  optional_fallback(script_compiler* c, node_ref l, node_ref r);
  const char* kind_name() const override { return "optional_fallback"; }
  void emit_value(script_compiler* c) override;
  node_ref left, right;
};

class pair : public node {
 public:
  void visit(const visitor& cb) override { visit_children(this, cb, {key.ptr(), val.ptr()}); }
  pair(script_compiler* c, node_ref key, node_ref val);
  const char* kind_name() const override { return "pair"; }
  void emit_value(script_compiler* c) override;
  void emit_preload(script_compiler* c) override;
  void emit_store(script_compiler* c) override;
  void emit_assign(script_compiler* c, node* v) override;
  void emit_define(script_compiler* c) override;
  std::string symbol_name(script_compiler* c) override;
  node_ref to_key(script_compiler* c) override { return key->to_key(c); }
  // The variable the entry stands for in a pattern.
  node_ref target(script_compiler* c);
  // The value code of the entry's value («{a}» and «{a as b}» read the variable).
  void emit_entry_value(script_compiler* c);
  node_ref key, val;
  bool shorthand = false;  // «{a}»: the value is the variable a
  bool renamed = false;    // «{a as b}»: the value is the variable b
  node_ref bound;          // a declaration's own target for the entry, when it has one
};

enum list_kind : int { lk_values = 0, lk_array = 1, lk_object = 2, lk_sequence = 3 };

class list : public node {
 public:
  void visit(const visitor& cb) override { cb(this);
    for (auto& n : items) cb(n.ptr());
    if (tag) cb(tag.ptr()); }
  list(script_compiler* c, int kind) : node(c), kind(kind) {}
  const char* kind_name() const override { return "list"; }
  void emit_value(script_compiler* c) override;
  void emit_store(script_compiler* c) override;
  void emit_assign(script_compiler* c, node* v) override;
  bool is_lvalue() const override { return assignable; }
  bool is_list() const override { return true; }
  int item_count() const override { return int(items.size()); }
  void add(script_compiler* c, node_ref item);
  int kind;
  bool assignable = true;
  std::vector<node_ref> items;
  node_ref tag;
};

class rest : public node {
 public:
  void visit(const visitor& cb) override { visit_children(this, cb, {inner.ptr()}); }
  rest(script_compiler* c, node_ref inner);
  const char* kind_name() const override { return "rest"; }
  void emit_value(script_compiler* c) override { inner->value(c); }
  void emit_store(script_compiler* c) override { inner->emit_store(c); }
  void emit_assign(script_compiler* c, node* v) override { inner->emit_assign(c, v); }
  std::string symbol_name(script_compiler* c) override { return inner->symbol_name(c); }
  bool is_rest() const override { return true; }
  node_ref to_key(script_compiler*) override { return this; }
  node_ref inner;
};

class call : public node {
 public:
  void visit(const visitor& cb) override { cb(this);
    cb(callee.ptr());
    for (auto& n : args) cb(n.ptr()); }
  call(script_compiler* c, node_ref callee);
  void emit_value(script_compiler* c) override;
  void add(script_compiler* c, node_ref arg);
  // The arguments: each value, SPREAD_ARG for a spread one, PUSHV; true when any was spread.
  bool emit_arguments(script_compiler* c);
  node_ref callee;
  std::vector<node_ref> args;
};

class call_method : public node {
 public:
  void visit(const visitor& cb) override { cb(this);
    if (object) cb(object.ptr());
    cb(name.ptr());
    for (auto& n : args) cb(n.ptr()); }
  call_method(script_compiler* c, node_ref object, node_ref name);
  void emit_value(script_compiler* c) override;
  void add(script_compiler* c, node_ref arg);
  bool emit_arguments(script_compiler* c);
  node_ref object, name;
  std::vector<node_ref> args;
};

class optional_call_method : public call_method {
 public:
  using call_method::call_method;
  void emit_value(script_compiler* c) override;
};

class call_method_super : public call_method {
 public:
  void visit(const visitor& cb) override { call_method::visit(cb);
    cb(self.ptr());
    cb(object.ptr()); }
  call_method_super(script_compiler* c, node_ref next, node_ref name, node_ref self)
      : call_method(c, next, name), self(self) {}
  void emit_value(script_compiler* c) override;
  node_ref self;
};

class new_object : public node {
 public:
  void visit(const visitor& cb) override { visit_children(this, cb, {cls.ptr(), ctor.ptr()}); }
  new_object(script_compiler* c, node_ref cls, tool::handle<call_method> ctor);
  void emit_value(script_compiler* c) override;
  node_ref cls;
  tool::handle<call_method> ctor;
};

}  // namespace vks::expr
