#!/usr/bin/python3
# The tips and the status bar walked as a keyboard user and as a mouse user meet them: the real
# program on an X server of its own with openbox, keys and clicks through xdotool, the controls
# found by their accessible names through AT-SPI, pictures of the whole screen. Runs inside a D-Bus
# session of its own (dbus-run-session) and writes "key=value" lines of what it saw.
#
#   tips_walk.py SCENARIO PROGRAM_FOLDER RESULT_FILE
#
# Scenarios:
#   keys   "demo" logs in at level 1 for the first time (its tips open) with a broker message
#          offered: Tab alone walks the window; a tip's close button pressed with Return, another's
#          with Space, "Messages (1)" pressed with Return opens the message list; Escape closes the
#          tips left.
#   grid   "demo" logs in at level 3 for the first time: a click in the middle of "Show Quote Grid",
#          under the first tip, turns the tables frame to the quote grid; then Tab goes round the
#          window (past the quote list and grid toggles) to the status bar.
#
# Environment: QUILL_WALK_SHOTS (a folder for the pictures), QUILL_WALK_DUMP (a folder for the
# accessibility tree). Exit code 0 when the walk ran to its end (whatever it saw), 2 when the X
# server could not start.
import os
import sys
import time

import walk_support
from walk_support import note, shot, start_accessibility, start_display, start_program, run_walk, type_login, wait_for, xdotool

SCENARIO, PROGRAM_FOLDER, RESULT = sys.argv[1], sys.argv[2], sys.argv[3]
walk_support.configure(RESULT)

TIP_CLOSE = "push button:Close"


def login(w):
    field = wait_for(lambda: w.find("Enter the platform without registering"), 90)
    if not field:
        return False
    time.sleep(1.0)
    type_login()
    return bool(wait_for(lambda: w.find("Level", "push button"), 30))


def tips(w):
    """The tip windows shown, as a screen reader finds them by their name."""
    return w.find_all(lambda n: n.name == "Tip" and w.showing(n))


def messages_link(w):
    links = w.find_all(lambda n: n.getRoleName() == "link" and w.showing(n)
                       and (n.name.startswith("Messages (") or n.name == "No messages"))
    return links[0] if links else None


def tab_to(w, wanted, seen, presses=60):
    """Presses Tab until a control whose "role:name" is wanted has the keyboard; every control met
    on the way goes into seen. Answers the number of presses, or None."""
    for count in range(1, presses + 1):
        xdotool("key", "Tab")
        time.sleep(0.35)
        focused = w.focused()
        for entry in focused:
            if entry not in seen:
                seen.append(entry)
        if any(wanted(entry) for entry in focused):
            return count
    return None


def dump(w):
    # QUILL_WALK_DUMP: a folder for the accessibility tree as the walk met it.
    if os.environ.get("QUILL_WALK_DUMP"):
        w.dump(os.path.join(os.environ["QUILL_WALK_DUMP"], "tree_%s.txt" % SCENARIO))


def node_at(w, x, y):
    """The deepest control a screen reader finds at a point of the screen."""
    coords = w.pyatspi.DESKTOP_COORDS
    app = w.application()
    node = None
    for i in range(app.childCount if app else 0):
        try:
            top = app.getChildAtIndex(i)
            if w.showing(top) and top.queryComponent().contains(x, y, coords):
                node = top
                break
        except Exception:
            continue
    for _ in range(40):
        try:
            child = node.queryComponent().getAccessibleAtPoint(x, y, coords) if node else None
        except Exception:
            child = None
        if child is None or child == node:
            break
        node = child
    return node


