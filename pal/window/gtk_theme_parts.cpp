// The native theme parts over GTK: each class is a set of GtkStyleContexts on widget paths (the
// class's own node, and for every part the chain of CSS nodes GTK's widgets draw it with); a part
// renders into a cairo ARGB32 surface with gtk_render_background and gtk_render_frame, then the
// part's own call (check, option, arrow, slider, expander or handle), its state given as
// GTK state flags and classes. Its natural size is the node's min-width and min-height plus
// padding and border. Main thread only, like everything GTK draws.
#include <gtk/gtk.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "pal/theme_parts.h"

namespace pal {

namespace {

// A class of parts, handed out as the opaque pal::theme_class.
struct gtk_class {
  std::string name;
  // Contexts by node chain ("scrollbar.vertical > contents > trough"), each with its parent's.
  std::map<std::string, GtkStyleContext*> contexts;
  // Whether a part (part × 256 + state) leaves pixels below full alpha at its natural size.
  std::map<int, bool> transparency;
};
gtk_class* as_gtk(theme_class* c) { return reinterpret_cast<gtk_class*>(c); }

// The call that draws a part's own content after its background and frame.
enum class own_call { none, check, option, arrow, slider, expander, handle };

// How one part of a class is drawn.
struct part_look {
  std::string chain;  // CSS nodes, outermost first: "name.class.class > name"
  own_call call = own_call::none;
  double angle = 0;                  // arrows: 0 up, π/2 right, π down, 3π/2 left
  GtkOrientation orientation = GTK_ORIENTATION_HORIZONTAL;
  GtkStateFlags flags = GTK_STATE_FLAG_NORMAL;
  const char* extra_class = nullptr;  // "default", "read-only"
  int least = 0;                      // the smallest natural side, for nodes that set no size
  bool true_size = false;  // drawn at its natural size, centred, whatever the size asked for
  bool none = false;       // GTK has no such part: no size, nothing drawn
};

constexpr double up = 0, right = G_PI / 2, down = G_PI, left = 3 * G_PI / 2;

// The widget path of each class's own node, after the widgets GTK draws them with.
const char* class_chain(const std::string& name) {
  static const std::map<std::string, const char*> chains = {
      {"Button", "button"},
      {"Edit", "entry"},
      {"Scrollbar", "scrollbar.vertical"},
      {"Treeview", "treeview.view"},
      {"Combobox", "combobox > box.linked > button.combo"},
      {"Tab", "notebook > header.top > tabs > tab"},
      {"Spin", "spinbutton.horizontal"},
      {"Progress", "progressbar.horizontal"},
      {"Trackbar", "scale.horizontal"},
      {"Rebar", "toolbar"},
      {"Toolbar", "toolbar > button"},
      {"Header", "treeview.view > header > button"},
      {"Tooltip", "tooltip.background"},
      {"Listview", "treeview.view"},
  };
  auto it = chains.find(name);
  return it == chains.end() ? nullptr : it->second;
}

// Normal, hover, pressed, disabled for states 1 to 4 (0 and others normal).
GtkStateFlags nhpd(int state) {
  switch (state) {
    case 2: return GTK_STATE_FLAG_PRELIGHT;
    case 3: return GtkStateFlags(GTK_STATE_FLAG_PRELIGHT | GTK_STATE_FLAG_ACTIVE);
    case 4: return GTK_STATE_FLAG_INSENSITIVE;
    default: return GTK_STATE_FLAG_NORMAL;
  }
}

GtkStateFlags operator|(GtkStateFlags a, GtkStateFlags b) { return GtkStateFlags(int(a) | int(b)); }

part_look button_part(int part, int state) {
  part_look p;
  switch (part) {
    case 1:
      p.chain = "button.text-button";
      p.flags = nhpd(state);
      if (state == 5) p.extra_class = "default";
      p.least = 16;
      break;
    case 2:
    case 3:
      p.chain = part == 2 ? "radiobutton > radio" : "checkbutton > check";
      p.call = part == 2 ? own_call::option : own_call::check;
      p.true_size = true;
      p.flags = nhpd((state - 1) % 4 + 1);
      if (state >= 5 && state <= 8) p.flags = p.flags | GTK_STATE_FLAG_CHECKED;
      if (state >= 9) p.flags = p.flags | GTK_STATE_FLAG_INCONSISTENT;
      p.least = 14;
      break;
    default:
      p.chain = "frame > border";
      p.flags = state == 2 ? GTK_STATE_FLAG_INSENSITIVE : GTK_STATE_FLAG_NORMAL;
      p.least = 8;
      break;
  }
  return p;
}

part_look edit_part(int state) {
  part_look p;
  p.chain = "entry";
  p.least = 8;
  switch (state) {
    case 2: p.flags = GTK_STATE_FLAG_PRELIGHT; break;
    case 3: p.flags = GTK_STATE_FLAG_SELECTED; break;
    case 4: p.flags = GTK_STATE_FLAG_INSENSITIVE; break;
    case 5: p.flags = GTK_STATE_FLAG_FOCUSED; break;
    case 6: p.extra_class = "read-only"; break;
    default: break;
  }
  return p;
}

part_look scrollbar_part(int part, int state) {
  part_look p;
  bool vertical = part == 3 || part == 6 || part == 7 || part == 9 || (part == 1 && state <= 8);
  std::string bar = vertical ? "scrollbar.vertical" : "scrollbar.horizontal";
  p.orientation = vertical ? GTK_ORIENTATION_VERTICAL : GTK_ORIENTATION_HORIZONTAL;
  switch (part) {
    case 1:
      p.chain = bar + " > contents > button";
      p.call = own_call::arrow;
      p.angle = state <= 4 ? up : state <= 8 ? down : state <= 12 ? left : right;
      p.flags = nhpd((state - 1) % 4 + 1);
      p.least = 16;
      break;
    case 2:
    case 3:
      p.chain = bar + " > contents > trough > slider";
      p.call = own_call::slider;
      p.flags = nhpd(state);
      p.least = 8;
      break;
    case 8:
    case 9:
      // GTK's sliders have no gripper.
      p.chain = bar + " > contents > trough > slider";
      p.none = true;
      break;
    default:
      p.chain = bar + " > contents > trough";
      p.flags = nhpd(state);
      p.least = 8;
      break;
  }
  return p;
}

part_look combobox_part(int part, int state) {
  part_look p;
  p.chain = "combobox > box.linked > button.combo";
  p.flags = nhpd(state);
  p.least = 16;
  if (part != 2) {
    p.call = own_call::arrow;
    p.angle = down;
  }
  return p;
}

part_look tab_part(int part, int state) {
  part_look p;
  p.least = 16;
  if (part == 9) {
    p.chain = "notebook.frame";
    return p;
  }
  p.chain = "notebook > header.top > tabs > tab";
  switch (state) {
    case 2: p.flags = GTK_STATE_FLAG_PRELIGHT; break;
    case 3: p.flags = GTK_STATE_FLAG_CHECKED; break;
    case 4: p.flags = GTK_STATE_FLAG_INSENSITIVE; break;
    case 5: p.flags = GTK_STATE_FLAG_CHECKED | GTK_STATE_FLAG_FOCUSED; break;
    default: break;
  }
  return p;
}

part_look spin_part(int part, int state) {
  part_look p;
  bool vertical = part <= 2;
  bool plus = part == 1 || part == 3;
  p.chain = std::string(vertical ? "spinbutton.vertical" : "spinbutton.horizontal") + (plus ? " > button.up" : " > button.down");
  p.call = own_call::arrow;
  p.angle = vertical ? (plus ? up : down) : (plus ? right : left);
  p.flags = nhpd(state);
  p.least = 12;
  return p;
}

part_look progress_part(int part) {
  part_look p;
  bool vertical = part == 2 || part == 4 || part == 6 || part >= 9;
  std::string bar = vertical ? "progressbar.vertical > trough" : "progressbar.horizontal > trough";
  p.orientation = vertical ? GTK_ORIENTATION_VERTICAL : GTK_ORIENTATION_HORIZONTAL;
  if (part <= 2) {
    p.chain = bar;
  } else if (part <= 6) {
    p.chain = bar + " > progress";
  } else {
    // The pulse's own node is its look (GTK's progress bars draw no activity over it).
    p.chain = bar + " > progress.pulse";
  }
  p.least = 6;
  return p;
}

part_look trackbar_part(int part, int state) {
  part_look p;
  bool vertical = part == 2 || part >= 6;
  std::string scale = vertical ? "scale.vertical" : "scale.horizontal";
  p.orientation = vertical ? GTK_ORIENTATION_VERTICAL : GTK_ORIENTATION_HORIZONTAL;
  if (part <= 2) {
    p.chain = scale + " > contents > trough";
    p.least = 4;
    return p;
  }
  // Thumbs pointing down or right sit before marks after the scale, up or left before marks before.
  if (part == 4 || part == 8) scale += ".marks-after";
  if (part == 5 || part == 7) scale += ".marks-before";
  p.chain = scale + " > contents > trough > slider";
  p.call = own_call::slider;
  p.true_size = true;
  switch (state) {
    case 2: p.flags = GTK_STATE_FLAG_PRELIGHT; break;
    case 3: p.flags = GTK_STATE_FLAG_PRELIGHT | GTK_STATE_FLAG_ACTIVE; break;
    case 4: p.flags = GTK_STATE_FLAG_FOCUSED; break;
    case 5: p.flags = GTK_STATE_FLAG_INSENSITIVE; break;
    default: break;
  }
  p.least = 12;
  return p;
}

part_look rebar_part(int part, int state) {
  part_look p;
  p.least = 8;
  if (part == 0) {
    p.chain = "toolbar";
  } else if (part <= 2) {
    p.chain = "toolbar";
    p.call = own_call::handle;
    p.orientation = part == 1 ? GTK_ORIENTATION_HORIZONTAL : GTK_ORIENTATION_VERTICAL;
  } else {
    p.chain = "toolbar > button.image-button";
    p.call = own_call::arrow;
    p.angle = part == 4 ? right : down;
    p.flags = nhpd(state);
    p.least = 16;
  }
  return p;
}

part_look toolbar_part(int part, int state) {
  part_look p;
  if (part == 5 || part == 6) {
    p.chain = part == 5 ? "toolbar > separator.vertical" : "toolbar.vertical > separator.horizontal";
    p.least = 1;
    return p;
  }
  p.chain = "toolbar > button.flat";
  if (part == 4) {
    p.call = own_call::arrow;
    p.angle = down;
  }
  switch (state) {
    case 5: p.flags = GTK_STATE_FLAG_CHECKED; break;
    case 6: p.flags = GTK_STATE_FLAG_CHECKED | GTK_STATE_FLAG_PRELIGHT; break;
    default: p.flags = nhpd(state); break;
  }
  p.least = 16;
  return p;
}

part_look listview_part(int state) {
  part_look p;
  p.chain = "treeview.view";
  switch (state) {
    case 2: p.flags = GTK_STATE_FLAG_PRELIGHT; break;
    case 3: p.flags = GTK_STATE_FLAG_SELECTED | GTK_STATE_FLAG_FOCUSED; break;
    case 4: p.flags = GTK_STATE_FLAG_INSENSITIVE; break;
    case 5: p.flags = GTK_STATE_FLAG_SELECTED | GTK_STATE_FLAG_BACKDROP; break;
    case 6: p.flags = GTK_STATE_FLAG_SELECTED | GTK_STATE_FLAG_PRELIGHT; break;
    default: break;
  }
  p.least = 16;
  return p;
}

part_look look_of(const std::string& cls, int part, int state) {
  if (cls == "Button") return button_part(part, state);
  if (cls == "Edit") return edit_part(state);
  if (cls == "Scrollbar") return scrollbar_part(part, state);
  if (cls == "Combobox") return combobox_part(part, state);
  if (cls == "Tab") return tab_part(part, state);
  if (cls == "Spin") return spin_part(part, state);
  if (cls == "Progress") return progress_part(part);
  if (cls == "Trackbar") return trackbar_part(part, state);
  if (cls == "Rebar") return rebar_part(part, state);
  if (cls == "Toolbar") return toolbar_part(part, state);
  if (cls == "Listview") return listview_part(state);
  part_look p;
  if (cls == "Treeview") {
    p.chain = "treeview.view.expander";
    p.call = own_call::expander;
    p.true_size = true;
    if (state == 2) p.flags = GTK_STATE_FLAG_CHECKED;
    p.least = 14;
  } else if (cls == "Header") {
    p.chain = "treeview.view > header > button";
    p.flags = nhpd(state);
    p.least = 16;
  } else {  // Tooltip: the window, its balloon and its close button
    p.chain = part == 5 ? "tooltip.background > button.flat" : "tooltip.background";
    if (part == 5) p.flags = nhpd(state);
    p.least = 8;
  }
  return p;
}

// ---- Style contexts on widget paths

std::vector<std::string> split_chain(const std::string& chain) {
  std::vector<std::string> nodes;
  size_t at = 0;
  while (at <= chain.size()) {
    size_t end = chain.find(" > ", at);
    nodes.push_back(chain.substr(at, end == std::string::npos ? std::string::npos : end - at));
    if (end == std::string::npos) break;
    at = end + 3;
  }
  return nodes;
}

// Appends a node "name.class.class" to the path.
void append_node(GtkWidgetPath* path, const std::string& node) {
  size_t dot = node.find('.');
  gtk_widget_path_append_type(path, G_TYPE_NONE);
  gtk_widget_path_iter_set_object_name(path, -1, node.substr(0, dot).c_str());
  while (dot != std::string::npos) {
    size_t next = node.find('.', dot + 1);
    gtk_widget_path_iter_add_class(path, -1, node.substr(dot + 1, next == std::string::npos ? next : next - dot - 1).c_str());
    dot = next;
  }
}

// The context of the chain's last node, made with its parents' on first need.
GtkStyleContext* context_of(gtk_class* c, const std::string& chain) {
  auto it = c->contexts.find(chain);
  if (it != c->contexts.end()) return it->second;
  std::vector<std::string> nodes = split_chain(chain);
  GtkStyleContext* parent = nullptr;
  std::string prefix;
  for (size_t i = 0; i < nodes.size(); ++i) {
    prefix += (i ? " > " : "") + nodes[i];
    auto known = c->contexts.find(prefix);
    if (known != c->contexts.end()) {
      parent = known->second;
      continue;
    }
    GtkWidgetPath* path = parent ? gtk_widget_path_copy(gtk_style_context_get_path(parent)) : gtk_widget_path_new();
    append_node(path, nodes[i]);
    GtkStyleContext* ctx = gtk_style_context_new();
    gtk_style_context_set_path(ctx, path);
    gtk_widget_path_unref(path);
    if (parent) gtk_style_context_set_parent(ctx, parent);
    c->contexts[prefix] = ctx;
    parent = ctx;
  }
  return parent;
}

// Sets the part's state and classes for the duration of a call.
class styled {
 public:
  styled(GtkStyleContext* ctx, const part_look& look) : ctx(ctx) {
    gtk_style_context_save(ctx);
    gtk_style_context_set_state(ctx, look.flags);
    if (look.extra_class) gtk_style_context_add_class(ctx, look.extra_class);
  }
  ~styled() { gtk_style_context_restore(ctx); }
  styled(const styled&) = delete;
  styled& operator=(const styled&) = delete;

