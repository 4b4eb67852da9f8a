/* A host program in C: it opens libvelkin.so, takes the function table from VelkinFunctionTable
   and drives a headless window through the table alone. Each section runs its cases; the program
   prints "N passed, N failed" and fails when any case failed.
   Usage: c_host LIBRARY_FOLDER ARCHIVE_FILE SOURCE_FOLDER */
#define _GNU_SOURCE
#include <cairo.h>

#include "c_host_support.h"

#include <dlfcn.h>
#include <limits.h>
#include <pthread.h>
#include <stdatomic.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

static const VelkinApi* api;
static VelkinPumpMessagesFn pump_messages;
static VelkinRunMessageLoopFn run_message_loop;
static const char* library_folder;
static const char* archive_file;
static const char* source_folder;

/* ---- Helpers */

static void* slot(int n) {
  void* p;
  memcpy(&p, (const char*)api + 8 * n, sizeof p);
  return p;
}

/* ASCII of a UTF-16 text (non-ASCII becomes '?'). */
static void narrow(const VWCHAR* w, char* out, size_t size) {
  size_t i = 0;
  for (; w && w[i] && i + 1 < size; ++i) out[i] = w[i] < 128 ? (char)w[i] : '?';
  out[i] = 0;
}

/* Pumps the queue until the test holds or the time runs out; answers the test's last result. */
static int pump_until(int (*test)(void*), void* arg, int ms) {
  double end = now_ms() + ms;
  for (;;) {
    api->proc_nd(NULL, 0, 0, 0, NULL); /* a call that must not crash with nothing given */
    pump_messages(0);
    if (test(arg)) return 1;
    if (now_ms() > end) return 0;
    usleep(1000);
  }
}

static void pump_for(int ms) {
  double end = now_ms() + ms;
  while (now_ms() < end) {
    pump_messages(0);
    usleep(1000);
  }
}

static int file_in_maps(const char* path) {
  FILE* f = fopen("/proc/self/maps", "r");
  if (!f) return 0;
  char line[4096];
  int found = 0;
  while (fgets(line, sizeof line, f))
    if (strstr(line, path)) found = 1;
  fclose(f);
  return found;
}

static int copy_file(const char* from, const char* to) {
  FILE* in = fopen(from, "rb");
  if (!in) return 0;
  FILE* out = fopen(to, "wb");
  if (!out) {
    fclose(in);
    return 0;
  }
  char buf[65536];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, in)) > 0) fwrite(buf, 1, n, out);
  fclose(in);
  fclose(out);
  return 1;
}

static unsigned char* read_file(const char* path, size_t* size) {
  FILE* f = fopen(path, "rb");
  if (!f) return NULL;
  fseek(f, 0, SEEK_END);
  long n = ftell(f);
  fseek(f, 0, SEEK_SET);
  unsigned char* data = malloc(n > 0 ? (size_t)n : 1);
  *size = fread(data, 1, (size_t)n, f);
  fclose(f);
  return data;
}

/* ---- The host's side: resources it serves and a log of what it was told */

typedef struct served {
  const char* url;
  const char* body;  /* served through the record */
  size_t size;       /* 0: strlen(body) */
  uint32_t answer;   /* the answer to the load-data notification */
  int via_data_ready; /* 1: the body goes through data_ready during the call */
  int discard_loaded; /* 1: the data-loaded notification clears the data */
} served;

static served* current_served;
static size_t current_served_count;

typedef struct notice {
  uint32_t code;
  char url[256];
  uint32_t data_type;
  HREQUEST request;
  char name[128];
} notice;

static notice notices[256];
static atomic_int notice_count;
static atomic_int after_destroyed; /* calls of a callback after its code 5 */

typedef struct host_state {
  int destroyed;
  int calls;
  int id;
} host_state;

static HREQUEST kept_request; /* answer 2 or 3: completed later */
static const char* kept_body;

static void log_notice(uint32_t code, const VWCHAR* url, uint32_t type, HREQUEST rq, const char* name) {
  int i = atomic_fetch_add(&notice_count, 1);
  if (i >= (int)COUNT(notices)) return;
  notices[i].code = code;
  narrow(url, notices[i].url, sizeof notices[i].url);
  notices[i].data_type = type;
  notices[i].request = rq;
  snprintf(notices[i].name, sizeof notices[i].name, "%s", name ? name : "");
}

static int notices_of(uint32_t code, const char* url) {
  int n = 0;
  for (int i = 0; i < atomic_load(&notice_count) && i < (int)COUNT(notices); ++i)
    if (notices[i].code == code && (!url || strcmp(notices[i].url, url) == 0)) ++n;
  return n;
}

static const notice* find_notice(uint32_t code, const char* url) {
  for (int i = 0; i < atomic_load(&notice_count) && i < (int)COUNT(notices); ++i)
    if (notices[i].code == code && strcmp(notices[i].url, url) == 0) return &notices[i];
  return NULL;
}

static const served* find_served(const char* url) {
  for (size_t i = 0; i < current_served_count; ++i)
    if (strcmp(current_served[i].url, url) == 0) return &current_served[i];
  return NULL;
}

static uint32_t host_callback(VELKIN_CALLBACK_NOTIFICATION* pn, void* param) {
  host_state* st = (host_state*)param;
  ++st->calls;
  if (st->destroyed) atomic_fetch_add(&after_destroyed, 1);
  switch (pn->code) {
    case VELKIN_LOAD_DATA: {
      VELKIN_LOAD_DATA_NOTIFICATION* r = (VELKIN_LOAD_DATA_NOTIFICATION*)pn;
      log_notice(pn->code, r->uri, r->data_type, r->request_id, NULL);
      char url[256];
      narrow(r->uri, url, sizeof url);
      const served* s = find_served(url);
      if (!s) return LOAD_OK;
      if (s->answer == LOAD_DELAYED || s->answer == LOAD_MYSELF) {
        kept_request = r->request_id;
        kept_body = s->body;
        return s->answer;
      }
      uint32_t size = (uint32_t)(s->size ? s->size : s->body ? strlen(s->body) : 0);
      if (s->body && s->via_data_ready)
        api->data_ready(pn->hwnd, r->uri, (const uint8_t*)s->body, size);
      else if (s->body) {
        r->out_data = (const uint8_t*)s->body;
        r->out_data_size = size;
      }
      return s->answer;
    }
    case VELKIN_DATA_LOADED: {
      VELKIN_DATA_LOADED_NOTIFICATION* r = (VELKIN_DATA_LOADED_NOTIFICATION*)pn;
      log_notice(pn->code, r->uri, r->data_type, NULL, NULL);
      char url[256];
      narrow(r->uri, url, sizeof url);
      const served* s = find_served(url);
      if (s && s->discard_loaded) {
        r->data = NULL;
        r->data_size = 0;
      }
      return 0;
    }
    case VELKIN_ATTACH_BEHAVIOR: {
      VELKIN_ATTACH_BEHAVIOR_NOTIFICATION* r = (VELKIN_ATTACH_BEHAVIOR_NOTIFICATION*)pn;
      log_notice(pn->code, NULL, 0, NULL, r->behavior_name);
      return 0;
    }
    case VELKIN_ENGINE_DESTROYED:
      log_notice(pn->code, NULL, 0, NULL, NULL);
      ++st->destroyed;
      return 0;
    default:
      log_notice(pn->code, NULL, 0, NULL, NULL);
      return 0;
  }
}

static void serve(served* table, size_t count) {
  current_served = table;
  current_served_count = count;
  atomic_store(&notice_count, 0);
}

/* ---- Layout */

static void layout_cases(void) {
  uint32_t version;
  memcpy(&version, api, 4);
  CHECK(version == 9, "version %u", version);
  static const int nulls[] = {29, 30, 157, 158, 159, 160};
  for (size_t i = 0; i < COUNT(nulls); ++i) CHECK(slot(nulls[i]) == NULL, "slot %d", nulls[i]);
  static const int zeros[] = {20, 172, 177, 178};
  for (size_t i = 0; i < COUNT(zeros); ++i)
    CHECK(slot(zeros[i]) != NULL && slot(zeros[i]) == slot(20), "slot %d", zeros[i]);
  CHECK(api->reserved_20() == 0, "slot 20 answers 0");
  CHECK(slot(182) == slot(180), "slot 182 is slot 180's function");
  /* The window family's slots of this table are all there. */
  static const int window_slots[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 19, 21, 22, 24,
                                     25, 26, 27, 28, 31, 32, 83, 84, 161, 162, 163, 165, 169, 170, 171, 173, 174};
  for (size_t i = 0; i < COUNT(window_slots); ++i)
    CHECK(slot(window_slots[i]) != NULL, "slot %d present", window_slots[i]);
  /* Sub-tables, when the table hands them out, are full. */
  if (api->get_graphics_api) {
    const void* g = api->get_graphics_api();
    CHECK(g != NULL, "graphics table");
    for (int n = 0; g && n < 70; ++n) {
      void* p;
      memcpy(&p, (const char*)g + 8 * n, sizeof p);
      CHECK(p != NULL, "graphics slot %d", n + 1);
    }
  }
  if (api->get_request_api) {
    const void* r = api->get_request_api();
    CHECK(r != NULL, "request table");
    for (int n = 0; r && n < 28; ++n) {
      void* p;
      memcpy(&p, (const char*)r + 8 * n, sizeof p);
      CHECK(p != NULL, "request slot %d", n + 1);
    }
  }
  /* Records as a C compiler lays them out (the header checks every offset at compile time too). */
  CHECK(sizeof(VALUE) == 16 && offsetof(VALUE, d) == 8, "VALUE");
  CHECK(offsetof(VELKIN_LOAD_DATA_NOTIFICATION, request_id) == 40, "load data record");
  CHECK(offsetof(VELKIN_ATTACH_BEHAVIOR_NOTIFICATION, element_tag) == 40, "attach record");
  CHECK(offsetof(MOUSE_PARAMS, dragging_mode) == 56, "mouse record");
  CHECK(offsetof(BEHAVIOR_EVENT_PARAMS, name) == 48, "behaviour event record");
  CHECK(offsetof(EXCHANGE_PARAMS, data) == 48, "exchange record");
  CHECK(offsetof(DATA_ARRIVED_PARAMS, uri) == 32, "data arrived record");
  CHECK(offsetof(vom_passport_t, prop_setter) == 80, "passport");
}

/* ---- Window and host family */

static HWINDOW window;
static host_state first_host = {0, 0, 1}, second_host = {0, 0, 2};

static cairo_status_t append_png(void* closure, const unsigned char* data, unsigned int length) {
  unsigned char** buf = (unsigned char**)closure;
  size_t* size = (size_t*)(buf + 1);
  *buf = realloc(*buf, *size + length);
  memcpy(*buf + *size, data, length);
  *size += length;
  return CAIRO_STATUS_SUCCESS;
}

