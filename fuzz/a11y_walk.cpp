// Fuzz target: the input is read as a document, laid out in a headless window and its accessible
// tree walked through the interface as a client would: children, every navigation direction,
// names, values, descriptions, roles, states, locations and hit tests at points the input chooses
// (its first bytes), plus child ids that must be refused. Every answer must be one of the codes the
// objects give; the walk is bounded, so nothing may hang.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "mswin/accessible.h"
#include "pal/accessibility/objects.h"
#include "tools/a11y_host.h"

namespace {

using namespace pal::acc;

constexpr int max_objects = 1500;
constexpr int max_depth = 48;

struct walk {
  const uint8_t* data;
  size_t size;
  size_t at = 0;
  int visited = 0;
  int origin_x = 0, origin_y = 0;

  int byte() { return size ? data[at++ % size] : 0; }

  static void expect(hresult code, std::initializer_list<hresult> allowed) {
    for (hresult a : allowed)
      if (code == a) return;
    __builtin_trap();  // an answer outside the codes the objects give
  }

  void visit(accessible* object, int depth) {
    if (++visited > max_objects || depth > max_depth) return;
    const variant self = variant::of_int(CHILDID_SELF);
    std::u16string text;
    variant out;
    expect(object->get_accName(self, text), {S_OK, S_FALSE});
    expect(object->get_accValue(self, text), {S_OK, S_FALSE});
    expect(object->get_accDescription(self, text), {S_OK, S_FALSE});
    expect(object->get_accKeyboardShortcut(self, text), {S_OK, S_FALSE});
    expect(object->get_accRole(self, out), {S_OK, S_FALSE});
    expect(object->get_accState(self, out), {S_OK, S_FALSE});
    expect(object->get_accFocus(out), {S_OK, S_FALSE});
    int32_t l, t, w, h;
    expect(object->accLocation(l, t, w, h, self), {S_OK, S_FALSE});
    for (int32_t direction = 0; direction <= 9; ++direction) {
      variant found;
      expect(object->accNavigate(direction, self, found), {S_OK, S_FALSE});
    }
    // Elements refuse ids that name nothing or are of the wrong type; a text node names itself.
    const bool text_node = dynamic_cast<html::accessible_text_node*>(object) != nullptr;
    expect(object->get_accName(variant::of_text(u"x"), text), {text_node ? S_OK : E_INVALIDARG});
    expect(object->get_accName(variant::of_int(-5), text), {text_node ? S_OK : E_INVALIDARG});
    for (int i = 0; i < 2; ++i) {
      variant hit;
      expect(object->accHitTest(origin_x + byte() * 2, origin_y + byte() * 2, hit), {S_OK, S_FALSE});
    }
    int32_t count = 0;
    if (object->get_accChildCount(count) != S_OK) return;
    expect(object->get_accName(variant::of_int(count + 1), text), {text_node ? S_OK : E_INVALIDARG});
    for (int32_t i = 1; i <= count; ++i) {
      expect(object->get_accName(variant::of_int(i), text), {S_OK, S_FALSE});
      accessible* child = nullptr;
      expect(object->get_accChild(variant::of_int(i), &child), {S_OK, S_FALSE});
      if (!child) continue;
      visit(child, depth + 1);
      child->release();
    }
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool headless = [] { return setenv("LX_HEADLESS", "1", 1) == 0; }();
  (void)headless;
  if (size > 64 * 1024) return 0;
  a11y::host host(std::string(reinterpret_cast<const char*>(data), size), 320, 240);
  if (!host.ready) return 0;
  accessible* root = nullptr;
  if (accessible_object_from_window(host.handle, OBJID_CLIENT, &root) != S_OK || !root) return 0;
  walk w{data, size};
  const gool::geom::point_t<int> origin = host.view->screen_origin();
  w.origin_x = origin.x, w.origin_y = origin.y;
  w.visit(root, 0);
  root->release();
  return 0;
}
