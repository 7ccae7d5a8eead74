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
#   screenreader  "demo" logs in at level 2 and presses the chart's "Horizontal line": the sample
#             message 151 pops up. What a screen reader is told (atspi_events.py) and reads of the
#             pop-up; its "Details" pressed through AT-SPI; the list's page and its controls by Tab
#             and Space, Escape from the page; then from the status bar's connection text and from the exit
#             question's "Yes" up through the parents to their windows.
#   keys      message 155 (kind 4), a page with a heading, paragraphs and a link, is offered at
#             login: its page's nodes on the bus; Tab through the pop-up to "Details" and what the
#             focus events name; the keyboard left there for 20 s (past the display time), then
#             Escape.
#
# Every program the desktop would open an address with is replaced, through PATH and BROWSER, by a
# script that notes the address in PROGRAM_FOLDER/opened.log. The folder of the shared walk support
# is QUILL_WALK_SUPPORT_DIR. Exit code 0 when the walk ran to its end, 2 when the X server could
# not start.
import os
import subprocess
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


EVENTS = os.path.join(PROGRAM_FOLDER, "events.log")


def listen():
    """Starts noting what a screen reader is told (atspi_events.py) before the program starts."""
    here = os.path.dirname(os.path.abspath(__file__))
    walk_support.start(["/usr/bin/python3", os.path.join(here, "atspi_events.py"), EVENTS],
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    time.sleep(1.5)


def told(prefix):
    if not os.path.exists(EVENTS):
        return []
    with open(EVENTS, encoding="utf-8") as log:
        return [line.strip() for line in log if line.startswith(prefix)]


def shot_window(window, name):
    if walk_support.SHOTS:
        subprocess.run(["import", "-window", window, os.path.join(walk_support.SHOTS, name)], capture_output=True)


def role_name(node):
    try:
        return "%s:%s" % (node.getRoleName(), node.name)
    except Exception:
        return "?"


def focused_control(w):
    """The control that has the keyboard, as "role:name": the deepest focused node that is not a
    window, a pane or a scope around the control. The main window's tabs read focused in their own
    bar, and a web page reads focused in its own frame, wherever the keyboard is."""
    found = [name for name in w.focused()
             if name.split(":", 1)[0] not in ("window", "dialog", "frame", "filler", "panel", "application",
                                              "page tab", "document web")]
    return found[-1] if found else "none"


def walk_up(node):
    """From node up through its parents to the first window; answers the window as "role:name"
    (or the last node reached) and whether every parent lists the node below it."""
    consistent = True
    steps = 0
    while node is not None and steps < 40:
        role = node.getRoleName()
        if role in ("frame", "dialog", "window") and steps > 0:
            return role_name(node), consistent
        parent = node.parent
        if parent is None:
            return "none after " + role_name(node), False
        index = node.getIndexInParent()
        try:
            listed = parent.getChildAtIndex(index) if index >= 0 else None
        except Exception:
            listed = None
        if listed is None or role_name(listed) != role_name(node):
            consistent = False
        node = parent
        steps += 1
    return "none", False


def focus_heard():
    """The nodes a screen reader was told took the keyboard, as "role:name", in order."""
    return [":".join(line.split("|")[1:3]) for line in told("object:state-changed:focused|")]


def page_nodes(w, page):
    """The heading, paragraph and link nodes inside a web page, as "role:name" in document order
    (a paragraph by its role alone)."""
    found = []
    for node in w.walk(page):
        try:
            role = node.getRoleName()
        except Exception:
            continue
        if role in ("heading", "link"):
            found.append("%s:%s" % (role, node.name))
        elif role == "paragraph":
            found.append(role)
    return found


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
    popup = wait_for(lambda: w.popup(), 180)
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
    wait_for(lambda: w.popup(), 180)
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
    note("popup_next", 1 if w.popup() else 0)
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


def scenario_screenreader(w):
    listen()
    program = run_program("")
    note("login", 1 if login(w) else 0)
    tool = wait_for(lambda: w.find("Horizontal line", "push button"), 60)
    note("tool", 1 if tool else 0)
    if not tool:
        w.exit_program()
        finish(program, "exit")
        return
    time.sleep(1.0)
    # The first press of the tool offers the sample message.
    w.click(tool)
    popup = wait_for(lambda: w.popup(), 180)
    note("popup", 1 if popup else 0)
    if popup:
        note("popup_name", popup.name)
        note("popup_text", popup.description)
        nodes = list(w.walk(popup))
        note("popup_links", "|".join(n.name for n in nodes if n.getRoleName() == "link"))
        note("popup_close", 1 if any(n.getRoleName() == "push button" and n.name == "Close" for n in nodes) else 0)
        pages = [n for n in nodes if n.name == "Message page"]
        note("popup_page", pages[0].description if pages else "none")
        # The listener writes events as they come; on a busy machine it can lag behind the walk.
        announced = wait_for(lambda: [line for line in told("object:state-changed:showing|notification|")
                                      if line.split("|")[2] == popup.name], 20)
        note("announced", 1 if announced else 0)
        shot("screenreader_popup.png")
        # The pop-up took the keyboard: Tab reaches its title line's link.
        xdotool("key", "Tab")
        time.sleep(0.5)
        note("popup_tab", focused_control(w))
        shot("screenreader_popup_keyboard.png")
        # "Details", pressed as a screen reader presses it; looked up again, since the pop-up's
        # nodes can be made anew once it took the keyboard.
        def details_link():
            try:
                return [n for n in w.walk(w.popup() or popup) if n.getRoleName() == "link" and n.name == "Details"]
            except Exception:
                return []
        details = wait_for(details_link, 20)
        if details:
            try:
                w.press(details[0])
            except Exception as error:
                note("details_error", error)
    listed = wait_for(lambda: w.find("Select all"), 20)
    note("list", 1 if listed else 0)
    if listed:
        time.sleep(1.5)
        # The page of the selected message reads its text.
        pages = w.find_all(lambda n: n.name == "Message page" and w.showing(n)
                           and "A horizontal line marks a price level" in (n.description or ""))
        note("list_page", 1 if pages else 0)
        # Its heading and paragraph are nodes of their own.
        if pages:
            nodes = wait_for(lambda: page_nodes(w, pages[0]), 20)
            note("list_page_nodes", "|".join(nodes or []))
        note("list_focus", focused_control(w))
        window = xdotool("search", "--onlyvisible", "--name", "^Messages$")
        if window:
            shot_window(window.split()[0], "screenreader_list_opened.png")
        order = []
        for _ in range(6):
            xdotool("key", "Tab")
            time.sleep(0.5)
            order.append(focused_control(w))
        note("tab_order", "|".join(order))
        # Tab on to the current row's box; Space ticks it.
        for _ in range(8):
            if focused_control(w) == "check box:Check message":
                break
            xdotool("key", "Tab")
            time.sleep(0.4)
        xdotool("key", "space")
        time.sleep(0.5)
        box = w.find("Check message", "check box")
        note("space_ticked", 1 if box and box.getState().contains(w.pyatspi.STATE_CHECKED) else 0)
        # The list's own window, as it draws itself.
        window = xdotool("search", "--onlyvisible", "--name", "^Messages$")
        if window:
            shot_window(window.split()[0], "screenreader_list_window.png")
        shot("screenreader_list.png")
        # The page takes the keyboard with a click; Escape there closes the window all the same.
        page = w.find("Message page")
        if page:
            w.click(page)
            time.sleep(1.0)
        xdotool("key", "Escape")
        gone = wait_for(lambda: not w.find("Select all"), 10)
        note("closed_by_escape", 1 if gone else 0)
    # From the status bar's connection text up to the main window.
    status = wait_for(lambda: w.find_all(lambda n: n.getRoleName() == "label" and w.showing(n)
                                         and n.name.lower().endswith("connected to server")), 20)
    if status:
        top, consistent = walk_up(status[0])
        note("status_top", top.split(":", 1)[0])
        note("status_window", top)
        note("status_consistent", 1 if consistent else 0)
    # From the exit question's "Yes" up to its dialog; then "Yes".
    def read_yes(yes):
        top, consistent = walk_up(yes)
        note("yes_top", top)
        note("yes_consistent", 1 if consistent else 0)
        shot("screenreader_exit.png")
    w.exit_program(read_yes)
    finish(program, "exit")


def scenario_keys(w):
    listen()
    program = run_program("4:155")
    note("login", 1 if login(w) else 0)
    popup = wait_for(lambda: w.popup(), 180)
    note("popup", 1 if popup else 0)
    if not popup:
        w.exit_program()
        finish(program, "exit")
        return
    nodes = wait_for(lambda: [n for n in page_nodes(w, w.popup() or popup) if n != "link:Details"
                              and not n.startswith("link:Messages")], 30)
    note("page_nodes", "|".join(nodes or []))
    # Over the chart and the login's tips.
    shot("keys_popup.png")
    # Tab walks the pop-up it took the keyboard with, up to "Details"; the focus events name what
    # the keys are on.
    heard_before = len(focus_heard())
    order = []
    for step in range(4):
        xdotool("key", "Tab")
        time.sleep(0.7)
        order.append(focused_control(w))
        if order[-1] == "push button:Close":
            shot("keys_close_focused.png")
    note("popup_tabs", "|".join(order))
    heard = focus_heard()[heard_before:]
    note("focus_heard", "|".join(heard))
    note("focus_unnamed", "|".join(node for node in heard if node.endswith(":")))
    # The keyboard stays in the pop-up for twice its display time: it stays.
    time.sleep(20.0)
    note("kept", 1 if w.popup() else 0)
    shot("keys_kept.png")
    xdotool("key", "Escape")
    note("escaped", 1 if wait_for(lambda: not w.popup(), 10) else 0)
    shot("keys_escaped.png")
    w.exit_program()
    finish(program, "exit")


def main():
    if not start_display():
        note("display", 0)
        return 2
    note("display", 1)
    make_openers()
    w = start_accessibility()
    {"refresh": scenario_refresh, "refusal": scenario_refusal, "screenreader": scenario_screenreader,
     "keys": scenario_keys}[SCENARIO](w)
    return 0


if __name__ == "__main__":
    run_walk(main)
