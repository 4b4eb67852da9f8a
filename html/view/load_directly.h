// html::load_directly: serves a request without the network — through the view's loader, or,
// with no view, from the engine's built-in archive ("velkin:NAME").
#pragma once

namespace html {

class request;
class view;

// With a view: the view's loader (routed through the request's destination element, else the
// root), waiting for the data when asked; answers whether the data is there. Without one: only
// "velkin:" URLs, whose bytes come from the built-in archive; false for everything else.
bool load_directly(html::request* rq, html::view* v, bool wait);

}  // namespace html