/* A 20 x 20 blue square as PNG bytes. */
static unsigned char* blue_png(size_t* size) {
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 20, 20);
  cairo_t* cr = cairo_create(s);
  cairo_set_source_rgb(cr, 0, 0, 1);
  cairo_paint(cr);
  cairo_destroy(cr);
  struct {
    unsigned char* data;
    size_t size;
  } out = {NULL, 0};
  cairo_surface_write_to_png_stream(s, append_png, &out);
  cairo_surface_destroy(s);
  *size = out.size;
  return out.data;
}

static int min_width_is(void* expected) { return api->get_min_width(window) == *(uint32_t*)expected; }

static const char page_text[] =
    "<html><head><link rel=stylesheet href='host:style.css'></head>"
    "<body><div id=box></div><img src='host:img.png'></body></html>";
static const char style_text[] = "body { margin: 0 } #box { width: 200px; height: 50px; background: #ff0000 }";

/* Each channel of the two pictures within 2. */
static int same_picture(cairo_surface_t* a, cairo_surface_t* b) {
  int w = cairo_image_surface_get_width(a), h = cairo_image_surface_get_height(a);
  if (w != cairo_image_surface_get_width(b) || h != cairo_image_surface_get_height(b)) return 0;
  cairo_surface_flush(a);
  cairo_surface_flush(b);
  for (int y = 0; y < h; ++y) {
    const unsigned char* ra = cairo_image_surface_get_data(a) + y * cairo_image_surface_get_stride(a);
    const unsigned char* rb = cairo_image_surface_get_data(b) + y * cairo_image_surface_get_stride(b);
    for (int x = 0; x < w * 4; ++x)
      if (abs((int)ra[x] - (int)rb[x]) > 2) return 0;
  }
  return 1;
}

static void identity_cases(void) {
  char name[64];
  narrow(api->class_name(), name, sizeof name);
  CHECK(strcmp(name, "B-GLADE-CHILD") == 0, "class name %s", name);
  CHECK(api->version_of(1) == 0x40004, "version 1");
  CHECK(api->version_of(0) == 0x70000, "version 0");
  /* Options without a window. */
  CHECK(api->set_option(NULL, 7, 1) == 0, "option 7 is not one");
  CHECK(api->set_option(NULL, 0, 1) == 0 && api->set_option(NULL, 99, 1) == 0, "options 0 and 99");
  CHECK(api->set_option(NULL, 11, 1) == 1, "option 11 before the first window");
  CHECK(api->set_option(NULL, 13, (uintptr_t) "var started = 1;") == 1, "option 13");
  CHECK(api->set_option(NULL, 1, 0) == 0, "option 1 without a window");
}

static void window_cases(void) {
  RECT empty = {0, 0, 0, 0};
  window = api->create_window(0x2B6, &empty, NULL, NULL, NULL);
  CHECK(window != NULL, "create_window 0x2B6");
  if (!window) return;
  CHECK(api->set_option(window, 1, 0) == 1, "option 1 with the window");
  CHECK(api->set_option(window, 11, 1) == 1, "option 11 ignores the window");
  CHECK(api->set_option(window, 7, 1) == 0, "option 7 with the window");
  api->set_callback(window, host_callback, &first_host);
  CHECK(api->get_callback_param(window) == &first_host, "callback parameter");
  CHECK(api->get_callback_param((HWINDOW)(uintptr_t)0x7777) == NULL, "no view, no parameter");

  size_t png_size = 0;
  unsigned char* png = blue_png(&png_size);
  served page[] = {
      {"host:style.css", style_text, 0, 0, 0, 0},
      {"host:img.png", (const char*)png, png_size, 0, 0, 0},
  };
  serve(page, COUNT(page));
  CHECK(api->load_html(window, (const uint8_t*)page_text, (uint32_t)strlen(page_text), W("host:page.htm")) == 1,
        "load_html");
  const notice* sheet = find_notice(VELKIN_LOAD_DATA, "host:style.css");
  CHECK(sheet && sheet->data_type == RT_DATA_STYLE, "the style sheet asked of the host");
  uint32_t expected = 200;
  CHECK(pump_until(min_width_is, &expected, 3000), "the host's sheet applied: min width %u",
        api->get_min_width(window));
  pump_for(200);
  const notice* image = find_notice(VELKIN_LOAD_DATA, "host:img.png");
  CHECK(image && image->data_type == RT_DATA_IMAGE, "the image asked of the host");

  /* Slot 24 into a cairo surface, against the reference picture. */
  cairo_surface_t* shot = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 240, 80);
  cairo_t* cr = cairo_create(shot);
  CHECK(api->render_cairo(window, (struct _cairo*)cr) == 1, "render into cairo");
  CHECK(api->render_cairo((HWINDOW)(uintptr_t)0x7777, (struct _cairo*)cr) == 0, "no window");
  CHECK(api->render_cairo(window, NULL) == 0, "no context");
  cairo_destroy(cr);
  char reference[4096];
  snprintf(reference, sizeof reference, "%s/tests/api/pictures/host_page.png", source_folder);
  cairo_surface_t* want = cairo_image_surface_create_from_png(reference);
  int same = cairo_surface_status(want) == CAIRO_STATUS_SUCCESS && same_picture(shot, want);
  if (!same) cairo_surface_write_to_png(shot, "c_host_page.png");
  CHECK(same, "the picture equals %s (this run's is c_host_page.png)", reference);
  cairo_surface_destroy(want);
  /* Slot 171 into an image surface of the host. */
  cairo_surface_t* texture = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 240, 80);
  CHECK(api->render_on_texture(window, NULL, (struct _cairo_surface*)texture) == 1, "render on a texture");
  cairo_surface_flush(texture);
  const unsigned char* px = cairo_image_surface_get_data(texture) + 10 * cairo_image_surface_get_stride(texture) + 4 * 10;
  CHECK(px[2] > 200 && px[1] < 40 && px[0] < 40, "the box is red on the texture (%d %d %d)", px[2], px[1], px[0]);
  cairo_surface_destroy(texture);
  cairo_surface_destroy(shot);
  free(png);
  serve(NULL, 0); /* the table is this function's: later requests must not read it */
}

/* ---- Load-data answers */

static const char doc_a0[] = "<html><body style='margin:0'><div style='width:101px'></div></body></html>";
static const char doc_dr[] = "<html><body style='margin:0'><div style='width:102px'></div></body></html>";
static const char doc_a2[] = "<html><body style='margin:0'><div style='width:103px'></div></body></html>";
static const char doc_a3[] = "<html><body style='margin:0'><div style='width:104px'></div></body></html>";
static const char doc_new[] = "<html><body style='margin:0'><div style='width:105px'></div></body></html>";
static const char doc_disc[] = "<html><body style='margin:0'><div style='width:106px'></div></body></html>";

typedef uint32_t (*request_complete_fn)(HREQUEST rq, uint32_t status, const uint8_t* data, uint32_t length);
typedef uint32_t (*request_release_fn)(HREQUEST rq);

static atomic_int worker_done;

/* Completes the kept request from another thread: through the request table when the table
   hands one out (answer 2: the host then releases its reference), else through data_ready_async. */
static void* complete_later(void* arg) {
  int answer = *(int*)arg;
  usleep(20000);
  const void* requests = api->get_request_api ? api->get_request_api() : NULL;
  if (answer == LOAD_DELAYED && requests) {
    request_complete_fn complete;
    request_release_fn release;
    memcpy(&complete, (const char*)requests + 8 * 20, sizeof complete); /* slot 21 */
    memcpy(&release, (const char*)requests + 8 * 1, sizeof release);    /* slot 2 */
    complete(kept_request, 200, (const uint8_t*)kept_body, (uint32_t)strlen(kept_body));
    release(kept_request);
  } else {
    api->data_ready_async(window, NULL, (const uint8_t*)kept_body, (uint32_t)strlen(kept_body), kept_request);
  }
  atomic_store(&worker_done, 1);
  return NULL;
}

static int worker_finished(void* arg) {
  (void)arg;
  return atomic_load(&worker_done);
}

