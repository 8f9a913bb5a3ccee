"""What the desktop shows, read from outside the application.

  desktop.py menu               the open tray menu's items: "X Y<tab>name" a line,
                                X Y the item's centre on the screen
  desktop.py shot FILE [X Y W H [SCALE]]   a PNG of the screen or of a part
  desktop.py colours X Y W H    "WARM LIGHT": how many pixels of the area are
                                warm (red well above blue: the running glyph is
                                marigold) and light grey (the paused glyph)
  desktop.py pixel X Y          "R G B" of one pixel of the screen
  desktop.py pixels X Y W H     the area's pixels, "R,G,B" each, a row a line
  desktop.py patch X Y W H R G B MIN
                                "LEFT TOP RIGHT BOTTOM" (right and bottom
                                exclusive): the rows and columns of the area that
                                hold at least MIN pixels of the colour (within 3
                                a channel), or status 1 when none does. A panel
                                painted in that colour, not a few stray pixels
  desktop.py focused            "ROLE<tab>NAME<tab>selected|-": the application's
                                focused accessible as a screen reader learns it
  desktop.py accessible WINDOW  "NAME<tab>DESCRIPTION" of the accessible object the
                                window names in _XEMBED_AT_SPI_PATH (what a tray
                                hands to screen readers), then one such line for
                                each of its children, read over AT-SPI
  desktop.py cover X Y W H MS   a magenta window over the area for MS milliseconds
                                once it is shown, then gone
  desktop.py xsettings-owner    the window that holds screen 0's XSETTINGS, or
                                status 1 when no settings manager runs
  desktop.py repaints WINDOW MS how many times the X server saw the window drawn
                                on during MS milliseconds (each frame of a
                                window's painting is at least one)
"""
import subprocess
import sys

import gi

gi.require_version('Gdk', '3.0')
gi.require_version('GdkPixbuf', '2.0')
from gi.repository import Gdk, GdkPixbuf  # noqa: E402


def menu():
    import pyatspi
    desktop = pyatspi.Registry.getDesktop(0)
    for i in range(desktop.childCount):
        app = desktop.getChildAtIndex(i)
        if app is None or not app.name.startswith('zorvanto'):
            continue
        for j in range(app.childCount):
            window = app.getChildAtIndex(j)
            for k in range(window.childCount):
                child = window.getChildAtIndex(k)
                if child.getRole() != pyatspi.ROLE_MENU:
                    continue
                for m in range(child.childCount):
                    item = child.getChildAtIndex(m)
                    if item.getRole() == pyatspi.ROLE_SEPARATOR:
                        continue
                    box = item.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
                    print(f'{box.x + box.width // 2} {box.y + box.height // 2}\t{item.name}')
                return 0
    return 1


def focused():
    import pyatspi
    desktop = pyatspi.Registry.getDesktop(0)
    found = []

    def walk(node, depth):
        if node is None or depth > 60:
            return
        states = node.getState()
        if states.contains(pyatspi.STATE_FOCUSED):
            found.append((node, states.contains(pyatspi.STATE_SELECTED)))
        for i in range(node.childCount):
            walk(node.getChildAtIndex(i), depth + 1)

    for i in range(desktop.childCount):
        app = desktop.getChildAtIndex(i)
        if app is not None and app.name.startswith('zorvanto'):
            walk(app, 0)
    if not found:
        return 1
    # The innermost one: a focused frame holds its focused field or row.
    node, selected = found[-1]
    print(f"{node.getRoleName()}\t{node.name}\t{'selected' if selected else '-'}")
    return 0


def shot(path, x=0, y=0, w=0, h=0, scale=1):
    root = Gdk.get_default_root_window()
    w = w or root.get_width()
    h = h or root.get_height()
    picture = Gdk.pixbuf_get_from_window(root, x, y, w, h)
    if scale != 1:
        picture = picture.scale_simple(w * scale, h * scale, GdkPixbuf.InterpType.BILINEAR)
    picture.savev(path, 'png', [], [])
    return 0