def scenario_keys(w, program):
    note("login", 1 if login(w) else 0)
    shown = wait_for(lambda: len(tips(w)) >= 3 and messages_link(w) and messages_link(w).name.startswith("Messages (")
                     and tips(w), 40)
    note("tips", len(tips(w)))
    tip = tips(w)[0] if tips(w) else None
    note("tip_text", w.description(tip).replace("\n", " ") if tip else "none")
    link = messages_link(w)
    note("messages_before", link.name if link else "none")
    if not shown:
        return
    # The pop-up of the new message took the keyboard, and stays while it has it: Escape closes it
    # and gives the keyboard back.
    if wait_for(lambda: w.popup(), 20):
        time.sleep(1.0)
        xdotool("key", "Escape")
    note("popup_closed", 1 if wait_for(lambda: not w.popup(), 10) else 0)
    time.sleep(1.0)
    seen = []
    # A tip's close button by Tab; Return presses it.
    presses = tab_to(w, lambda e: e == TIP_CLOSE, seen)
    note("tabs_to_tip_close", presses if presses else "none")
    shot("keys_tip_close_focus.png")
    if presses:
        xdotool("key", "Return")
        wait_for(lambda: len(tips(w)) == 2, 10)
    note("tips_after_return", len(tips(w)))
    # The next one's by Space.
    presses = tab_to(w, lambda e: e == TIP_CLOSE, seen)
    note("tabs_to_next_tip_close", presses if presses else "none")
    if presses:
        xdotool("key", "space")
        wait_for(lambda: len(tips(w)) == 1, 10)
    note("tips_after_space", len(tips(w)))
    # The status bar's messages by Tab; Return opens the list.
    presses = tab_to(w, lambda e: e.startswith("link:Messages ("), seen)
    note("tabs_to_messages", presses if presses else "none")
    shot("keys_messages_focus.png")
    if presses:
        xdotool("key", "Return")
    listed = wait_for(lambda: w.find("Select all"), 20)
    note("message_list", 1 if listed else 0)
    shot("keys_message_list.png")
    if listed:
        close = w.find_all(lambda n: n.name == "Close" and n.getRoleName() == "push button" and w.showing(n)
                           and not (n.parent and n.parent.name == "Tip"))
        xdotool("key", "Escape")
        if not wait_for(lambda: not w.find("Select all"), 5) and close:
            w.press(close[-1])
        wait_for(lambda: not w.find("Select all"), 10)
    # Round the window once more: the support button and the rest of the status bar.
    if tab_to(w, lambda e: e == "push button:Contact Client Support", seen):
        shot("keys_support_focus.png")
    if tab_to(w, lambda e: e == "link:Help F1", seen):
        shot("keys_help_focus.png")
    note("reached", "|".join(e for e in seen if e.startswith(("link:", "push button:"))))
    dump(w)
    # Escape closes the tips left.
    note("tips_before_escape", len(tips(w)))
    xdotool("key", "Escape")
    wait_for(lambda: not tips(w), 10)
    note("tips_after_escape", len(tips(w)))
    switch = w.find_all(lambda n: n.name in ("Activate tips", "Deactivate tips") and w.showing(n))
    note("switch_after_escape", switch[0].name if switch else "none")
    shot("keys_after_escape.png")
    w.exit_program()


def scenario_grid(w, program):
    note("login", 1 if login(w) else 0)
    grid = wait_for(lambda: w.find("Show Quote Grid"), 30)
    wait_for(lambda: any("quote grid" in w.description(t) for t in tips(w)), 30)
    time.sleep(1.5)
    tip = [t for t in tips(w) if "quote grid" in w.description(t)]
    note("grid_tip", 1 if tip else 0)
    note("tile_before", 1 if w.find("EUR/USD 1.3000") else 0)
    if not grid:
        return
    dump(w)
    # Every window of the program on the accessibility bus carries a name.
    unnamed = w.find_all(lambda n: n.getRoleName() in ("window", "frame", "dialog") and not n.name and w.showing(n))
    note("unnamed_windows", len(unnamed))
    x, y, width, height = w.extents(grid)
    tip_x, tip_y, tip_width, tip_height = w.extents(tip[0]) if tip else (0, 0, 0, 0)
    note("grid_extents", "%d,%d %dx%d" % (x, y, width, height))
    note("tip_extents", "%d,%d %dx%d" % (tip_x, tip_y, tip_width, tip_height))
    note("under_tip", 1 if tip and tip_x <= x + width // 2 < tip_x + tip_width and tip_y <= y + height // 2 < tip_y + tip_height else 0)
    shot("grid_tip.png")
    at = node_at(w, x + width // 2, y + height // 2)
    note("at_click", "%s:%s" % (at.getRoleName(), at.name) if at else "none")
    # The middle of the button, where the tip's window lies over it.
    xdotool("mousemove", x + width // 2, y + height // 2)
    time.sleep(0.3)
    xdotool("click", "1")
    tile = wait_for(lambda: w.find("EUR/USD 1.3000"), 10)
    note("tile_after", 1 if tile else 0)
    time.sleep(0.5)
    shot("grid_after_click.png")
    # The quote grid's toggles keep the keyboard no longer: from the left one, Tab goes on round
    # the window to the status bar.
    toggle = w.find("Show Quote List")
    try:
        toggle.queryComponent().grabFocus()
    except Exception:
        pass
    time.sleep(0.5)
    note("toggle_focused", 1 if "push button:Show Quote List" in w.focused() else 0)
    presses = tab_to(w, lambda e: e == "link:Help F1", [], 40)
    note("tabs_to_help", presses if presses else "none")
    w.exit_program()


def main():
    if not start_display():
        note("display", 0)
        return 2
    note("display", 1)
    w = start_accessibility()
    program = start_program(PROGRAM_FOLDER, {"QUILL_STANDIN_OFFER": os.environ.get("QUILL_STANDIN_OFFER")})
    {"keys": scenario_keys, "grid": scenario_grid}[SCENARIO](w, program)
    note("exit", walk_support.wait_or_stop(program, 30))
    return 0


if __name__ == "__main__":
    run_walk(main)
