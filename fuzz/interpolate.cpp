// Fuzz target: a style animator's track over arbitrary values. The bytes give a property id, a
// duration, a delay, an easing and the mirrored flag, then two declaration values ("FROM\nTO" in
// UTF-8). Each value is read and set on a style of its own through the property setter, read back
// through the getter as the track's start and end, and the track is stepped from before its delay
// to past its end (and at hostile times) on an element of a laid-out page.
#include <cstddef>
#include <cstdint>

#include "fuzz/fuzz_page.h"
#include "gool/morphing_image.h"
#include "html/css/css_parser.h"
#include "html/css/ease.h"
#include "html/css/gradient.h"
#include "html/css/property_getter.h"
#include "html/css/property_registry.h"
#include "html/css/property_setter.h"
#include "html/css/style.h"
#include "html/css/tag_default_styles.h"
#include "html/css/transforms.h"
#include "html/paint/property_track.h"

namespace {

const char* const easings[] = {"linear", "ease", "ease-in", "elastic-out", "back-in-out", "bounce-in", "none"};

// The value text read into a style of its own; the property's value read back.
tool::value read_into(html::document* d, tool::handle<html::style>& s, int32_t id, tool::wchars text) {
  s = new html::style;
  html::css_parser p(tool::string("A"), text, d, tool::string("http://fuzz/a.css"), 1);
  tool::array<tool::value> list;
  bool important = false;
  p.parse_value_list(list, important, nullptr, 0);
  html::property_setter(d, s, id, tool::slice<tool::value>(list.head(), list.size()), nullptr);
  tool::value out;
  html::property_getter(*s, out, id);
  return out;
}

// What an animator would hold as the current value of a resource track.
tool::value current_for(const tool::value& from, const tool::value& to) {
  if (auto* g = dynamic_cast<html::gradient*>(from.get_resource()))
    if (html::gradient::same_kind_and_stops(g, dynamic_cast<html::gradient*>(to.get_resource())))
      return tool::value::make_resource(g->clone());
  auto* a = dynamic_cast<gool::image*>(from.get_resource());
  auto* b = dynamic_cast<gool::image*>(to.get_resource());
  if (a || b) return tool::value::make_resource(new gool::morphing_image(a, b, 0));
  return from;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 8) return 0;
  if (!html::tag_default_style(html::tag::t_div)) html::build_tag_default_styles();
  html::css_property_names::register_all();
  int32_t id = int32_t((data[0] | data[1] << 8) % uint32_t(html::registered_property_count));
  int32_t duration = data[2] | data[3] << 8;
  int32_t delay = data[4] | data[5] << 8;
  const char* easing = easings[data[6] % (sizeof easings / sizeof *easings)];
  bool mirrored = data[7] & 1;
  tool::wstring text(tool::chars(reinterpret_cast<const char*>(data + 8), size - 8));
  tool::wchars all = text.view(), first = all, second;
  for (size_t i = 0; i < all.length; ++i)
    if (all[i] == u'\n') {
      first = tool::wchars(all.start, i);
      second = tool::wchars(all.start + i + 1, all.length - i - 1);
      break;
    }

  tool::handle<fuzz_page::quiet_view> v(new fuzz_page::quiet_view);
  const char page[] = "<html><body><div id=x style='width:120px;height:40px;padding:3px'>text</div></body></html>";
  tool::handle<html::document> d = fuzz_page::parse(v, page, sizeof page - 1);
  html::current_view_scope scope(v);
  d->layout_at_size(v, {300, 200});
  html::element* e = d->element_by_id(tool::wchars(u"x"));
  if (!e) return 0;

  tool::handle<html::style> a, b;
  tool::handle<html::property_ctx> track(new html::property_ctx());
  track->property = id;
  track->from = read_into(d, a, id, first);
  track->to = read_into(d, b, id, second);
  track->current = current_for(track->from, track->to);
  if (a->transform_list && b->transform_list && html::transforms::same_structure(*a->transform_list, *b->transform_list)) {
    track->from_transforms = a->transform_list;
    track->to_transforms = b->transform_list;
  }
  track->duration = duration;
  track->delay = delay;
  track->timing = html::ease::by_name(tool::value(tool::wstring(tool::chars(easing)), tool::value::string_symbol));
  track->timing.mirrored = mirrored;
  int32_t end = duration + delay;
  for (int32_t t : {-1, 0, delay, delay + duration / 3, delay + duration / 2, end - 1, end, end + 16, INT32_MAX})
    html::property_ctx::step_track(*track, v, e, t);
  html::property_ctx::interpolate(*track, v, e, -2.5f);
  html::property_ctx::interpolate(*track, v, e, __builtin_nanf(""));
  d->unbind(v);
  return 0;
}
