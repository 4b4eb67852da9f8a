// Pages from the network get no local rights: while code whose namespace chain reaches an
// "http" or "https" document runs, feature tests see only EVAL. Frames of another origin get a
// child of the global namespace and cannot read their host's names.
#include "html/dom/document.h"
#include "html/dom/element.h"
#include "html/dom/tags.h"
#include "vks/runtime/dispatch.h"
#include "tests/vks/bindings/bindings_fixture.h"
#include "vks/runtime/symbols.h"

namespace vks::testing {
namespace {

// Opening a file with Bytes.load: the error message when refused, else "opened".
const std::string open_file =
    "function tryOpen() { try { Bytes.load(\"file://" LX_SOURCE_DIR "/tests/vks/bindings/bindings_fixture.h\"); return \"opened\"; }"
    " catch (e) { return e.message; } }";

struct page_case {
  const char* url;
  const char* expected;
};

TEST(RemotePages, NetworkPagesCannotOpenFiles) {
  const page_case rows[] = {
      {"http://127.0.0.1:8080/page.htm", "operation FILE IO is not available"},
      {"https://127.0.0.1/page.htm", "operation FILE IO is not available"},
      {"file:///tmp/page.htm", "opened"},
  };
  for (const page_case& r : rows) {
    auto v = make_view(1);
    v->vm->features = feature_file_io | feature_socket_io | feature_eval | feature_sys_info;
    std::string page = std::string("<html><body><script type='text/vkscript'>") + open_file +
                       " stdout.println(tryOpen()); view.post(function() { stdout.println(\"posted:\", tryOpen()); });"
                       "</script></body></html>";
    ASSERT_TRUE(load_page(v, page, r.url));
    v->run_idle();
    EXPECT_EQ(script_output(v), std::string("out: ") + r.expected + "\nout: posted: " + r.expected + "\n") << r.url;
    // The view's own test follows the running code too; outside any code the machine's flags apply.
    EXPECT_TRUE(v->is_feature_enabled(feature_file_io)) << r.url;
    v->close();
  }
}

TEST(RemotePages, NetworkPagesCannotUseTheSystemNamespace) {
  const page_case rows[] = {
      {"http://127.0.0.1/page.htm",
       "operation FILE IO is not available|operation SYS INFO is not available|operation SYSINFO is not available"},
      {"file:///tmp/page.htm", "listed|home|null"},
  };
  for (const page_case& r : rows) {
    auto v = make_view(1);
    v->vm->features = feature_file_io | feature_socket_io | feature_eval | feature_sys_info;
    ASSERT_TRUE(load_page(v, "<html><body><script type='text/vkscript'>"
                             "function gate(f) { try { return f(); } catch (e) { return e.message; } }"
                             "stdout.println(gate(function() { return System.scanFiles('/*.*') > 0 ? 'listed' : 'none'; })"
                             " + '|' + gate(function() { return System.home().length > 0 ? 'home' : ''; })"
                             " + '|' + gate(function() { return System.parameters(#get, 'other'); }));"
                             "</script></body></html>",
                          r.url));
    EXPECT_EQ(script_output(v), std::string("out: ") + r.expected + "\n") << r.url;
    v->close();
  }
}

TEST(RemotePages, NetworkPagesReachNoLocalFileThroughTheRouter) {
  const page_case rows[] = {
      {"http://127.0.0.1/page.htm", "out: include failed\nerr: Warning: cannot load file:///app/lib.vks\n"},
      {"file:///app/page.htm", "out: included\nout: lib runs\n"},
  };
  for (const page_case& r : rows) {
    auto v = make_view(1);
    v->files["file:///app/inc.vks"] = "stdout.println(\"included\");";
    v->files["file:///app/lib.vks"] = "stdout.println(\"lib runs\");";
    ASSERT_TRUE(load_page(v, "<html><body><script type='text/vkscript'>"
                             "try { include \"file:///app/inc.vks\"; } catch (e) { stdout.println(\"include failed\"); }"
                             "</script><script type='text/vkscript' src='file:///app/lib.vks'></script></body></html>",
                          r.url));
    EXPECT_EQ(script_output(v), r.expected) << r.url;
    v->close();
  }
}

// A document shown in a frame of the host document: its parent is the frame element.
tool::handle<html::document> attach_frame(test_view* v, const char* url) {
  html::document* host = v->current_document();
  html::element* frame = host->element_by_id(u"frame");
  EXPECT_NE(frame, nullptr);
  tool::handle<html::document> d(new html::document(tool::chars(url), html::tag::id_of("html")));
  d->set_parent(frame);
  d->attach_view(v);
  v->on_document_attached(d);
  return d;
}

std::string run_in(test_view* v, html::document* d, const char* text) {
  size_t before = v->messages.size();
  v->eval_in_document(d, tool::chars("frame"), tool::wstring(tool::chars(text)).view());
  return script_output(v, before);
}

TEST(RemotePages, FramesSeeTheirHostsNamesOnlyFromItsOrigin) {
  struct row {
    const char* host;
    const char* frame;
    const char* expected;
  } rows[] = {
      {"http://example.test/index.htm", "http://example.test/frame.htm", "out: host value\n"},
      {"http://example.test/index.htm", "http://other.test/frame.htm", "out: undefined\n"},
      {"http://example.test/index.htm", "http://example.test:8080/frame.htm", "out: undefined\n"},
      {"http://example.test/index.htm", "https://example.test/frame.htm", "out: undefined\n"},
      {"file:///app/index.htm", "file:///app/frame.htm", "out: host value\n"},
  };
  for (const row& r : rows) {
    auto v = make_view(1);
    ASSERT_TRUE(load_page(v, "<html><body><div id=frame></div>"
                             "<script type='text/vkscript'>var hostSecret = \"host value\";</script></body></html>",
                          r.host));
    auto frame = attach_frame(v, r.frame);
    EXPECT_EQ(run_in(v, frame, "stdout.println(hostSecret);"),
              r.expected)
        << r.frame;
    // Each frame document has its own self and view.
    EXPECT_EQ(run_in(v, frame, "stdout.println(self === $(div#frame), view !== undefined);"), "out: false true\n");
    frame->attach_view(nullptr);
    frame->set_parent(nullptr);
    v->close();
  }
}

TEST(RemotePages, HostFunctionCalledByARemoteFrameIsNarrowedToo) {
  auto v = make_view(1);
  v->vm->features = feature_file_io | feature_eval;
  ASSERT_TRUE(load_page(v, std::string("<html><body><div id=frame></div><script type='text/vkscript'>") + open_file +
                               " stdout.println(\"host:\", tryOpen());</script></body></html>",
                        "file:///app/index.htm"));
  // The remote frame's namespace does not reach the host's: the host hands it its function.
  auto frame = attach_frame(v, "http://127.0.0.1/frame.htm");
  value host_fn = 0;
  {
    value ns = xview::namespace_of(v->current_document());
    value key = symbol_of("tryOpen");
    ASSERT_TRUE(get_property(v->vm, &ns, key, &host_fn));
    value frame_ns = xview::namespace_of(frame);
    v->vm->set_prop(frame_ns, symbol_of("hostOpen"), host_fn);
  }
  EXPECT_EQ(run_in(v, frame, "stdout.println(\"frame calls host:\", hostOpen());"),
            "out: frame calls host: operation FILE IO is not available\n");
  EXPECT_EQ(run(v, "stdout.println(\"host again:\", tryOpen());"), "out: host again: opened\n");
  frame->attach_view(nullptr);
  frame->set_parent(nullptr);
  v->close();
}

}  // namespace
}  // namespace vks::testing
