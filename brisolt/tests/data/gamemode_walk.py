#!/usr/bin/python3
# Game mode walked as a user walks it: the real program on an X server of its own with a window
# manager (openbox), the controls found by their accessible names through AT-SPI, pictures of the
# whole screen. Runs inside a D-Bus session of its own (dbus-run-session) and writes "key=value"
# lines of what it saw.
#
#   gamemode_walk.py SCENARIO PROGRAM_FOLDER RESULT_FILE
#
# Scenarios:
#   experienced  "Enter the platform without registering", "For experienced": level 5, whose work
#                sheet holds no dealing panel. Trade, a double click on a quote row and Report each
#                answer in the dealing component's box; the Analytics page's "Launch application"
#                says which application would start.
#   report       "For beginning": level 1 with the dealing panel. The quote table names the
#                instruments as the game server's list does; three trades, "Close Position", "Report": the
#                panel's report table is read row by row, each cell where it shows on the screen.
#
# Exit code 0 when the walk ran to its end (whatever it saw), 2 when the X server could not start.
import os
import sys
import time

sys.path.insert(0, os.environ.get("QUILL_WALK_SUPPORT_DIR", os.path.dirname(os.path.abspath(__file__))))
import walk_support  # noqa: E402
from walk_support import note, shot, start_accessibility, start_display, start_program, run_walk, wait_for, xdotool  # noqa: E402

SCENARIO, PROGRAM_FOLDER, RESULT = sys.argv[1], sys.argv[2], sys.argv[3]
walk_support.configure(RESULT)
# The dealing stand-in's box of the game server's answers.
ANSWER_BOX = "Game mode"


def enter_game_mode(w, choice):
    link = wait_for(lambda: w.find("Enter the platform without registering"), 60)
    note("form", 1 if link else 0)
    if not link:
        return False
    time.sleep(1.0)
    w.press(link)
    entry = wait_for(lambda: w.find(choice), 15)
    note("choice", 1 if entry else 0)
    if not entry:
        return False
    w.press(entry)
    trade = wait_for(lambda: w.find("Trade", "push button"), 60)
    note("game", 1 if trade else 0)
    return bool(trade)


def level(w):
    button = w.find("Level", "push button")
    return button.description if button else "none"


def boxes(w, title=None):
    """The shown message boxes as (node, title, text); their text is what a screen reader reads."""
    found = []
    for node in w.find_all(lambda n: n.getRoleName() in ("alert", "dialog") and w.showing(n)):
        if title is not None and node.name != title:
            continue
        texts = []
        for child in w.walk(node):
            try:
                if child.getRoleName() == "label" and child.name:
                    texts.append(child.name)
            except Exception:
                continue
        found.append((node, node.name, "\n".join(texts) or w.description(node)))
    return found


def close_boxes(w, title):
    for node, _, _ in boxes(w, title):
        ok = [n for n in w.walk(node) if n.getRoleName() == "push button" and n.name == "OK"]
        if ok:
            w.click(ok[0])
        wait_for(lambda node=node: not w.showing(node), 5)
    time.sleep(0.5)


def answer(w, key, act, title, starts):
    """Acts, then waits for the box of that title whose text starts with one of `starts`; notes the
    text (its lines joined by " / "), takes a picture and closes the box."""
    close_boxes(w, title)
    act()
    shown = wait_for(lambda: [b for b in boxes(w, title) if b[2].startswith(starts)], 20)
    if not shown:
        note(key, "none")
        return ""
    text = shown[0][2]
    note(key, text.replace("\n", " / "))
    shot("%s.png" % key)
    close_boxes(w, title)
    return text


