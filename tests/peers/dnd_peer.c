// Another program for the drag-and-drop display tests: a small GTK window at a given screen point
// that is either a drag source or a drop target over XDND, reporting on standard output.
//
//   dnd_peer source X Y OFFER...   OFFER is TARGET=BYTES (the bytes as given) or TARGET#N (N bytes
//                                  of 'x'); a button press on the window starts a copy drag of the
//                                  offers; prints "served TARGET" per request, then "end ACTION" or
//                                  "failed RESULT", and exits.
//   dnd_peer target X Y            accepts text/plain, text/html and text/uri-list; prints "over"
//                                  on the first motion, then on a drop one line "TARGET BYTES" per
//                                  offered target of those three (bytes escaped), "done", and exits.
// Both print "ready" once the window is shown and end by themselves after 30 seconds.
#include <gtk/gtk.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

enum { SIDE = 150 };

static const char* const accepted[] = {"text/plain", "text/html", "text/uri-list"};
enum { ACCEPTED = 3 };

typedef struct {
  char* target;
  char* bytes;
  size_t length;
} offer;

static offer* offers;
static int offer_count;
static int over_reported;
static GdkAtom wanted[ACCEPTED];
static int wanted_count, received_count;

// Printable ASCII as it is, a backslash doubled, anything else as \xHH.
static void print_escaped(const guchar* bytes, gint length) {
  for (gint i = 0; i < length; ++i) {
    guchar c = bytes[i];
    if (c == '\\') fputs("\\\\", stdout);
    else if (c >= 0x20 && c < 0x7f) fputc(c, stdout);
    else printf("\\x%02x", c);
  }
}

static gboolean on_give_up(gpointer unused) {
  (void)unused;
  puts("timeout");
  exit(3);
}

static gboolean on_mapped(GtkWidget* w, GdkEvent* event, gpointer unused) {
  (void)w, (void)event, (void)unused;
  puts("ready");
  return FALSE;
}

// ---- Source
static gboolean on_press(GtkWidget* w, GdkEventButton* event, gpointer unused) {
  (void)unused;
  GtkTargetList* list = gtk_target_list_new(NULL, 0);
  for (int i = 0; i < offer_count; ++i) gtk_target_list_add(list, gdk_atom_intern(offers[i].target, FALSE), 0, (guint)i);
  gtk_drag_begin_with_coordinates(w, list, GDK_ACTION_COPY, 1, (GdkEvent*)event, (int)event->x, (int)event->y);
  gtk_target_list_unref(list);
  return TRUE;
}

static void on_data_get(GtkWidget* w, GdkDragContext* c, GtkSelectionData* s, guint info, guint t, gpointer u) {
  (void)w, (void)c, (void)t, (void)u;
  if (info >= (guint)offer_count) return;
  printf("served %s\n", offers[info].target);
  gtk_selection_data_set(s, gtk_selection_data_get_target(s), 8, (const guchar*)offers[info].bytes,
                         (gint)offers[info].length);
}

static void on_end(GtkWidget* w, GdkDragContext* c, gpointer u) {
  (void)w, (void)u;
  GdkDragAction a = gdk_drag_context_get_selected_action(c);
  printf("end %s\n", a == GDK_ACTION_COPY ? "copy" : a == GDK_ACTION_MOVE ? "move" : a ? "other" : "none");
  gtk_main_quit();
}

static gboolean on_failed(GtkWidget* w, GdkDragContext* c, GtkDragResult result, gpointer u) {
  (void)w, (void)c, (void)u;
  printf("failed %d\n", (int)result);
  gtk_main_quit();
  return TRUE;
}

// ---- Target
static gboolean on_motion(GtkWidget* w, GdkDragContext* c, gint x, gint y, guint time, gpointer u) {
  (void)w, (void)x, (void)y, (void)u;
  if (!over_reported) puts("over"), over_reported = 1;
  gdk_drag_status(c, GDK_ACTION_COPY, time);
  return TRUE;
}

