/* The graphics table: 70 functions through which hosts and behaviour libraries draw with the
   engine's drawing surfaces, make images, paths and formatted texts, and wrap them in values.
   Slot n lies at byte offset 8 x (n - 1); there is no version word. Results: 0 done, 1 invalid
   argument (a null handle or out pointer, a zero size), -1 (0xFFFFFFFF) failure to create or
   decode; image_paint also answers 2 and 3. Colours are VELKIN_RGBA words: red in bits 0-7,
   green 8-15, blue 16-23, alpha 24-31. Coordinates are floats in the surface's current
   coordinate system, angles radians. A surface belongs to the UI thread painting with it: draw
   only from a draw callback or an image painter. C11 and C++. */
#ifndef VELKIN_GRAPHICS_H
#define VELKIN_GRAPHICS_H

#include "velkin.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef struct HIMG__* HIMG;   /* an image (bitmap) */
typedef struct HGFX__* HGFX;   /* a drawing surface */
typedef struct HPATH__* HPATH; /* a vector path */
typedef struct HTEXT__* HTEXT; /* formatted text */

typedef uint32_t VELKIN_RGBA;
typedef uint32_t GRAPHICS_RESULT;

enum GRAPHICS_RESULT_CODE {
  GRAPHICS_OK = 0,
  GRAPHICS_BAD_PARAM = 1,
  GRAPHICS_NO_SURFACE = 2,   /* image_paint: no surface can be made over the image */
  GRAPHICS_NOT_DRAWABLE = 3, /* image_paint: the image cannot be drawn into; slot 10 */
  GRAPHICS_FAILURE = 0xFFFFFFFFu
};

/* Encodings of image_save. */
enum IMAGE_ENCODING { IMAGE_RAW = 0, IMAGE_PNG = 1, IMAGE_JPEG = 2, IMAGE_WEBP = 3 };
/* Line joins and caps. */
enum LINE_JOIN { JOIN_MITER = 0, JOIN_BEVEL = 1, JOIN_ROUND = 2 };
enum LINE_CAP { CAP_BUTT = 0, CAP_SQUARE = 1, CAP_ROUND = 2 };
/* draw_path modes (bits). */
enum DRAW_PATH_MODE { DRAW_FILL_ONLY = 1, DRAW_STROKE_ONLY = 2, DRAW_FILL_AND_STROKE = 3 };
/* Anchors of draw_text: keypad positions 1 bottom-left ... 5 centre ... 9 top-right; 0 top-left. */

typedef struct VELKIN_COLOR_STOP {
  VELKIN_RGBA color;
  float offset; /* 0 to 1 */
} VELKIN_COLOR_STOP;

/* (parameter, bytes, length): the bytes are valid only during the call. */
typedef void (*IMAGE_WRITE_FUNCTION)(void* param, const uint8_t* bytes, uint32_t length);
/* (parameter, surface over the image, width, height) */
typedef void (*IMAGE_PAINT_FUNCTION)(void* param, HGFX gfx, uint32_t width, uint32_t height);

