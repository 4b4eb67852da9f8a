// The "transform" property: transform functions (translate, rotate, scale, skew, matrix) and the
// list a computed style holds. Each function turns into a 2-D affine matrix for an element and is
// copied, compared, hashed, interpolated and written out; the list is read from a declaration.
#pragma once

#include <cstdint>

#include "gool/affine.h"
#include "html/css/length_value.h"
#include "html/css/style_object.h"
#include "tool/array.h"
#include "tool/handle.h"
#include "tool/slice.h"
#include "tool/string.h"
#include "tool/value.h"

namespace html {

class view;
class element;

// One transform function. Functions are immutable once read and shared between styles; only
// the fresh in-between functions of an animation are interpolated.
class transform_t : public style_object {
 public:
  enum kind_code : uint32_t { translation = 0, rotation = 1, scaling = 2, skew = 3, matrix = 4 };

  // m := m × the function's matrix (row vectors: m first, then the function). Lengths resolve
  // with the element's border box as the percentage bases.
  virtual gool::affine& apply(html::view* v, html::element* e, gool::affine& m) const = 0;
  // A new function of the same kind holding the neutral value.
  virtual tool::handle<transform_t> neutral() const = 0;
  // A new function of the same kind with this one's parameters (a rotation's origin is dropped).
  virtual tool::handle<transform_t> clone() const = 0;
  // Sets the parameters between from's and to's at t; both are of this function's kind.
  virtual void interpolate(html::view* v, html::element* e, const transform_t& from, const transform_t& to,
                           float t) = 0;
  // "translate(10px,0px)", "scale(2.000000,2.000000)", "rotate(90)" (whole degrees), ...
  virtual void to_string(tool::wstring& out) const = 0;
  // A call value with the parameters as positional arguments.
  virtual void to_value(tool::value& out) const = 0;
};

class x_translation : public transform_t {
 public:
  length_value x, y;

  uint32_t kind() const override { return translation; }
  gool::affine& apply(html::view* v, html::element* e, gool::affine& m) const override;
  tool::handle<transform_t> neutral() const override;
  tool::handle<transform_t> clone() const override;
  bool equals(const style_object& other) const override;
  void interpolate(html::view* v, html::element* e, const transform_t& from, const transform_t& to, float t) override;
  void to_string(tool::wstring& out) const override;
  void to_value(tool::value& out) const override;
  uint32_t hash() const override;
};

class x_rotation : public transform_t {
 public:
  float angle = 0;  // radians
  length_value origin_x, origin_y;  // unset unless given

  uint32_t kind() const override { return rotation; }
  gool::affine& apply(html::view* v, html::element* e, gool::affine& m) const override;
  tool::handle<transform_t> neutral() const override;
  tool::handle<transform_t> clone() const override;
  bool equals(const style_object& other) const override;
  void interpolate(html::view* v, html::element* e, const transform_t& from, const transform_t& to, float t) override;
  void to_string(tool::wstring& out) const override;
  void to_value(tool::value& out) const override;
  uint32_t hash() const override;
};

class x_scaling : public transform_t {
 public:
  float sx = 1, sy = 1;

  uint32_t kind() const override { return scaling; }
  gool::affine& apply(html::view* v, html::element* e, gool::affine& m) const override;
  tool::handle<transform_t> neutral() const override;
  tool::handle<transform_t> clone() const override;
  bool equals(const style_object& other) const override;
  void interpolate(html::view* v, html::element* e, const transform_t& from, const transform_t& to, float t) override;
  void to_string(tool::wstring& out) const override;
  void to_value(tool::value& out) const override;
  uint32_t hash() const override;
};

class x_skew : public transform_t {
 public:
  float ax = 0, ay = 0;  // radians

  uint32_t kind() const override { return skew; }
  gool::affine& apply(html::view* v, html::element* e, gool::affine& m) const override;
  tool::handle<transform_t> neutral() const override;
  tool::handle<transform_t> clone() const override;
  bool equals(const style_object& other) const override;
  void interpolate(html::view* v, html::element* e, const transform_t& from, const transform_t& to, float t) override;
  void to_string(tool::wstring& out) const override;
  void to_value(tool::value& out) const override;
  uint32_t hash() const override;
};

class x_matrix : public transform_t {
 public:
  float a = 1, b = 0, c = 0, d = 1, e = 0, f = 0;  // {m11, m12, m21, m22, dx, dy}

  uint32_t kind() const override { return matrix; }
  gool::affine& apply(html::view* v, html::element* el, gool::affine& m) const override;
  tool::handle<transform_t> neutral() const override;
  tool::handle<transform_t> clone() const override;
  // Every entry within 1e-7.
  bool equals(const style_object& other) const override;
  // A matrix keeps the entries it was made with.
  void interpolate(html::view* v, html::element* e, const transform_t& from, const transform_t& to, float t) override;
  void to_string(tool::wstring& out) const override;
  void to_value(tool::value& out) const override;
  uint32_t hash() const override;
};

// The transform list of "transform": the functions in the order of the declaration.
class transforms : public tool::resource {
 public:
  tool::array<tool::handle<transform_t>> items;

  // The declaration's values: "none" first gives an empty list; no values, a value that is no
  // call, an unknown name (names are compared with case) or a call that fits none of its forms
  // gives null.
  static tool::handle<transforms> parse(tool::slice<tool::value> values);
  // Each member's neutral function.
  static tool::handle<transforms> neutral_like(const transforms& list);
  // Each member's clone.
  static tool::handle<transforms> clone(const transforms& list);
  // The same count and the same kind at every index.
  static bool same_structure(const transforms& a, const transforms& b);
  // The same count and equal members; a null other list stands for the neutral list of `a`.
  static bool equals(const transforms& a, const transforms* b);

  // An array (units 0) of each function's value form, in order: the setter reads it back.
  tool::value to_value() const;

  // The list's matrix for the element: from the identity, each function applied from the last
  // to the first, the result placed around the element's transform origin (50% 50% of its
  // border box when unset).
  static gool::affine& apply(const transforms& list, html::view* v, html::element* e, gool::affine& m);

  // The item count, then each item's hash from the last to the first (the style record's hash).
  uint32_t hash() const;
  // The style record's equality: both null, or equal lists.
  static bool same(const transforms* a, const transforms* b);
};

}  // namespace html
