#pragma once

#include <cairo.h>
#include <hb.h>
#include <pango/pango.h>

#include "platform/owned_cairo_gobject.h"
#include "platform/owned_handle.h"

// Owning pointers for the drawing libraries' handles the pill is drawn with.
namespace zorvanto::menubar {

using platform::Owned;
// Pango's contexts, layouts and fonts are GObjects.
using platform::OwnedObject;
using platform::OwnedSurface;

using OwnedCairo = Owned<cairo_t, cairo_destroy>;
using OwnedFontOptions = Owned<cairo_font_options_t, cairo_font_options_destroy>;
using OwnedFontDescription = Owned<PangoFontDescription, pango_font_description_free>;
using OwnedAttrList = Owned<PangoAttrList, pango_attr_list_unref>;
using OwnedHbFont = Owned<hb_font_t, hb_font_destroy>;

}  // namespace zorvanto::menubar