typedef struct VelkinGraphicsApi {
  /* 1-10: images */
  GRAPHICS_RESULT (*image_create)(HIMG* out, uint32_t width, uint32_t height, VBOOL with_alpha);
  GRAPHICS_RESULT (*image_create_from_pixmap)(HIMG* out, uint32_t width, uint32_t height,
                                              VBOOL with_alpha, const uint8_t* pixels);
  GRAPHICS_RESULT (*image_add_ref)(HIMG img);
  GRAPHICS_RESULT (*image_release)(HIMG img);
  GRAPHICS_RESULT (*image_get_info)(HIMG img, uint32_t* width, uint32_t* height,
                                    VBOOL* uses_alpha);
  GRAPHICS_RESULT (*image_clear)(HIMG img, VELKIN_RGBA color);
  GRAPHICS_RESULT (*image_load)(const uint8_t* bytes, uint32_t length, HIMG* out);
  GRAPHICS_RESULT (*image_save)(HIMG img, IMAGE_WRITE_FUNCTION writer, void* param,
                                uint32_t encoding, uint32_t quality);
  VELKIN_RGBA (*rgba)(uint32_t red, uint32_t green, uint32_t blue, uint32_t alpha);
  GRAPHICS_RESULT (*reserved_10)(void);
  /* 11-20: surfaces and shapes */
  GRAPHICS_RESULT (*gfx_add_ref)(HGFX gfx);
  GRAPHICS_RESULT (*gfx_release)(HGFX gfx);
  GRAPHICS_RESULT (*gfx_line)(HGFX gfx, float x1, float y1, float x2, float y2);
  GRAPHICS_RESULT (*gfx_rectangle)(HGFX gfx, float x1, float y1, float x2, float y2);
  /* radii8: four (rx, ry) pairs, top-left, top-right, bottom-right, bottom-left */
  GRAPHICS_RESULT (*gfx_rounded_rectangle)(HGFX gfx, float x1, float y1, float x2, float y2,
                                           const float* radii8);
  GRAPHICS_RESULT (*gfx_ellipse)(HGFX gfx, float x, float y, float rx, float ry);
  GRAPHICS_RESULT (*gfx_arc)(HGFX gfx, float x, float y, float rx, float ry, float start,
                             float sweep);
  GRAPHICS_RESULT (*gfx_star)(HGFX gfx, float x, float y, float r1, float r2, float start,
                              uint32_t rays);
  /* points: count (x, y) pairs */
  GRAPHICS_RESULT (*gfx_polygon)(HGFX gfx, const float* points, uint32_t count);
  GRAPHICS_RESULT (*gfx_polyline)(HGFX gfx, const float* points, uint32_t count);
  /* 21-30: paths */
  GRAPHICS_RESULT (*path_create)(HPATH* out);
  GRAPHICS_RESULT (*path_add_ref)(HPATH path);
  GRAPHICS_RESULT (*path_release)(HPATH path);
  GRAPHICS_RESULT (*path_move_to)(HPATH path, float x, float y, VBOOL relative);
  GRAPHICS_RESULT (*path_line_to)(HPATH path, float x, float y, VBOOL relative);
  GRAPHICS_RESULT (*path_arc_to)(HPATH path, float x, float y, float angle, float rx, float ry,
                                 VBOOL large_arc, VBOOL clockwise, VBOOL relative);
  GRAPHICS_RESULT (*path_quadratic_curve_to)(HPATH path, float xc, float yc, float x, float y,
                                             VBOOL relative);
  GRAPHICS_RESULT (*path_bezier_curve_to)(HPATH path, float xc1, float yc1, float xc2, float yc2,
                                          float x, float y, VBOOL relative);
  GRAPHICS_RESULT (*path_close_path)(HPATH path);
  GRAPHICS_RESULT (*gfx_draw_path)(HGFX gfx, HPATH path, uint32_t mode);
  /* 31-40: transformation, state, lines */
  GRAPHICS_RESULT (*gfx_rotate)(HGFX gfx, float angle, const float* cx, const float* cy);
  GRAPHICS_RESULT (*gfx_translate)(HGFX gfx, float dx, float dy);
  GRAPHICS_RESULT (*gfx_scale)(HGFX gfx, float sx, float sy);
  GRAPHICS_RESULT (*gfx_skew)(HGFX gfx, float sx, float sy);
  GRAPHICS_RESULT (*gfx_transform)(HGFX gfx, float m11, float m12, float m21, float m22, float dx,
                                   float dy);
  GRAPHICS_RESULT (*gfx_state_save)(HGFX gfx);
  GRAPHICS_RESULT (*gfx_state_restore)(HGFX gfx);
  GRAPHICS_RESULT (*gfx_line_width)(HGFX gfx, float width);
  GRAPHICS_RESULT (*gfx_line_join)(HGFX gfx, uint32_t join);
  GRAPHICS_RESULT (*gfx_line_cap)(HGFX gfx, uint32_t cap);
  /* 41-47: brushes */
  GRAPHICS_RESULT (*gfx_line_color)(HGFX gfx, VELKIN_RGBA color);
  GRAPHICS_RESULT (*gfx_fill_color)(HGFX gfx, VELKIN_RGBA color);
  GRAPHICS_RESULT (*gfx_line_gradient_linear)(HGFX gfx, float x1, float y1, float x2, float y2,
                                              const VELKIN_COLOR_STOP* stops, uint32_t count);
  GRAPHICS_RESULT (*gfx_fill_gradient_linear)(HGFX gfx, float x1, float y1, float x2, float y2,
                                              const VELKIN_COLOR_STOP* stops, uint32_t count);
  GRAPHICS_RESULT (*gfx_line_gradient_radial)(HGFX gfx, float x, float y, float rx, float ry,
                                              const VELKIN_COLOR_STOP* stops, uint32_t count);
  GRAPHICS_RESULT (*gfx_fill_gradient_radial)(HGFX gfx, float x, float y, float rx, float ry,
                                              const VELKIN_COLOR_STOP* stops, uint32_t count);
  GRAPHICS_RESULT (*gfx_fill_mode)(HGFX gfx, VBOOL even_odd);
  /* 48-54: formatted text */
  GRAPHICS_RESULT (*text_create_for_element)(HTEXT* out, const VWCHAR* text, uint32_t length,
                                             HELEMENT element, const VWCHAR* class_name);
  GRAPHICS_RESULT (*text_create_for_element_and_style)(HTEXT* out, const VWCHAR* text,
                                                       uint32_t length, HELEMENT element,
                                                       const VWCHAR* style,
                                                       uint32_t style_length);
  GRAPHICS_RESULT (*text_add_ref)(HTEXT text);
  GRAPHICS_RESULT (*text_release)(HTEXT text);
  GRAPHICS_RESULT (*text_get_metrics)(HTEXT text, float* min_width, float* max_width,
                                      float* height, float* ascent, float* descent,
                                      uint32_t* lines);
  GRAPHICS_RESULT (*text_set_box)(HTEXT text, float width, float height);
  GRAPHICS_RESULT (*gfx_draw_text)(HGFX gfx, HTEXT text, float x, float y, uint32_t position);
  /* 55-61: images on surfaces, coordinates, clips */
  GRAPHICS_RESULT (*gfx_draw_image)(HGFX gfx, HIMG img, float x, float y, const float* width,
                                    const float* height, const uint32_t* ix,
                                    const uint32_t* iy, const uint32_t* iw, const uint32_t* ih,
                                    const float* opacity);
  GRAPHICS_RESULT (*gfx_world_to_screen)(HGFX gfx, float* x, float* y);
  GRAPHICS_RESULT (*gfx_screen_to_world)(HGFX gfx, float* x, float* y);
  GRAPHICS_RESULT (*gfx_push_clip_box)(HGFX gfx, float x1, float y1, float x2, float y2,
                                       float opacity);
  GRAPHICS_RESULT (*gfx_push_clip_path)(HGFX gfx, HPATH path, float opacity);
  GRAPHICS_RESULT (*gfx_pop_clip)(HGFX gfx);
  GRAPHICS_RESULT (*image_paint)(HIMG img, IMAGE_PAINT_FUNCTION painter, void* param);
  /* 62-69: values (type T_RESOURCE) */
  GRAPHICS_RESULT (*value_wrap_gfx)(HGFX gfx, VALUE* out);
  GRAPHICS_RESULT (*value_wrap_image)(HIMG img, VALUE* out);
  GRAPHICS_RESULT (*value_wrap_path)(HPATH path, VALUE* out);
  GRAPHICS_RESULT (*value_wrap_text)(HTEXT text, VALUE* out);
  GRAPHICS_RESULT (*value_unwrap_gfx)(const VALUE* v, HGFX* out);
  GRAPHICS_RESULT (*value_unwrap_image)(const VALUE* v, HIMG* out);
  GRAPHICS_RESULT (*value_unwrap_path)(const VALUE* v, HPATH* out);
  GRAPHICS_RESULT (*value_unwrap_text)(const VALUE* v, HTEXT* out);
  /* 70 */
  GRAPHICS_RESULT (*gfx_flush)(HGFX gfx);
} VelkinGraphicsApi;