static void load_data_cases(void) {
  if (!window) return;
  served docs[] = {
      {"host:a0.htm", doc_a0, 0, LOAD_OK, 0, 0},       {"host:a1.htm", NULL, 0, LOAD_DISCARD, 0, 0},
      {"host:dr.htm", doc_dr, 0, LOAD_OK, 1, 0},       {"host:a2.htm", doc_a2, 0, LOAD_DELAYED, 0, 0},
      {"host:a3.htm", doc_a3, 0, LOAD_MYSELF, 0, 0},   {"host:disc.htm", doc_disc, 0, LOAD_OK, 0, 1},
      {"res:a.htm", doc_a0, 0, LOAD_OK, 0, 0},
  };
  serve(docs, COUNT(docs));
  /* Bytes through the record. */
  CHECK(api->load_file(window, W("host:a0.htm")) == 1, "answer 0 with bytes in the record");
  CHECK(api->get_min_width(window) == 101, "the record's document: %u", api->get_min_width(window));
  /* Answer 1 without data: settled, and not fetched by the engine. */
  api->load_file(window, W("host:a1.htm"));
  CHECK(notices_of(VELKIN_LOAD_DATA, "host:a1.htm") == 1, "asked once");
  CHECK(api->get_min_width(window) == 101, "no new document");
  /* Bytes through data_ready during the call. */
  CHECK(api->load_file(window, W("host:dr.htm")) == 1, "bytes through data_ready");
  CHECK(api->get_min_width(window) == 102, "data_ready's document: %u", api->get_min_width(window));
  CHECK(api->data_ready(window, NULL, (const uint8_t*)"x", 1) == 0, "data_ready with no request asked about");
  /* Answers 2 and 3: completed later from a worker thread while this thread pumps. */
  static const struct {
    const char* url;
    int answer;
    uint32_t width;
  } later[] = {{"host:a2.htm", LOAD_DELAYED, 103}, {"host:a3.htm", LOAD_MYSELF, 104}};
  for (size_t i = 0; i < COUNT(later); ++i) {
    /* Answer 2 gives the host a reference that only the request table releases. */
    if (later[i].answer == LOAD_DELAYED && !api->get_request_api) continue;
    kept_request = NULL;
    api->load_file(window, W(later[i].url));
    CHECK(kept_request != NULL, "%s kept by the host", later[i].url);
    if (!kept_request) continue;
    atomic_store(&worker_done, 0);
    pthread_t t;
    int answer = later[i].answer;
    pthread_create(&t, NULL, complete_later, &answer);
    CHECK(pump_until(worker_finished, NULL, 5000), "the worker finished");
    pthread_join(t, NULL);
    uint32_t want = later[i].width;
    CHECK(pump_until(min_width_is, &want, 3000), "%s arrived: %u", later[i].url, api->get_min_width(window));
    /* A completed request is no longer live; neither is any other pointer. */
    CHECK(api->data_ready_async(window, NULL, (const uint8_t*)"x", 1, kept_request) == 0, "completed once");
  }
  int local = 0;
  CHECK(api->data_ready_async(window, NULL, (const uint8_t*)"x", 1, (HREQUEST)&local) == 0,
        "a pointer never handed out");
  /* No request: a new one for the URL, delivered as the document. */
  CHECK(api->data_ready_async(window, W("host:new.htm"), (const uint8_t*)doc_new, (uint32_t)strlen(doc_new), NULL) == 1,
        "data_ready_async with a new request");
  uint32_t want_new = 105;
  CHECK(pump_until(min_width_is, &want_new, 3000), "the new request's document: %u", api->get_min_width(window));
  CHECK(api->data_ready_async(NULL, W("host:new.htm"), (const uint8_t*)doc_new, 3, NULL) == 0, "no window");
  /* Data loaded with pointer and length cleared: the view discards the data. */
  api->load_file(window, W("host:disc.htm"));
  CHECK(notices_of(VELKIN_DATA_LOADED, "host:disc.htm") >= 1, "the data-loaded notice came");
  CHECK(api->get_min_width(window) != 106, "the discarded document is not shown");
  /* load_file: a path beginning with '/' is a path even with ':'; "res:" stays a URL. */
  FILE* f = fopen("/tmp/c_host_a:b.htm", "w");
  if (f) {
    fputs(doc_a0, f);
    fclose(f);
  }
  CHECK(api->load_file(window, W("/tmp/c_host_a:b.htm")) == 1, "a local path with ':'");
  int file_asked = 0;
  for (int i = 0; i < atomic_load(&notice_count) && i < (int)COUNT(notices); ++i)
    if (notices[i].code == VELKIN_LOAD_DATA && strncmp(notices[i].url, "file://", 7) == 0 &&
        strstr(notices[i].url, "c_host_a"))
      file_asked = 1;
  CHECK(file_asked, "asked for a file URL");
  unlink("/tmp/c_host_a:b.htm");
  CHECK(api->load_file(window, W("res:a.htm")) == 1, "res: loads");
  CHECK(find_notice(VELKIN_LOAD_DATA, "res:a.htm") != NULL, "res:a.htm asked unchanged");
  serve(NULL, 0); /* the table is this function's: later requests must not read it */
}

/* ---- The rest of the window family */

static char received_name[128];
static int receiver_calls;
static void name_receiver(const char* s, uint32_t n, void* param) {
  (void)param;
  ++receiver_calls;
  snprintf(received_name, sizeof received_name, "%.*s", (int)n, s);
}

typedef struct debug_log {
  int lines;
  int saw_diagnostic;
} debug_log;

static void debug_sink(void* param, uint32_t subsystem, uint32_t severity, const VWCHAR* text, uint32_t length) {
  (void)subsystem;
  (void)severity;
  debug_log* log = (debug_log*)param;
  ++log->lines;
  char line[512];
  uint32_t n = length < sizeof line - 1 ? length : (uint32_t)sizeof line - 1;
  for (uint32_t i = 0; i < n; ++i) line[i] = text[i] < 128 ? (char)text[i] : '?';
  line[n] = 0;
  if (strstr(line, "unrecognized")) log->saw_diagnostic = 1;
}

static void misc_cases(void) {
  if (!window) return;
  /* The window's debug output goes to the host's function, then nowhere once removed. */
  debug_log log = {0, 0};
  static const char bad_style[] = "<div style='colour-of-nothing: %%'>x</div>";
  api->setup_debug_output(window, &log, debug_sink);
  api->load_html(window, (const uint8_t*)bad_style, (uint32_t)strlen(bad_style), W("host:debug.htm"));
  CHECK(log.saw_diagnostic, "the style diagnostic reached the host (%d lines)", log.lines);
  api->setup_debug_output(window, NULL, NULL);
  int lines = log.lines;
  api->load_html(window, (const uint8_t*)bad_style, (uint32_t)strlen(bad_style), W("host:debug2.htm"));
  CHECK(log.lines == lines, "a removed sink hears nothing");
  /* Without a window sink the view's output takes the process-wide function. */
  debug_log process = {0, 0};
  api->setup_debug_output(NULL, &process, debug_sink);
  api->load_html(window, (const uint8_t*)bad_style, (uint32_t)strlen(bad_style), W("host:debug3.htm"));
  CHECK(process.saw_diagnostic && log.lines == lines, "the process-wide function heard it");
  api->setup_debug_output(NULL, NULL, NULL);
  uint32_t px = 0, py = 0;
  api->get_ppi(window, &px, &py);
  CHECK(px > 0 && py > 0, "ppi %u %u", px, py);
  uint32_t untouched = 7;
  api->get_ppi(window, &untouched, NULL);
  CHECK(untouched == 7, "one pointer only: nothing written");
  void* factory = NULL;
  CHECK(api->graphics_factory(&factory) == 1 && factory == NULL, "no factory for hosts");
  CHECK(api->text_factory(NULL) == 0, "null pointer");
  void* set = &factory;
  CHECK(api->text_factory(&set) == 0 && set == &factory, "a set pointer stays");
  CHECK(api->create_on_directx_window(window, NULL) == 0 && api->render_on_directx_window(window, NULL, 0) == 0,
        "no DirectX here");
  uint32_t caps = 0;
  CHECK(api->graphics_caps(&caps) == 1 && caps >= 1 && caps <= 3, "graphics caps %u", caps);
  CHECK(api->set_home_url(window, W("host:home.htm")) == 1, "home url");
  CHECK(api->set_home_url((HWINDOW)(uintptr_t)0x7777, W("x")) == 0, "home url without a view");
  CHECK(api->set_media_type(window, W("print")) == 1, "media type");
  const char* sheet = "#w { width: 150px; height: 40px }";
  CHECK(api->load_html(window, (const uint8_t*)"<div id=w></div>", 16, W("host:css.htm")) == 1, "plain page");
  CHECK(api->set_css(window, (const uint8_t*)sheet, (uint32_t)strlen(sheet), W("host:"), W("screen")) == 1, "set_css");
  uint32_t w = api->get_min_width(window);
  CHECK(w >= 150 && w < 180, "the window's sheet applies: %u", w);
  CHECK(api->set_css(window, NULL, 0, NULL, NULL) == 0, "empty sheet");
  uint32_t h = api->get_min_height(window, 300);
  CHECK(h >= 40 && h < 70, "min height %u", h);
  api->update_window(window);
  CHECK(api->set_master_css(NULL, 0) == 0, "empty master sheet");
  VALUE vars;
  api->value_init ? api->value_init(&vars) : (void)memset(&vars, 0, sizeof vars);
  CHECK(api->set_media_vars(window, NULL) == 0, "null media variables");
  CHECK(api->set_media_vars(NULL, &vars) == 1, "process-wide media variables");

  /* Archives. */
  size_t size = 0;
  unsigned char* image = read_file(archive_file, &size);
  CHECK(image != NULL, "archive fixture %s", archive_file);
  if (image) {
    HARCHIVE a = api->open_archive(image, (uint32_t)size);
    CHECK(a != NULL, "open_archive");
    const uint8_t* data = NULL;
    uint32_t length = 0;
    char path[4096];
    snprintf(path, sizeof path, "%s/tests/fixtures/archive/master-base.css", source_folder);
    size_t want_size = 0;
    unsigned char* want = read_file(path, &want_size);
    CHECK(api->get_archive_item(a, W("MASTER-BASE.CSS"), &data, &length) == 1, "item found without case");
    CHECK(want && length == want_size && memcmp(data, want, want_size) == 0, "item bytes");
    CHECK(api->get_archive_item(a, W("missing.css"), &data, &length) == 0, "missing item");
    CHECK(api->get_archive_item(NULL, W("x"), &data, &length) == 0, "null archive");
    CHECK(api->close_archive(a) == 1 && api->close_archive(NULL) == 0, "close");
    unsigned char junk[16] = "not an archive";
    CHECK(api->open_archive(junk, sizeof junk) == NULL, "no items, no archive");
    free(want);
    free(image);
  }

  /* Atoms. */
  uint64_t atom = api->atom_value("c_host_atom");
  CHECK(atom != 0 && api->atom_value(NULL) == 0, "atom_value");
  CHECK(api->atom_name(atom, name_receiver, NULL) == 1 && strcmp(received_name, "c_host_atom") == 0, "atom_name %s",
        received_name);
  receiver_calls = 0;
  static const uint64_t not_symbols[] = {0, 42, (3ull << 48) | 1, 0x10000000000000ull | (2ull << 48)};
  for (size_t i = 0; i < COUNT(not_symbols); ++i)
    CHECK(api->atom_name(not_symbols[i], name_receiver, NULL) == 0, "not a symbol: %llx",
          (unsigned long long)not_symbols[i]);
  CHECK(receiver_calls == 0, "the receiver is never called for a non-symbol");
}

/* ---- Window-level handlers (slots 83 and 84) and the behaviour's records */

typedef struct handler_log {
  uint32_t subscription_answer; /* 0: decline the subscription request */
  uint32_t groups;              /* groups seen, ORed */
  int inits, detaches, mice, keys;
  POINT last_view_pos;
  uint32_t last_key, first_key;
  uint32_t change_key_to; /* non-zero: the key record is rewritten */
} handler_log;

static uint32_t logging_proc(void* tag, HELEMENT he, uint32_t evtg, void* prms) {
  (void)he;
  handler_log* log = (handler_log*)tag;
  if (evtg == 0xFFFFFFFFu) {
    if (!log->subscription_answer) return 0;
    ((SUBSCRIPTION_PARAMS*)prms)->mask = log->subscription_answer;
    return 1;
  }
  if (evtg == HANDLE_INITIALIZATION) {
    if (((INITIALIZATION_PARAMS*)prms)->cmd == 1) ++log->inits;
    else ++log->detaches;
    return 0;
  }
  log->groups |= evtg;
  if (evtg == HANDLE_MOUSE) {
    ++log->mice;
    log->last_view_pos = ((MOUSE_PARAMS*)prms)->pos_view;
  }
  if (evtg == HANDLE_KEY) {
    ++log->keys;
    KEY_PARAMS* k = (KEY_PARAMS*)prms;
    log->last_key = k->key_code;
    if (log->keys == 1) log->first_key = k->key_code;
    if (log->change_key_to) k->key_code = log->change_key_to;
  }
  return 0;
}