 private:
  GtkStyleContext* ctx;
};

GtkBorder add(GtkBorder a, GtkBorder b) {
  return {gint16(a.left + b.left), gint16(a.right + b.right), gint16(a.top + b.top), gint16(a.bottom + b.bottom)};
}

GtkBorder insets_of(GtkStyleContext* ctx, GtkStateFlags flags) {
  GtkBorder padding{}, border{};
  gtk_style_context_get_padding(ctx, flags, &padding);
  gtk_style_context_get_border(ctx, flags, &border);
  return add(padding, border);
}

void draw_own(GtkStyleContext* ctx, cairo_t* cr, const part_look& look, double x, double y, double w, double h) {
  if (w <= 0 || h <= 0) return;
  switch (look.call) {
    case own_call::check: gtk_render_check(ctx, cr, x, y, w, h); break;
    case own_call::option: gtk_render_option(ctx, cr, x, y, w, h); break;
    case own_call::arrow: {
      double side = std::min({w, h, 16.0});
      gtk_render_arrow(ctx, cr, look.angle, x + (w - side) / 2, y + (h - side) / 2, side);
      break;
    }
    case own_call::expander: gtk_render_expander(ctx, cr, x, y, w, h); break;
    case own_call::handle: gtk_render_handle(ctx, cr, x, y, w, h); break;
    default: break;
  }
}

class gtk_theme_parts final : public theme_parts_driver {
 public:
  theme_class* open(const char* class_name) override {
    const char* chain = class_name ? class_chain(class_name) : nullptr;
    if (!chain) return nullptr;
    auto* c = new gtk_class{class_name, {}, {}};
    if (!context_of(c, chain)) {
      close(reinterpret_cast<theme_class*>(c));
      return nullptr;
    }
    return reinterpret_cast<theme_class*>(c);
  }