def scenario_experienced(w):
    start_program(PROGRAM_FOLDER)
    if not enter_game_mode(w, "For experienced"):
        return
    wait_for(lambda: level(w) == "5", 30)
    note("level", level(w))
    time.sleep(2.0)
    # The work sheet of level 5 holds the quote table and an empty frame: no dealing panel.
    note("panel", 1 if w.find_all(lambda n: n.name.startswith("Account: ") and w.showing(n)) else 0)
    shot("experienced_sheet.png")

    trade = w.find("Trade", "push button")
    answer(w, "trade", lambda: w.click(trade), ANSWER_BOX, ("Position opened", "Refused", "Trade refused"))
    # A double click on a quote row trades its instrument.
    row = wait_for(lambda: w.find("GBP/USD", "table cell"), 10)
    note("quote_row", 1 if row else 0)

    def double_click():
        if not row:
            return
        x, y, width, height = w.extents(row)
        xdotool("mousemove", x + width // 2, y + height // 2)
        time.sleep(0.2)
        xdotool("click", "--repeat", "2", "--delay", "80", "1")
    answer(w, "row_trade", double_click, ANSWER_BOX, ("Position opened", "Refused", "Trade refused"))
    report = w.find("Report", "push button")
    text = answer(w, "report", lambda: w.click(report), ANSWER_BOX, ("Report received",))
    note("report_lines", len(text.split("\n")) - 2 if text else 0)

    # The Analytics page: "Launch application" says which application would start.
    tab = wait_for(lambda: w.find("Analytics", "page tab"), 15)
    note("analytics", 1 if tab else 0)
    if tab:
        w.click(tab)
        time.sleep(2.0)
        launch = wait_for(lambda: [n for n in w.find_all(lambda n: n.getRoleName() == "push button" and w.showing(n)
                                                         and n.name == "Launch application")], 10)
        note("launch_buttons", len(launch) if launch else 0)
        for i, button in enumerate(launch or []):
            shown = []

            def press(button=button):
                w.press(button)
            before = {id(b[0]) for b in boxes(w)}
            press()
            shown = wait_for(lambda: [b for b in boxes(w) if id(b[0]) not in before and b[1] != ANSWER_BOX], 15)
            note("launch%d" % i, (shown[0][1] + "|" + shown[0][2].replace("\n", " / ")) if shown else "none")
            shot("launch%d.png" % i)
            if shown:
                close_boxes(w, shown[0][1])
    w.exit_program()


def scenario_report(w):
    start_program(PROGRAM_FOLDER)
    if not enter_game_mode(w, "For beginning"):
        return
    note("level", level(w))
    time.sleep(2.0)
    # The quote table names the instruments as the game server's list (and the chart's strip) does.
    quotes = w.find("Quotes", "table")
    cells = [n.name for n in w.walk(quotes) if n.getRoleName() == "table cell" and n.name[:1].isalpha()] if quotes else []
    note("quote_names", "|".join(cells) or "none")

    def panel(caption):
        lines = w.find_all(lambda n: n.name.startswith(caption + ": ") and w.showing(n))
        return lines[0].name[len(caption) + 2:] if lines else "none"
    note("panel", 1 if panel("Account") != "none" else 0)
    trade = w.find("Trade", "push button")
    # Each trade costs its commission: the deposit moves once the server booked it.
    for count in (1, 2, 3):
        before = panel("Deposit")
        w.click(trade)
        wait_for(lambda before=before: panel("Deposit") != before, 15)
    note("positions", panel("Open positions"))
    note("deposit_traded", panel("Deposit"))
    close = w.find("Close Position", "push button")
    if close:
        w.click(close)
    wait_for(lambda: panel("Last answer").startswith("Position closed"), 15)
    note("close_answer", panel("Last answer"))
    report = w.find("Report", "push button")
    if report:
        w.click(report)
    wait_for(lambda: panel("Last answer").startswith("Report received"), 15)
    note("report_answer", panel("Last answer"))
    note("deposit", panel("Deposit"))
    # The panel shows the answers: no box of them besides.
    note("answer_boxes", len(boxes(w, ANSWER_BOX)))
    time.sleep(1.0)
    shot("report_table.png")

    # The table as a screen reader reads it, and where each cell shows: inside the panel's frame on
    # the screen, so that the eye reads it without scrolling.
    table = w.find("Trading report", "table")
    note("table", 1 if table else 0)
    if not table:
        return
    frames = w.find_all(lambda n: n.name == "Dealing (stand-in)" and w.showing(n))
    fx, fy, fw, fh = w.extents(frames[0]) if frames else (0, 0, 0, 0)
    cells = table.queryTable()
    headers = [cells.getColumnHeader(c).name if cells.getColumnHeader(c) else "" for c in range(cells.nColumns)]
    note("headers", "|".join(headers))
    rows = []
    shown = 0
    for r in range(cells.nRows):
        texts = []
        inside = True
        for c in range(cells.nColumns):
            cell = cells.getAccessibleAt(r, c)
            texts.append(cell.name)
            x, y, width, height = w.extents(cell)
            if not w.showing(cell) or width <= 0 or height <= 0 or x < fx or y < fy \
                    or x + width > fx + fw or y + height > fy + fh:
                inside = False
        rows.append(" ".join(t for t in texts if t))
        shown += 1 if inside else 0
    note("rows", len(rows))
    note("rows_shown", shown)
    note("report_rows", "|".join(rows))
    # The columns' widths: each as wide as its texts, so that "Profit" stands beside "Price".
    if cells.nRows > 0:
        note("column_widths", ",".join(str(w.extents(cells.getAccessibleAt(0, c))[2]) for c in range(cells.nColumns)))
    w.exit_program()


def main():
    if not start_display():
        note("display", 0)
        return 2
    note("display", 1)
    w = start_accessibility()
    {"experienced": scenario_experienced, "report": scenario_report}[SCENARIO](w)
    if os.environ.get("QUILL_WALK_DUMP"):
        w.dump(os.path.join(os.environ["QUILL_WALK_DUMP"], "tree_gamemode_%s.txt" % SCENARIO))
    program = walk_support.children[-1] if walk_support.children else None
    if program is not None:
        note("exit", walk_support.wait_or_stop(program, 30))
    return 0


if __name__ == "__main__":
    run_walk(main)
