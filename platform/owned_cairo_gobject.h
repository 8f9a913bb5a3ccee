#pragma once

#include <cairo.h>
#include <glib-object.h>

#include <memory>

#include "platform/owned_handle.h"

// The owning pointers both the pill's drawing and the Linux desktop hold: a Cairo
// surface and a GObject. Kept out of owned_handle.h, which includes no library header.
namespace zorvanto::platform {

using OwnedSurface = Owned<cairo_surface_t, cairo_surface_destroy>;

// A GObject of any class, released with g_object_unref.
template <typename T>
using OwnedObject = std::unique_ptr<T, FreeWith<g_object_unref>>;

}  // namespace zorvanto::platform