static void handler_cases(void) {
  if (!window) return;
  api->load_html(window, (const uint8_t*)doc_a0, (uint32_t)strlen(doc_a0), W("host:handlers.htm"));
  handler_log mouse_only = {HANDLE_MOUSE, 0, 0, 0, 0, 0, {0, 0}, 0, 0, 0};
  handler_log everything = {0, 0, 0, 0, 0, 0, {0, 0}, 0, 0, 0};
  CHECK(api->window_attach_event_handler(window, logging_proc, &mouse_only, 0xFFFF) == 0, "attach");
  CHECK(api->window_attach_event_handler(window, logging_proc, &everything, 0xFFFF) == 0, "attach another");
  CHECK(mouse_only.inits == 1 && everything.inits == 1, "initialisation 1 after the subscription");
  CHECK(api->window_attach_event_handler(window, logging_proc, &everything, 0) == 4, "zero mask");
  CHECK(api->window_attach_event_handler(window, NULL, &everything, 1) == 4, "null procedure");
  CHECK(api->window_attach_event_handler((HWINDOW)(uintptr_t)0x7777, logging_proc, &everything, 1) == 1, "no window");
  /* Mouse and key messages through the engine's window procedure. */
  api->proc(window, 0x0200 /* WM_MOUSEMOVE */, 0, (LPARAM)(30 | (12 << 16)));
  api->proc(window, 0x0100 /* WM_KEYDOWN */, 0x41, 0);
  pump_for(50);
  CHECK(mouse_only.mice >= 1, "the mouse handler saw the move");
  CHECK(mouse_only.last_view_pos.x == 30 && mouse_only.last_view_pos.y == 12, "at %d,%d",
        mouse_only.last_view_pos.x, mouse_only.last_view_pos.y);
  CHECK((mouse_only.groups & ~(uint32_t)HANDLE_MOUSE) == 0, "only mouse events after answering 0x1: %x",
        mouse_only.groups);
  CHECK(everything.mice >= 1, "the handler that kept its mask saw the mouse");
  CHECK(api->window_detach_event_handler(window, logging_proc, &mouse_only) == 0, "detach");
  CHECK(mouse_only.detaches == 1, "initialisation 0 on detach");
  int before = mouse_only.mice;
  api->proc(window, 0x0200, 0, (LPARAM)(40 | (15 << 16)));
  pump_for(30);
  CHECK(mouse_only.mice == before, "a detached handler hears nothing");
  CHECK(api->window_detach_event_handler(window, logging_proc, &mouse_only) == 0, "detach what is gone");
  CHECK(api->window_detach_event_handler(window, NULL, &mouse_only) == 4, "detach a null procedure");
  CHECK(api->window_detach_event_handler(window, logging_proc, &everything) == 0, "detach the other");
  /* A handler that rewrites the key: the next one in the chain sees the new key. */
  handler_log changer = {0, 0, 0, 0, 0, 0, {0, 0}, 0, 0, 'Z'};
  handler_log observer = {0, 0, 0, 0, 0, 0, {0, 0}, 0, 0, 0};
  api->window_attach_event_handler(window, logging_proc, &changer, HANDLE_KEY);
  api->window_attach_event_handler(window, logging_proc, &observer, HANDLE_KEY);
  api->proc(window, 0x0100 /* WM_KEYDOWN */, 0x41, 0);
  api->proc(window, 0x0200 /* WM_MOUSEMOVE */, 0, (LPARAM)(50 | (20 << 16)));
  pump_for(30);
  CHECK(changer.keys >= 1 && changer.first_key == 0x41, "the first handler saw A: %d %x", changer.keys, changer.first_key);
  CHECK(observer.keys >= 1 && observer.last_key == 'Z', "the next saw Z: %d %x", observer.keys, observer.last_key);
  CHECK(changer.mice == 0, "a key-only mask hears no mouse");
  api->window_detach_event_handler(window, logging_proc, &changer);
  api->window_detach_event_handler(window, logging_proc, &observer);
  VBOOL handled = 5;
  api->proc_nd(window, 0x0200, 0, (LPARAM)(5 | (5 << 16)), &handled);
  CHECK(handled == 0 || handled == 1, "proc_nd's flag is a bool");
}

/* ---- A worker thread calling slots while this thread pumps */

static atomic_int worker_failures;

static void* table_worker(void* arg) {
  (void)arg;
  for (int i = 0; i < 10; ++i) {
    char page[128];
    int width = 120 + i;
    snprintf(page, sizeof page, "<html><body style='margin:0'><div style='width:%dpx'></div></body></html>", width);
    if (api->load_html(window, (const uint8_t*)page, (uint32_t)strlen(page), W("host:worker.htm")) != 1)
      atomic_fetch_add(&worker_failures, 1);
    if (api->get_min_width(window) != (uint32_t)width) atomic_fetch_add(&worker_failures, 1);
    if (api->set_option(window, 1, 0) != 1) atomic_fetch_add(&worker_failures, 1);
    uint32_t px = 0, py = 0;
    api->get_ppi(window, &px, &py);
    if (!px) atomic_fetch_add(&worker_failures, 1);
  }
  atomic_store(&worker_done, 1);
  return NULL;
}

static void worker_cases(void) {
  if (!window) return;
  atomic_store(&worker_done, 0);
  atomic_store(&worker_failures, 0);
  pthread_t t;
  pthread_create(&t, NULL, table_worker, NULL);
  int finished = pump_until(worker_finished, NULL, 20000);
  pthread_join(t, NULL);
  CHECK(finished, "the worker's calls ran while this thread pumped");
  CHECK(atomic_load(&worker_failures) == 0, "%d calls of the worker failed", atomic_load(&worker_failures));
}

/* ---- Behaviour libraries */

static int* probe_int(const char* name) {
  char path[4096];
  snprintf(path, sizeof path, "%s/probe.so", library_folder);
  void* probe = dlopen(path, RTLD_NOW | RTLD_NOLOAD);
  if (!probe) return NULL;
  int* p = (int*)dlsym(probe, name);
  dlclose(probe);
  return p;
}

static int attach_notices(const char* name) {
  int n = 0;
  for (int i = 0; i < atomic_load(&notice_count) && i < (int)COUNT(notices); ++i)
    if (notices[i].code == VELKIN_ATTACH_BEHAVIOR && strcmp(notices[i].name, name) == 0) ++n;
  return n;
}

static void library_cases(void) {
  if (!window) return;
  char folder[PATH_MAX], parent[PATH_MAX];
  char probe[PATH_MAX + 16], up[PATH_MAX + 16], hidden[PATH_MAX + 16], late[PATH_MAX + 16];
  if (!realpath(library_folder, folder)) return;
  snprintf(parent, sizeof parent, "%s", folder);
  char* slash = strrchr(parent, '/');
  if (slash) *slash = 0;
  snprintf(probe, sizeof probe, "%s/probe.so", folder);
  /* Copies of the library where improper names would reach. */
  char absolute[] = "/tmp/c_host_abs.so";
  snprintf(up, sizeof up, "%s/probe.so", parent);
  snprintf(hidden, sizeof hidden, "%s/.hidden.so", folder);
  snprintf(late, sizeof late, "%s/late.so", folder);
  CHECK(copy_file(probe, up) && copy_file(probe, hidden) && copy_file(probe, absolute), "copies placed");
  unlink(late);

  serve(NULL, 0);
  static const char page[] =
      "<html><body>"
      "<div style='behavior: \"probe:blink\"'>a</div>"
      "<div style='behavior: \"probe:other\"'>b</div>"
      "<div style='behavior: \"missing:x\"'>c</div>"
      "<div style='behavior: \"late:blink\"'>d</div>"
      "<div style='behavior: \"../probe:blink\"'>e</div>"
      "<div style='behavior: \"/tmp/c_host_abs:blink\"'>f</div>"
      "<div style='behavior: \".hidden:blink\"'>g</div>"
      "</body></html>";
  CHECK(api->load_html(window, (const uint8_t*)page, (uint32_t)strlen(page), W("host:behaviors.htm")) == 1, "page");
  api->get_min_width(window); /* styles the elements, which attaches their behaviours */
  api->update_window(window);
  pump_for(50);
  int* calls = probe_int("probe_factory_calls");
  int* attached = probe_int("probe_attached");
  unsigned* version = (unsigned*)probe_int("probe_table_version");
  CHECK(calls != NULL, "probe.so loaded from the engine's folder");
  if (calls) {
    CHECK(*calls == 2, "the factory asked for blink and other: %d", *calls);
    CHECK(*attached == 2, "both behaviours attached: %d", *attached);
    CHECK(*version == 9, "the library reached the table");
  }
  CHECK(file_in_maps(probe), "probe.so mapped");
  CHECK(attach_notices("probe:blink") >= 1, "the host was asked first");
  CHECK(attach_notices("../probe:blink") + attach_notices("/tmp/c_host_abs:blink") + attach_notices(".hidden:blink") >= 1,
        "an improper name reached the engine");
  /* A library that was missing is not tried again, even once it exists. */
  CHECK(copy_file(probe, late), "late.so placed");
  static const char again[] =
      "<html><body><div style='behavior: \"late:blink\"'>d</div>"
      "<div style='behavior: \"probe:blink\"'>a</div></body></html>";
  api->load_html(window, (const uint8_t*)again, (uint32_t)strlen(again), W("host:again.htm"));
  api->get_min_width(window);
  api->update_window(window);
  pump_for(50);
  if (calls) CHECK(*calls == 3, "the cached factory made blink again: %d", *calls);
  CHECK(!file_in_maps(late), "late.so never loaded");
  CHECK(!file_in_maps(up), "../probe.so never loaded");
  CHECK(!file_in_maps(absolute), "/tmp/c_host_abs.so never loaded");
  CHECK(!file_in_maps(hidden), ".hidden.so never loaded");
  unlink(up);
  unlink(hidden);
  unlink(absolute);
  unlink(late);
}

/* ---- The engine-destroyed notice: once, last */

