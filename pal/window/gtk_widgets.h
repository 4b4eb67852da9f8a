// The GTK widget behind a window when the GTK driver is in place (for tests that read back what
// the driver made): the GtkWindow of a top-level, the GtkFixed of a child; null otherwise.
#pragma once

#include <gtk/gtk.h>

#include "pal/window/window.h"

namespace pal {

GtkWidget* gtk_widget_of(window_handle window);

}  // namespace pal
