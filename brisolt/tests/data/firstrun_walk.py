#!/usr/bin/python3
# A new user's first run, walked as a user walks it: the real program on an X server of its own
# with a window manager, the keyboard and the mouse through xdotool, the controls found by their
# accessible names through AT-SPI, pictures taken of the whole screen. Runs inside a D-Bus session
# of its own (dbus-run-session) and writes "key=value" lines of what it saw to RESULT.
#
#   firstrun_walk.py PROGRAM_FOLDER RESULT_FILE
#
# Environment: QUILL_WALK_SHOTS (a folder for the pictures), QUILL_WALK_PASSWORD (the wrong
# password typed first; default "wrong"). Exit code 0 when the walk ran to its end (whatever it
# saw), 2 when the X server or the accessibility bus could not be started.
import os
import sys
import time

import walk_support
from walk_support import note, shot, start_accessibility, start_display, start_program, run_walk, wait_for, wait_or_stop, xdotool

PROGRAM_FOLDER, RESULT = sys.argv[1], sys.argv[2]
DUMP = os.environ.get("QUILL_WALK_DUMP", "")
walk_support.configure(RESULT)


def main():
    if not start_display():
        note("display", 0)
        return 2
    note("display", 1)
    w = start_accessibility()
    pyatspi = w.pyatspi
    program = start_program(PROGRAM_FOLDER)

    application, walk, showing = w.application, w.walk, w.showing

    def find(name, role=None):
        return w.find(name, role)

    def find_starting(prefix):
        app = application()
        for node in walk(app):
            try:
                if node.name.startswith(prefix) and showing(node):
                    return node
            except Exception:
                continue
        return None

    def dump(path):
        with open(path, "w") as out:
            for node in walk(application()):
                try:
                    extents = node.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
                    out.write("%s | %s | %s | %s | %d,%d %dx%d\n" % (
                        node.getRoleName(), node.name, node.description, showing(node),
                        extents.x, extents.y, extents.width, extents.height))
                except Exception:
                    out.write("%s | %s\n" % (node.getRoleName(), node.name))

    click, press = w.click, w.press

    def logins():
        try:
            with open(os.path.join(PROGRAM_FOLDER, "requests.txt")) as log:
                return sum(1 for line in log if line.startswith("16062 Login "))
        except OSError:
            return 0

    def window_title():
        window = xdotool("search", "--onlyvisible", "--class", "QuillmarTerminal")
        titles = [xdotool("getwindowname", w) for w in window.split()]
        return "|".join(t for t in titles if t)

    # The login form, with the keyboard in its login field.
    found = wait_for(lambda: find("Enter the platform without registering"), 60)
    note("form", 1 if found else 0)
    if DUMP:
        dump(os.path.join(DUMP, "tree_login.txt"))
    if not found:
        return finish(program)
    note("title_login", window_title())
    time.sleep(1.0)

    # 1. A wrong password for "demo": the dealing component's box, found by its title.
    xdotool("type", "--delay", "40", "demo")
    xdotool("key", "Tab")
    xdotool("type", "--delay", "40", os.environ.get("QUILL_WALK_PASSWORD", "wrong"))
    xdotool("key", "Return")
    box = wait_for(lambda: xdotool("search", "--onlyvisible", "--name", "^Login refused$"), 15)
    note("refused", 1 if box else 0)
    time.sleep(1.0)
    note("logins_before_ok", logins())
    boxes = 0
    while box and boxes < 5:
        ok = wait_for(lambda: find("OK", "push button"), 10)
        if not ok:
            break
        click(ok)
        boxes += 1
        time.sleep(1.0)
        box = xdotool("search", "--onlyvisible", "--name", "^Login refused$")
    note("refused_boxes", boxes)
    note("logins_after_ok", logins())
    note("refused_closed", 0 if box else 1)

    # The dealing window's frame (the dealing stand-in), each line read as a screen reader reads it.
    def panel(caption):
        line = find_starting(caption + ": ")
        return line.name[len(caption) + 2:] if line else "none"

    # 2. The right password: "demo" is the dealing stand-in's own account, which deals nowhere.
    # Trade, as the first tip invites, says in a box how to trade in the demo, and so does the
    # dealing panel; then Close Session leads back to the login form.
    password = wait_for(lambda: next(iter(w.find_all(lambda n: n.getRoleName() == "password text" and showing(n))), None), 10)
    if password:
        click(password)
        time.sleep(0.5)
        xdotool("key", "ctrl+a")
        xdotool("type", "--delay", "40", "demo")
        xdotool("key", "Return")
    trade = wait_for(lambda: (lambda n: n if n and w.enabled(n) else None)(find("Trade", "push button")), 30)
    note("demo_in", 1 if trade else 0)
    time.sleep(1.0)
    if trade:
        click(trade)
    demo_box = wait_for(lambda: xdotool("search", "--onlyvisible", "--name", "^Trading in the demo$"), 15)
    note("demo_box", 1 if demo_box else 0)
    said = wait_for(lambda: find_starting("Trade: the account"), 10)
    note("demo_box_text", said.name.replace("\n", " ") if said else "none")
    note("demo_panel_answer", panel("Last answer"))
    shot("step2_demo_trade.png")
    ok = wait_for(lambda: find("OK", "push button"), 10)
    if ok:
        click(ok)
    note("demo_box_closed", 1 if wait_for(lambda: not xdotool("search", "--onlyvisible", "--name", "^Trading in the demo$"), 10) else 0)
    file_menu = find("File")
    if file_menu:
        click(file_menu)
        close_session = wait_for(lambda: find("Close Session"), 10)
        if close_session:
            click(close_session)
    note("demo_closed", 1 if wait_for(lambda: find("Enter the platform without registering"), 30) else 0)

    # 3. Without registering, for beginning. A refusal box that shows again is closed and counted.
    again = 0
    beginning = None
    for attempt in range(3):
        link = wait_for(lambda: find("Enter the platform without registering"), 10)
        if link:
            press(link)
        beginning = wait_for(lambda: find("For beginning") or xdotool("search", "--onlyvisible", "--name", "^Login refused$"), 10)
        if not isinstance(beginning, str):
            break
        ok = wait_for(lambda: find("OK", "push button"), 10)
        if ok:
            click(ok)
            again += 1
        time.sleep(1.0)
        beginning = None
    note("refused_again", again)
    note("logins_at_game", logins())
    note("beginning", 1 if beginning else 0)
    if beginning:
        press(beginning)
    trade = wait_for(lambda: find("Trade", "push button"), 30)
    note("game", 1 if trade else 0)
    connected = wait_for(lambda: find("Connected to server"), 15)
    note("status", connected.name if connected else (find_starting("Not connected") or find_starting("Partially")
                                                     or type("", (), {"name": "none"})).name)
    level = find("Level", "push button")
    note("level", level.description if level else "none")
    note("title_game", window_title())
    if DUMP:
        dump(os.path.join(DUMP, "tree_game.txt"))
    time.sleep(1.0)
    shot("step2_game.png")

    # 4. The trade button opens a position (the server's deal reaches the request log); the
    # dealing panel shows the game account, its position and the deal in words.
    if trade:
        click(trade)
        time.sleep(3.0)
    wait_for(lambda: panel("Open positions") == "1", 10)
    wait_for(lambda: panel("Last answer").startswith("Position opened"), 10)
    note("panel_account", panel("Account"))
    note("panel_positions", panel("Open positions"))
    note("panel_answer", panel("Last answer"))
    shot("step3_trade.png")
    # The report: its lines as rows of the panel's table, read cell by cell.
    report = find("Report", "push button")
    if report:
        click(report)
        time.sleep(2.0)
    wait_for(lambda: panel("Last answer").startswith("Report received"), 10)
    note("panel_report_answer", panel("Last answer"))
    note("panel_deposit", panel("Deposit"))

    def report_rows():
        table = find("Trading report", "table")
        if not table:
            return "none"
        try:
            cells = table.queryTable()
            return "|".join(" ".join(cells.getAccessibleAt(r, c).name for c in range(cells.nColumns))
                            for r in range(cells.nRows))
        except Exception as error:
            return "unreadable: %s" % error
    wait_for(lambda: report_rows() not in ("none", ""), 10)
    note("panel_report_rows", report_rows())
    shot("step3_report.png")

    # 5. "Close Position", then File, Exit, and the exit confirmation answered.
    close = wait_for(lambda: (lambda n: n if n and n.getState().contains(pyatspi.STATE_ENABLED) else None)(
        find("Close Position", "push button")), 10)
    note("close_enabled", 1 if close else 0)
    if close:
        click(close)
        time.sleep(3.0)
    wait_for(lambda: panel("Open positions") == "0", 10)
    wait_for(lambda: panel("Last answer").startswith("Position closed"), 10)
    note("panel_positions_closed", panel("Open positions"))
    note("panel_close_answer", panel("Last answer"))
    shot("step4_closed.png")
    file_menu = find("File")
    note("file_menu", 1 if file_menu else 0)
    if file_menu:
        click(file_menu)
        exit_entry = wait_for(lambda: find("Exit"), 10)
        note("exit_entry", 1 if exit_entry else 0)
        if exit_entry:
            click(exit_entry)
            yes = wait_for(lambda: find("Yes"), 15)
            note("confirm", 1 if yes else 0)
            if DUMP and not yes:
                dump(os.path.join(DUMP, "tree_exit.txt"))
            if yes:
                click(yes)
    return finish(program)


def finish(program):
    note("exit", wait_or_stop(program, 30))
    return 0


if __name__ == "__main__":
    run_walk(main)