static void destroyed_cases(void) {
  if (!window) return;
  atomic_store(&after_destroyed, 0);
  api->set_callback(window, host_callback, &second_host);
  CHECK(first_host.destroyed == 1, "the replaced callback heard code 5 once: %d", first_host.destroyed);
  CHECK(api->get_callback_param(window) == &second_host, "the new parameter");
  int first_calls = first_host.calls;
  served one[] = {{"host:after.htm", doc_a0, 0, LOAD_OK, 0, 0}};
  serve(one, COUNT(one));
  api->load_file(window, W("host:after.htm"));
  CHECK(first_host.calls == first_calls, "the replaced callback is not called again");
  CHECK(second_host.calls > 0, "the new callback is called");
  /* Closing the main window: code 5 to the current callback, then the quit message. */
  api->proc(window, 0x0010 /* WM_CLOSE */, 0, 0);
  int quit = 0;
  for (int i = 0; i < 200 && !quit; ++i) quit = pump_messages(0) == 0;
  CHECK(second_host.destroyed == 1, "code 5 on close: %d", second_host.destroyed);
  CHECK(quit, "closing the main window posted the quit message");
  CHECK(run_message_loop() == 0, "the quit code is 0");
  CHECK(atomic_load(&after_destroyed) == 0, "nothing after code 5");
  CHECK(api->set_option(window, 1, 0) == 0, "the closed window names no view");
  CHECK(api->get_callback_param(window) == NULL, "no parameter after close");
  window = NULL;
}

/* ---- Value, graphics and request tables */

static VALUE make_int_array(int n) {
  VALUE v;
  api->value_init(&v);
  api->value_int_data_set(&v, n, T_ARRAY, 0);
  for (int i = 0; i < n; ++i) {
    VALUE item;
    api->value_init(&item);
    api->value_int_data_set(&item, i, T_INT, 0);
    api->value_nth_element_value_set(&v, i, &item);
    api->value_clear(&item);
  }
  return v;
}

static VALUE make_text(const VWCHAR* text, uint32_t length) {
  VALUE v;
  api->value_init(&v);
  api->value_string_data_set(&v, text, length, 0);
  return v;
}

static int32_t count_items(const VALUE* v) {
  int32_t n = -1;
  api->value_elements_count(v, &n);
  return n;
}

static int enum_calls;
static int32_t count_enum(void* param, const VALUE* key, const VALUE* item) {
  (void)param, (void)key, (void)item;
  ++enum_calls;
  return 1;
}

static int functor_releases, functor_calls;
static void functor_invoke(void* tag, uint32_t argc, const VALUE* argv, VALUE* retval) {
  int32_t first = 0;
  if (argc) api->value_int_data(&argv[0], &first);
  ++functor_calls;
  api->value_int_data_set(retval, first * 2 + (int32_t)(intptr_t)tag, T_INT, 0);
}
static void functor_release(void* tag) {
  (void)tag;
  ++functor_releases;
}

static void value_cases(void) {
  VALUE a = make_text(u"same", 4), b = make_text(u"same", 4), one, one_f, out;
  api->value_init(&one);
  api->value_init(&one_f);
  api->value_init(&out);
  api->value_int_data_set(&one, 1, T_INT, 0);
  api->value_float_data_set(&one_f, 1.0, T_FLOAT, 0);
  CHECK(api->value_compare(&a, &b) == -1, "equal strings compare -1");
  CHECK(api->value_compare(&one, &one_f) == 0, "int 1 and float 1.0 differ");
  int32_t i = 0;
  CHECK(api->value_int_data(&one_f, &i) == HV_INCOMPATIBLE_TYPE, "int of a float");

  /* The scaled units both ways. */
  VALUE len;
  api->value_init(&len);
  api->value_int_data_set(&len, 5, T_LENGTH, 7);
  CHECK(len.d == 5000, "5 px stored as %llu", (unsigned long long)len.d);
  api->value_int_data_set(&len, 5, T_LENGTH, 6);
  CHECK(len.d == 0, "unit 6 stores 0");
  double f = 0;
  api->value_float_data_set(&len, 2.5, T_LENGTH, 7);
  CHECK(api->value_float_data(&len, &f) == 0 && f == 2.5, "2500 px reads 2.5, got %g", f);
  VALUE dur;
  api->value_init(&dur);
  api->value_float_data_set(&dur, 0.1, T_DURATION, 0);
  CHECK(api->value_float_data(&dur, &f) == 0 && f == (double)0.1f && f != 0.1, "duration %.17g", f);

  /* Items by index. */
  VALUE arr = make_int_array(3), item = make_text(u"x", 1), undef;
  api->value_init(&undef);
  CHECK(api->value_nth_element_value_set(&arr, -2, &item) == 0 && count_items(&arr) == 3, "-2 replaces");
  api->value_nth_element_value(&arr, 2, &out);
  CHECK(out.t == T_STRING, "item 2 replaced");
  CHECK(api->value_nth_element_value_set(&arr, 10, &item) == 0 && count_items(&arr) == 4, "10 appends");
  CHECK(api->value_nth_element_value_set(&undef, 3, &item) == 0 && count_items(&undef) == 4, "3 on undefined");
  api->value_nth_element_value(&undef, 3, &out);
  CHECK(out.t == T_STRING, "the last item is the given one");
  VALUE keep = make_text(u"keep", 4);
  CHECK(api->value_nth_element_value_set(&keep, INT32_MIN, &item) == 1 && keep.t == T_STRING, "2^31 items refused");
  CHECK(api->value_int_data_set(&keep, 16777217, T_ARRAY, 0) == 1 && keep.t == T_STRING, "16,777,217 refused");
  CHECK(api->value_int_data_set(&keep, -1, T_ARRAY, 0) == 1 && keep.t == T_STRING, "negative count refused");

  /* Keys, enumeration, text. */
  VALUE map, key = make_text(u"k", 1);
  api->value_init(&map);
  api->value_set_value_to_key(&map, &key, &item);
  CHECK(map.t == T_MAP && count_items(&map) == 1, "undefined becomes a map");
  VALUE none;
  api->value_init(&none);
  api->value_set_value_to_key(&map, &key, &none);
  CHECK(count_items(&map) == 0, "an undefined item removes the key");
  enum_calls = 0;
  CHECK(api->value_enum_elements(&one, count_enum, NULL) == 2 && enum_calls == 0, "int is not enumerable");
  VALUE t = make_int_array(2);
  CHECK(api->value_to_string(&t, 7) == 0 && t.t == T_STRING, "mode 7 gives a string");
  const VWCHAR* chars = NULL;
  uint32_t length = 99;
  CHECK(api->value_string_data(&t, &chars, &length) == 0 && length == 0, "mode 7 text is empty");
  CHECK(api->value_from_string(&t, u"12", 2, 9) == 2 && t.t == T_STRING, "mode 9 answers the length");
  CHECK(api->value_from_string(&t, u"12", 2, 0) == 0 && t.t == T_INT, "12 is an int");
  CHECK(api->value_from_string(&t, u"true", 4, 0) == 0 && t.t == T_BOOL, "true is a bool");
  CHECK(api->value_from_string(&t, u"{a:", 3, 1) == 2, "a JSON error answers 2");
  CHECK(api->value_from_string(&keep, NULL, 5, 1) == 1 && keep.t == T_STRING, "null text with a length");
  CHECK(api->value_binary_data_set(&keep, NULL, 5, T_BYTES, 0) == 1 && keep.t == T_STRING, "null bytes with a length");
  CHECK(api->value_invoke(&keep, &undef, 0, NULL, &out) == 2, "a string is not callable");

  /* Native functors: called with the arguments, released once by the last copy. */
  VALUE fn, copy;
  api->value_init(&fn);
  api->value_init(&copy);
  functor_calls = functor_releases = 0;
  CHECK(api->value_native_functor_set != NULL && api->value_is_native_functor != NULL, "functor slots");
  if (api->value_native_functor_set && api->value_is_native_functor) {
    CHECK(api->value_native_functor_set(&fn, functor_invoke, functor_release, (void*)(intptr_t)1) == 0, "set");
    CHECK(api->value_is_native_functor(&fn) == 1 && api->value_is_native_functor(&keep) == 0, "is functor");
    api->value_copy(&copy, &fn);
    CHECK(api->value_invoke(&copy, &undef, 1, &one, &out) == 0 && out.t == T_INT, "invoked");
    api->value_int_data(&out, &i);
    CHECK(i == 3 && functor_calls == 1, "result %d", i);
    api->value_clear(&fn);
    CHECK(functor_releases == 0, "a copy keeps it");
    api->value_clear(&copy);
    CHECK(functor_releases == 1, "released once, %d", functor_releases);
  }

  VALUE* all[] = {&a, &b, &one, &one_f, &out, &len, &dur, &arr, &item, &undef, &keep, &map, &key, &t, &fn, &copy};
  for (size_t n = 0; n < sizeof all / sizeof all[0]; ++n) api->value_clear(all[n]);
}

static const VelkinGraphicsApi* gx;

/* A 20 x 20 square path, blue fill and a red line: mode 2 strokes without filling. */
static void stroke_square(void* param, HGFX g, uint32_t w, uint32_t h) {
  (void)w, (void)h;
  HPATH p = NULL;
  gx->path_create(&p);
  gx->path_move_to(p, 4, 4, 0);
  gx->path_line_to(p, 16, 4, 0);
  gx->path_line_to(p, 16, 16, 0);
  gx->path_line_to(p, 4, 16, 0);
  gx->path_close_path(p);
  gx->gfx_fill_color(g, gx->rgba(0, 0, 255, 255));
  gx->gfx_line_color(g, gx->rgba(255, 0, 0, 255));
  gx->gfx_line_width(g, 2);
  *(uint32_t*)param = gx->gfx_draw_path(g, p, 2);
  gx->path_release(p);
}

static void clip_and_convert(void* param, HGFX g, uint32_t w, uint32_t h) {
  (void)w, (void)h;
  uint32_t* results = param;
  results[0] = gx->gfx_push_clip_box(g, 0, 0, 10, 10, 0.001f);
  float x = 3, y = 4;
  gx->gfx_world_to_screen(g, &x, &y);
  results[1] = x == 3 && y == 4;
  gx->gfx_translate(g, 10, 0);
  gx->gfx_world_to_screen(g, &x, &y);
  results[2] = x == 13 && y == 4;
}

static void save_words(void* param, const uint8_t* bytes, uint32_t length) {
  if (length == 20 * 20 * 4) memcpy(param, bytes, length);
}
static void save_magic(void* param, const uint8_t* bytes, uint32_t length) {
  if (length >= 4) memcpy(param, bytes, 4);
}

