#pragma once

#include <glib-object.h>

#include "platform/owned_cairo_gobject.h"
#include "platform/owned_handle.h"

// Owning pointers for the C handles the Linux desktop uses.
namespace zorvanto::platform::gtk {

using OwnedString = Owned<gchar, g_free>;
using OwnedStrv = Owned<gchar*, g_strfreev>;
// A list whose items it does not own.
using OwnedList = Owned<GList, g_list_free>;
using OwnedError = Owned<GError, g_error_free>;
using OwnedVariant = Owned<GVariant, g_variant_unref>;
using OwnedBytes = Owned<GBytes, g_bytes_unref>;
using OwnedSource = Owned<GSource, g_source_unref>;
using OwnedMainContext = Owned<GMainContext, g_main_context_unref>;
// OwnedSurface and OwnedObject come from platform/owned_cairo_gobject.h.

// Fills an owning pointer from a C out parameter ("GError** error"): the handle the call
// stores is owned once the full expression ends.
template <typename Ptr>
class OutParam {
 public:
  explicit OutParam(Ptr& owner) : owner_(owner) {}
  ~OutParam() { owner_.reset(raw_); }
  OutParam(const OutParam&) = delete;
  OutParam& operator=(const OutParam&) = delete;
  operator typename Ptr::pointer *() {
    return &raw_;
  }  // NOLINT(google-explicit-constructor): the call site reads as the C call

 private:
  Ptr& owner_;
  typename Ptr::pointer raw_ = nullptr;
};

template <typename Ptr>
OutParam<Ptr> out(Ptr& owner) {
  return OutParam<Ptr>(owner);
}

}  // namespace zorvanto::platform::gtk
