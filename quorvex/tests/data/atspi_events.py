#!/usr/bin/python3
# Notes what a screen reader is told as windows and notifications appear and as the keyboard
# moves: every "showing" change, every window created or activated and every node that takes the
# keyboard, one line each ("event|role|name|detail"), to OUT_FILE.
#
#   atspi_events.py OUT_FILE
#
# Runs on the accessibility bus of the walk's session until it is stopped.
import sys

import pyatspi

OUT = open(sys.argv[1], "a", buffering=1, encoding="utf-8")


def on_event(event):
    try:
        if event.type.startswith(("object:state-changed:showing", "object:state-changed:focused")) \
                and not event.detail1:
            return
        source = event.source
        OUT.write("%s|%s|%s|%s\n" % (event.type, source.getRoleName(), source.name, event.detail1))
    except Exception:
        pass


pyatspi.Registry.registerEventListener(on_event, "object:state-changed:showing", "object:state-changed:focused",
                                       "window:create", "window:activate")
pyatspi.Registry.start()
