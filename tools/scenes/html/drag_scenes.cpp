// The drag image scenes: a bordered 40 × 20 block rendered as start_drag renders it for the
// window's drag loop, in its drag-source state (which its style shows in another background), and
// a selection dragged out of an HTML area.
#include "gool/d2d/application.h"
#include "html/behaviors/htmlarea_ctl.h"
#include "html/css/tag_default_styles.h"
#include "html/dom/document.h"
#include "html/dom/tags.h"
#include "html/view/clipboard_data.h"
#include "html/view/desktop_services.h"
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

namespace {

tool::handle<html::clipboard::data> text_drag_data(html::view*, const html::view_selection&) {
  tool::handle<html::clipboard::data> d(new html::clipboard::data());
  d->set_item(new html::clipboard::text_item(u"dragged"));
  return d;
}

}  // namespace

drag_capture drag_selection(const std::string& markup, gool::geom::point_t<int> from, gool::geom::point_t<int> to,
                            gool::geom::point_t<int> press) {
  drag_capture out;
  if (!html::tag_default_style(html::tag::t_div)) html::build_tag_default_styles();
  html::behavior::register_htmlarea_maker();
  html::desktop_services services;
  services.selection_drag_data = text_drag_data;
  const html::desktop_services before = html::install_desktop_services(services);
  tool::handle<drag_view> view(new drag_view());
  view->out = &out;
  if (view->load_html(tool::bytes(reinterpret_cast<const tool::byte*>(markup.data()), markup.size()),
                      tool::chars("file:///scene/drag_selection.htm"))) {
    view->flush_updates_now();
    view->current_document()->layout_at_size(view, {200, 100});
    view->on_mouse(html::MOUSE_MOVE, 0, 0, from);
    view->on_mouse(html::MOUSE_DOWN, 1, 0, from);
    view->on_mouse(html::MOUSE_MOVE, 1, 0, to);
    view->on_mouse(html::MOUSE_UP, 1, 0, to);
    view->advance(1000);  // the next press is no double click
    view->on_mouse(html::MOUSE_DOWN, 1, 0, press);
    view->on_mouse(html::MOUSE_MOVE, 1, 0, {press.x + 20, press.y + 20});
    view->on_mouse(html::MOUSE_UP, 1, 0, {press.x + 20, press.y + 20});
    out.started = out.calls > 0;
  }
  view->close();
  html::install_desktop_services(before);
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

// "two th" selected across a bold word: the picture of the range's bounding box, its selected
// text drawn alone in the selection colours.
const char* const area_page =
    "<html><body style='margin:0'><div id=a style='behavior:htmlarea; margin:10px; width:180px; "
    "font:16px monospace; text-selection-background-color:#3070e0; text-selection-color:white'>"
    "one <b>two</b> three<br>four five</div></body></html>";

png_io::picture selection_drag_image() {
  drag_capture c = drag_selection(area_page, {48, 18}, {110, 18}, {70, 18});
  return picture_of(c.image);
}

scenes::registrar selection_drag_scene({"selection_drag_image",
                                        "the drag image of a selection dragged out of an HTML area: the bounding "
                                        "box of \"two th\" with the selected text in the selection colours",
                                        selection_drag_image});

scenes::registrar drag_scene({"drag_image",
                              "the drag image of a 40 x 20 block with a 5-pixel blue border: its border box "
                              "alone, painted in the drag-source state (green inside)",
                              drag_image});

}  // namespace

}  // namespace scenes
