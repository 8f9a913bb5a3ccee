#pragma once

namespace zorvanto::platform {

// WebKitGTK zooms a page by the desktop's font resolution over 96 dpi. The zoom
// level that cancels that, so one page pixel stays one device pixel: the window
// sizes, content areas and click points the program and its tests use are all in
// page pixels. An unknown resolution (zero or less, GTK's -1) zooms nothing.
double device_pixel_zoom(double font_dpi);

}  // namespace zorvanto::platform