static void graphics_cases(void) {
  gx = api->get_graphics_api ? api->get_graphics_api() : NULL;
  CHECK(gx != NULL, "graphics table");
  if (!gx) return;
  for (int n = 0; n < 70; ++n) {
    void* p;
    memcpy(&p, (const char*)gx + 8 * n, sizeof p);
    CHECK(p != NULL, "graphics slot %d", n + 1);
  }
  CHECK(gx->rgba(255, 0, 0, 255) == 0xFF0000FFu, "rgba");
  CHECK(gx->reserved_10() == 3, "slot 10");
  HIMG img = NULL;
  CHECK(gx->image_create(&img, 0, 10, 1) == 1, "width 0");
  uint8_t pixel[4] = {0};
  CHECK(gx->image_create_from_pixmap(&img, 65536, 65536, 1, pixel) == 0xFFFFFFFFu, "65,536 x 65,536");
  CHECK(img == NULL, "nothing made");

  CHECK(gx->image_create(&img, 20, 20, 1) == 0 && img, "20 x 20");
  uint32_t drawn = 99, words[400] = {0};
  CHECK(gx->image_paint(img, stroke_square, &drawn) == 0 && drawn == 0, "painted");
  gx->image_save(img, save_words, words, IMAGE_RAW, 0);
  CHECK(words[10 * 20 + 10] == 0, "mode 2 leaves the inside unfilled: %08x", words[210]);
  CHECK(words[10 * 20 + 4] == 0xFFFF0000u, "the line is red: %08x", words[204]);
  uint8_t magic[4] = {0};
  CHECK(gx->image_save(img, save_magic, magic, IMAGE_PNG, 0) == 0 && memcmp(magic, "\x89PNG", 4) == 0, "PNG");
  CHECK(gx->image_save(img, save_magic, magic, 9, 0) == 1, "encoding 9");

  uint32_t results[3] = {0};
  CHECK(gx->image_paint(img, clip_and_convert, results) == 0, "painted");
  CHECK(results[0] == 1, "opacity 0.001 rounds to 0");
  CHECK(results[1] == 1 && results[2] == 1, "world to screen");

  HPATH path = NULL;
  VALUE v;
  api->value_init(&v);
  gx->path_create(&path);
  CHECK(gx->value_wrap_path(path, &v) == 0 && v.t == T_RESOURCE && v.u == 0, "wrapped");
  HIMG back = img;
  CHECK(gx->value_unwrap_image(&v, &back) == 0 && back == NULL, "a path is no image");
  api->value_clear(&v);
  gx->path_release(path);
  gx->image_release(img);
}

/* A request the host completes later: the page's image is answered LOAD_DELAYED, and a worker
   thread appends its bytes in two chunks and completes it through the request table; the main
   thread pumps until the image, delivered on the UI thread, widens the page. */
struct delayed_host {
  HREQUEST request;
};

static int starts_with(const VWCHAR* text, const VWCHAR* prefix) {
  for (; *prefix; ++text, ++prefix)
    if (*text != *prefix) return 0;
  return 1;
}

static uint32_t delayed_callback(VELKIN_CALLBACK_NOTIFICATION* n, void* param) {
  struct delayed_host* host = param;
  if (n->code == VELKIN_LOAD_DATA) {
    VELKIN_LOAD_DATA_NOTIFICATION* load = (VELKIN_LOAD_DATA_NOTIFICATION*)n;
    if (starts_with(load->uri, u"host:")) {
      host->request = load->request_id;
      return LOAD_DELAYED;
    }
  }
  return 0;
}

struct png_bytes {
  uint8_t data[16384];
  uint32_t length;
  HREQUEST request;
};

static void keep_png(void* param, const uint8_t* bytes, uint32_t length) {
  struct png_bytes* png = param;
  if (length <= sizeof png->data) memcpy(png->data, bytes, length), png->length = length;
}

static void* complete_from_worker(void* param) {
  struct png_bytes* png = param;
  const VelkinRequestApi* rq = api->get_request_api();
  uint32_t half = png->length / 2;
  rq->append_data_chunk(png->request, png->data, half);
  rq->append_data_chunk(png->request, png->data + half, png->length - half);
  rq->set_succeeded(png->request, 200, NULL, 0);
  return NULL;
}

static void narrow_text(const char* text, uint32_t length, void* param) {
  snprintf(param, 128, "%.*s", (int)length, text);
}
static int wide_calls;
static void wide_text(const VWCHAR* text, uint32_t length, void* param) {
  (void)text, (void)length, (void)param;
  ++wide_calls;
}
static uint32_t bytes_seen;
static void count_bytes(const uint8_t* bytes, uint32_t length, void* param) {
  (void)bytes, (void)param;
  bytes_seen = length;
}

static void pump_a_millisecond(void) {
  pump_messages(0);
  struct timespec ms = {0, 1000000};
  nanosleep(&ms, NULL);
}

static void request_cases(void) {
  const VelkinRequestApi* rq = api->get_request_api ? api->get_request_api() : NULL;
  CHECK(rq != NULL, "request table");
  if (!rq || !gx) return;
  for (int n = 0; n < 28; ++n) {
    void* p;
    memcpy(&p, (const char*)rq + 8 * n, sizeof p);
    CHECK(p != NULL, "request slot %d", n + 1);
  }
  uint32_t state = 9, status = 9;
  CHECK(rq->completion_status(NULL, &state, &status) == 1, "null request");

  static struct png_bytes png;
  HIMG img = NULL;
  gx->image_create(&img, 120, 10, 1);
  gx->image_clear(img, gx->rgba(0, 128, 0, 255));
  gx->image_save(img, keep_png, &png, IMAGE_PNG, 0);
  gx->image_release(img);
  CHECK(png.length > 8, "a PNG to serve");

  static struct delayed_host host;
  HWINDOW hwnd = api->create_window(SW_TITLEBAR | SW_RESIZEABLE | SW_CONTROLS, NULL, NULL, NULL, NULL);
  CHECK(hwnd != NULL, "a window");
  if (!hwnd) return;
  api->set_callback(hwnd, delayed_callback, &host);
  static const char page[] = "<html><body><img src='host:pic.png'></body></html>";
  CHECK(api->load_html(hwnd, (const uint8_t*)page, sizeof page - 1, u"file:///tmp/delayed.htm"), "loaded");
  api->update_window(hwnd);
  for (int i = 0; i < 2000 && !host.request; ++i) pump_a_millisecond();
  CHECK(host.request != NULL, "the image was asked of the host");
  if (!host.request) return;

  char text[128] = "";
  CHECK(rq->url(host.request, narrow_text, text) == 0 && strcmp(text, "host:pic.png") == 0, "url %s", text);
  uint32_t type = 9;
  CHECK(rq->requested_data_type(host.request, &type) == 0 && type == RT_DATA_IMAGE, "type %u", type);
  wide_calls = 0;
  CHECK(rq->param_name(host.request, (uint32_t)-1, wide_text, NULL) == 2 && wide_calls == 0, "index -1");
  CHECK(rq->append_data_chunk(host.request, NULL, 4) == 1, "null bytes with a length");
  CHECK(rq->completion_status(host.request, &state, &status) == 0 && state == 0, "pending");
  uint32_t headers = 0, with_one = 0;
  rq->header_count(host.request, &headers);
  rq->set_request_header(host.request, u"X-Probe", u"1");
  rq->header_count(host.request, &with_one);
  rq->set_request_header(host.request, u"X-Probe", u"2");
  rq->header_count(host.request, &headers);
  CHECK(headers == with_one, "a header set twice is kept once");
  uint32_t before = api->get_min_width(hwnd);

  png.request = host.request;
  pthread_t worker;
  pthread_create(&worker, NULL, complete_from_worker, &png);
  pthread_join(worker, NULL);
  CHECK(rq->completion_status(host.request, &state, &status) == 0 && state == 1 && status == 200,
        "succeeded: state %u status %u", state, status);
  CHECK(rq->get_data(host.request, count_bytes, NULL) == 0 && bytes_seen == png.length, "bytes %u", bytes_seen);
  uint32_t after = before;
  for (int i = 0; i < 2000 && after == before; ++i) {
    pump_a_millisecond();
    after = api->get_min_width(hwnd);
  }
  CHECK(after >= 120 && after > before, "the delivered image widens the page: %u to %u", before, after);
  rq->release(host.request);
  api->proc(hwnd, 0x0010 /* WM_CLOSE */, 0, 0);
  for (int i = 0; i < 20; ++i) pump_messages(0);
}

/* ---- Scripts called from the host (slots 17, 18 and 23) */

static const char script_page[] =
    "<html><body><div id='target'>t</div><div id='beh' style='behavior: hostbeh'>b</div><script type='text/vkscript'>\n"
    "function add(a, b) { return a + b; }\n"
    "var answer = 42;\n"
    "function target() { return $(#target); }\n"
    "function pattern() { return /x/; }\n"
    "function fails() { throw 'no'; }\n"
    "</script></body></html>";

static HWINDOW make_window(const char* page, VelkinHostCallback cb, void* param) {
  HWINDOW w = api->create_window(SW_TITLEBAR | SW_RESIZEABLE | SW_CONTROLS, NULL, NULL, NULL, NULL);
  if (!w) return NULL;
  if (cb) api->set_callback(w, cb, param);
  if (page) api->load_html(w, (const uint8_t*)page, (uint32_t)strlen(page), W("host:script.htm"));
  return w;
}

static void close_window(HWINDOW w) {
  api->proc(w, 0x0010 /* WM_CLOSE */, 0, 0);
  for (int i = 0; i < 20; ++i) pump_messages(0);
}

static VALUE int_value(int32_t n) {
  VALUE v;
  api->value_init(&v);
  api->value_int_data_set(&v, n, T_INT, 0);
  return v;
}

static int32_t int_of(const VALUE* v) {
  int32_t n = -12345;
  api->value_int_data(v, &n);
  return n;
}

/* The element a script function answers, through element_unwrap; null when none. */
static HELEMENT element_from_script(HWINDOW w, const char* fn) {
  VALUE r;
  api->value_init(&r);
  HELEMENT he = NULL;
  if (api->call(w, fn, 0, NULL, &r)) api->element_unwrap(&r, &he);
  api->value_clear(&r);
  return he;
}

