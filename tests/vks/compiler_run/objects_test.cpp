// Objects through compiled expressions: writes with accessors, handlers and the frozen, sealed
// and strict flags; change records; event handlers; observers; value paths; class names.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "vks/compiler/script_compiler.h"
#include "vks/interp/class_names.h"
#include "vks/interp/object_class.h"
#include "vks/interp/interpreter.h"
#include "vks/runtime/errors.h"
#include "vks/runtime/layouts.h"
#include "vks/runtime/object.h"
#include "vks/runtime/roots.h"
#include "vks/runtime/stream.h"
#include "vks/runtime/symbols.h"
#include "vks/runtime/vm.h"

namespace vks::testing {
namespace {

std::string narrow(const tool::wstring& s) { return tool::string(s.view()).c_str(); }

std::vector<std::string>* change_log = nullptr;

void record_change(VM* vm, value, value obj, value key, value val, value old, int kind) {
  static const char* const kinds[] = {"add", "update", "delete"};
  (void)obj;
  change_log->push_back(std::string(kinds[kind]) + " " + narrow(print_to_string(vm, key)) + " " +
                        narrow(print_to_string(vm, val)) + " " + narrow(print_to_string(vm, old)));
}

class Objects : public ::testing::Test {
 protected:
  VM* vm = nullptr;
  script_compiler* cc = nullptr;
  string_stream* err = nullptr;
  string_stream* out = nullptr;
  std::vector<std::string> changes;
  void SetUp() override {
    install_compiler();
    vm = new VM;
    install_interpreter(vm);
    cc = static_cast<script_compiler*>(vm->compiler_state());
    for (const char* name : {"a", "b", "c", "f", "g", "n", "o", "p", "x", "y", "C", "D"})
      vm->set_prop(vm->global_namespace(), symbol_of(name), UNDEFINED_VALUE);
    err = new string_stream;
    out = new string_stream;
    vm->std_err = err;
    vm->std_out = out;
    change_log = &changes;
    vm->set_change_notifier(record_change);
  }
  void TearDown() override {
    delete vm;
    delete err;
    delete out;
    change_log = nullptr;
  }

