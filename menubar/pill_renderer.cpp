#include "menubar/pill_renderer.h"

#include <cairo.h>
#include <glib.h>
#include <hb-ot.h>
#include <pango/pangocairo.h>

#include <cmath>
#include <memory>

#include "menubar/pill_geometry.h"

namespace zorvanto::menubar {
namespace {

// Tabular digits so that every digit has one advance width.
constexpr const char* kFontFamily = "Inter";
constexpr double kFontSize = 25.0;
constexpr double kRadius = 18.0;

template <class T, void (*Free)(T*)>
struct Deleter {
  void operator()(T* p) const { Free(p); }
};
template <class T, void (*Free)(T*)>
using Owned = std::unique_ptr<T, Deleter<T, Free>>;

void unref_object(void* object) { g_object_unref(object); }
using OwnedSurface = Owned<cairo_surface_t, cairo_surface_destroy>;
using OwnedCairo = Owned<cairo_t, cairo_destroy>;
using OwnedFontDescription = Owned<PangoFontDescription, pango_font_description_free>;
struct GObjectDeleter {
  void operator()(void* p) const { unref_object(p); }
};
template <class T>
using OwnedObject = std::unique_ptr<T, GObjectDeleter>;

struct Rgb {
  double r, g, b;
};
constexpr Rgb kDark{28 / 255.0, 25 / 255.0, 23 / 255.0};
constexpr Rgb kAmber{245 / 255.0, 158 / 255.0, 11 / 255.0};
constexpr Rgb kWhite{1.0, 1.0, 1.0};

void set_colour(cairo_t* cr, Rgb c, double alpha) {
  cairo_set_source_rgba(cr, c.r, c.g, c.b, alpha);
}

void rounded_rect(cairo_t* cr, double x, double y, double w, double h, double r) {
  r = std::min({r, w / 2, h / 2});
  cairo_new_sub_path(cr);
  cairo_arc(cr, x + w - r, y + r, r, -G_PI / 2, 0);
  cairo_arc(cr, x + w - r, y + h - r, r, 0, G_PI / 2);
  cairo_arc(cr, x + r, y + h - r, r, G_PI / 2, G_PI);
  cairo_arc(cr, x + r, y + r, r, G_PI, 3 * G_PI / 2);
  cairo_close_path(cr);
}

void add_arc_to(cairo_t* cr, Point corner, Point toward, double radius) {
  double cx = 0, cy = 0;
  cairo_get_current_point(cr, &cx, &cy);
  ArcTo arc = arc_to_point({cx, cy}, corner, toward, radius);
  cairo_line_to(cr, arc.line_to.x, arc.line_to.y);
  if (arc.degenerate) return;
  if (arc.negative)
    cairo_arc_negative(cr, arc.centre.x, arc.centre.y, arc.radius, arc.start_angle, arc.end_angle);
  else
    cairo_arc(cr, arc.centre.x, arc.centre.y, arc.radius, arc.start_angle, arc.end_angle);
}

// Drawing coordinates here are Cairo's (y down); every shape is symmetric
// about y = 18, so only the baseline needs flipping.
void draw_play_triangle(cairo_t* cr) {
  cairo_new_path(cr);
  cairo_move_to(cr, kPlayLeftTop.x, 18.0);
  add_arc_to(cr, kPlayLeftTop, kPlayRight, kPlayCornerRadius);
  add_arc_to(cr, kPlayRight, kPlayLeftBottom, kPlayCornerRadius);
  add_arc_to(cr, kPlayLeftBottom, kPlayLeftTop, kPlayCornerRadius);
  cairo_close_path(cr);
}

OwnedObject<PangoLayout> make_text_line(PangoContext* context, const PangoFontDescription* font,
                                        const std::string& text) {
  if (!g_utf8_validate(text.data(), static_cast<gssize>(text.size()), nullptr)) return nullptr;
  OwnedObject<PangoLayout> layout(pango_layout_new(context));
  pango_layout_set_font_description(layout.get(), font);
  PangoAttrList* attrs = pango_attr_list_new();
  pango_attr_list_insert(attrs, pango_attr_font_features_new("tnum=1"));
  pango_layout_set_attributes(layout.get(), attrs);
  pango_attr_list_unref(attrs);
  pango_layout_set_text(layout.get(), text.data(), static_cast<int>(text.size()));
  return layout;
}

double cap_height_px(PangoContext* context, const PangoFontDescription* font) {
  OwnedObject<PangoFont> loaded(pango_context_load_font(context, font));
  if (loaded) {
    hb_font_t* hb = pango_font_get_hb_font(loaded.get());
    hb_face_t* face = hb ? hb_font_get_face(hb) : nullptr;
    unsigned upem = face ? hb_face_get_upem(face) : 0;
    if (upem > 0) {
      hb_font_t* unscaled = hb_font_create(face);
      hb_position_t cap = 0;
      bool found = hb_ot_metrics_get_position(unscaled, HB_OT_METRICS_TAG_CAP_HEIGHT, &cap);
      hb_font_destroy(unscaled);
      if (found && cap > 0) return cap * kFontSize / upem;
    }
  }
  return kFontSize * 0.7;
}

}  // namespace

std::string pill_draw_error() { return "could not draw the menu bar pill"; }

std::optional<PillImage> render_pill(TrayState state, const std::string& text) {
  bool running = state == TrayState::Running;

  // Pango's shared font map caches fonts; the description and context are new each call.
  PangoFontMap* font_map = pango_cairo_font_map_get_default();
  OwnedObject<PangoContext> context(pango_font_map_create_context(font_map));
  cairo_font_options_t* options = cairo_font_options_create();
  cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
  cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
  cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
  pango_cairo_context_set_font_options(context.get(), options);
  cairo_font_options_destroy(options);
  OwnedFontDescription font(pango_font_description_new());
  pango_font_description_set_family(font.get(), kFontFamily);
  pango_font_description_set_weight(font.get(), PANGO_WEIGHT_SEMIBOLD);
  pango_font_description_set_absolute_size(font.get(), kFontSize * PANGO_SCALE);

  // Measured with every digit as 0, so the width never changes from minute to minute.
  auto measuring = make_text_line(context.get(), font.get(), zeroed_digits(text));
  if (!measuring) return std::nullopt;
  PangoRectangle ink, logical;
  pango_layout_line_get_extents(pango_layout_get_line_readonly(measuring.get(), 0), &ink, &logical);
  measuring.reset();
  double bx = static_cast<double>(ink.x) / PANGO_SCALE;
  double bw = static_cast<double>(ink.width) / PANGO_SCALE;
  PillLayout layout = pill_layout(bx, bw);
  uint32_t width = layout.width;
  if (width == 0) return std::nullopt;

  OwnedSurface surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, static_cast<int>(width),
                                                  static_cast<int>(kPillHeight)));
  if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS) return std::nullopt;
  OwnedCairo cr(cairo_create(surface.get()));
  if (cairo_status(cr.get()) != CAIRO_STATUS_SUCCESS) return std::nullopt;
  cairo_set_antialias(cr.get(), CAIRO_ANTIALIAS_GRAY);
  cairo_set_operator(cr.get(), CAIRO_OPERATOR_OVER);

  // Background.
  rounded_rect(cr.get(), 0, 0, width, kPillHeight, kRadius);
  set_colour(cr.get(), kDark, 0.88);
  cairo_fill(cr.get());

  // Status disc.
  cairo_new_path(cr.get());
  cairo_arc(cr.get(), 18, 18, 14, 0, 2 * G_PI);
  if (running)
    set_colour(cr.get(), kAmber, 1.0);
  else
    set_colour(cr.get(), kWhite, 0.16);
  cairo_fill(cr.get());

  // Glyph.
  if (running) {
    rounded_rect(cr.get(), 12.5, 12.5, 11, 11, 2.42);
    set_colour(cr.get(), kDark, 1.0);
  } else {
    draw_play_triangle(cr.get());
    set_colour(cr.get(), kWhite, 0.92);
  }
  cairo_fill(cr.get());

  // Outline along the outermost pixels.
  rounded_rect(cr.get(), 0.5, 0.5, width - 1.0, kPillHeight - 1.0, 17.5);
  set_colour(cr.get(), kWhite, 0.12);
  cairo_set_line_width(cr.get(), 1.0);
  cairo_stroke(cr.get());

  // Text: the real digits at the place measured for zeros, caps centred.
  auto drawing = make_text_line(context.get(), font.get(), text);
  if (!drawing) return std::nullopt;
  double baseline_y = pill_baseline_y(cap_height_px(context.get(), font.get()));
  set_colour(cr.get(), kWhite, running ? 0.96 : 0.62);
  cairo_move_to(cr.get(), layout.text_x, kPillHeight - baseline_y);
  pango_cairo_update_context(cr.get(), context.get());
  pango_cairo_show_layout_line(cr.get(), pango_layout_get_line_readonly(drawing.get(), 0));
  cr.reset();
  cairo_surface_flush(surface.get());

  PillImage image;
  image.width = width;
  image.height = kPillHeight;
  image.rgba.resize(std::size_t{width} * kPillHeight * 4);
  const unsigned char* data = cairo_image_surface_get_data(surface.get());
  int stride = cairo_image_surface_get_stride(surface.get());
  for (uint32_t y = 0; y < kPillHeight; ++y) {
    const auto* row = reinterpret_cast<const uint32_t*>(data + std::size_t(y) * stride);
    for (uint32_t x = 0; x < width; ++x) {
      uint32_t v = row[x];
      uint8_t* out = &image.rgba[(std::size_t(y) * width + x) * 4];
      out[0] = static_cast<uint8_t>(v >> 16);
      out[1] = static_cast<uint8_t>(v >> 8);
      out[2] = static_cast<uint8_t>(v);
      out[3] = static_cast<uint8_t>(v >> 24);
    }
  }
  unpremultiply_rgba(image.rgba);
  image.glyph_ratio = pill_glyph_ratio(width);
  image.width_px = width;
  return image;
}

}  // namespace zorvanto::menubar