def colours(x, y, w, h):
    picture = Gdk.pixbuf_get_from_window(Gdk.get_default_root_window(), x, y, w, h)
    data = picture.get_pixels()
    step, stride = picture.get_n_channels(), picture.get_rowstride()
    warm = light = 0
    for row in range(h):
        for col in range(w):
            r, g, b = data[row * stride + col * step:row * stride + col * step + 3]
            warm += r - b > 100
            light += min(r, g, b) > 120 and max(r, g, b) - min(r, g, b) < 30
    print(warm, light)
    return 0


def pixel(x, y):
    picture = Gdk.pixbuf_get_from_window(Gdk.get_default_root_window(), x, y, 1, 1)
    print(*picture.get_pixels()[:3])
    return 0


def xsettings_owner():
    import ctypes
    xlib = ctypes.CDLL('libX11.so.6')
    xlib.XOpenDisplay.restype = ctypes.c_void_p
    xlib.XOpenDisplay.argtypes = [ctypes.c_char_p]
    xlib.XInternAtom.restype = ctypes.c_ulong
    xlib.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
    xlib.XGetSelectionOwner.restype = ctypes.c_ulong
    xlib.XGetSelectionOwner.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
    display = xlib.XOpenDisplay(None)
    if not display:
        return 1
    owner = xlib.XGetSelectionOwner(display, xlib.XInternAtom(display, b'_XSETTINGS_S0', 0))
    if not owner:
        return 1
    print(hex(owner))
    return 0


def pixels(x, y, w, h):
    picture = Gdk.pixbuf_get_from_window(Gdk.get_default_root_window(), x, y, w, h)
    data = picture.get_pixels()
    step, stride = picture.get_n_channels(), picture.get_rowstride()
    for row in range(h):
        at = [row * stride + col * step for col in range(w)]
        print(' '.join(','.join(map(str, data[i:i + 3])) for i in at))
    return 0


def patch(x, y, w, h, r, g, b, least):
    picture = Gdk.pixbuf_get_from_window(Gdk.get_default_root_window(), x, y, w, h)
    data = picture.get_pixels()
    step, stride = picture.get_n_channels(), picture.get_rowstride()
    rows = [0] * h
    cols = [0] * w
    for row in range(h):
        line = data[row * stride:row * stride + w * step]
        for col in range(w):
            pr, pg, pb = line[col * step:col * step + 3]
            if abs(pr - r) <= 3 and abs(pg - g) <= 3 and abs(pb - b) <= 3:
                rows[row] += 1
                cols[col] += 1
    full_rows = [i for i, n in enumerate(rows) if n >= least]
    full_cols = [i for i, n in enumerate(cols) if n >= least]
    if not full_rows or not full_cols:
        return 1
    print(x + full_cols[0], y + full_rows[0], x + full_cols[-1] + 1, y + full_rows[-1] + 1)
    return 0


def accessible(window):
    gi.require_version('Gio', '2.0')
    from gi.repository import Gio, GLib
    out = subprocess.run(['xprop', '-id', window, '-notype', '-f', '_XEMBED_AT_SPI_PATH', '8s',
                          '\t$0\n', '_XEMBED_AT_SPI_PATH'],
                         capture_output=True, text=True, check=True).stdout
    if '\t' not in out:
        return 1
    # "BUS_NAME:OBJECT_PATH"
    bus_name, _, path = out.split('\t', 1)[1].strip().strip('"').partition(':/')
    session = Gio.bus_get_sync(Gio.BusType.SESSION)
    address = session.call_sync('org.a11y.Bus', '/org/a11y/bus', 'org.a11y.Bus', 'GetAddress', None,
                                GLib.VariantType('(s)'), Gio.DBusCallFlags.NONE, 5000).unpack()[0]
    a11y = Gio.DBusConnection.new_for_address_sync(
        address, Gio.DBusConnectionFlags.AUTHENTICATION_CLIENT |
        Gio.DBusConnectionFlags.MESSAGE_BUS_CONNECTION)

    def call(node, interface, method, args, reply):
        return a11y.call_sync(*node, interface, method, args, GLib.VariantType(reply),
                              Gio.DBusCallFlags.NONE, 5000).unpack()[0]

    def texts(node):
        def read(prop):
            return call(node, 'org.freedesktop.DBus.Properties', 'Get',
                        GLib.Variant('(ss)', ('org.a11y.atspi.Accessible', prop)), '(v)')
        return f"{read('Name')}\t{read('Description')}"

    named = (bus_name, '/' + path)
    print(texts(named))
    for child in call(named, 'org.a11y.atspi.Accessible', 'GetChildren', None, '(a(so))'):
        print(texts(child))
    a11y.close_sync()
    return 0


