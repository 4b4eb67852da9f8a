// gool::path_image: the image of a "path:" URL. It keeps the SVG path data, builds a path from it
// for the drawing backend in use (again for each box when the data is box-relative) and draws it
// fitted into the destination with the stroke and fill of a vector style.
#pragma once

#include <cstdint>

#include "gool/application.h"
#include "gool/image.h"
#include "gool/path.h"
#include "tool/handle.h"
#include "tool/string.h"

namespace gool {

class vector_style;

class path_image : public image {
 public:
  explicit path_image(tool::chars path_data) : data(path_data) {}

  static const void* tag();
  const void* type_tag() const override { return tag(); }
  void* interface_of(const void* t) override {
    return t == tag() ? this : image::interface_of(t);
  }

  // The process's default application, used when none is given; set by the backend that owns it.
  static application* (*default_application)();

  // The path for that application and box, built anew when needed; null when the application
  // cannot make paths.
  path* path_for(application* app, geom::point_t<int> for_box);

  geom::point_t<int> size() const override;
  void draw(graphics& g, geom::rect_t<float> destination, geom::rect_t<int> source,
            uint8_t opacity) override;
  void draw_pixels(graphics& g, geom::rect_t<int> destination, geom::rect_t<int> source,
                   uint8_t opacity) override;
  // As draw, with the colours and stroke settings of an element's style.
  void draw_styled(graphics& g, geom::rect_t<float> destination, uint8_t opacity,
                   const vector_style& style);
  void drop_caches() override;
  bool has_alpha() const override { return true; }
  bool is_vector() const override { return true; }
  // A path image has no pixels of its own: null.
  tool::handle<bitmap> to_bitmap(const void* viewer, geom::point_t<int> size) override;

  tool::string data;
  tool::handle<path> built;
  tool::handle<application> built_for;
  geom::point_t<int> box;
  bool relative = false;

 private:
  // The size the path is drawn from: 10 x 10 when box-relative, else its bounds.
  pointf natural_size(path& p) const;
};

}  // namespace gool
