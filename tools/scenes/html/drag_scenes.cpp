// The drag image scene: a bordered 40 × 20 block rendered as start_drag renders it for the
// window's drag loop, in its drag-source state (which its style shows in another background).
#include "gool/d2d/application.h"
#include "html/css/tag_default_styles.h"
#include "html/dom/document.h"
#include "html/dom/tags.h"
#include "html/view/clipboard_data.h"
#include "html/view/event.h"
#include "html/view/offscreen_view.h"
#include "tools/scenes/html/drag_page.h"
#include "tools/scenes/scene.h"

namespace scenes {

namespace {

d2d::application* app() {
  static tool::handle<d2d::application> a = d2d::create_application();
  return a.ptr();
}

class drag_view : public html::offscreen_view {
 public:
  drag_view() : offscreen_view(app(), {200, 100}, {96, 96}) {}
  drag_capture* out = nullptr;
  bool do_drag(html::clipboard::data*, uint32_t& modes, html::element* source, gool::image* img,
               gool::geom::point_t<int> hot_spot) override {
    ++out->calls;
    out->image = dynamic_cast<gool::bitmap*>(img);
    out->hot_spot = hot_spot;
    out->source = source;
    out->modes = modes;
    out->state_during_drag = source && (source->state & 0x1000000);
    return true;
  }
};

}  // namespace

drag_capture drag_element(const std::string& markup, const char16_t* id, gool::geom::point_t<int> press) {
  drag_capture out;
  if (!html::tag_default_style(html::tag::t_div)) html::build_tag_default_styles();
  tool::handle<drag_view> view(new drag_view());
  view->out = &out;
  if (!view->load_html(tool::bytes(reinterpret_cast<const tool::byte*>(markup.data()), markup.size()),
                       tool::chars("file:///scene/drag.htm")))
    return out;
  view->flush_updates_now();
  view->current_document()->layout_at_size(view, {200, 100});
  view->on_mouse_raw(html::MOUSE_MOVE, 0, 0, press);
  view->on_mouse_raw(html::MOUSE_DOWN, 1, 0, press);
  html::element* e = view->current_document()->element_by_id(tool::wchars(id));
  tool::handle<html::clipboard::data> data(new html::clipboard::data());
  data->set_item(new html::clipboard::text_item(u"dragged"));
  out.started = e && view->start_drag(e, data, 3);
  out.state_after_drag = e && (e->state & 0x1000000);
  view->close();
  return out;
}

png_io::picture picture_of(gool::bitmap* b) {
  if (!b) return {};
  const int w = b->size().x, h = b->size().y;
  return {w, h, std::vector<uint32_t>(b->pixels(), b->pixels() + size_t(w) * size_t(h))};
}

namespace {

const char* const bordered_block =
    "<html><head><style>"
    "html, body { margin: 0; padding: 0 }"
    "#d { margin: 30px 40px; width: 30px; height: 10px; border: 5px solid #3060c0; background: #f0c040 }"
    "#d:drag-source { background: #40c060 }"
    "</style></head><body><div id=d></div></body></html>";

png_io::picture drag_image() {
  drag_capture c = drag_element(bordered_block, u"d", {52, 37});
  return picture_of(c.image);
}

scenes::registrar drag_scene({"drag_image",
                              "the drag image of a 40 x 20 block with a 5-pixel blue border: its border box "
                              "alone, painted in the drag-source state (green inside)",
                              drag_image});

}  // namespace

}  // namespace scenes