static void script_call_cases(void) {
  HWINDOW w = make_window(script_page, NULL, NULL);
  CHECK(w != NULL, "a window for the script calls");
  if (!w) return;
  VALUE args[2] = {int_value(2), int_value(3)};
  VALUE r = int_value(-1);
  CHECK(api->call(w, "add", 2, args, &r) == 1 && int_of(&r) == 5, "add(2, 3) gives %d", int_of(&r));
  api->value_int_data_set(&r, -7, T_INT, 0);
  CHECK(api->call(w, "answer", 0, NULL, &r) == 0 && int_of(&r) == -7, "a number variable is not called");
  CHECK(api->call(w, "add", 2, NULL, &r) == 0 && int_of(&r) == -7, "two arguments without an array");
  CHECK(api->call(w, "nothing_here", 0, NULL, &r) == 0, "an unknown name");
  CHECK(api->call(w, "fails", 0, NULL, &r) == 0 && int_of(&r) == -7, "a throwing function fails, result untouched");
  CHECK(api->call(w, NULL, 0, NULL, &r) == 0, "no name");
  CHECK(api->call((HWINDOW)(uintptr_t)0x7777, "add", 2, args, &r) == 0, "no window");
  CHECK(api->eval(w, W("1 + 2"), 5, &r) == 1 && int_of(&r) == 3, "eval of 1 + 2 gives %d", int_of(&r));
  VALUE tag;
  api->value_init(&tag);
  const VWCHAR* chars = NULL;
  uint32_t length = 0;
  CHECK(api->eval(w, W("this.tag"), 8, &tag) == 1 && api->value_string_data(&tag, &chars, &length) == HV_OK &&
            length == 4 && chars[0] == 'h',
        "eval runs with the root element as this");
  api->value_clear(&tag);
  api->value_int_data_set(&r, -7, T_INT, 0);
  CHECK(api->eval(w, W("throw 1"), 7, &r) == 0 && int_of(&r) == -7, "a throwing eval fails, result untouched");
  VALUE view;
  api->value_init(&view);
  uint32_t type = 0, units = 0;
  CHECK(api->get_view_expando(w, &view) == 1 && api->value_type(&view, &type, &units) == HV_OK && type == T_OBJECT,
        "the View object as a value: type %u", type);
  api->value_int_data_set(&r, -7, T_INT, 0);
  CHECK(api->get_view_expando((HWINDOW)(uintptr_t)0x7777, &r) == 0 && int_of(&r) == -7,
        "no window leaves the value alone");
  /* Wrapping and unwrapping: only elements (and nodes) come out as elements. */
  HELEMENT he = element_from_script(w, "target");
  CHECK(he != NULL, "the script's element reaches the host");
  HELEMENT out = (HELEMENT)(uintptr_t)1;
  CHECK(api->element_unwrap(&view, &out) == 5 && out == NULL, "the View object is no element");
  VALUE re;
  api->value_init(&re);
  CHECK(api->call(w, "pattern", 0, NULL, &re) == 1, "a RegExp object");
  out = (HELEMENT)(uintptr_t)1;
  CHECK(api->element_unwrap(&re, &out) == 5 && out == NULL, "a RegExp object is no element");
  HNODE node = (HNODE)(uintptr_t)1;
  CHECK(api->node_unwrap(&re, &node) == 5 && node == NULL, "nor a node");
  api->value_clear(&re);
  out = (HELEMENT)(uintptr_t)1;
  CHECK(api->element_unwrap(&r, &out) == 5 && out == NULL, "an integer is no element");
  CHECK(api->element_unwrap(NULL, &out) == 4 && api->element_unwrap(&r, NULL) == 4, "null arguments");
  if (he) {
    VALUE wrapped = int_value(9);
    CHECK(api->element_wrap(&wrapped, he) == 0 && api->value_type(&wrapped, &type, &units) == HV_OK &&
              type == T_RESOURCE && units == 0,
          "a wrapped element is a resource value: %u %u", type, units);
    CHECK(api->element_unwrap(&wrapped, &out) == 0 && out == he, "and unwraps to itself");
    CHECK(api->node_unwrap(&wrapped, &node) == 0 && node != NULL, "an element is a node");
    CHECK(api->node_wrap(&wrapped, (HNODE)he) == 0 && api->element_unwrap(&wrapped, &out) == 0 && out == he,
          "slot 182 wraps alike");
    CHECK(api->element_wrap(&wrapped, NULL) == 4 && api->element_wrap(NULL, he) == 4, "nothing to wrap");
    api->value_clear(&wrapped);
  }
  api->value_clear(&view);
  api->value_clear(&args[0]);
  api->value_clear(&args[1]);
  api->value_clear(&r);
  close_window(w);
}

/* ---- Events fired by the host (slot 164) and host notifications (slot 166) */

enum { probe_event = 0x7F1 };

typedef struct event_log {
  int heard;             /* probe events seen */
  uint32_t answer;       /* what the handler answers */
  HWINDOW close_on_hear; /* a window this handler closes when it hears the event */
  uint32_t last_reason;
  int32_t last_data;
  char custom_name[32]; /* the name of the last CUSTOM event */
} event_log;

static uint32_t event_proc(void* tag, HELEMENT he, uint32_t evtg, void* prms) {
  (void)he;
  event_log* log = (event_log*)tag;
  if (evtg == 0xFFFFFFFFu) {
    ((SUBSCRIPTION_PARAMS*)prms)->mask = HANDLE_BEHAVIOR_EVENT;
    return 1;
  }
  if (evtg != HANDLE_BEHAVIOR_EVENT) return 0;
  BEHAVIOR_EVENT_PARAMS* p = (BEHAVIOR_EVENT_PARAMS*)prms;
  if (p->cmd == 240 /* CUSTOM, bubbling */) narrow(p->name, log->custom_name, sizeof log->custom_name);
  if ((p->cmd & 0xFFF) != probe_event || (p->cmd & 0x8000 /* sinking */)) return 0;
  ++log->heard;
  log->last_reason = (uint32_t)p->reason;
  log->last_data = int_of(&p->data);
  if (log->close_on_hear) {
    HWINDOW w = log->close_on_hear;
    log->close_on_hear = NULL;
    api->proc(w, 0x0010 /* WM_CLOSE */, 0, 0);
  }
  return log->answer;
}

static uint32_t posted_host(VELKIN_CALLBACK_NOTIFICATION* pn, void* param) {
  host_state* st = (host_state*)param;
  if (st->destroyed) atomic_fetch_add(&after_destroyed, 1);
  if (pn->code == VELKIN_POSTED_NOTIFICATION) {
    VELKIN_POSTED_NOTIFICATION_RECORD* r = (VELKIN_POSTED_NOTIFICATION_RECORD*)pn;
    if (r->wparam == 11 && r->lparam == 22) ++st->calls;
  }
  if (pn->code == VELKIN_ENGINE_DESTROYED) ++st->destroyed;
  return 0;
}

static void event_cases(void) {
  static const char page[] = "<html><body><div id='target'>t</div><script type='text/vkscript'>"
                             "function target() { return $(#target); }</script></body></html>";
  event_log logs[3] = {{0, 1, NULL, 0, 0, ""}, {0, 0, NULL, 0, 0, ""}, {0, 0, NULL, 0, 0, ""}};
  HWINDOW w[3];
  for (int i = 0; i < 3; ++i) {
    w[i] = make_window(page, NULL, NULL);
    CHECK(w[i] != NULL, "window %d", i);
    if (!w[i]) return;
    api->window_attach_event_handler(w[i], event_proc, &logs[i], HANDLE_BEHAVIOR_EVENT);
  }
  HELEMENT target = element_from_script(w[0], "target");
  CHECK(target != NULL, "a target element");
  HELEMENT closed_target = element_from_script(w[1], "target");
  VALUE keep_closed;
  api->value_init(&keep_closed);
  api->element_wrap(&keep_closed, closed_target);
  uint32_t handled = 9;
  CHECK(api->fire_event(NULL, 0, &handled) == 4 && handled == 9, "no record");
  EVENT_PARAMS evt;
  memset(&evt, 0, sizeof evt);
  evt.cmd = probe_event;
  evt.he_target = target;
  evt.reason = 77;
  api->value_int_data_set(&evt.data, 5, T_INT, 0);
  /* Sent to the target: its window's handler answers 1. */
  CHECK(api->fire_event(&evt, 0, &handled) == 0 && handled == 1, "sent and handled: %u", handled);
  CHECK(logs[0].heard == 1 && logs[0].last_reason == 77 && logs[0].last_data == 5,
        "the handler read the record: %d %u %d", logs[0].heard, logs[0].last_reason, logs[0].last_data);
  CHECK(api->fire_event(&evt, 0, NULL) == 0 && logs[0].heard == 2, "no handled pointer");
  EVENT_PARAMS named = evt;
  named.cmd = 240;
  named.name = W("probe-name");
  CHECK(api->fire_event(&named, 0, NULL) == 0 && strcmp(logs[0].custom_name, "probe-name") == 0,
        "a custom event carries its name: '%s'", logs[0].custom_name);
  /* Posted to the target: not merged, delivered by the pump. */
  handled = 9;
  CHECK(api->fire_event(&evt, 1, &handled) == 0 && handled == 0, "posted: handled 0");
  api->fire_event(&evt, 1, NULL);
  CHECK(logs[0].heard == 2, "nothing before the pump");
  pump_for(50);
  CHECK(logs[0].heard == 4, "both posts delivered: %d", logs[0].heard);
  /* Broadcast posts: one copy per window, an equal one queued already suppresses the next. */
  for (int i = 0; i < 3; ++i) logs[i].heard = 0;
  evt.he_target = NULL;
  evt.he_source = NULL;
  CHECK(api->fire_event(&evt, 1, &handled) == 0 && api->fire_event(&evt, 1, &handled) == 0, "broadcast posts");
  pump_for(50);
  CHECK(logs[0].heard == 1 && logs[1].heard == 1 && logs[2].heard == 1, "one copy each: %d %d %d", logs[0].heard,
        logs[1].heard, logs[2].heard);
  /* A broadcast send from the newest window down, while the first handler closes the middle window. */
  for (int i = 0; i < 3; ++i) logs[i].heard = 0;
  logs[2].close_on_hear = w[1];
  handled = 9;
  CHECK(api->fire_event(&evt, 0, &handled) == 0 && handled == 1, "broadcast send: handled %u", handled);
  CHECK(logs[2].heard == 1 && logs[1].heard == 0 && logs[0].heard == 1,
        "the closed window is passed over: %d %d %d", logs[2].heard, logs[1].heard, logs[0].heard);
  pump_for(20);
  /* A target whose window closed: a wrapped value keeps the element alive. */
  evt.he_target = closed_target;
  handled = 9;
  CHECK(api->fire_event(&evt, 0, &handled) == 3 && handled == 9, "a target without a view: 3");
  api->value_clear(&keep_closed);
  api->value_clear(&evt.data);

  /* post_callback: delivered by the pump with the two words, only to the relay that was asked. */
  host_state first = {0, 0, 1}, second = {0, 0, 2};
  atomic_store(&after_destroyed, 0);
  CHECK(api->post_callback(w[0], 11, 22) == 0, "no callback: 0");
  pump_for(20);
  api->set_callback(w[0], posted_host, &first);
  CHECK(api->post_callback(w[0], 11, 22) == 0, "posted");
  CHECK(first.calls == 0, "not before the pump");
  pump_for(30);
  CHECK(first.calls == 1, "code 6 with the two words: %d", first.calls);
  CHECK(api->post_callback(w[0], 11, 22) == 0, "posted again");
  api->set_callback(w[0], posted_host, &second);
  pump_for(30);
  CHECK(first.destroyed == 1 && first.calls == 1, "the replaced relay heard code 5 and nothing after");
  CHECK(second.calls == 0, "the new relay is not given the old post");
  CHECK(atomic_load(&after_destroyed) == 0, "nothing after code 5");
  CHECK(api->post_callback((HWINDOW)(uintptr_t)0x7777, 1, 2) == 0, "no window: 0");
  close_window(w[0]);
  close_window(w[2]);
}

