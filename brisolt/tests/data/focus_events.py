#!/usr/bin/python3
# Notes every focus event a screen reader hears ("focus:", and "object:state-changed:focused" as
# a node gains the focus), one line each, to OUT_FILE:
#
#   EVENT|ROLE|NAME|LISTED
#
# EVENT is "focus" or "focused".
# LISTED is 1 when the node that sent the event is among its parent's children (a screen reader
# that walks the tree meets it there), 0 when its parent does not list it.
#
#   focus_events.py OUT_FILE
#
# Runs on the accessibility bus of the walk's session until it is stopped.
import sys

import pyatspi

OUT = open(sys.argv[1], "a", buffering=1, encoding="utf-8")


def listed(node):
    try:
        parent = node.parent
        if parent is None:
            return 0
        for i in range(parent.childCount):
            if parent.getChildAtIndex(i) == node:
                return 1
    except Exception:
        pass
    return 0


def on_event(event):
    try:
        if event.type.startswith("object:state-changed:focused"):
            if not event.detail1:
                return
            kind = "focused"
        else:
            kind = "focus"
        source = event.source
        OUT.write("%s|%s|%s|%d\n" % (kind, source.getRoleName(), source.name.replace("\n", "\\n"), listed(source)))
    except Exception:
        pass


pyatspi.Registry.registerEventListener(on_event, "focus:", "object:state-changed:focused")
pyatspi.Registry.start()
