// Shell icons and thumbnails, headless: files with a thumbnail in a freedesktop cache of the
// test's own give it scaled to fit, pictures without one give their own pixels fitted by area,
// other files icons of the asked size; missing files give null; the pool task delivers once, on
// its worker, and null for a task closed before it ran.
#include <gdk-pixbuf/gdk-pixbuf.h>
#include <gio/gio.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>

#include "html/view/file_thumbnail_callback.h"
#include "mswin/shell_image.h"
#include "tests/tool/async/async_fixture.h"
#include "tool/async/dispatch.h"
#include "tool/utf8.h"

namespace {

namespace fs = std::filesystem;

// GIO reads the cache folder once, at its first use: this process's own is set before main.
struct cache_folder {
  std::string root;
  cache_folder() {
    char name[] = "/tmp/lx-shell-image-XXXXXX";
    if (!mkdtemp(name)) return;
    root = name;
    setenv("XDG_CACHE_HOME", (root + "/cache").c_str(), 1);
  }
  ~cache_folder() {
    std::error_code ignored;
    if (!root.empty()) fs::remove_all(root, ignored);
  }
} folder;

tool::wstring wide(const std::string& s) { return tool::from_utf8(tool::chars(s.data(), s.size())); }

// A solid picture as a PNG file, with text chunks when given.
void write_png(const std::string& path, int w, int h, uint32_t rgb, const char* uri = nullptr,
               const std::string& mtime = "") {
  GdkPixbuf* pb = gdk_pixbuf_new(GDK_COLORSPACE_RGB, TRUE, 8, w, h);
  gdk_pixbuf_fill(pb, (rgb << 8) | 0xFF);
  if (uri)
    gdk_pixbuf_save(pb, path.c_str(), "png", nullptr, "tEXt::Thumb::URI", uri, "tEXt::Thumb::MTime", mtime.c_str(),
                    nullptr);
  else
    gdk_pixbuf_save(pb, path.c_str(), "png", nullptr, nullptr);
  g_object_unref(pb);
}

// A PNG of w x h pixels, its left half red and its right half blue.
void write_halves(const std::string& path, int w, int h) {
  GdkPixbuf* pb = gdk_pixbuf_new(GDK_COLORSPACE_RGB, TRUE, 8, w, h);
  gdk_pixbuf_fill(pb, 0x0000FFFF);
  GdkPixbuf* left = gdk_pixbuf_new_subpixbuf(pb, 0, 0, w / 2, h);
  gdk_pixbuf_fill(left, 0xFF0000FF);
  g_object_unref(left);
  gdk_pixbuf_save(pb, path.c_str(), "png", nullptr, nullptr);
  g_object_unref(pb);
}

// A 128 x 64 red thumbnail of the file in the cache, made of the file as it is or of an older one.
void write_thumbnail(const std::string& file, bool stale) {
  gchar* uri = g_filename_to_uri(file.c_str(), nullptr, nullptr);
  gchar* md5 = g_compute_checksum_for_string(G_CHECKSUM_MD5, uri, -1);
  struct stat st {};
  stat(file.c_str(), &st);
  std::string dir = folder.root + "/cache/thumbnails/normal";
  fs::create_directories(dir);
  write_png(dir + "/" + md5 + ".png", 128, 64, 0xFF0000, uri, std::to_string(st.st_mtime - (stale ? 100 : 0)));
  g_free(md5);
  g_free(uri);
}

class shell_images : public test::async_fixture {
 protected:
  static void SetUpTestSuite() {
    files = folder.root + "/files";
    fs::create_directories(files);
    write_png(files + "/picture.png", 4, 4, 0x0000FF);
    write_png(files + "/stale.png", 4, 4, 0x0000FF);
    std::ofstream(files + "/notes.txt") << "some text\n";
    write_png(files + "/wide.png", 8, 4, 0x0000FF);
    write_halves(files + "/halves.png", 4, 4);
    std::ofstream(files + "/not-a-picture.png") << "some text\n";
    write_thumbnail(files + "/picture.png", false);
    write_thumbnail(files + "/stale.png", true);
  }
  void SetUp() override {
    ASSERT_FALSE(folder.root.empty());
    // Never the user's own cache.
    ASSERT_EQ(std::string(g_get_user_cache_dir()), folder.root + "/cache");
  }
  static std::string files;
};
std::string shell_images::files;

std::string size_of(const tool::handle<gool::bitmap>& b) {
  if (!b) return "null";
  return std::to_string(b->size().x) + "x" + std::to_string(b->size().y);
}

TEST_F(shell_images, ThumbnailsFitAndIconsTakeTheSize) {
  constexpr gool::argb red = 0xFFFF0000u, blue = 0xFF0000FFu, icon = 0;
  struct row {
    const char* name;
    std::string path;
    int size;
    const char* got;
    gool::argb middle;  // the middle pixel; icon: neither red nor blue
  } rows[] = {
      {"the cached thumbnail fitted up, before the file's own picture", files + "/picture.png", 256, "256x128", red},
      {"the cached thumbnail fitted down", files + "/picture.png", 48, "48x24", red},
      {"small icon alone", files + "/picture.png", 0, "16x16", icon},
      {"icon, size setting 4", files + "/notes.txt", html::thumbnail_edge(4), "256x256", icon},
      {"icon, size setting 1", files + "/notes.txt", html::thumbnail_edge(1), "16x16", icon},
      {"a thumbnail of an older file gives way to the file's own picture", files + "/stale.png", 256, "256x256", blue},
      {"a picture without a thumbnail fitted up", files + "/wide.png", html::thumbnail_edge(4), "256x128", blue},
      {"a picture without a thumbnail fitted down", files + "/wide.png", html::thumbnail_edge(1), "16x8", blue},
      // The middle of three columns over four covers two thirds of a red and of a blue pixel.
      {"a fitted pixel averages the area it covers", files + "/halves.png", 3, "3x3", 0xFF800080u},
      {"a file named as a picture that is none gives the icon", files + "/not-a-picture.png", 32, "32x32", icon},
      {"a folder's icon", files, 32, "32x32", icon},
  };
  for (const row& r : rows) {
    tool::handle<gool::bitmap> image;
    EXPECT_TRUE(mswin::shell_image(wide(r.path).view(), r.size, image)) << r.name;
    EXPECT_EQ(size_of(image), r.got) << r.name;
    if (!image) continue;
    EXPECT_TRUE(image->has_alpha()) << r.name;
    gool::argb middle = image->pixels()[size_t(image->size().y / 2) * size_t(image->size().x) + size_t(image->size().x / 2)];
    if (r.middle == icon)
      EXPECT_TRUE(middle != red && middle != blue) << r.name << std::hex << " " << middle;
    else
      EXPECT_EQ(middle, r.middle) << r.name << std::hex << " " << middle;
  }
}

TEST_F(shell_images, NothingAtThePathClearsTheImage) {
  const std::string picture = files + "/picture.png";
  struct row {
    const char* name;
    tool::wstring path;
  } rows[] = {
      {"a missing file", wide(files + "/missing.png")},
      {"a backslash is no separator", wide(files + "\\picture.png")},
      {"a NUL does not cut the path", wide(picture + std::string(1, '\0') + "x")},
      {"an empty path", wide("")},
  };
  for (const row& r : rows) {
    tool::handle<gool::bitmap> image(new gool::bitmap({1, 1}, true));
    EXPECT_TRUE(mswin::shell_image(r.path.view(), 32, image)) << r.name;
    EXPECT_FALSE(image) << r.name;
  }
  // Sizes no picture is made at fail and leave the image as it was.
  for (int size : {-1, 1025}) {
    tool::handle<gool::bitmap> image(new gool::bitmap({1, 1}, true));
    EXPECT_FALSE(mswin::shell_image(wide(picture).view(), size, image)) << size;
    EXPECT_EQ(size_of(image), "1x1") << size;
  }
}

TEST_F(shell_images, TheSmallIconFollowsTheScreensResolution) {
  const char* before = std::getenv("LX_HEADLESS_DPI");
  std::string saved = before ? before : "";
  setenv("LX_HEADLESS_DPI", "144", 1);
  tool::handle<gool::bitmap> image;
  EXPECT_TRUE(mswin::shell_image(wide(files + "/notes.txt").view(), 0, image));
  if (before)
    setenv("LX_HEADLESS_DPI", saved.c_str(), 1);
  else
    unsetenv("LX_HEADLESS_DPI");
  EXPECT_EQ(size_of(image), "24x24");
}

// A requester that records its deliveries.
struct recorder : html::load_file_thumbnail_callback {
  std::mutex lock;
  int calls = 0;
  std::thread::id on;
  tool::handle<gool::bitmap> image;
  void on_image(tool::handle<gool::bitmap> b) override {
    std::lock_guard guard(lock);
    ++calls;
    on = std::this_thread::get_id();
    image = b;
  }
};

TEST_F(shell_images, ATaskDeliversOnceOnItsWorker) {
  tool::async::dispatch* d = tool::async::dispatch::current(true);
  struct row {
    std::string path;
    const char* got;
  } rows[] = {{files + "/notes.txt", "256x256"}, {files + "/wide.png", "256x128"}, {files + "/missing.txt", "null"}};
  for (const row& r : rows) {
    tool::handle<recorder> requester(new recorder);
    tool::handle<mswin::shell_image_task> t(new mswin::shell_image_task(wide(r.path).view(), 256, requester));
    ASSERT_TRUE(t->start());
    ASSERT_TRUE(test::pump_until(d, [&] { return t->finished(); }));
    std::lock_guard guard(requester->lock);
    EXPECT_EQ(requester->calls, 1) << r.path;
    EXPECT_NE(requester->on, std::this_thread::get_id()) << r.path;
    EXPECT_EQ(size_of(requester->image), r.got) << r.path;
  }
}

TEST_F(shell_images, ATaskClosedBeforeItRanDeliversNull) {
  tool::async::dispatch* d = tool::async::dispatch::current(true);
  // Every pool thread busy, so that the task waits in the queue until it is closed.
  test::pool_hold busy;
  ASSERT_TRUE(busy.hold(d));
  tool::handle<recorder> requester(new recorder);
  requester->image = new gool::bitmap({1, 1}, true);
  tool::handle<mswin::shell_image_task> t(new mswin::shell_image_task(wide(files + "/notes.txt").view(), 32, requester));
  ASSERT_TRUE(t->start());
  t->close();
  busy.release();
  ASSERT_TRUE(test::pump_until(d, [&] { return busy.finished() && t->finished(); }));
  ASSERT_TRUE(t->cancelled());
  std::lock_guard guard(requester->lock);
  EXPECT_EQ(requester->calls, 1);
  EXPECT_EQ(requester->on, std::this_thread::get_id());
  EXPECT_FALSE(requester->image);
}

}  // namespace