VELKIN_CHECK_SIZE(VELKIN_COLOR_STOP, 8);
VELKIN_CHECK_OFFSET(VELKIN_COLOR_STOP, offset, 4);
VELKIN_CHECK_SIZE(VelkinGraphicsApi, 70 * 8);
VELKIN_CHECK_OFFSET(VelkinGraphicsApi, image_create, 0);
VELKIN_CHECK_OFFSET(VelkinGraphicsApi, reserved_10, 8 * 9);
VELKIN_CHECK_OFFSET(VelkinGraphicsApi, gfx_add_ref, 8 * 10);
VELKIN_CHECK_OFFSET(VelkinGraphicsApi, path_create, 8 * 20);
VELKIN_CHECK_OFFSET(VelkinGraphicsApi, gfx_rotate, 8 * 30);
VELKIN_CHECK_OFFSET(VelkinGraphicsApi, gfx_line_color, 8 * 40);
VELKIN_CHECK_OFFSET(VelkinGraphicsApi, text_create_for_element, 8 * 47);
VELKIN_CHECK_OFFSET(VelkinGraphicsApi, text_add_ref, 8 * 49);
VELKIN_CHECK_OFFSET(VelkinGraphicsApi, gfx_draw_image, 8 * 54);
VELKIN_CHECK_OFFSET(VelkinGraphicsApi, image_paint, 8 * 60);
VELKIN_CHECK_OFFSET(VelkinGraphicsApi, value_wrap_gfx, 8 * 61);
VELKIN_CHECK_OFFSET(VelkinGraphicsApi, value_unwrap_gfx, 8 * 65);
VELKIN_CHECK_OFFSET(VelkinGraphicsApi, gfx_flush, 8 * 69);

#ifdef __cplusplus
}
#endif

#endif
