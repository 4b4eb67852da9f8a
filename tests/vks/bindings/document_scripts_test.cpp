// Document scripts on the offscreen script view: the order of a document's scripts, the stop
// flag, the init script, the debug peer loaded once per window, src files through the view's
// router, and include from a document.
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

TEST(DocumentScripts, ElementsRunInDocumentOrderThenReady) {
  auto v = make_view(1);
  v->files["file:///app/lib.vks"] = "stdout.println(\"lib file\");";
  ASSERT_TRUE(load_page(v,
                        "<html><head><script type='text/vkscript'>stdout.println(\"head\");"
                        "self.ready = function() { stdout.println(\"ready\", view.root === undefined); };</script></head>"
                        "<body><script src='lib.vks'>stdout.println(\"inline after lib\");</script>"
                        "<script type='application/vkscript'>stdout.println(\"body\");</script>"
                        "<script type='text/javascript'>stdout.println(\"never\");</script>"
                        "<script type='text/vkscript' src='missing.vks'></script></body></html>",
                        "file:///app/index.htm"));
  EXPECT_EQ(script_output(v),
            "out: head\nout: lib file\nout: inline after lib\nout: body\n"
            "err: Warning: cannot load file:///app/missing.vks\nout: ready true\n");
  EXPECT_EQ(v->ready_state, 1);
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
  EXPECT_EQ(v->ready_state, 0);
  v->close();
}

TEST(DocumentScripts, InitScriptRunsForEveryRootDocumentFirst) {
  set_init_script(tool::chars("stdout.println(\"init sees\", self);"));
  auto v = make_view(1);
  ASSERT_TRUE(load_page(v, "<html><body><script type='text/vkscript'>stdout.println(\"page\");</script></body></html>"));
  ASSERT_TRUE(load_page(v, "<html><body></body></html>", "file:///second.htm"));
  set_init_script(tool::chars(""));
  EXPECT_EQ(script_output(v), "out: init sees <html>\nout: page\nout: init sees <html>\n");
  v->close();
}

TEST(DocumentScripts, DebugPeerLoadsOncePerWindow) {
  auto v = make_view(1, nullptr, 1);
  v->set_debug_mode(1);
  v->files["velkin:debug-peer.vks"] =
      "stdout.println(\"peer runs\"); view.connectToInspector = function() {};";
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

TEST(DocumentScripts, IncludeAndEvalRunInTheDocument) {
  auto v = make_view(1);
  v->files["file:///app/inc.vks"] = "var included = \"from include\";";
  ASSERT_TRUE(load_page(v, "<html><body></body></html>", "file:///app/index.htm"));
  EXPECT_TRUE(v->include_in_document(v->current_document(), tool::chars("file:///app/inc.vks"), tool::chars("text/vkscript")));
  EXPECT_EQ(run(v, "stdout.println(included);"), "out: from include\n");
  EXPECT_FALSE(v->include_in_document(v->current_document(), tool::chars("file:///app/none.vks"), tool::chars("")));
  v->close();
}

}  // namespace
}  // namespace vks::testing