  value compile(const std::u16string& text) {
    string_i_stream in(text.data(), text.size());
    in.set_name(u"objects.vks");
    try {
      value f = cc->compile_expression(&in);
      return call_function_from_native(vm, f, vm->global_namespace(), nullptr, 0);
    } catch (const script_exception& e) {
      if (e.code >= 4096) ADD_FAILURE() << narrow(tool::wstring(vm->error_message().c_str()));
      throw;
    }
  }
  // The printed value of an expression, or "error N: message".
  std::string eval(const std::u16string& text) {
    try {
      return narrow(print_to_string(vm, compile(text)));
    } catch (const script_exception& e) {
      return "error " + std::to_string(e.code) + ": " +
             narrow(tool::wstring(vm->error_message().c_str()));
    }
  }
  void set_global(const char* name, value v) {
    vm->set_prop(vm->global_namespace(), symbol_of(name), v);
  }
  value global(const char* name) {
    value g = vm->global_namespace(), v = UNDEFINED_VALUE;
    get_property(vm, &g, symbol_of(name), &v);
    return v;
  }
  // A script Property made from a compiled lambda's code.
  value property_of(const std::u16string& lambda) {
    value fn = compile(lambda);
    return vm->new_property_function(word_at(fn, fw_code), word_at(fn, fw_env),
                                     vm->global_namespace());
  }
  // A compiled lambda made an event function of event.ns.
  value event_function(const std::u16string& lambda, const char* event, const char* ns) {
    value fn = compile(lambda);
    protector_t hold(vm, fn);
    value descriptor = vm->new_tuple(3, UNDEFINED_VALUE);
    tuple_items(descriptor)[0] = symbol_of(event);
    tuple_items(descriptor)[1] = ns ? symbol_of(ns) : UNDEFINED_VALUE;
    tuple_items(descriptor)[2] = UNDEFINED_VALUE;
    vector_item(word_at(fn, fw_code), ci_name) = descriptor;
    return fn;
  }
  std::string errors() { return narrow(err->to_string()); }
};

TEST_F(Objects, WritesAndTheAccessFlags) {
  struct row {
    const char16_t* source;
    const char* result;
  } rows[] = {
      {u"(o = {a: 1}, Object.freeze(o), o.a = 2)", "error 38"},
      {u"(o = {a: 1}, Object.freeze(o), o[#a] = 2)", "error 38"},
      {u"(o = {a: 1}, Object.seal(o), o.a = 2, o.a)", "2"},
      {u"(o = {a: 1}, Object.seal(o), o.b = 2)", "error 37"},
      {u"(o = {a: 1}, Object.seal(o, true), o.zz)", "error 10"},
      {u"(o = {a: 1}, o.zz)", "undefined"},
      // A plain value on the prototype is shadowed, not changed.
      {u"(p = {x: 1}, o = Object.create(p), o.x = 5, [o.x, p.x, o.hasOwnProperty(#x)])",
       "5,1,true"},
      {u"(o = {}, Object.setPrototypeOf(o, o))", "error 31"},
      {u"(p = {}, o = Object.create(p), Object.setPrototypeOf(p, o))", "error 31"},
      // Setting the current prototype again, and removing it, are allowed.
      {u"(p = {}, o = Object.create(p), Object.setPrototypeOf(o, p), "
       u"Object.setPrototypeOf(o, null), Object.getPrototypeOf(o))",
       "undefined"},
  };
  for (const row& r : rows) {
    std::string got = eval(r.source);
    EXPECT_EQ(got.substr(0, std::string(r.result).size()), r.result)
        << narrow(tool::wstring(r.source)) << " gave " << got;
  }
  EXPECT_NE(eval(u"(o = {a: 1}, Object.freeze(o), o.a = 2)").find("is frozen"), std::string::npos);
  EXPECT_NE(eval(u"(o = {a: 1}, Object.seal(o), o.b = 2)").find("is sealed"), std::string::npos);
  // Deleting from a frozen object reports the sealed error.
  eval(u"(o = {a: 1}, Object.freeze(o))");
  try {
    remove_property(vm, global("o"), symbol_of("a"));
    ADD_FAILURE() << "deleted from a frozen object";
  } catch (const script_exception& e) {
    EXPECT_EQ(e.code, err_sealed);
  }
}

TEST_F(Objects, PrototypeWriteWarnsAndChecksForLoops) {
  EXPECT_EQ(eval(u"(o = {}, o.prototype = {x: 7}, o.x)"), "7");
  EXPECT_NE(errors().find("WARNING:OBSOLETE obj.prototype call, use Object.setPrototypeOf()"),
            std::string::npos);
  EXPECT_EQ(eval(u"(o = {}, p = Object.create(o), o.prototype = p)").substr(0, 8), "error 31");
  EXPECT_EQ(eval(u"(o = {}, o.prototype = 5)").substr(0, 7), "error 6");
}

TEST_F(Objects, InheritedAccessorsRunOnTheReceiver) {
  // A global holding a Property is itself an accessor, so the Property is stored natively.
  value accessor = property_of(u"|v| typeof v === #void ? 42 : (x = v)");
  protector_t hold(vm, accessor);
  eval(u"p = {}");
  set_item(vm, global("p"), symbol_of("answer"), accessor);
  EXPECT_EQ(eval(u"(o = Object.create(p), o.answer)"), "42");
  // The write reaches the inherited accessor and adds no own property.
  EXPECT_EQ(eval(u"(o.answer = 9, [x, o.hasOwnProperty(#answer)])"), "9,false");
}

TEST_F(Objects, UndefinedPropertyHandlerOfTheFirstClass) {
  value cls = vm->new_class(UNDEFINED_VALUE, symbol_of("C"));
  set_global("C", cls);
  // Reads pass void as the value: returning it falls through to "not found".
  value handler = property_of(u"|k, v| k === #magic ? 42 : (k === #store ? (x = v) : v)");
  set_property(vm, global("C"), UNDEFINED_VALUE, handler);
  set_global("o", vm->new_object(global("C")));
  EXPECT_EQ(eval(u"o.magic"), "42");
  EXPECT_EQ(eval(u"o.other"), "undefined");
  EXPECT_EQ(eval(u"(Object.seal(o, true), o.other)").substr(0, 8), "error 10");
  // A write the handler answers adds nothing.
  set_global("o", vm->new_object(global("C")));
  EXPECT_EQ(eval(u"(o.store = 5, [x, Object.keys(o)])"), "5,");
  // Reads on the class itself do not use it.
  EXPECT_EQ(eval(u"C.magic"), "undefined");
}

TEST_F(Objects, ChangeRecordsGoToTheNotifier) {
  EXPECT_EQ(eval(u"(o = {a: 1}, f = |r| 0, Object.addObserver(o, f), o.a = 2, o.a = 2, o.b = 3)"),
            "3");
  remove_property(vm, global("o"), symbol_of("a"));
  eval(u"o[#c] = 4");
  std::vector<std::string> want = {"update a 2 1", "add b 3 undefined",
                                   "delete a undefined undefined", "add c 4 undefined"};
  EXPECT_EQ(changes, want);
  changes.clear();
  eval(u"(Object.removeObserver(o, f), o.b = 7)");
  EXPECT_TRUE(changes.empty());
}

TEST_F(Objects, AssignedGlobalNamesAreReported) {
  value observer = compile(u"|r| 0");
  word_at(vm->global_namespace(), ow_observer) = observer;
  eval(u"(a = 5, a = 5, a = 6)");
  std::vector<std::string> want = {"update a 5 undefined", "update a 6 5"};
  EXPECT_EQ(changes, want);
  word_at(vm->global_namespace(), ow_observer) = 0;
}

TEST_F(Objects, LooseEqualityReadsThroughAccessors) {
  value accessor = property_of(u"|v| 1");
  protector_t hold(vm, accessor);
  eval(u"p = {}");
  set_item(vm, global("p"), symbol_of("a"), accessor);
  EXPECT_EQ(eval(u"({a: 1}) == p"), "true");
  EXPECT_EQ(eval(u"({a: 2}) == p"), "false");
}

TEST_F(Objects, ChangeObserverLists) {
  // The same function twice stays one observer; a second function makes an Array of two, whose
  // functions eachObserver visits from last to first.
  EXPECT_EQ(eval(u"(o = {}, f = |r| 0, g = |r| 1, Object.addObserver(o, f), "
                 u"Object.addObserver(o, f), n = \"\", Object.eachObserver(o, |h| n = n + (h === f)), n)"),
            "true");
  EXPECT_EQ(eval(u"(Object.addObserver(o, g), n = \"\", "
                 u"Object.eachObserver(o, |h| (n = n + (h === g) + \" \", false)), n)"),
            "true false ");
  EXPECT_EQ(eval(u"Object.eachObserver(o, |h| h === g)"), "true");
  EXPECT_EQ(eval(u"(Object.removeObserver(o, g), Object.eachObserver(o, |h| h === f))"), "true");
  EXPECT_EQ(eval(u"Object.eachObserver({}, |h| true)"), "undefined");
  // The older instance form still works and warns.
  EXPECT_EQ(eval(u"(o.addObserver(g), n = 0, Object.eachObserver(o, |h| (n = n + 1, false)), n)"),
            "2");
  EXPECT_NE(errors().find("OBSOLETE addObserver call, update +plus/+vlist libraries"),
            std::string::npos);
  EXPECT_EQ(eval(u"Object.addObserver(1, f)").substr(0, 7), "error 6");
}

TEST_F(Objects, EventHandlersNewestFirstAndFailingOnesRemoved) {
  set_global("f", event_function(u"|d| (n = n + \"f\" + d + \" \", false)", "click", nullptr));
  set_global("g", event_function(u"|d| (n = n + \"g\" + d + \" \", true)", "click", "ui"));
  set_global("x", event_function(u"|d| (n = n + \"x \", d.boom())", "click", nullptr));
  EXPECT_EQ(eval(u"(o = {}, o + f, o << g, n = \"\", Object.fireEvent(o, #click, 1) === o, n)"),
            "g1 f1 ");
  EXPECT_EQ(eval(u"(o + x, n = \"\", Object.fireEvent(o, #click, 2), n)"), "x g2 f2 ");
  // The failing handler was reported and dropped.
  EXPECT_NE(errors().find("has no method"), std::string::npos);
  EXPECT_EQ(eval(u"(n = \"\", Object.fireEvent(o, #click, 3), n)"), "g3 f3 ");
  EXPECT_EQ(eval(u"(o - \".ui\", n = \"\", Object.fireEvent(o, #click, 4), n)"), "f4 ");
  EXPECT_EQ(eval(u"(o >> \"click\", n = \"\", Object.fireEvent(o, #click, 5), n)"), "");
  EXPECT_EQ(eval(u"o * 2 === o"), "true");  // other operators give the object
  EXPECT_EQ(eval(u"o + (|d| 1)").substr(0, 7), "error 6");
  EXPECT_EQ(eval(u"Object.fireEvent(o, \"click\")").substr(0, 7), "error 6");
  EXPECT_EQ(eval(u"Object.fireEvent(1, #click)").substr(0, 7), "error 6");
}

TEST_F(Objects, HandlerReportGoesToTheUnhandledHandler) {
  set_global("x", event_function(u"|d| d.boom()", "click", nullptr));
  // Only a result of exactly true ends the report (a value list holding true does not).
  vm->unhandled_handler = compile(u"|e| (n = e) !== 0");
  EXPECT_EQ(eval(u"(n = 0, o = {}, o + x, Object.fireEvent(o, #click, 1), n !== 0)"), "true");
  EXPECT_EQ(errors(), "");
  vm->unhandled_handler = compile(u"|e| (n = 1, true)");
  eval(u"(o + x, Object.fireEvent(o, #click, 1))");
  EXPECT_NE(errors().find("has no method - boom"), std::string::npos);
}

TEST_F(Objects, ReferenceOfResolvesToHolderAndKey) {
  struct row {
    const char16_t* path;
    const char* result;
  } rows[] = {
      {u"a", "true,a"},
      {u"b.list[1]", "true,1"},
      {u"b.list[2].c", "true,c"},
      {u"b['q r'].z", "false,null"},  // reading the missing step fails the next one
      {u"b.list.length", "true,length"},
      {u"b.list.nope", "false,null"},
      {u"b.list[7].c", "false,null"},
      {u"a.x", "false,null"},  // 1 takes no steps
      {u"", "false,null"},
  };
  eval(u"o = {a: 1, b: {list: [1, 2, {c: 3}]}}");
  for (const row& r : rows) {
    std::u16string src = u"((x, y) = Object.referenceOf(o, \"";
    src += r.path;
    src += u"\"), [x !== null, y])";
    EXPECT_EQ(eval(src), r.result) << narrow(tool::wstring(r.path));
  }
}

TEST_F(Objects, ClassNames) {
  set_global("C", vm->new_class(vm->object_class, symbol_of("Point")));
  set_global("D", vm->new_class(UNDEFINED_VALUE, 0));
  set_global("o", vm->new_object(global("C")));
  EXPECT_EQ(eval(u"(p = {}, [C.className, o.className, p.className === Object])"),
            "Point,Point,false");
  EXPECT_EQ(eval(u"(D.className = \"Named\", D.className = \"Again\", C.className = \"X\", "
                 u"[D.className, C.className])"),
            "Named,Point");
}

TEST_F(Objects, ShowPrintsClassAndProperties) {
  eval(u"({a: 1, b: \"t\"}).show()");
  EXPECT_EQ(narrow(out->to_string()), "Class: [class Object]\nProperties:\n  b: t\n  a: 1\n");
  EXPECT_NE(errors().find("OBSOLETE object.show call(), consider alternative"), std::string::npos);
}

}  // namespace
}  // namespace vks::testing

