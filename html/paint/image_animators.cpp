// Image animators: per element playback of animated background and foreground images.
#include "html/paint/image_animators.h"

#include "html/css/style.h"
#include "html/dom/element.h"
#include "html/view/view.h"

namespace html {

namespace {

constexpr gool::geom::rect_t<int> whole_element{0, 0, -1, -1};

gool::animated_image* animated(const image_layer& layer) {
  gool::image* img = layer.image.image();
  return img ? static_cast<gool::animated_image*>(img->interface_of(gool::animated_image::tag())) : nullptr;
}

int32_t frame_of(const image_layer& layer) { return is_set(layer.image_frame) ? layer.image_frame : 0; }

const html::style& used(html::view* v, html::element* e) { return *e->used_style(v, nullptr, 1); }

}  // namespace

const void* image_animator::tag() {
  static const char t = 0;
  return &t;
}
const void* fore_image_animator::tag() {
  static const char t = 0;
  return &t;
}
const void* back_image_animator::tag() {
  static const char t = 0;
  return &t;
}

int32_t image_animator::start(html::view* v, html::element* e, const html::style*, const html::style*) {
  image = shown_image(v, e);
  return step(v, e, int32_t(v->ms_clock()));
}

int32_t image_animator::step(html::view* v, html::element* e, int32_t) {
  tool::handle<gool::animated_image> img = image;
  if (!img) return 0;
  if (!v->shows(e) || !e->is_visible(v) || shown_image(v, e) != img.ptr()) {
    img->drop_state(e);
    return 0;
  }
  int32_t frame = frame_setting(v, e);
  if (frame != 0) {
    img->show_frame(frame - 1, e);
    return 0;
  }
  int32_t delay = img->next_frame_delay(e);
  v->refresh_area(e, whole_element);
  return delay;
}

void image_animator::stop(html::view*, html::element* e) {
  if (image) image->drop_state(e);
}

bool image_animator::draw(html::view* v, gool::graphics*, html::element*, gool::geom::point_t<int>) {
  v->request_animation_timer(16);
  return false;
}

gool::animated_image* fore_image_animator::shown_image(html::view* v, html::element* e) {
  return animated(used(v, e).foreground);
}
int32_t fore_image_animator::frame_setting(html::view* v, html::element* e) { return frame_of(used(v, e).foreground); }

gool::animated_image* back_image_animator::shown_image(html::view* v, html::element* e) {
  return animated(used(v, e).background);
}
int32_t back_image_animator::frame_setting(html::view* v, html::element* e) { return frame_of(used(v, e).background); }

image_animator* find_image_animator(html::element* e, const void* tag) {
  for (html::animation* a = e->rare().animations.ptr(); a; a = a->next.ptr())
    if (auto* ia = dynamic_cast<image_animator*>(a); ia && ia->is_type(tag)) return ia;
  return nullptr;
}

}  // namespace html
