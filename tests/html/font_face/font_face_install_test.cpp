// @font-face end to end: a sheet's face, served from memory, installs into the default backend's
// font layer under its made-up family, which then resolves; missing and broken bytes print why.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "gool/d2d/application.h"
#include "gool/d2d/font_tables.h"
#include "html/css/css_parser.h"
#include "html/dom/document.h"
#include "html/view/view.h"
#include "tool/async/request.h"

namespace {

std::string fixture_bytes(const char* name) {
  std::ifstream in(std::string(LX_SOURCE_DIR) + "/tests/fixtures/fonts/" + name, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A view over the backend application that serves files from memory.
class font_view : public html::view {
 public:
  std::map<std::string, std::string> files;
  bool load_data(html::request* rq) override {
    auto it = files.find(std::string(rq->url.c_str()));
    if (it == files.end()) {
      rq->complete(404);
      return true;
    }
    rq->append_data(tool::bytes(reinterpret_cast<const uint8_t*>(it->second.data()), it->second.size()));
    rq->done(200);
    return true;
  }
  std::string last_message() const {
    return messages.is_empty() ? std::string() : std::string(tool::string(messages[messages.size() - 1].text.view()).c_str());
  }
};

TEST(FontFaceInstall, SheetFaceResolvesInTheFontLayer) {
  tool::handle<d2d::application> app = d2d::create_application();
  tool::handle<font_view> view(new font_view);
  view->graphics_app = app.ptr();
  view->files["http://site/q.ttf"] = fixture_bytes("serif_bold_italic_subset.ttf");
  ASSERT_FALSE(view->files["http://site/q.ttf"].empty());
  view->files["http://site/broken.ttf"] = std::string(300, 'A');
  tool::handle<html::document> doc(new html::document("http://site/page.html", 0));
  doc->attach_view(view);
  auto parse = [&](const char16_t* text) {
    html::current_view_scope scope(view);
    tool::wstring t(text);
    html::css_parser p(tool::string(""), t.view(), doc, tool::string("http://site/a.css"), 1);
    return p.parse_sheet(tool::wchars(u""), false, nullptr);
  };

  EXPECT_EQ(app->font_side()->find_memory_face(u"Quillwort Test Face", 700, true), nullptr);
  parse(u"@font-face { font-family: \"Quillwort Test Face\"; src: url(q.ttf); font-weight: bold; font-style: italic }");
  EXPECT_TRUE(view->messages.is_empty());
  const gool::memory_font_face* face = app->font_side()->find_memory_face(u"Quillwort Test Face", 700, true);
  ASSERT_NE(face, nullptr);
  EXPECT_EQ(face->weight, 700);
  EXPECT_EQ(std::u16string(app->resolve_family_name(u"no such family, Quillwort Test Face").c_str()),
            u"Quillwort Test Face");

  parse(u"@font-face { font-family: \"Quillwort Missing\"; src: url(none.ttf); }");
  EXPECT_EQ(view->last_message(),
            "in @font-face statement font resource, http://site/none.ttf is not available at (http://site/a.css(1))\n");
  parse(u"@font-face { font-family: \"Quillwort Broken\"; src: url(broken.ttf); }");
  EXPECT_EQ(view->last_message(), "in @font-face statement, failed to install font at (http://site/a.css(1))\n");
  EXPECT_EQ(app->font_side()->find_memory_face(u"Quillwort Broken", 400, false), nullptr);
  doc->unbind(view);
}

}  // namespace
