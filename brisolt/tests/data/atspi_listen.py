#!/usr/bin/python3
# Notes what a screen reader is told: every event of the given kinds, one line each
# ("event|role|name|detail1"), to OUT_FILE, as it comes.
#
#   atspi_listen.py OUT_FILE EVENT [EVENT ...]      e.g. object:state-changed:focused
#
# Runs on the accessibility bus of the walk's session until it is stopped.
import sys

import pyatspi

OUT = open(sys.argv[1], "a", buffering=1, encoding="utf-8")


def on_event(event):
    try:
        source = event.source
        OUT.write("%s|%s|%s|%s\n" % (event.type, source.getRoleName(), source.name, event.detail1))
    except Exception:
        pass


pyatspi.Registry.registerEventListener(on_event, *sys.argv[2:])
pyatspi.Registry.start()