/* ---- Assets: behaviours' assets (slot 176) and global assets (slot 175) */

typedef struct host_asset {
  vom_asset_t base;
  int refs;
  vom_passport_t* passport;
} host_asset;

static int32_t host_add_ref(vom_asset_t* a) { return ++((host_asset*)a)->refs; }
static int32_t host_release(vom_asset_t* a) { return --((host_asset*)a)->refs; }
static int32_t host_interface(vom_asset_t* a, const char* name, void** out) {
  (void)a, (void)name, (void)out;
  return 0;
}
static vom_passport_t* host_passport(vom_asset_t* a) { return ((host_asset*)a)->passport; }
static const vom_asset_class_t host_asset_ops = {host_add_ref, host_release, host_interface, host_passport};

static int32_t twice(vom_asset_t* a, uint32_t argc, const VALUE* argv, VALUE* result) {
  (void)a;
  if (argc < 1) return 0;
  api->value_int_data_set(result, 2 * int_of(&argv[0]), T_INT, 0);
  return 1;
}

static vom_passport_t behavior_passport;

static uint32_t asset_behavior_proc(void* tag, HELEMENT he, uint32_t evtg, void* prms) {
  (void)tag, (void)he;
  if (evtg == 0xFFFFFFFFu) {
    ((SUBSCRIPTION_PARAMS*)prms)->mask = HANDLE_ASSET;
    return 1;
  }
  if (evtg != HANDLE_ASSET) return 0;
  ASSET_PARAMS* p = (ASSET_PARAMS*)prms;
  if (p->cmd != 0) return 0;
  p->result = &behavior_passport;
  return 1;
}

static uint32_t behavior_host(VELKIN_CALLBACK_NOTIFICATION* pn, void* param) {
  (void)param;
  if (pn->code != VELKIN_ATTACH_BEHAVIOR) return 0;
  VELKIN_ATTACH_BEHAVIOR_NOTIFICATION* r = (VELKIN_ATTACH_BEHAVIOR_NOTIFICATION*)pn;
  if (strcmp(r->behavior_name, "hostbeh") != 0) return 0;
  r->element_proc = asset_behavior_proc;
  r->element_tag = NULL;
  return 0;
}

static void asset_cases(void) {
  memset(&behavior_passport, 0, sizeof behavior_passport);
  behavior_passport.name = api->atom_value("hostbeh");
  HWINDOW w = api->create_window(SW_TITLEBAR | SW_RESIZEABLE | SW_CONTROLS, NULL, NULL, NULL, NULL);
  CHECK(w != NULL, "a window for assets");
  if (!w) return;
  api->set_callback(w, behavior_host, NULL);
  static const char page[] =
      "<html><body><div id='plain'>p</div><div id='beh' style='behavior: hostbeh'>b</div><script type='text/vkscript'>"
      "function plain() { return $(#plain); }"
      "function beh() { return $(#beh); }"
      "function useGlobal() { return shared.twice(21); }</script></body></html>";
  api->load_html(w, (const uint8_t*)page, (uint32_t)strlen(page), W("host:assets.htm"));
  api->update_window(w);
  pump_for(30);
  HELEMENT plain = element_from_script(w, "plain"), beh = element_from_script(w, "beh");
  CHECK(plain && beh, "two elements");
  vom_asset_t* out = (vom_asset_t*)(uintptr_t)1;
  uint64_t name = api->atom_value("hostbeh");
  CHECK(api->get_element_asset(NULL, name, &out) == 2, "no element");
  CHECK(api->get_element_asset(plain, 0, &out) == 4 && api->get_element_asset(plain, name, NULL) == 4,
        "no name, no out");
  CHECK(api->get_element_asset(plain, name, &out) == 5 && out == (vom_asset_t*)(uintptr_t)1,
        "an element without behaviours has none");
  CHECK(api->get_element_asset(beh, api->atom_value("other"), &out) == 5, "no behaviour of that name");
  CHECK(api->get_element_asset(beh, name, &out) == 0 && out && out->isa->get_passport(out) == &behavior_passport,
        "the host behaviour's asset");

  /* A global asset on this thread's machine, used by the window's script. */
  static vom_method_def_t methods[1];
  static vom_passport_t shared_passport;
  methods[0].name = api->atom_value("twice");
  methods[0].params = 1;
  methods[0].func = twice;
  memset(&shared_passport, 0, sizeof shared_passport);
  shared_passport.name = api->atom_value("shared");
  shared_passport.methods = methods;
  shared_passport.n_methods = 1;
  static host_asset shared = {{&host_asset_ops}, 0, &shared_passport};
  static host_asset faceless = {{&host_asset_ops}, 0, NULL};
  CHECK(api->set_global_asset(NULL) == 0, "no asset");
  CHECK(api->set_global_asset(&faceless.base) == 0 && faceless.refs == 0, "an asset without a passport");
  CHECK(api->set_global_asset(&shared.base) == 1 && shared.refs == 1, "published, one reference: %d", shared.refs);
  VALUE r = int_value(0);
  CHECK(api->call(w, "useGlobal", 0, NULL, &r) == 1 && int_of(&r) == 42, "the script calls its method: %d",
        int_of(&r));
  api->value_clear(&r);
  close_window(w);
}

/* ---- Script extension libraries beside the executable */

static void script_library_cases(void) {
  char exe[PATH_MAX - 32];
  ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
  if (n <= 0) return;
  exe[n] = 0;
  *strrchr(exe, '/') = 0;
  char probe_path[PATH_MAX], void_path[PATH_MAX], parent_copy[PATH_MAX];
  snprintf(probe_path, sizeof probe_path, "%s/script_probe.so", exe);
  snprintf(void_path, sizeof void_path, "%s/script_void.so", exe);
  snprintf(parent_copy, sizeof parent_copy, "%s/../x.so", exe);
  /* Libraries a name that leaves the folder would reach. */
  CHECK(copy_file(probe_path, "/tmp/x.so") && copy_file(probe_path, parent_copy), "copies outside the folder");
  static const char page[] =
      "<html><body><script type='text/vkscript'>\n"
      "include library 'script_probe';\n"
      "var doubled = libprobe.twice(21);\n"
      "var failure = '', refused = 0;\n"
      "try { include library 'script_void.dll'; } catch (e) { failure = e.message; }\n"
      "try { include library '../x'; } catch (e) { ++refused; }\n"
      "try { include library '/abs'; } catch (e) { ++refused; }\n"
      "try { include library 'file:///tmp/x'; } catch (e) { ++refused; }\n"
      "function results() { return [doubled, failure, refused]; }\n"
      "</script></body></html>";
  HWINDOW w = make_window(page, NULL, NULL);
  CHECK(w != NULL, "a window for libraries");
  if (!w) return;
  VALUE r;
  api->value_init(&r);
  CHECK(api->call(w, "results", 0, NULL, &r) == 1, "results");
  VALUE item;
  api->value_init(&item);
  api->value_nth_element_value(&r, 0, &item);
  CHECK(int_of(&item) == 42, "the library's asset was bound and its method ran: %d", int_of(&item));
  api->value_nth_element_value(&r, 1, &item);
  const VWCHAR* chars = NULL;
  uint32_t length = 0;
  char message[512] = "";
  if (api->value_string_data(&item, &chars, &length) == HV_OK) narrow(chars, message, sizeof message);
  CHECK(strstr(message, "File not found") && strstr(message, "/script_void.so"),
        "undefined from the initialiser is error 19 naming the path: %s", message);
  api->value_nth_element_value(&r, 2, &item);
  CHECK(int_of(&item) == 3, "the three bad names fail: %d", int_of(&item));
  api->value_clear(&item);
  api->value_clear(&r);
  void* kept = dlopen(probe_path, RTLD_NOW | RTLD_NOLOAD);
  CHECK(kept != NULL, "an initialised library stays loaded");
  if (kept) dlclose(kept);
  void* dropped = dlopen(void_path, RTLD_NOW | RTLD_NOLOAD);
  CHECK(dropped == NULL, "the library that returned undefined was unloaded");
  if (dropped) dlclose(dropped);
  char parent_real[PATH_MAX] = "";
  if (!realpath(parent_copy, parent_real)) parent_real[0] = 0;
  CHECK(!file_in_maps("/tmp/x.so") && parent_real[0] && !file_in_maps(parent_real),
        "no library outside the folder was opened");
  close_window(w);
  unlink("/tmp/x.so");
  unlink(parent_copy);
}

int main(int argc, char** argv) {
  if (argc < 4) {
    fprintf(stderr, "usage: c_host LIBRARY_FOLDER ARCHIVE_FILE SOURCE_FOLDER\n");
    return 2;
  }
  library_folder = argv[1];
  archive_file = argv[2];
  source_folder = argv[3];
  char path[4096];
  snprintf(path, sizeof path, "%s/libvelkin.so", library_folder);
  void* lib = dlopen(path, RTLD_NOW | RTLD_GLOBAL);
  if (!lib) {
    fprintf(stderr, "c_host: %s\n", dlerror());
    return 2;
  }
  VelkinFunctionTableFn get_table = (VelkinFunctionTableFn)dlsym(lib, "VelkinFunctionTable");
  CHECK(get_table != NULL, "VelkinFunctionTable exported");
  CHECK(dlsym(lib, "_ZN3api14function_tableEv") == NULL, "engine symbols stay hidden");
  if (!get_table) return 1;
  api = get_table();
  pump_messages = (VelkinPumpMessagesFn)dlsym(lib, "VelkinPumpMessages");
  run_message_loop = (VelkinRunMessageLoopFn)dlsym(lib, "VelkinRunMessageLoop");
  CHECK(pump_messages && run_message_loop && dlsym(lib, "VelkinPostQuit"), "the loop functions exported");
  if (!pump_messages || !run_message_loop) return 1;

  layout_cases();
  identity_cases();
  window_cases();
  load_data_cases();
  misc_cases();
  handler_cases();
  worker_cases();
  library_cases();
  destroyed_cases();
  value_cases();
  graphics_cases();
  request_cases();
  script_call_cases();
  event_cases();
  asset_cases();
  script_library_cases();

  printf("%d passed, %d failed\n", passed, failed);
  return failed ? 1 : 0;
}