namespace vks::testing {
namespace {

TEST_F(Objects, LoadedPropertiesIgnoreFlagsAndYieldToInheritedOwners) {
  set_global("C", vm->new_class(vm->object_class, symbol_of("Stored")));
  object_define(vm, global("C"), symbol_of("k"), int_value(1));
  vm->set_prop(global("C"), symbol_of("p"), property_of(u"|v| (y = 'called', 0)"));
  set_global("o", vm->new_object(global("C")));
  eval(u"(f = |r| 0, Object.addObserver(o, f), Object.freeze(o))");
  object_put_prop(vm, global("o"), symbol_of("a"), int_value(1));
  object_put_prop(vm, global("o"), symbol_of("a"), int_value(2));
  // The class's constant and property function own these names: nothing is stored or called.
  object_put_prop(vm, global("o"), symbol_of("k"), int_value(5));
  object_put_prop(vm, global("o"), symbol_of("p"), int_value(5));
  std::vector<std::string> want = {"add a 1 undefined", "update a 2 1"};
  EXPECT_EQ(changes, want);
  EXPECT_EQ(eval(u"[o.a, o.k, y, Object.keys(o)]"), "2,1,undefined,a");
  // The object stays frozen for script.
  EXPECT_EQ(eval(u"o.a = 3").substr(0, 8), "error 38");
  object_put_prop(vm, global("o"), PROTOTYPE_SYMBOL, vm->object_class);
  EXPECT_EQ(eval(u"o.k"), "undefined");
  EXPECT_NE(errors().find("OBSOLETE"), std::string::npos);
}

TEST_F(Objects, InstanceFieldsAreCopiedOneLevelDeep) {
  set_global("C", vm->new_class(vm->object_class, symbol_of("Fields")));
  value defaults = compile(u"{n: 1, list: [[1]], o: {a: {}}}");
  word_at(global("C"), cw_prototype) = defaults;
  set_global("x", compile(u"{n: 0, own: 2}"));
  init_instance_fields(vm, global("x"), global("C"));
  set_global("d", word_at(global("C"), cw_prototype));
  EXPECT_EQ(eval(u"[x.n, x.own, x.list !== d.list, x.list[0] === d.list[0], x.o !== d.o, "
                 u"x.o.a === d.o.a]"),
            "1,2,true,true,true,true");
  // No defaults, or no class: the object is left as it was.
  set_global("y", compile(u"{}"));
  init_instance_fields(vm, global("y"), vm->new_class(vm->object_class, symbol_of("Empty")));
  init_instance_fields(vm, global("y"), int_value(3));
  EXPECT_EQ(eval(u"Object.keys(y).length"), "0");
}

TEST_F(Objects, CloneExceptLeavesOutBothLists) {
  set_global("C", vm->new_class(vm->object_class, symbol_of("Kept")));
  set_global("o", vm->new_object(global("C")));
  eval(u"(o.a = 1, o.b = 2, o.c = 3, o.d = 4, a = [#a], b = [#c, #x])");
  set_global("r", object_clone_except(vm, global("o"), global("a"), global("b")));
  // Copies are added in store order, so insertion order comes out reversed, as in a clone.
  EXPECT_EQ(eval(u"[Object.keys(r), r instanceof C, r !== o, Object.keys(o).length]"),
            "d,b,true,true,4");
  // A list that is no Array leaves nothing out; a value that is no plain Object is returned.
  set_global("r", object_clone_except(vm, global("o"), UNDEFINED_VALUE, int_value(1)));
  EXPECT_EQ(eval(u"Object.keys(r)"), "d,c,b,a");
  EXPECT_EQ(object_clone_except(vm, int_value(7), UNDEFINED_VALUE, UNDEFINED_VALUE), int_value(7));
}

TEST_F(Objects, ClassNameTexts) {
  set_global("A", vm->new_namespace(UNDEFINED_VALUE, symbol_of("A"), UNDEFINED_VALUE));
  {
    auto_scope in_a(vm, global("A"));
    set_global("B", vm->new_class(vm->object_class, symbol_of("B")));
  }
  {
    auto_scope in_b(vm, global("B"));
    set_global("C", vm->new_class(global("B"), symbol_of("C")));
    set_global("D", vm->new_class(global("B"), UNDEFINED_VALUE));
  }
  EXPECT_EQ(class_full_name(global("C")), u"A.B.C");
  EXPECT_EQ(class_full_name(global("A")), u"A");
  EXPECT_EQ(class_full_name(int_value(1)), u"");
  EXPECT_EQ(class_name_text(global("C")), u"C");
  EXPECT_EQ(class_name_text(global("A")), u"");  // a namespace is no class
  EXPECT_EQ(class_name_text(global("D")), u"");
  set_global("o", vm->new_object(global("C")));
  EXPECT_EQ(object_class_name(global("o")), u"C");
  set_global("o", vm->new_object(UNDEFINED_VALUE));
  EXPECT_EQ(object_class_name(global("o")), u"");
  EXPECT_EQ(object_class_name(int_value(2)), u"");
}

}  // namespace
}  // namespace vks::testing
