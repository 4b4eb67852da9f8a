// The file picture behaviours on an offscreen view: the name and size read from the element, the
// reuse of the shown picture while neither changes, the shared lists per size, the invalid and
// busy states, and thumbnails made off the view's thread and applied in order of arrival (a stub
// task here, the platform's shell-image task for a real PNG).
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "gool/file_icon_list.h"
#include "html/behaviors/fileicon_ctl.h"
#include "html/dom/attribute_names.h"
#include "html/dom/state_bits.h"
#include "mswin/shell_image.h"
#include "tests/html/behaviors/editor_page.h"
#include "tests/tool/async/async_fixture.h"

namespace {

using namespace editor_test;
using html::behavior::fileicon_ctl;
using html::behavior::filethumbnail_ctl;

// The thumbnail requests the behaviour made, answered by the test.
struct request {
  std::string path;
  int edge;
  tool::handle<html::load_file_thumbnail_callback> callback;
};
std::vector<request>* requests = nullptr;

bool stub_starter(tool::wchars path, int edge, html::load_file_thumbnail_callback* cb) {
  requests->push_back({std::string(tool::string(path).c_str()), edge, cb});
  return true;
}

struct icon_page {
  tool::handle<html::offscreen_view> view{new html::offscreen_view(backend(), {400, 300}, {96, 96})};
  std::vector<request> made;

  explicit icon_page(const std::string& body) {
    if (!html::tag_default_style(html::tag::t_div)) html::build_tag_default_styles();
    html::behavior::register_file_icon_factories();
    requests = &made;
    html::behavior::set_thumbnail_starter(stub_starter);
    std::string m = "<html><body>" + body + "</body></html>";
    EXPECT_TRUE(view->load_html(tool::bytes(reinterpret_cast<const tool::byte*>(m.data()), m.size()),
                                tool::chars("file:///t/icons.htm")));
    lay();
  }
  ~icon_page() {
    html::behavior::set_thumbnail_starter(nullptr);
    requests = nullptr;
    made.clear();
    view->close();
  }
  void lay() {
    view->flush_updates_now();
    view->current_document()->layout_at_size(view, {400, 300});
  }
  html::element* el(const char* id) { return view->current_document()->element_by_id(wide(id).view()); }
  template <class T = fileicon_ctl>
  T* ctl(const char* id) {
    html::element* e = el(id);
    for (html::ctl* b = e ? e->first_behavior() : nullptr; b; b = b->next.ptr())
      if (T* c = dynamic_cast<T*>(b)) return c;
    return nullptr;
  }
  gool::image* picture(const char* id) { return el(id)->foreground_image(view); }
  bool has(const char* id, uint64_t bit) { return (el(id)->state & bit) != 0; }
  void set(const char* id, const char* attr, const char* value) {
    el(id)->set_attribute(html::attribute_name_to_id(tool::chars(attr)), wide(value), view);
  }
};

std::string size_of(gool::image* img) {
  return img ? std::to_string(img->size().x) + "x" + std::to_string(img->size().y) : "null";
}

TEST(FileIcons, NameAndSizeFromTheElement) {
  icon_page p(
      "<div id=space style='behavior:file-icon' filename=' '>x.txt</div>"
      "<div id=text style='behavior:file-icon'>notes.txt</div>"
      "<div id=none style='behavior:file-icon'></div>"
      "<div id=prop style='behavior:file-icon; -filename: \"a.pdf\"; -icon-size: large'></div>"
      "<div id=jumbo style='behavior:shell-icon' filename='.png' icon-size='xx-large'></div>");
  struct row {
    const char* id;
    const char* file_name;
    const char* size;
    int size_class;
    bool invalid;
  } rows[] = {
      {"space", " ", "null", INT32_MIN, false},  // one space: no picture, no state change
      {"text", "notes.txt", "16x16", 0, false},  // the text is the name; sys-default is 16 pixels
      {"none", "", "null", 0, false},            // nothing to show, and not invalid for it
      {"prop", "a.pdf", "32x32", 2, false},
      {"jumbo", ".png", "256x256", 4, false},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.id);
    EXPECT_EQ(size_of(p.picture(r.id)), r.size);
    fileicon_ctl* c = p.ctl(r.id);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(std::string(tool::string(c->file_name.view()).c_str()), r.file_name);
    EXPECT_EQ(c->icon_size, r.size_class);
    EXPECT_EQ(p.has(r.id, html::state_invalid), r.invalid);
  }
  // The shell icon of a type needs no file: the shared jumbo list's picture of the name alone.
  EXPECT_EQ(p.picture("jumbo"), gool::icon::file_icon_list::shared(4)->get(u".png", false).ptr());
  EXPECT_FALSE(p.ctl("jumbo")->reads_file());
  EXPECT_TRUE(p.ctl("text")->reads_file());
}

TEST(FileIcons, SizeChangesReloadAndReuseTheSharedList) {
  icon_page p("<div id=i style='behavior:shell-icon' filename='.pdf' icon-size='small'></div>");
  gool::image* small = p.picture("i");
  ASSERT_NE(small, nullptr);
  EXPECT_EQ(size_of(small), "16x16");
  EXPECT_EQ(p.picture("i"), small);  // unchanged name and size: the same picture, no reload
  EXPECT_EQ(p.ctl("i")->load_state, 1);
  p.set("i", "icon-size", "large");
  gool::image* large = p.picture("i");
  EXPECT_EQ(size_of(large), "32x32");
  p.set("i", "icon-size", "small");
  EXPECT_EQ(p.picture("i"), small);  // the small list's cached bitmap
}

