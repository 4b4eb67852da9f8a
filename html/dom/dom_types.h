// Names the document model's operation tables use before their types are complete: the node
// family, the view, styles, and the types of the subsystems that implement later slots.
#pragma once

#include <cstdint>
#include <functional>

#include "gool/geom.h"
#include "tool/array.h"
#include "tool/handle.h"

namespace gool {
class graphics;
class image;
struct affine;
}  // namespace gool

namespace html {

class node;
class text;
class comment;
class element;
class document;
class view;
class style;
class style_provider;
class layout_data;
class ostream;
class request;
class cascade_ctx;
class style_prop_map;
class style_prop_list;
class event;
class event_behavior;
class event_command;
class event_exchange;
class event_gesture;
class event_focus;
class event_key;
class event_mouse;
class event_scroll;
struct method_params;
struct bookmark;
struct length_value;

using node_list = tool::array<tool::handle<node>>;
using element_list = tool::array<tool::handle<element>>;
using text_buffer = tool::array<char16_t>;
// Visitors answer true to stop the walk.
using node_predicate = std::function<bool(node*)>;
using element_predicate = std::function<bool(element*)>;
// An image of an element with its URL (empty when it has none).
using image_visitor = std::function<void(tool::chars url, gool::image*)>;
using node_notice = std::function<void(node*, uintptr_t, uintptr_t)>;
// An edit of an element's runtime style map; answers whether it changed the map.
using runtime_style_edit = std::function<bool(style_prop_map*)>;

}  // namespace html