def repaints(window, ms):
    import ctypes
    import select
    import time
    xlib = ctypes.CDLL('libX11.so.6')
    damage = ctypes.CDLL('libXdamage.so.1')
    xlib.XOpenDisplay.restype = ctypes.c_void_p
    xlib.XOpenDisplay.argtypes = [ctypes.c_char_p]
    for name in ('XPending', 'XFlush', 'XConnectionNumber'):
        getattr(xlib, name).argtypes = [ctypes.c_void_p]
    xlib.XNextEvent.argtypes = [ctypes.c_void_p, ctypes.c_void_p]
    damage.XDamageQueryExtension.argtypes = [ctypes.c_void_p, ctypes.c_void_p, ctypes.c_void_p]
    damage.XDamageCreate.restype = ctypes.c_ulong
    damage.XDamageCreate.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int]
    damage.XDamageSubtract.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_ulong, ctypes.c_ulong]
    display = xlib.XOpenDisplay(None)
    first_event, first_error = ctypes.c_int(), ctypes.c_int()
    if not display or not damage.XDamageQueryExtension(display, ctypes.byref(first_event),
                                                       ctypes.byref(first_error)):
        return 1
    report_non_empty = 3  # one event each time the window's damage stops being empty
    watched = damage.XDamageCreate(display, int(window, 0), report_non_empty)
    xlib.XFlush(display)
    event = ctypes.create_string_buffer(192)  # an XEvent
    count = 0
    end = time.monotonic() + ms / 1000
    while (left := end - time.monotonic()) > 0:
        select.select([xlib.XConnectionNumber(display)], [], [], left)
        while xlib.XPending(display):
            xlib.XNextEvent(display, event)
            if ctypes.c_int.from_buffer(event).value == first_event.value:
                count += 1
                # Empty again, so the next drawing reports anew.
                damage.XDamageSubtract(display, watched, 0, 0)
                xlib.XFlush(display)
    print(count)
    return 0


def cover(x, y, w, h, ms):
    gi.require_version('Gtk', '3.0')
    from gi.repository import GLib, Gtk
    window = Gtk.Window(type=Gtk.WindowType.POPUP)
    window.move(x, y)
    window.set_default_size(w, h)
    window.connect('draw', lambda _w, cr: cr.set_source_rgb(1, 0, 1) or cr.paint())
    mapped = []

    # Held from its mapping, so the area really was covered for that long.
    def on_map(*_):
        mapped.append(True)
        GLib.timeout_add(ms, Gtk.main_quit)
        return False

    window.connect('map-event', on_map)
    GLib.timeout_add(5000 + ms, Gtk.main_quit)
    window.show_all()
    Gtk.main()
    window.destroy()
    Gdk.Display.get_default().sync()
    return 0 if mapped else 1

if __name__ == '__main__':
    if sys.argv[1] == 'menu':
        sys.exit(menu())
    if sys.argv[1] == 'focused':
        sys.exit(focused())
    if sys.argv[1] == 'shot':
        sys.exit(shot(sys.argv[2], *map(int, sys.argv[3:])))
    if sys.argv[1] == 'colours':
        sys.exit(colours(*map(int, sys.argv[2:6])))
    if sys.argv[1] == 'pixels':
        sys.exit(pixels(*map(int, sys.argv[2:6])))
    if sys.argv[1] == 'patch':
        sys.exit(patch(*map(int, sys.argv[2:10])))
    if sys.argv[1] == 'accessible':
        sys.exit(accessible(sys.argv[2]))
    if sys.argv[1] == 'cover':
        sys.exit(cover(*map(int, sys.argv[2:7])))
    if sys.argv[1] == 'xsettings-owner':
        sys.exit(xsettings_owner())
    if sys.argv[1] == 'pixel':
        sys.exit(pixel(*map(int, sys.argv[2:4])))
    if sys.argv[1] == 'repaints':
        sys.exit(repaints(sys.argv[2], int(sys.argv[3])))
    sys.exit(2)
