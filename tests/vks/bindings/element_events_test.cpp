// Element event subscription read back from the element object's record list: the slots each
// form stores, newest first; checks that leave the list untouched; the removal forms of `off`.
#include <string>

#include "html/dom/element.h"
#include "tests/vks/bindings/bindings_fixture.h"
#include "vks/bindings/xvm.h"
#include "vks/runtime/dispatch.h"
#include "vks/runtime/layouts.h"
#include "vks/runtime/stream.h"
#include "vks/runtime/symbols.h"
#include "vks/runtime/vectors.h"

namespace vks::testing {
namespace {

constexpr const char* page =
    "<html><body><div id=a></div><script type='text/vkscript'>"
    "function f() {} function g() {}"
    "</script></body></html>";

// A variable of the page's namespace.
value named(xview* v, const char* name) {
  value ns = xview::namespace_of(v->current_document()), found = UNDEFINED_VALUE;
  get_property(v->vm, &ns, symbol_of(name), &found);
  return found;
}

// The records of #a's object, newest first, as "event|namespace|selector" with the handler's
// name ahead: "f:click|a|undefined". Values are printed as the machine prints them.
std::string records(xview* v) {
  xvm* vm = v->vm;
  value obj = vm->wrap_element(v->current_document()->element_by_id(u"a"));
  std::string out;
  for (value r = word_at(obj, ow_handlers); r && r != NULL_VALUE && r != UNDEFINED_VALUE; r = vector_item(r, 4)) {
    string_stream s;
    auto put = [&](value x) {
      if (is_string(x)) s.put_str("'");
      print_value(vm, x, &s);
      if (is_string(x)) s.put_str("'");
    };
    value fn = vector_item(r, 0);
    s.put_str(fn == named(v, "f") ? "f:" : fn == named(v, "g") ? "g:" : "?:");
    for (unsigned slot = 1; slot < 4; ++slot) {
      if (slot > 1) s.put_str("|");
      put(vector_item(r, slot));
    }
    if (!out.empty()) out += " ";
    out += tool::string(s.to_string().view()).c_str();
  }
  return out;
}

struct step {
  const char* script;  // run after a fresh page
  const char* printed;
  const char* list;  // the record list afterwards
};

TEST(ElementEvents, RecordsOfEachForm) {
  const step steps[] = {
      // Cut at spaces only, then at the first dot; the later name ends up first.
      {"$(#a).on('click.a  focus', f);", "", "f:focus|undefined|undefined f:click|a|undefined"},
      {"$(#a).on('.ns x.y.z', f);", "", "f:x|y.z|undefined f:|ns|undefined"},
      {"$(#a).on(#click, 'li.x', f);", "", "f:click|undefined|'li.x'"},
      {"$(#a).on('click', #item, f);", "", "f:click|undefined|'#item'"},
      // Group form: flags left out or -1 give undefined, -2 gives 0; group -1 and -2 give 0.
      {"$(#a).subscribe(f, 1); $(#a).subscribe(g, 2, 5); $(#a).subscribe(f, -1, -2);", "",
       "f:0|0|null g:5|2|null f:undefined|1|null"},
      // Every check runs before the first record.
      {"try { $(#a).on('a b c', 5); } catch (e) { stdout.println(e.message); }",
       "Wrong type - Integer(5), expected instance of callback, function", ""},
      {"try { $(#a).on('a b', [], f); } catch (e) { stdout.println(e.message); }",
       "Wrong type - Array([]), expected instance of selector, symbol or string", ""},
      {"try { $(#a).on('', f); } catch (e) { stdout.println(e.message); }",
       "Wrong type - String(\"\"), expected instance of event name, symbol or string", ""},
      {"try { $(#a).on(true, f); } catch (e) { stdout.println(e.message); }",
       "Wrong type - true, expected instance of event name, symbol or string", ""},
      {"$(#a).on('   ', f);", "", ""},
  };
  for (const step& s : steps) {
    auto v = make_view(1);
    ASSERT_TRUE(load_page(v, page));
    std::string printed = run(v, s.script);
    EXPECT_EQ(printed, *s.printed ? std::string("out: ") + s.printed + "\n" : std::string()) << s.script;
    EXPECT_EQ(records(v), s.list) << s.script;
    v->close();
  }
}

TEST(ElementEvents, RemovalForms) {
  // Each script runs on a list of six records: three named, two group-form, one event function.
  constexpr const char* setup =
      "$(#a).on('click.a', f); $(#a).on('click.b', '#x', g); $(#a).on('key.a', g);"
      "$(#a).subscribe(f, 1); $(#a).subscribe(g, 1, 5); $(#a) << event focus.c (e) {};";
  const step steps[] = {
      {"", "",
       "?:focus|c|undefined g:5|1|null f:undefined|1|null g:key|a|undefined g:click|b|'#x' f:click|a|undefined"},
      {"$(#a).off(g);", "", "?:focus|c|undefined f:undefined|1|null f:click|a|undefined"},
      {"$(#a).unsubscribe(1, 5);", "",
       "?:focus|c|undefined f:undefined|1|null g:key|a|undefined g:click|b|'#x' f:click|a|undefined"},
      {"$(#a).unsubscribe(1);", "", "?:focus|c|undefined g:key|a|undefined g:click|b|'#x' f:click|a|undefined"},
      {"$(#a).off('.a');", "", "?:focus|c|undefined g:5|1|null f:undefined|1|null g:click|b|'#x'"},
      {"$(#a).off('click');", "", "?:focus|c|undefined g:5|1|null f:undefined|1|null g:key|a|undefined"},
      {"$(#a).off('click key', g);", "", "?:focus|c|undefined g:5|1|null f:undefined|1|null f:click|a|undefined"},
      {"$(#a).off('click', '#x');", "",
       "?:focus|c|undefined g:5|1|null f:undefined|1|null g:key|a|undefined f:click|a|undefined"},
      {"$(#a) - 'focus'; $(#a) >> '.a';", "", "g:5|1|null f:undefined|1|null g:click|b|'#x'"},
      {"try { $(#a).off('click', #x); } catch (e) { stdout.println(e.message); }",
       "Wrong type - x, expected instance of selector or function",
       "?:focus|c|undefined g:5|1|null f:undefined|1|null g:key|a|undefined g:click|b|'#x' f:click|a|undefined"},
      {"try { $(#a).off(false); } catch (e) { stdout.println(e.message); }",
       "Wrong type - false, expected instance of event name or function",
       "?:focus|c|undefined g:5|1|null f:undefined|1|null g:key|a|undefined g:click|b|'#x' f:click|a|undefined"},
  };
  for (const step& s : steps) {
    auto v = make_view(1);
    ASSERT_TRUE(load_page(v, page));
    run(v, setup);
    std::string printed = run(v, s.script);
    EXPECT_EQ(printed, *s.printed ? std::string("out: ") + s.printed + "\n" : std::string()) << s.script;
    EXPECT_EQ(records(v), s.list) << s.script;
    v->close();
  }
}

}  // namespace
}  // namespace vks::testing