static gboolean on_drop(GtkWidget* w, GdkDragContext* c, gint x, gint y, guint time, gpointer u) {
  (void)x, (void)y, (void)u;
  wanted_count = received_count = 0;
  for (int i = 0; i < ACCEPTED; ++i) {
    GdkAtom a = gdk_atom_intern(accepted[i], FALSE);
    for (GList* t = gdk_drag_context_list_targets(c); t; t = t->next)
      if (GDK_POINTER_TO_ATOM(t->data) == a) wanted[wanted_count++] = a;
  }
  if (wanted_count == 0) {
    gtk_drag_finish(c, FALSE, FALSE, time);
    puts("done");
    gtk_main_quit();
    return TRUE;
  }
  for (int i = 0; i < wanted_count; ++i) gtk_drag_get_data(w, c, wanted[i], time);
  return TRUE;
}

static void on_received(GtkWidget* w, GdkDragContext* c, gint x, gint y, GtkSelectionData* s, guint info,
                        guint time, gpointer u) {
  (void)w, (void)x, (void)y, (void)info, (void)u;
  gchar* name = gdk_atom_name(gtk_selection_data_get_target(s));
  printf("%s ", name);
  g_free(name);
  gint length = gtk_selection_data_get_length(s);
  if (length >= 0) print_escaped(gtk_selection_data_get_data(s), length);
  fputc('\n', stdout);
  if (++received_count < wanted_count) return;
  gtk_drag_finish(c, TRUE, FALSE, time);
  puts("done");
  gtk_main_quit();
}

static int parse_offer(const char* arg, offer* o) {
  const char* eq = strchr(arg, '=');
  const char* hash = strchr(arg, '#');
  const char* cut = eq && (!hash || eq < hash) ? eq : hash;
  if (!cut || cut == arg) return 0;
  o->target = g_strndup(arg, (gsize)(cut - arg));
  if (cut == eq) {
    o->bytes = g_strdup(cut + 1);
    o->length = strlen(o->bytes);
  } else {
    o->length = (size_t)strtoull(cut + 1, NULL, 10);
    o->bytes = g_malloc(o->length ? o->length : 1);
    memset(o->bytes, 'x', o->length);
  }
  return 1;
}

int main(int argc, char** argv) {
  setvbuf(stdout, NULL, _IOLBF, 0);
  gtk_init(&argc, &argv);
  int source = argc >= 4 && strcmp(argv[1], "source") == 0;
  if (argc < 4 || (!source && strcmp(argv[1], "target") != 0)) {
    fprintf(stderr, "usage: dnd_peer source X Y OFFER... | dnd_peer target X Y\n");
    return 2;
  }
  GtkWidget* window = gtk_window_new(GTK_WINDOW_POPUP);
  gtk_window_move(GTK_WINDOW(window), atoi(argv[2]), atoi(argv[3]));
  gtk_window_set_default_size(GTK_WINDOW(window), SIDE, SIDE);
  GtkWidget* area = gtk_event_box_new();
  gtk_container_add(GTK_CONTAINER(window), area);
  if (source) {
    offer_count = argc - 4;
    offers = g_new0(offer, offer_count ? offer_count : 1);
    for (int i = 0; i < offer_count; ++i)
      if (!parse_offer(argv[4 + i], &offers[i])) return 2;
    gtk_widget_add_events(area, GDK_BUTTON_PRESS_MASK);
    g_signal_connect(area, "button-press-event", G_CALLBACK(on_press), NULL);
    g_signal_connect(area, "drag-data-get", G_CALLBACK(on_data_get), NULL);
    g_signal_connect(area, "drag-end", G_CALLBACK(on_end), NULL);
    g_signal_connect(area, "drag-failed", G_CALLBACK(on_failed), NULL);
  } else {
    GtkTargetEntry entries[ACCEPTED];
    for (int i = 0; i < ACCEPTED; ++i) entries[i] = (GtkTargetEntry){(gchar*)accepted[i], 0, (guint)i};
    gtk_drag_dest_set(area, (GtkDestDefaults)0, entries, ACCEPTED, GDK_ACTION_COPY | GDK_ACTION_MOVE);
    g_signal_connect(area, "drag-motion", G_CALLBACK(on_motion), NULL);
    g_signal_connect(area, "drag-drop", G_CALLBACK(on_drop), NULL);
    g_signal_connect(area, "drag-data-received", G_CALLBACK(on_received), NULL);
  }
  g_signal_connect(window, "map-event", G_CALLBACK(on_mapped), NULL);
  g_timeout_add_seconds(30, on_give_up, NULL);
  gtk_widget_show_all(window);
  gtk_main();
  return 0;
}
