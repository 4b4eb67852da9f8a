// Global names: the namespace chain, the scopes with their lenient flag, constants, accessors,
// deletion, and a chain that loops back on itself.
#include <string>

#include "interp_fixture.h"
#include "vks/runtime/object.h"
#include "vks/runtime/symbols.h"

namespace vks::testing {
namespace {

class Names : public Interp {
 protected:
  // Runs the body with the given namespace current.
  value run_in(value ns, const std::string& code) {
    protector_t hold(vm, ns);
    value c = as->assemble("AFRAME 2 0\n" + code + "\nRETURN\n");
    value fn = vm->new_closure(c, UNDEFINED_VALUE, ns);
    return call_function_from_native(vm, fn, ns, nullptr, 0);
  }
  int error_in(value ns, const std::string& code) {
    try {
      run_in(ns, code);
    } catch (const script_exception& e) {
      return e.code;
    }
    return -1;
  }
  value G() { return vm->global_namespace(); }
  value global(const char* name) {
    value rec = find_property(vm, vm->global_namespace(), symbol_of(name));
    return rec ? vector_item(rec, pt_value) : 0;
  }
};

TEST_F(Names, MissingNames) {
  EXPECT_EQ(run_in(vm->new_object(vm->object_class), "GREF #nowhere"), UNDEFINED_VALUE);
  EXPECT_EQ(error_in(G(), "LIT 1\nGSET #nowhere"), 7);
  EXPECT_EQ(message(), "Variable not found - nowhere");
  run_in(G(), "LIT 1\nGSETNEW #made");
  EXPECT_EQ(global("made"), int_value(1));
  run_in(G(), "LIT 2\nGSETNEW #made");  // found: assigned
  EXPECT_EQ(global("made"), int_value(2));
  // Code whose namespace is a Namespace object reads a missing name as void.
  value ns = vm->new_namespace(G(), symbol_of("N"), UNDEFINED_VALUE);
  EXPECT_EQ(run_in(ns, "GREF #nowhere\nPUSH\nNOTHING\nEQ_STRONG"), TRUE_VALUE);
  EXPECT_EQ(run_in(G(), "GREF #nowhere\nPUSH\nNOTHING\nEQ_STRONG"), TRUE_VALUE);
}

TEST_F(Names, LenientScopeReadsVoidAndCreates) {
  value scope_ns = vm->new_object(vm->object_class);
  protector_t hold(vm, scope_ns);
  auto_scope lenient(vm, scope_ns, 1);
  EXPECT_EQ(run_in(scope_ns, "GREF #nowhere\nPUSH\nNOTHING\nEQ_STRONG"), TRUE_VALUE);
  run_in(scope_ns, "LIT 5\nGSET #fresh");
  value rec = find_property(vm, scope_ns, symbol_of("fresh"));
  ASSERT_TRUE(rec);
  EXPECT_EQ(vector_item(rec, pt_value), int_value(5));
}

TEST_F(Names, ConstantsAndDefinitions) {
  run_in(G(), "LIT 1\nGSETNS_NEW_CONST #k");
  EXPECT_EQ(error_in(G(), "LIT 2\nGSET #k"), err_read_only);
  run_in(G(), "LIT 3\nGSETNS #k");  // overwrites the constant
  EXPECT_EQ(global("k"), int_value(3));
  run_in(G(), "LIT 4\nGSETNS_NEW #v");
  EXPECT_EQ(error_in(G(), "LIT 5\nGSETNS_NEW #v"), err_already_defined);
  EXPECT_EQ(message(), "const, var or method v already defined");
  EXPECT_EQ(error_in(G(), "LIT 1\nGSETNS_NEW_CONST 7"), err_internal);
  run_in(G(), "GDELETE #v");
  EXPECT_EQ(global("v"), value(0));
  EXPECT_EQ(error_in(G(), "GDELETE #k"), err_read_only);  // a constant stays
  value frozen = vm->new_namespace(G(), symbol_of("F"), UNDEFINED_VALUE);
  protector_t hold(vm, frozen);
  word_at(frozen, ow_access) = access_frozen;
  EXPECT_EQ(error_in(frozen, "LIT 1\nGSETNS #x"), err_frozen);
}

TEST_F(Names, AccessorsRunWithTheirNamespace) {
  as->assemble(".name getter\nAFRAME 2 0\nLIT 42\nRETURN\n");
  as->assemble(".name setter\nAFRAME 3 0\nEREF 0 3\nGSETNS #stored\nRETURN\n");
  run_in(G(), "LIT @getter\nCLOSE 0\nGGETTER #acc\nLIT @setter\nCLOSE 0\nGSETTER #acc");
  EXPECT_EQ(run_in(G(), "GREF #acc"), int_value(42));
  run_in(G(), "LIT 9\nGSET #acc");
  EXPECT_EQ(global("stored"), int_value(9));
  // A getter on a name that holds a plain value is a redefinition.
  run_in(G(), "LIT 1\nGSETNS #plain");
  EXPECT_EQ(error_in(G(), "LIT @getter\nCLOSE 0\nGGETTER #plain"), err_already_defined);
}

// From a class method a bare name is searched in the class, then in the namespace that
// declared it; the parent classes are not on that chain.
TEST_F(Names, ClassChainGoesToTheDeclaringNamespace) {
  value outer = vm->new_namespace(G(), symbol_of("Outer"), UNDEFINED_VALUE), base = 0, cls = 0;
  protector_t hold(vm, outer, base, cls);
  vm->set_prop(outer, symbol_of("fromOuter"), int_value(1));
  base = vm->new_class(vm->object_class, symbol_of("Base"));
  vm->set_prop(base, symbol_of("fromBase"), int_value(2));
  {
    auto_scope in_outer(vm, outer);
    cls = vm->new_class(base, symbol_of("C"));
  }
  vm->set_prop(cls, symbol_of("own"), int_value(3));
  EXPECT_EQ(run_in(cls, "GREF #own"), int_value(3));
  EXPECT_EQ(run_in(cls, "GREF #fromOuter"), int_value(1));
  EXPECT_EQ(run_in(cls, "GREF #fromBase"), UNDEFINED_VALUE);
}

// A prototype link from a namespace to a class it declared closes a loop in the chain; a miss
// still ends.
TEST_F(Names, LoopingChainEnds) {
  value ns = vm->new_namespace(G(), symbol_of("N"), UNDEFINED_VALUE), cls = 0;
  protector_t hold(vm, ns, cls);
  {
    auto_scope in_ns(vm, ns);
    cls = vm->new_class(vm->object_class, symbol_of("C"));
  }
  word_at(ns, ow_proto) = cls;
  EXPECT_EQ(run_in(ns, "GREF #nowhere\nPUSH\nNOTHING\nEQ_STRONG"), TRUE_VALUE);
  EXPECT_EQ(error_in(ns, "LIT 1\nGSET #nowhere"), 7);
}

}  // namespace
}  // namespace vks::testing
