#!/usr/bin/python3
# Broker messages walked as a user walks them: the real program on an X server of its own with
# openbox, the mouse through xdotool, the controls found by their accessible names through AT-SPI,
# pictures of the whole screen. Runs inside a D-Bus session of its own (dbus-run-session) and
# writes "key=value" lines of what it saw.
#
#   messages_walk.py SCENARIO PROGRAM_FOLDER RESULT_FILE
#
# Scenarios:
#   refresh   message 152 (kind 4) is offered at login; its header (the pop-up) refreshes itself to
#             a web address, its body (the list) to a command address. Nothing may open a browser,
#             change the level, open the list or mark the message read without the user.
#   refusal   message 153 (kind 2) is offered at login; the user opens the list from the status bar,
#             selects it, ticks "Do not receive advertizing messages" and leaves by File > Exit. At
#             the next start message 154 (kind 2 too) is offered and refused, and the box is ticked.
#
# Every program the desktop would open an address with is replaced, through PATH and BROWSER, by a
# script that notes the address in PROGRAM_FOLDER/opened.log. The folder of the shared walk support
# is QUILL_WALK_SUPPORT_DIR. Exit code 0 when the walk ran to its end, 2 when the X server could
# not start.
import os
import sys
import time

sys.path.insert(0, os.environ.get("QUILL_WALK_SUPPORT_DIR", os.path.dirname(os.path.abspath(__file__))))
import walk_support  # noqa: E402
from walk_support import note, shot, start_accessibility, start_display, start_program, run_walk, type_login, wait_for, wait_or_stop, xdotool  # noqa: E402

SCENARIO, PROGRAM_FOLDER, RESULT = sys.argv[1], sys.argv[2], sys.argv[3]
walk_support.configure(RESULT)
OPENED = os.path.join(PROGRAM_FOLDER, "opened.log")
OPENERS = os.path.join(PROGRAM_FOLDER, "openers")


def make_openers():
    os.makedirs(OPENERS, exist_ok=True)
    for name in ("xdg-open", "gio", "kde-open", "kde-open5", "gnome-open", "x-www-browser", "sensible-browser",
                 "firefox", "browser"):
        path = os.path.join(OPENERS, name)
        with open(path, "w") as script:
            script.write("#!/bin/sh\necho \"%s $*\" >> \"%s\"\n" % (name, OPENED))
        os.chmod(path, 0o755)


def opened():
    if not os.path.exists(OPENED):
        return ""
    with open(OPENED) as log:
        return "|".join(line.strip() for line in log if line.strip())


def login(w):
    field = wait_for(lambda: w.find("Enter the platform without registering"), 90)
    if not field:
        return False
    time.sleep(1.0)
    type_login()
    return True


def run_program(offer):
    return start_program(PROGRAM_FOLDER, {
        "QT_QUICK_BACKEND": None,
        "PATH": OPENERS + ":" + os.environ.get("PATH", "/usr/bin:/bin"),
        "BROWSER": os.path.join(OPENERS, "browser"),
        "QUILL_STANDIN_OFFER": offer,
    }, "a")


def finish(program, key):
    note(key, wait_or_stop(program, 30))


def level(w):
    button = w.find("Level", "push button")
    return button.description if button else "none"


def status_link(w):
    links = w.find_all(lambda n: n.getRoleName() == "link" and w.showing(n)
                       and (n.name.startswith("Messages (") or n.name == "No messages"))
    return links[0] if links else None


def open_list(w):
    link = wait_for(lambda: status_link(w), 30)
    if not link:
        return False
    w.click(link)
    return bool(wait_for(lambda: w.find("Select all"), 20))


def select_row(w, title):
    rows = wait_for(lambda: w.find_all(lambda n: n.getRoleName() == "list item" and title in n.name
                                       and w.showing(n)), 10)
    if rows:
        w.click(rows[-1])
    return bool(rows)


def scenario_refresh(w):
    program = run_program("4:152")
    note("login", 1 if login(w) else 0)
    popup = wait_for(lambda: w.find("Message", deepest=2), 60)
    note("popup", 1 if popup else 0)
    note("level_before", level(w))
    time.sleep(1.5)
    shot("refresh_popup.png")
    # The header refreshes itself after a second; the pop-up stays up for ten.
    time.sleep(5.0)
    shot("refresh_popup_later.png")
    note("opened_by_popup", opened())
    note("list_by_popup", 1 if w.find("Select all") else 0)
    link = status_link(w)
    note("unread_after_popup", link.name if link else "none")
    # The user opens the list and selects the message: its body refreshes itself to a command.
    note("list", 1 if open_list(w) else 0)
    note("row", 1 if select_row(w, "Refreshing offer") else 0)
    time.sleep(5.0)
    shot("refresh_list.png")
    note("opened_by_list", opened())
    note("level_after", level(w))
    w.exit_program()
    finish(program, "exit")


def scenario_refusal(w):
    program = run_program("2:153")
    note("login", 1 if login(w) else 0)
    wait_for(lambda: w.find("Message", deepest=2), 60)
    note("list", 1 if open_list(w) else 0)
    note("row", 1 if select_row(w, "Advert") else 0)
    box = wait_for(lambda: w.find("Do not receive advertizing messages"), 10)
    note("box", 1 if box else 0)
    if box:
        w.click(box)
        time.sleep(1.0)
        note("ticked", 1 if box.getState().contains(w.pyatspi.STATE_CHECKED) else 0)
    shot("refusal_ticked.png")
    w.exit_program()
    finish(program, "exit")

    program = run_program("2:154")
    note("login_next", 1 if login(w) else 0)
    wait_for(lambda: w.find("Level", "push button"), 60)
    # The offer comes at login; its parts are local, so a pop-up would be up within seconds.
    time.sleep(6.0)
    note("popup_next", 1 if w.find("Message", deepest=2) else 0)
    note("list_next", 1 if open_list(w) else 0)
    note("row_next", 1 if select_row(w, "Advert") else 0)
    note("rows_refused", len(w.find_all(lambda n: n.getRoleName() == "list item" and "Refused advert" in n.name)))
    box = wait_for(lambda: w.find("Do not receive advertizing messages"), 10)
    note("box_next", 1 if box else 0)
    if box:
        note("ticked_next", 1 if box.getState().contains(w.pyatspi.STATE_CHECKED) else 0)
    shot("refusal_next_start.png")
    w.exit_program()
    finish(program, "exit_next")


def main():
    if not start_display():
        note("display", 0)
        return 2
    note("display", 1)
    make_openers()
    w = start_accessibility()
    {"refresh": scenario_refresh, "refusal": scenario_refusal}[SCENARIO](w)
    return 0


if __name__ == "__main__":
    run_walk(main)
