// gool::geom: points, sizes and rectangles. Integer rectangles have inclusive edges: the width is
// right - left + 1, and a rectangle with right < left or bottom < top is empty.
#pragma once

#include <algorithm>

namespace gool::geom {

// A pair: a point, a size, or a horizontal and vertical resolution. A new pair is (0, 0).
template <typename T>
struct point_t {
  T x{}, y{};

  constexpr point_t() = default;
  constexpr point_t(T x_, T y_) : x(x_), y(y_) {}

  constexpr bool operator==(const point_t&) const = default;
  constexpr point_t operator+(const point_t& o) const { return {T(x + o.x), T(y + o.y)}; }
  constexpr point_t operator-(const point_t& o) const { return {T(x - o.x), T(y - o.y)}; }
  constexpr point_t operator*(T f) const { return {T(x * f), T(y * f)}; }
};

template <typename T>
struct rect_t {
  T left{0}, top{0}, right{-1}, bottom{-1};  // a new rectangle is empty

  constexpr rect_t() = default;
  constexpr rect_t(T l, T t, T r, T b) : left(l), top(t), right(r), bottom(b) {}
  // The rectangle of that size with its top-left at the point.
  constexpr rect_t(point_t<T> origin, point_t<T> size)
      : left(origin.x), top(origin.y), right(T(origin.x + size.x - 1)),
        bottom(T(origin.y + size.y - 1)) {}

  constexpr bool operator==(const rect_t&) const = default;

  constexpr bool empty() const { return right < left || bottom < top; }
  constexpr T width() const { return T(right - left + 1); }
  constexpr T height() const { return T(bottom - top + 1); }
  constexpr point_t<T> origin() const { return {left, top}; }
  constexpr point_t<T> size() const { return {width(), height()}; }
  constexpr bool contains(point_t<T> p) const {
    return p.x >= left && p.x <= right && p.y >= top && p.y <= bottom;
  }

  // The common part; empty when they do not meet.
  constexpr rect_t operator&(const rect_t& o) const {
    return {std::max(left, o.left), std::max(top, o.top), std::min(right, o.right),
            std::min(bottom, o.bottom)};
  }
};

}  // namespace gool::geom

namespace gool {
using point = geom::point_t<int>;
using pointf = geom::point_t<float>;
using rect = geom::rect_t<int>;
using rectf = geom::rect_t<float>;
}  // namespace gool
