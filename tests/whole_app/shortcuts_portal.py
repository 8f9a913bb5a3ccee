#!/usr/bin/env python3
"""A desktop's global-shortcuts backend for the portal frontend, on the session bus.

It binds every shortcut it is asked for under its preferred trigger, except the
triggers the test refuses, and answers at once. The test drives it through
org.zorvanto.test.Shortcuts at /org/zorvanto/test:
  Refuse(s trigger)     later binds leave that trigger out
  Answer(s mode)        how later binds answer: "all" (the default) lists what it bound,
                        "nothing" lists nothing, "others" lists a shortcut not asked for
  Bound() -> s          JSON: the live session's shortcuts, {id: trigger}
  Session() -> s        the live session's path, empty for none
  Activate(s id)        presses and releases that shortcut in the live session
"""
import json
import sys

from gi.repository import Gio, GLib

NAME = "org.freedesktop.impl.portal.desktop.zorvantotest"
XML = """
<node>
  <interface name="org.freedesktop.impl.portal.GlobalShortcuts">
    <method name="CreateSession">
      <arg type="o" name="handle" direction="in"/>
      <arg type="o" name="session_handle" direction="in"/>
      <arg type="s" name="app_id" direction="in"/>
      <arg type="a{sv}" name="options" direction="in"/>
      <arg type="u" name="response" direction="out"/>
      <arg type="a{sv}" name="results" direction="out"/>
    </method>
    <method name="BindShortcuts">
      <arg type="o" name="handle" direction="in"/>
      <arg type="o" name="session_handle" direction="in"/>
      <arg type="a(sa{sv})" name="shortcuts" direction="in"/>
      <arg type="s" name="parent_window" direction="in"/>
      <arg type="a{sv}" name="options" direction="in"/>
      <arg type="u" name="response" direction="out"/>
      <arg type="a{sv}" name="results" direction="out"/>
    </method>
    <method name="ListShortcuts">
      <arg type="o" name="handle" direction="in"/>
      <arg type="o" name="session_handle" direction="in"/>
      <arg type="u" name="response" direction="out"/>
      <arg type="a{sv}" name="results" direction="out"/>
    </method>
    <signal name="Activated">
      <arg type="o" name="session_handle"/><arg type="s" name="shortcut_id"/>
      <arg type="t" name="timestamp"/><arg type="a{sv}" name="options"/>
    </signal>
    <signal name="Deactivated">
      <arg type="o" name="session_handle"/><arg type="s" name="shortcut_id"/>
      <arg type="t" name="timestamp"/><arg type="a{sv}" name="options"/>
    </signal>
    <signal name="ShortcutsChanged">
      <arg type="o" name="session_handle"/><arg type="a(sa{sv})" name="shortcuts"/>
    </signal>
    <property name="version" type="u" access="read"/>
  </interface>
  <interface name="org.freedesktop.impl.portal.Session">
    <method name="Close"/>
    <signal name="Closed"/>
    <property name="version" type="u" access="read"/>
  </interface>
  <interface name="org.zorvanto.test.Shortcuts">
    <method name="Refuse"><arg type="s" name="trigger" direction="in"/></method>
    <method name="Answer"><arg type="s" name="mode" direction="in"/></method>
    <method name="Bound"><arg type="s" name="json" direction="out"/></method>
    <method name="Session"><arg type="s" name="path" direction="out"/></method>
    <method name="Activate"><arg type="s" name="id" direction="in"/></method>
  </interface>
</node>
"""

node = Gio.DBusNodeInfo.new_for_xml(XML)
sessions = {}  # session path: {id: trigger}, in the order of creation
session_objects = {}
refused = set()
answer = "all"
bus = None


def log(*parts):
    print(*parts, flush=True)


def live_session():
    return next(reversed(sessions), None)


def emit(signal, session, shortcut_id):
    bus.emit_signal(None, "/org/freedesktop/portal/desktop",
                    "org.freedesktop.impl.portal.GlobalShortcuts", signal,
                    GLib.Variant("(osta{sv})", (session, shortcut_id, GLib.get_monotonic_time() // 1000, {})))


def close(session):
    sessions.pop(session, None)
    obj = session_objects.pop(session, None)
    if obj is not None:
        bus.unregister_object(obj)
    log("closed", session)


def on_session_call(conn, sender, path, interface, method, params, invocation):
    if method == "Close":
        close(path)
        invocation.return_value(None)


def on_call(conn, sender, path, interface, method, params, invocation):
    global answer
    args = params.unpack()
    if method == "CreateSession":
        _, session, app_id, _ = args
        sessions[session] = {}
        session_objects[session] = conn.register_object(
            session, node.interfaces[1], on_session_call, None, None)
        log("session", session, repr(app_id))
        invocation.return_value(GLib.Variant("(ua{sv})", (0, {"session_handle": GLib.Variant("s", session)})))
    elif method == "BindShortcuts":
        _, session, shortcuts, _, _ = args
        bound = []
        for shortcut_id, props in shortcuts:
            trigger = props.get("preferred_trigger", "")
            if trigger in refused:
                continue
            sessions.setdefault(session, {})[shortcut_id] = trigger
            bound.append((shortcut_id, {"description": GLib.Variant("s", props.get("description", "")),
                                        "trigger_description": GLib.Variant("s", trigger)}))
        if answer == "nothing":
            bound = []
        elif answer == "others":
            bound = [("someone-else", {"description": GLib.Variant("s", "Not asked for"),
                                       "trigger_description": GLib.Variant("s", "CTRL+ALT+LOGO+z")})]
        if answer != "all":
            sessions[session] = {}
        log("bind", session, answer, json.dumps(sessions.get(session, {})))
        invocation.return_value(GLib.Variant("(ua{sv})", (0, {"shortcuts": GLib.Variant("a(sa{sv})", bound)})))
    elif method == "ListShortcuts":
        _, session = args
        listed = [(i, {"trigger_description": GLib.Variant("s", t)}) for i, t in sessions.get(session, {}).items()]
        invocation.return_value(GLib.Variant("(ua{sv})", (0, {"shortcuts": GLib.Variant("a(sa{sv})", listed)})))
    elif method == "Refuse":
        refused.add(args[0])
        invocation.return_value(None)
    elif method == "Answer":
        answer = args[0]
        invocation.return_value(None)
    elif method == "Session":
        invocation.return_value(GLib.Variant("(s)", (live_session() or "",)))
    elif method == "Bound":
        session = live_session()
        invocation.return_value(GLib.Variant("(s)", (json.dumps(sessions[session] if session else {}),)))
    elif method == "Activate":
        session = live_session()
        if session is None or args[0] not in sessions[session]:
            invocation.return_dbus_error("org.zorvanto.test.Error", f"{args[0]} is not bound")
            return
        emit("Activated", session, args[0])
        emit("Deactivated", session, args[0])
        log("activated", session, args[0])
        invocation.return_value(None)


def on_get_property(conn, sender, path, interface, prop):
    return GLib.Variant("u", 1)


def on_bus(conn, name):
    global bus
    bus = conn
    conn.register_object("/org/freedesktop/portal/desktop", node.interfaces[0], on_call, on_get_property, None)
    conn.register_object("/org/zorvanto/test", node.interfaces[2], on_call, None, None)


def on_name(conn, name):
    log("ready")


def on_lost(conn, name):
    log("lost the name", name)
    sys.exit(1)


Gio.bus_own_name(Gio.BusType.SESSION, NAME, Gio.BusNameOwnerFlags.NONE, on_bus, on_name, on_lost)
GLib.MainLoop().run()