  void close(theme_class* handle) override {
    gtk_class* c = as_gtk(handle);
    if (!c) return;
    for (auto& [chain, ctx] : c->contexts) g_object_unref(ctx);
    delete c;
  }

  bool part_size(theme_class* handle, int part, int state, int& width, int& height) override {
    gtk_class* c = as_gtk(handle);
    part_look look = look_of(c->name, part, state);
    if (look.none) {
      width = height = 0;
      return true;
    }
    GtkStyleContext* ctx = context_of(c, look.chain);
    if (!ctx) return false;
    styled s(ctx, look);
    int min_width = 0, min_height = 0;
    gtk_style_context_get(ctx, look.flags, "min-width", &min_width, "min-height", &min_height, nullptr);
    GtkBorder in = insets_of(ctx, look.flags);
    width = min_width + in.left + in.right;
    height = min_height + in.top + in.bottom;
    if (look.least > 0) width = std::max(width, look.least), height = std::max(height, look.least);
    return true;
  }

  bool draw(theme_class* handle, int part, int state, int width, int height, uint32_t* pixels) override {
    gtk_class* c = as_gtk(handle);
    if (width <= 0 || height <= 0 || !pixels) return false;
    part_look look = look_of(c->name, part, state);
    if (look.none) return false;
    GtkStyleContext* ctx = context_of(c, look.chain);
    if (!ctx) return false;
    // Parts of a true size keep it, centred (and cut down to the area when it is smaller).
    double x = 0, y = 0, w = width, h = height;
    int natural_w = 0, natural_h = 0;
    if (look.true_size && part_size(handle, part, state, natural_w, natural_h) && natural_w > 0 && natural_h > 0) {
      w = std::min(w, double(natural_w)), h = std::min(h, double(natural_h));
      x = std::floor((width - w) / 2), y = std::floor((height - h) / 2);
    }
    cairo_surface_t* surface = cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(pixels),
                                                                   CAIRO_FORMAT_ARGB32, width, height, width * 4);
    cairo_t* cr = cairo_create(surface);
    {
      styled s(ctx, look);
      if (look.call == own_call::slider) {
        gtk_render_slider(ctx, cr, x, y, w, h, look.orientation);
      } else if (look.call != own_call::handle) {
        gtk_render_background(ctx, cr, x, y, w, h);
        gtk_render_frame(ctx, cr, x, y, w, h);
      }
      GtkBorder in = insets_of(ctx, look.flags);
      if (look.call == own_call::handle)
        draw_own(ctx, cr, look, x, y, w, h);
      else
        draw_own(ctx, cr, look, x + in.left, y + in.top, w - in.left - in.right, h - in.top - in.bottom);
    }
    bool ok = cairo_status(cr) == CAIRO_STATUS_SUCCESS;
    cairo_destroy(cr);
    cairo_surface_flush(surface);
    cairo_surface_destroy(surface);
    return ok;
  }

