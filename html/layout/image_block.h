// html::block_image_class: the layout class of image elements (flow 15). It loads the picture
// named by "src" through the document's image records, takes its size at the view's resolution
// as its content size (a missing width or height follows the aspect ratio), reports loading
// through the states "busy" and "incomplete" and the behaviour events 30 (loaded) and 31
// (failed), and paints the picture once, as its content. Scripts may hand it bytes or a bitmap.
#pragma once

#include "gool/image.h"
#include "html/css/image_ref.h"
#include "html/dom/block.h"
#include "html/layout/block_layout_data.h"

namespace html {

class image_block_data : public block_layout_data {
 public:
  tool::handle<gool::image> bitmap;  // set directly; wins over the record's image
  html::image_ref ref;               // the document's record for the current URL
  tool::wstring url;                 // the last "src" text seen
};

class block_image_class : public block_class {
 public:
  static const block_image_class& instance();

  // Behaviour events the image element posts.
  enum : uint32_t { event_image_loaded = 30, event_image_failed = 31 };

  const void* type_tag(node* self) const override;
  bool is_kind(node* self, const void* tag) const override;
  tool::chars type_name(node* self) const override;
  // The "alt" text.
  tool::wstring text(node* self) const override;
  void unbind(node* self, html::view* v) const override;
  bool on_attribute_set(html::element* self, html::view* v, int attribute_id, tool::wchars value) const override;
  bool on_attribute_removed(html::element* self, html::view* v, int attribute_id, tool::wchars old_value) const override;
  int layout_kind(html::element* self) const override;
  // The automatic width and height from the picture's aspect ratio.
  int behavior_auto_width(html::element* self, html::view* v) const override;
  int behavior_auto_height(html::element* self, html::view* v) const override;
  int layout_width(html::element* self, html::view* v, int width) const override;
  int layout_height(html::element* self, html::view* v, int height) const override;
  void intrinsic_widths(html::element* self, html::view* v, int& min_width, int& max_width) const override;
  // The picture is painted once, as content, by the foreground painter; the foreground layer
  // itself paints nothing.
  void paint_content(html::element* self, html::view* v, gool::graphics* g, gool::geom::point_t<int> at,
                     bool clip) const override;
  void draw_foreground_layer(html::element* self, html::view* v, gool::graphics* g,
                             gool::geom::point_t<int> at) const override;
  gool::image* foreground_image(html::element* self, html::view* v) const override;
  // Bytes (cached under "temp:" + their MD5), a URL string (the new "src") or a bitmap resource.
  bool set_value(html::element* self, html::view* v, const tool::value& val, int flag) const override;
  // The picture as a resource value, undefined without one.
  bool get_value(html::element* self, html::view* v, tool::value& out, int flag) const override;

  // Makes the element an image block (keeping the data of one that already is) and loads.
  static html::layout_data* morph(html::view* v, html::element* e);
  // Loads the picture "src" names unless it is the one already loaded.
  static void load_image(html::view* v, html::element* e);
  // A request of the document completed for the record: clears the loading states, asks for an
  // update and posts event 30 or 31, unless a bitmap is set or the record is not the element's.
  static void on_image_loaded(html::view* v, html::element* e, html::image_rec* rec);
  // Stores a bitmap as the picture: clears the loading states and asks for an update.
  static void set_image(html::view* v, html::element* e, gool::image* img);
  // The picture's size at the view's resolution: sign(v) × max(1, |v| × dpi ÷ 96) per axis;
  // false without a picture.
  static bool scaled_size(html::view* v, html::element* e, gool::geom::point_t<int>& out);
  static image_block_data* data_of(html::element* e);
};

}  // namespace html
