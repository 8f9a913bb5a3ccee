#!/bin/sh
# A private session bus for the notification test; nothing reaches the user's bus.
exec dbus-run-session -- "$@"
