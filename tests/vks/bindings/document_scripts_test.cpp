// Document scripts on the offscreen script view: the order of a document's scripts, the stop
// flag, the init script, the view's newdocument event, the debug peer loaded once per window,
// src files through the view's router, and include from a document or the plain loader.
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "html/css/style.h"
#include "html/dom/attribute_names.h"
#include "html/dom/tags.h"
#include "html/view/view_markup.h"
#include "tests/vks/bindings/bindings_fixture.h"
#include "vks/bindings/init_script.h"
#include "vks/runtime/native.h"

namespace vks::testing {
namespace {

// stopScripts(): raises the running view's stop flag, as loading another document would.
value stop_scripts(VM* vm, value, value) {
  if (xview* v = static_cast<xvm*>(vm)->current_view()) v->stop_scripts = 1;
  return UNDEFINED_VALUE;
}

void add_stop_function(xvm* vm) {
  static native_method_def defs[] = {VKS_METHOD("stopScripts", stop_scripts), VKS_END_METHODS};
  value ns = vm->global_namespace();
  vm->add_methods(&ns, defs);
}

int32_t ready_state_of(xview* v) {
  html::document* d = v->current_document();
  return d ? d->ready_state : -1;
}

// A view that records the elements offered for class binding while a document's loaded pass runs.
class binding_view : public test_view {
 public:
  binding_view() : test_view(html::window_params(html::window_frame)) {}
  void on_document_loaded(html::document* d, bool collect) override {
    in_loaded_pass = true;
    test_view::on_document_loaded(d, collect);
    in_loaded_pass = false;
  }
  void bind_element_class(html::element* e, const html::style* previous) override {
    // Restyles during the pass reach this too; only elements whose style names bindings count.
    const html::style* s = e->current_style();
    if (in_loaded_pass && !e->is_document() && s && (!s->prototype_name.is_empty() || s->aspects))
      offered += std::string(html::tag::name_of(int32_t(e->tag_id())).c_str()) + "#" +
                 tool::string(e->attributes.get(html::attribute_names::a_id).view()).c_str() + " ";
    test_view::bind_element_class(e, previous);
  }
  bool in_loaded_pass = false;
  std::string offered;
};

TEST(DocumentScripts, ElementsRunInDocumentOrderThenReady) {
  auto v = make_view(1);
  v->files["file:///app/lib.vks"] = "stdout.println(\"lib file\");";
  ASSERT_TRUE(
      load_page(v,
                "<html><head><script type='text/vkscript'>stdout.println(\"head\");"
                "self.ready = function() { stdout.println(\"ready\", view.root === self); };</script></head>"
                "<body><script src='lib.vks'>stdout.println(\"inline after lib\");</script>"
                "<script type='application/vkscript'>stdout.println(\"body\");</script>"
                "<script type='text/javascript'>stdout.println(\"never\");</script>"
                "<script type='text/vkscript' src='missing.vks'></script></body></html>",
                "file:///app/index.htm"));
  EXPECT_EQ(script_output(v),
            "out: head\nout: lib file\nout: inline after lib\nout: body\n"
            "err: Warning: cannot load file:///app/missing.vks\nout: ready true\n");
  EXPECT_EQ(ready_state_of(v), 1);
  v->close();
}

TEST(DocumentScripts, StopFlagEndsThePass) {
  auto v = make_view(1);
  add_stop_function(v->vm);
  ASSERT_TRUE(load_page(v,
                        "<html><body><script type='text/vkscript'>stdout.println(\"first\");"
                        "self.ready = function() { stdout.println(\"ready\"); };</script>"
                        "<script type='text/vkscript'>stdout.println(\"second\"); stopScripts();"
                        "stdout.println(\"rest of the second\");</script>"
                        "<script type='text/vkscript'>stdout.println(\"third\");</script></body></html>"));
  EXPECT_EQ(script_output(v), "out: first\nout: second\nout: rest of the second\n");
  EXPECT_EQ(ready_state_of(v), 0);
  v->close();
}

TEST(DocumentScripts, ScriptsAndBindingFlagsGateTheLoadedPass) {
  struct row {
    const char* markup;
    uint8_t scripts, binding;
    const char* offered;
    const char* output;
  };
  for (row r : {
           row{"<html><head><style>#a { prototype: Foo; } #c { aspect: \"Setup\"; }</style></head><body>"
               "<div id=a></div><div id=b></div><div id=c></div>"
               "<script type='text/vkscript'>self.ready = function() { stdout.println(\"ready\"); };</script>"
               "</body></html>",
               1, 1, "div#a div#c ",
               "err: WARNING:prototype, class 'Foo' not found\nerr: \nout: warning:aspect 'Setup' not found\n"
               "out: ready\n"},
           // Without script elements nothing runs and ready is not asked (the class is still looked
           // for); without script bindings no element is offered.
           row{"<html><head><style>#a { prototype: Foo; }</style></head><body><div id=a></div></body></html>", 0, 1,
               "div#a ", "err: WARNING:prototype, class 'Foo' not found\nerr: \n"},
           row{"<html><body><div id=a></div><script type='text/vkscript'>stdout.println(1);</script></body></html>", 1,
               0, "", "out: 1\n"},
       }) {
    tool::handle<binding_view> v(new binding_view());
    ASSERT_TRUE(load_page(v, r.markup));
    html::document* d = v->current_document();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->scripts, r.scripts) << r.markup;
    EXPECT_EQ(d->binding, r.binding) << r.markup;
    EXPECT_EQ(v->offered, r.offered) << r.markup;
    EXPECT_EQ(script_output(v), r.output) << r.markup;
    v->close();
  }
}

TEST(DocumentScripts, FrameDocumentRunsAllItsScriptsAndReady) {
  auto v = make_view(1);
  ASSERT_TRUE(load_page(v,
                        "<html><body><script type='text/vkscript'>var hostName = \"host\";</script>"
                        "<div id=frame></div></body></html>",
                        "file:///app/index.htm"));
  html::element* host = v->current_document()->element_by_id(u"frame");
  ASSERT_NE(host, nullptr);
  tool::handle<html::document> d(new html::document(tool::chars("file:///app/frame.htm"), html::tag::id_of("html")));
  d->set_parent(host);
  d->attach_view(v);
  v->on_document_attached(d);
  std::string inner =
      "<body><script type='text/vkscript'>stdout.println(\"frame sees\", hostName);"
      "self.ready = function() { stdout.println(\"frame ready\"); };</script>"
      "<script type='text/vkscript'>stdout.println(\"second frame script\");</script></body>";
  tool::handle<html::element> content(d.ptr());
  ASSERT_TRUE(html::set_element_html(v, content,
                                     tool::bytes(reinterpret_cast<const uint8_t*>(inner.data()), inner.size()), 0,
                                     tool::chars("file:///app/frame.htm")));
  size_t before = v->messages.size();
  v->on_document_loaded(d, false);
  EXPECT_EQ(script_output(v, before), "out: frame sees host\nout: second frame script\nout: frame ready\n");
  EXPECT_EQ(d->ready_state, 1);
  d->attach_view(nullptr);
  d->set_parent(nullptr);
  v->close();
}

TEST(DocumentScripts, InitScriptRunsForEveryRootDocumentFirst) {
  set_init_script(tool::chars("stdout.println(\"init sees\", self);"));
  auto v = make_view(1);
  ASSERT_TRUE(
      load_page(v, "<html><body><script type='text/vkscript'>stdout.println(\"page\");</script></body></html>"));
  ASSERT_TRUE(load_page(v, "<html><body></body></html>", "file:///second.htm"));
  set_init_script(tool::chars(""));
  EXPECT_EQ(script_output(v), "out: init sees <html>\nout: page\nout: init sees <html>\n");
  v->close();
}

TEST(DocumentScripts, NewdocumentFiresOncePerRootDocumentBeforeItsScripts) {
  auto v = make_view(1);
  ASSERT_TRUE(load_page(v, "<html><body></body></html>"));
  EXPECT_EQ(run(v, "view.on('newdocument', function() { stdout.println('newdocument'); });"), "");
  ASSERT_TRUE(
      load_page(v, "<html><body><script type='text/vkscript'>stdout.println('second page');</script></body></html>",
                "file:///second.htm"));
  // Once, although the view's handler sees the event sinking and bubbling.
  EXPECT_EQ(script_output(v), "out: newdocument\nout: second page\n");
  v->close();
}

TEST(DocumentScripts, DebugPeerLoadsOncePerWindow) {
  auto v = make_view(1, nullptr, 1);
  v->set_debug_mode(1);
  v->files["velkin:debug-peer.vks"] = "stdout.println(\"peer runs\"); view.connectToInspector = function() {};";
  ASSERT_TRUE(load_page(v, "<html><body></body></html>"));
  ASSERT_TRUE(load_page(v, "<html><body></body></html>", "file:///again.htm"));
  EXPECT_EQ(script_output(v), "out: peer runs\n");

  // Without the resource the debug output names it, and nothing else happens.
  auto bare = make_view(1, nullptr, 1);
  bare->set_debug_mode(1);
  ASSERT_TRUE(load_page(bare, "<html><body></body></html>"));
  bool named = false;
  for (const auto& m : bare->messages)
    if (tool::string(m.text.view()) == tool::string("velkin:debug-peer.vks\n")) named = true;
  EXPECT_TRUE(named);
  EXPECT_EQ(script_output(bare), "");

  // Out of debug mode nothing is asked for.
  auto off = make_view(1, nullptr, 0);
  off->files["velkin:debug-peer.vks"] = "stdout.println(\"peer runs\");";
  ASSERT_TRUE(load_page(off, "<html><body></body></html>"));
  EXPECT_EQ(script_output(off), "");
  for (auto* x : {v.ptr(), bare.ptr(), off.ptr()}) x->close();
}

// The engine's own peer script.
std::string debug_peer_source() {
  std::ifstream in(std::string(LX_SOURCE_DIR) + "/resources/debug-peer.vks");
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST(DocumentScripts, TheDebugPeerScriptLoadsOnceAcrossReloadsAndSaysNothing) {
  auto v = make_view(1, nullptr, 1);
  v->set_debug_mode(1);
  v->files["velkin:debug-peer.vks"] = debug_peer_source();
  ASSERT_TRUE(load_page(v, "<html><body><script type='text/vkscript'>view.connectToInspector.mark = 7;</script></body></html>"));
  ASSERT_TRUE(load_page(v, "<html><body></body></html>", "file:///again.htm"));
  ASSERT_TRUE(load_page(v, "<html><body></body></html>", "file:///third.htm"));
  // The function the first load made is still the window's: the script did not run again.
  EXPECT_EQ(run(v, "stdout.println(typeof view.connectToInspector, view.connectToInspector.mark);"), "out: function 7\n");
  EXPECT_EQ(script_output(v), "out: function 7\n");
  v->close();
}

// The inspector is another window with a machine of its own: it listens on a DataSocket, the
// debugged window's peer connects, and every stop travels between the two machines.
TEST(DocumentScripts, AnInspectorInAnotherMachineStepsThePage) {
  const std::string pipe = "inspector-test-" + std::to_string(::getpid());
  auto inspector = make_view(1);
  inspector->vm->features = 0xFF;
  ASSERT_TRUE(load_page(inspector, "<html><body><script type='text/vkscript'>"
                                   "var stops = 0; var peers = [];"
                                   "var listener = Net.DataSocket.listen(function(s) { peers.push(s);"
                                   "  s.on('data', function(v) {"
                                   "    if (v.hello !== undefined) { stdout.println('hello'); s.send({setBreakpoint: ['file:///debugged.htm', 4]}); return; }"
                                   "    if (v.line === undefined) return;"
                                   "    stdout.println('stop', v.line, v.stacktrace[0][1], v.locals[0].a);"
                                   "    s.send(++stops == 1 ? 3 : 1); });"
                                   "  return true; }, '" + pipe + "');"
                                   "</script></body></html>",
                        "file:///inspector.htm"));
  auto debugged = make_view(1, nullptr, 1);
  debugged->set_debug_mode(1);
  debugged->vm->features = 0xFF;
  debugged->files["velkin:debug-peer.vks"] = debug_peer_source();
  ASSERT_NE(debugged->vm.ptr(), inspector->vm.ptr());
  // Line 4 is the function's first statement.
  ASSERT_TRUE(load_page(debugged, "<html><body><script type='text/vkscript'>\n"
                                  "function work() {\n"
                                  "\n"
                                  "  var a = 1;\n"
                                  "  var b = a + 1;\n"
                                  "  return b;\n"
                                  "}\n"
                                  "</script></body></html>",
                        "file:///debugged.htm"));
  EXPECT_EQ(run(debugged, "stdout.println(view.connectToInspector('" + pipe + "'));"
                          "var armed = false;"
                          "for (var i = 0; i < 2000 && !armed; ++i) { view.doEvent(#onlyIO);"
                          "  VM.foreachBreakpoint(function(file, line) { armed = true; }); }"
                          "stdout.println('armed', armed, 'work', work());"),
            "out: true\nout: armed true work 2\n");
  EXPECT_EQ(script_output(inspector), "out: hello\nout: stop 4 work undefined\nout: stop 5 work 1\n");
  debugged->close();
  inspector->close();
}

TEST(DocumentScripts, IncludeAndEvalRunInTheDocument) {
  auto v = make_view(1);
  v->files["file:///app/inc.vks"] = "var included = \"from include\";";
  ASSERT_TRUE(load_page(v, "<html><body></body></html>", "file:///app/index.htm"));
  EXPECT_TRUE(
      v->include_in_document(v->current_document(), tool::chars("file:///app/inc.vks"), tool::chars("text/vkscript")));
  EXPECT_EQ(run(v, "stdout.println(included);"), "out: from include\n");
  EXPECT_FALSE(v->include_in_document(v->current_document(), tool::chars("file:///app/none.vks"), tool::chars("")));
  v->close();
}

// A view whose router does not answer URLs with "declined" in them.
class declining_view : public test_view {
 public:
  using test_view::test_view;
  bool load_data(html::request* rq) override {
    if (std::strstr(rq->url.c_str(), "declined")) return false;
    return test_view::load_data(rq);
  }
};

TEST(DocumentScripts, IncludeLoadsThroughSelfsViewElseThePlainLoader) {
  std::string path = ::testing::TempDir() + "declined_lib.vks";
  {
    std::ofstream out(path);
    out << "stdout.println(\"plain loader ran\");";
  }
  html::window_params p(html::window_frame);
  p.own_vm = 1;
  tool::handle<declining_view> v(new declining_view(p));
  v->vm->features = feature_file_io | feature_eval;
  v->files["file:///app/table.vks"] = "stdout.println(\"router ran\");";
  v->files["file:///app/posted.vks"] = "stdout.println(\"router ran\");";
  ASSERT_TRUE(load_page(v, "<html><body></body></html>", "file:///app/index.htm"));
  auto include = [](const std::string& url) {
    return "try { include \"" + url + "\"; } catch (e) { stdout.println(\"not found\"); }";
  };
  // Document code: its own view's router, and the plain loader for what the router declines.
  EXPECT_EQ(run(v, include("file:///app/table.vks")), "out: router ran\n");
  EXPECT_EQ(run(v, include("file://" + path)), "out: plain loader ran\n");
  // A function posted without a target runs in the global namespace, which has no `self`: the
  // plain loader, which knows nothing of the router's table.
  run(v, "view.post(function() { " + include("file:///app/posted.vks") + " });");
  size_t before = v->messages.size();
  v->run_idle();
  EXPECT_EQ(script_output(v, before), "out: not found\n");
  v->close();
  std::remove(path.c_str());
}

}  // namespace
}  // namespace vks::testing