TEST(FileIcons, ValueIsTheFileName) {
  icon_page p("<div id=i style='behavior:file-icon' filename='a.txt'></div>");
  fileicon_ctl* c = p.ctl("i");
  tool::value v;
  ASSERT_TRUE(c->get_value(p.view, p.el("i"), v));
  EXPECT_EQ(v.get_string(), tool::wstring(u"a.txt"));
  ASSERT_TRUE(c->set_value(p.view, p.el("i"), tool::value(tool::wstring(u"b.pdf"))));
  EXPECT_EQ(p.el("i")->attributes.get(html::attribute_name_to_id(tool::chars("filename"))), tool::wstring(u"b.pdf"));
  p.picture("i");
  EXPECT_EQ(c->file_name, tool::wstring(u"b.pdf"));
  ASSERT_TRUE(c->set_value(p.view, p.el("i"), tool::value()));
  EXPECT_EQ(p.el("i")->attributes.get(html::attribute_name_to_id(tool::chars("filename"))), tool::wstring());
}

tool::handle<gool::bitmap> square(int side) { return new gool::bitmap({side, side}, true); }

// Calls the callback from a thread of its own, as the pool's worker does.
void deliver_from_worker(request& r, tool::handle<gool::bitmap> b) {
  std::thread([&] { r.callback->on_image(b); }).join();
}

TEST(FileIcons, ThumbnailBusyUntilItsPictureArrives) {
  icon_page p("<div id=t style='behavior:file-thumbnail' filename='/tmp/a.png' icon-size='small'></div>");
  EXPECT_EQ(p.picture("t"), nullptr);
  ASSERT_EQ(p.made.size(), 1u);
  EXPECT_EQ(p.made[0].path, "/tmp/a.png");
  EXPECT_EQ(p.made[0].edge, 16);
  EXPECT_TRUE(p.has("t", html::state_busy));
  EXPECT_TRUE(p.has("t", html::state_invalid));  // nothing shown yet
  p.picture("t");
  EXPECT_EQ(p.made.size(), 1u);  // no second request for the same name and size

  tool::handle<gool::bitmap> b = square(16);
  deliver_from_worker(p.made[0], b);
  EXPECT_TRUE(p.has("t", html::state_busy));  // applied on the view's thread only
  p.view->deliver_queues(false);
  EXPECT_FALSE(p.has("t", html::state_busy));
  EXPECT_FALSE(p.has("t", html::state_invalid));
  EXPECT_EQ(p.picture("t"), b.ptr());

  // A failed thumbnail clears busy and leaves the element invalid.
  p.set("t", "filename", "/tmp/missing.png");
  EXPECT_EQ(p.picture("t"), b.ptr());  // the previous picture until the new one comes
  ASSERT_EQ(p.made.size(), 2u);
  EXPECT_TRUE(p.has("t", html::state_busy));
  deliver_from_worker(p.made[1], nullptr);
  p.view->deliver_queues(false);
  EXPECT_FALSE(p.has("t", html::state_busy));
  EXPECT_EQ(p.picture("t"), nullptr);
}

TEST(FileIcons, ThumbnailsApplyInArrivalOrderAndNotAfterDetach) {
  icon_page p("<div id=t style='behavior:file-thumbnail' filename='a.png'></div>");
  p.picture("t");
  p.set("t", "filename", "b.png");
  p.picture("t");
  ASSERT_EQ(p.made.size(), 2u);
  EXPECT_EQ(p.made[0].edge, 0);  // sys-default: the small icon alone
  tool::handle<gool::bitmap> first = square(4), second = square(5);
  deliver_from_worker(p.made[1], second);  // b's answer comes first
  deliver_from_worker(p.made[0], first);
  p.view->deliver_queues(false);
  EXPECT_EQ(p.picture("t"), first.ptr());  // the last to arrive stays
  EXPECT_FALSE(p.has("t", html::state_busy));

  // Detached before the answer: it is dropped.
  p.set("t", "filename", "c.png");
  p.picture("t");
  ASSERT_EQ(p.made.size(), 3u);
  tool::handle<filethumbnail_ctl> c(p.ctl<filethumbnail_ctl>("t"));
  ASSERT_TRUE(c);
  p.el("t")->detach_behavior(p.view, c);
  deliver_from_worker(p.made[2], square(6));
  p.view->deliver_queues(false);
  EXPECT_EQ(c->icon.ptr(), first.ptr());
}

TEST(FileIcons, RealThumbnailOfAPng) {
  // A 20x10 PNG written by the test's own encoder would be more code than this: a file the icon
  // theme has, copied, stands for any PNG.
  std::string src = "/usr/share/icons/Adwaita/48x48/mimetypes/image-x-generic.png";
  std::ifstream in(src, std::ios::binary);
  if (!in) GTEST_SKIP() << "no theme PNG at " << src;
  std::string png_path = "/tmp/file_icons_test_" + std::to_string(getpid()) + ".png";
  {
    std::ofstream out(png_path, std::ios::binary);
    out << in.rdbuf();
  }
  icon_page p("<div id=t style='behavior:file-thumbnail' icon-size='large'></div>");
  html::behavior::set_thumbnail_starter(mswin::start_shell_image_task);
  p.set("t", "filename", png_path.c_str());
  p.lay();
  p.picture("t");
  EXPECT_TRUE(p.has("t", html::state_busy));
  tool::async::dispatch* d = tool::async::dispatch::current(true);
  EXPECT_TRUE(test::pump_until(d, [&] {
    p.view->deliver_queues(false);
    return !p.has("t", html::state_busy);
  }));
  EXPECT_EQ(size_of(p.picture("t")), "32x32");
  EXPECT_FALSE(p.has("t", html::state_invalid));
  std::remove(png_path.c_str());
}

}  // namespace
