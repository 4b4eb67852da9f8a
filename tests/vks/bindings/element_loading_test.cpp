// Element content and files: a save that fails under a file-size limit (in a child process)
// leaves the old file whole; URL loads, synchronous and not, keep the content when they fail and
// send the headers of an object; swap; behaviour calls through xcall and missing methods; the
// embedding's calls of element methods and document functions under the machine's lock.
#include <dirent.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "html/dom/element.h"
#include "html/view/ctl.h"
#include "tests/vks/bindings/bindings_fixture.h"
#include "tool/value.h"
#include "vks/bindings/xvm.h"

namespace vks::testing {
namespace {

std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

void write_file(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

std::vector<std::string> folder_entries(const std::string& folder) {
  std::vector<std::string> names;
  if (DIR* d = opendir(folder.c_str())) {
    while (dirent* entry = readdir(d))
      if (std::string n = entry->d_name; n != "." && n != "..") names.push_back(n);
    closedir(d);
  }
  return names;
}

// A fresh folder under the temporary directory, removed with what it holds.
struct temp_folder {
  temp_folder() {
    char pattern[] = "/tmp/vks_load_test.XXXXXX";
    path = mkdtemp(pattern);
  }
  ~temp_folder() {
    for (const std::string& n : folder_entries(path)) unlink((path + "/" + n).c_str());
    rmdir(path.c_str());
  }
  std::string path;
};

TEST(ElementSave, FailingWriteUnderFileSizeLimitKeepsTheOldFile) {
  temp_folder folder;
  std::string target = folder.path + "/page.htm";
  write_file(target, "old content");
  auto v = make_view(1);
  v->vm->features |= feature_file_io;
  std::string big(512, 'x');
  ASSERT_TRUE(load_page(v, "<html><body><div id=a>" + big + "</div></body></html>"));
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // Past the limit a write fails with EFBIG instead of ending the process.
    signal(SIGXFSZ, SIG_IGN);
    rlimit limit{64, 64};
    setrlimit(RLIMIT_FSIZE, &limit);
    std::string out = run(v, "try { $(#a).save('" + target +
                                 "'); stdout.println('saved'); }"
                                 " catch (e) { stdout.println(e.message); }");
    _exit(out == "out: Writing file\n" ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "the failed write raises error 13";
  EXPECT_EQ(read_file(target), "old content");
  EXPECT_EQ(folder_entries(folder.path), std::vector<std::string>{"page.htm"}) << "the temporary file is removed";

  // Without the limit the same save replaces the file whole, keeping its mode.
  chmod(target.c_str(), 0640);
  EXPECT_EQ(run(v, "stdout.println($(#a).save('file://" + target + "'));"), "out: true\n");
  EXPECT_TRUE(read_file(target) == big);
  struct stat st;
  ASSERT_EQ(stat(target.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u);
  EXPECT_EQ(folder_entries(folder.path).size(), 1u);
  v->close();
}

// A test view that notes the headers of every request it serves.
class header_view : public test_view {
 public:
  using test_view::test_view;
  bool load_data(html::request* rq) override {
    for (const auto& h : rq->request_headers) seen += std::string(h.key.c_str()) + "=" + h.value.c_str() + ";";
    return test_view::load_data(rq);
  }
  std::string seen;
};

TEST(ElementLoad, UrlLoadsDeliverOnSuccessAndKeepTheContentOnFailure) {
  html::window_params p(html::window_frame);
  p.own_vm = 1;
  tool::handle<header_view> v(new header_view(p));
  v->files["http://site/page.htm"] = "<html><body><div id=a>old</div><div id=b>old</div></body></html>";
  v->files["http://site/part.htm"] = "<b>new</b>";
  v->files["http://site/sub/inc.htm"] = "<i>included</i>";
  v->files["http://site/inc.htm"] = "<i>included</i>";
  ASSERT_TRUE(v->load_url(tool::chars("http://site/page.htm")));
  v->idle();
  struct row {
    const char* call;
    const char* printed;
  } rows[] = {
      // Synchronous for a truthy second value (a headers object too): true or false at once, the content replaced only
      // on success.
      {"$(#a).load('missing.htm', true)", "false null old"},
      {"$(#a).load('part.htm', true)", "true <b> new"},
      {"$(#a).load('inc.htm', {Accept: 'text/html', 'X-Two': 2})", "true <i> included"},
      // Markup with a base of its own, resolved against the document's URL.
      {"$(#a).load('<include src=\"inc.htm\"/>', 'sub/x.htm')", "true <i> included"},
  };
  for (const row& r : rows)
    EXPECT_EQ(run(v, std::string("stdout.println(") + r.call + ", $(#a)[0], $(#a).text);"),
              std::string("out: ") + r.printed + "\n")
        << r.call;
  EXPECT_EQ(v->seen, "Accept=text/html;X-Two=2;");

  // Asynchronous: the router answers at once, the content arrives through the view's queue.
  EXPECT_EQ(run(v, "stdout.println($(#b).load('part.htm'), $(#b).text);"), "out: true old\n");
  v->idle();
  EXPECT_EQ(run(v, "stdout.println($(#b)[0]); $(#b).text = 'kept';"), "out: <b>\n");
  EXPECT_EQ(run(v, "stdout.println($(#b).load('missing.htm'));"), "out: false\n");
  v->idle();
  EXPECT_EQ(run(v, "stdout.println($(#b).text);"), "out: kept\n");
  v->close();
}

TEST(ElementSwap, ExchangesPlacesOrRefusesNestedElements) {
  auto v = make_view(1);
  v->vm->features |= feature_file_io;
  ASSERT_TRUE(load_page(v, "<html><body><div id=a><i id=i></i></div><p id=p></p></body></html>"));
  EXPECT_EQ(run(v, "stdout.println($(#a).swap($(#p)) === $(#a), $(body).save());"),
            "out: true <p id=\"p\"></p><div id=\"a\"><i id=\"i\"></i></div>\n");
  EXPECT_EQ(run(v, "try { $(#a).swap($(#i)); } catch (e) { stdout.println(e.message); }"),
            "out: Incompatible types of elements\n");
  EXPECT_EQ(run(v, "try { $(#a).swap(1); } catch (e) { stdout.println(e.message); }"),
            "out: Wrong type - Integer(1), expected instance of Element\n");
  v->close();
}

// A behaviour answering "twice" with its argument doubled; "probe" tells whether another thread
// could take the machine's lock at that moment.
class calls_behavior : public html::ctl {
 public:
  bool on_script_call(html::view*, html::element*, tool::chars name, int argc, const tool::value* argv,
                      tool::value& result) override {
    if (name == tool::chars("twice") && argc == 1) {
      result = tool::value(argv[0].get_int() * 2);
      return true;
    }
    if (name == tool::chars("probe") && lock) {
      std::atomic<bool> taken{false};
      std::thread other([&] {
        if (lock->try_enter()) {
          taken = true;
          lock->leave();
        }
      });
      other.join();
      result = tool::value(taken.load());
      return true;
    }
    return false;
  }
  tool::critical_section* lock = nullptr;
};

constexpr const char* calls_page =
    "<html><body><div id=a></div><p id=p></p><script type='text/vkscript'>"
    "var marked = 0; function add(x, y) { return x + y; }"
    "$(#a).greet = function(who) { return 'hi ' + who + ' ' + (this === $(#a)); };"
    "$(#a).locked = function() { return this.xcall(#probe); };"
    "</script></body></html>";

TEST(ElementBehaviorCalls, XcallAndMissingMethodsReachTheBehaviours) {
  auto v = make_view(1);
  ASSERT_TRUE(load_page(v, calls_page));
  html::element* a = v->current_document()->element_by_id(u"a");
  tool::handle<calls_behavior> b(new calls_behavior);
  ASSERT_TRUE(a->attach_behavior(v, b));
  EXPECT_EQ(run(v, "stdout.println($(#a).xcall(#twice, 21), $(#a).twice(4), $(#a).xcall(#nobody, 1));"),
            "out: 42 8 undefined\n");
  EXPECT_EQ(run(v, "try { $(#p).twice(1); } catch (e) { stdout.println('no method'); }"), "out: no method\n");
  EXPECT_EQ(run(v, "try { $(#a).nobody(1); } catch (e) { stdout.println('no method'); }"), "out: no method\n");
  // The inspector's names are answered by the view when no behaviour takes them.
  EXPECT_EQ(run(v, "stdout.println(typeof $(#p).xcall(#_used_style_properties_));"), "out: object\n");
  v->close();
}

TEST(ElementBehaviorCalls, EmbeddingCallsMethodsAndDocumentFunctionsUnderTheLock) {
  auto v = make_view(1);
  ASSERT_TRUE(load_page(v, calls_page));
  html::element* a = v->current_document()->element_by_id(u"a");
  tool::handle<calls_behavior> b(new calls_behavior);
  b->lock = &v->vm->lock();
  ASSERT_TRUE(a->attach_behavior(v, b));
  tool::value out;
  tool::value who[] = {tool::value(tool::wstring(u"bob"))};
  EXPECT_TRUE(xvm::call_node_script(a, tool::chars("greet"), who, 1, out, true));
  EXPECT_EQ(std::string(tool::string(out.to_string().view()).c_str()), "hi bob true");
  tool::value numbers[] = {tool::value(2), tool::value(3)};
  EXPECT_TRUE(xvm::call_node_script(a, tool::chars("add"), numbers, 2, out, false));
  EXPECT_EQ(out.get_int(), 5);
  // A method the object lacks goes to the behaviours.
  EXPECT_TRUE(xvm::call_node_script(a, tool::chars("twice"), numbers, 1, out, true));
  EXPECT_EQ(out.get_int(), 4);
  EXPECT_FALSE(xvm::call_node_script(a, tool::chars("nothing"), numbers, 0, out, true));
  EXPECT_FALSE(xvm::call_node_script(a, tool::chars("nothing"), numbers, 0, out, false));
  // A function name is looked up, not run as source text.
  EXPECT_FALSE(xvm::call_node_script(a, tool::chars("(marked = 1) && add"), nullptr, 0, out, false));
  EXPECT_EQ(run(v, "stdout.println(marked);"), "out: 0\n");
  // While the call runs, no other thread gets the machine's lock.
  EXPECT_TRUE(xvm::call_node_script(a, tool::chars("locked"), nullptr, 0, out, true));
  EXPECT_TRUE(out.is_bool() && !out.get_bool(true)) << "the lock was free during the call";
  // An element outside any view makes no call.
  tool::handle<html::element> loose(new html::element(0));
  EXPECT_FALSE(xvm::call_node_script(loose, tool::chars("add"), numbers, 2, out, false));
  v->close();
}

}  // namespace
}  // namespace vks::testing
