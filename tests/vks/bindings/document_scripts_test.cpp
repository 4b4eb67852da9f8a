// Document scripts on the offscreen script view: order, namespaces and the script elements.
#include "tests/vks/bindings/bindings_fixture.h"

namespace vks::testing {
namespace {

TEST(DocumentScripts, InlineScriptsRunInDocumentOrder) {
  auto v = make_view();
  ASSERT_TRUE(load_page(v, "<html><body><p id=a>x</p>"
                           "<script type='text/vkscript'>stdout.println(\"one \" + self.tag);</script>"
                           "<script type='application/vkscript'>stdout.println(\"two\");</script>"
                           "<script type='text/javascript'>stdout.println(\"never\");</script>"
                           "</body></html>"));
  EXPECT_EQ(script_output(v), "out: one undefined\nout: two\n");
  v->close();
}

}  // namespace
}  // namespace vks::testing