  // Rendered once at the part's natural size: any pixel below full alpha.
  bool partially_transparent(theme_class* handle, int part, int state) override {
    gtk_class* c = as_gtk(handle);
    int key = part * 256 + state;
    auto it = c->transparency.find(key);
    if (it != c->transparency.end()) return it->second;
    int w = 0, h = 0;
    bool answer = false;
    if (part_size(handle, part, state, w, h) && w > 0 && h > 0) {
      std::vector<uint32_t> px(size_t(w) * size_t(h), 0);
      answer = !draw(handle, part, state, w, h, px.data()) ||
               std::any_of(px.begin(), px.end(), [](uint32_t p) { return (p >> 24) != 0xFF; });
    }
    c->transparency[key] = answer;
    return answer;
  }

  // The theme's name, and whether dark variants are asked for.
  std::string look_name() override {
    GtkSettings* settings = gtk_settings_get_default();
    if (!settings) return {};
    gchar* name = nullptr;
    gboolean dark = FALSE;
    g_object_get(settings, "gtk-theme-name", &name, "gtk-application-prefer-dark-theme", &dark, nullptr);
    std::string out = name ? name : "";
    g_free(name);
    return dark ? out + ":dark" : out;
  }
};

}  // namespace

namespace window_detail {

theme_parts_driver* make_gtk_theme_parts() {
  static gtk_theme_parts* parts = new gtk_theme_parts();  // lives as long as GTK
  return parts;
}

}  // namespace window_detail

}  // namespace pal
