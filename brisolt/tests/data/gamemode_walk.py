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
#   keys         "For experienced": a double click on GBP/USD, one on EUR/USD while the box is up,
#                then Return: the box had the keys, Return closed it and traded nothing; Report,
#                then Escape closes its box.
#   close        "For experienced": a trade, then the trade table placed on the sheet (Add Component,
#                the name the first box gives) lists the position; a double click on it closes it,
#                and Return on a row closes the next one.
#   session      "For experienced": the box up, File, Close Session, "demo" logs in: no box of the
#                game session is left; level 3 for "demo", Close Session, "demo" again: level 3.
#
# Exit code 0 when the walk ran to its end (whatever it saw), 2 when the X server could not start.
import os
import sys
import time

sys.path.insert(0, os.environ.get("QUILL_WALK_SUPPORT_DIR", os.path.dirname(os.path.abspath(__file__))))
import walk_support  # noqa: E402
from walk_support import change_level, double_click, log_in, note, open_file_entry, shot, start_accessibility, start_display, start_program, run_walk, wait_for, xdotool  # noqa: E402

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


def start_experienced(w):
    """The program, game mode "For experienced", level 5 on screen; False when it did not come."""
    start_program(PROGRAM_FOLDER)
    if not enter_game_mode(w, "For experienced"):
        return False
    wait_for(lambda: level(w) == "5", 30)
    note("level", level(w))
    time.sleep(2.0)
    return True


def scenario_experienced(w):
    if not start_experienced(w):
        return
    # The work sheet of level 5 holds the quote table and an empty frame: no dealing panel.
    note("panel", 1 if w.find_all(lambda n: n.name.startswith("Account: ") and w.showing(n)) else 0)
    shot("experienced_sheet.png")

    trade = w.find("Trade", "push button")
    answer(w, "trade", lambda: w.click(trade), ANSWER_BOX, ("Position opened", "Refused", "Trade refused"))
    # A double click on a quote row trades its instrument.
    row = wait_for(lambda: w.find("GBP/USD", "table cell"), 10)
    note("quote_row", 1 if row else 0)
    answer(w, "row_trade", lambda: row and double_click(w, row), ANSWER_BOX, ("Position opened", "Refused", "Trade refused"))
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


def quote_row(w, instrument):
    """The quote table's cell of the instrument (the trade table's positions are another table)."""
    quotes = wait_for(lambda: w.find("Quotes", "table"), 10)
    if not quotes:
        return None
    for node in w.walk(quotes):
        try:
            if node.getRoleName() == "table cell" and node.name == instrument and w.showing(node):
                return node
        except Exception:
            continue
    return None


def box_text(w):
    shown = boxes(w, ANSWER_BOX)
    return shown[0][2] if shown else ""


def keys_on_box(w):
    """Whether the keyboard is on the answer box's OK."""
    shown = boxes(w, ANSWER_BOX)
    if not shown:
        return False
    for node in w.walk(shown[0][0]):
        try:
            if node.getRoleName() == "push button" and node.name == "OK":
                return node.getState().contains(w.pyatspi.STATE_FOCUSED)
        except Exception:
            continue
    return False


def trade_by_row(w, key, instrument):
    """A double click on the quote row; waits for the box to tell the position opened."""
    row = quote_row(w, instrument)
    if row:
        double_click(w, row)
    shown = wait_for(lambda: box_text(w).startswith("Position opened: " + instrument), 20)
    note(key, box_text(w).replace("\n", " / ") if shown else "none")
    # The user reads the box before answering it.
    time.sleep(1.0)
    note(key + "_keys", 1 if wait_for(lambda: keys_on_box(w), 5) else 0)


def scenario_keys(w):
    if not start_experienced(w):
        return
    trade_by_row(w, "first", "GBP/USD")
    # The box stays up: a double click on another row trades again, and the box takes the keys back.
    trade_by_row(w, "second", "EUR/USD")
    shot("keys_box.png")
    xdotool("key", "Return")
    note("closed_by_return", 1 if wait_for(lambda: not boxes(w, ANSWER_BOX), 5) else 0)
    # A Return that reached the quote table would book a third trade and open the box again.
    time.sleep(3.0)
    note("box_after_return", len(boxes(w, ANSWER_BOX)))
    shot("keys_after_return.png")
    report = w.find("Report", "push button")
    if report:
        w.click(report)
    shown = wait_for(lambda: box_text(w).startswith("Report received"), 20)
    note("report", box_text(w).split("\n")[0] if shown else "none")
    time.sleep(1.0)
    note("report_keys", 1 if wait_for(lambda: keys_on_box(w), 5) else 0)
    xdotool("key", "Escape")
    note("closed_by_escape", 1 if wait_for(lambda: not boxes(w, ANSWER_BOX), 5) else 0)
    w.exit_program()


def open_positions(w):
    """The trade table's open positions as (cell, instrument) pairs, and whether the table is there."""
    table = w.find("Open positions", "table")
    if not table:
        return None
    cells = table.queryTable()
    return [(cells.getAccessibleAt(r, 0), cells.getAccessibleAt(r, 0).name) for r in range(cells.nRows)]


def listed_after_close(w):
    """The instruments the trade table lists once the close has reached it ("none": no position)."""
    wait_for(lambda: open_positions(w) == [], 10)
    listed = open_positions(w)
    return "|".join(n for _, n in listed) or "none" if listed is not None else "no table"


def place_trade_table(w, name):
    """Add Component, the trade table's entry, then the navigator's button over the empty frame."""
    add = wait_for(lambda: w.find("Add Component", "push button"), 10)
    if not add:
        return "no button"
    w.click(add)
    entry = wait_for(lambda: w.find(name, "menu item"), 10)
    if not entry:
        xdotool("key", "Escape")
        return "no entry"
    w.click(entry)
    time.sleep(1.0)
    empty = w.find_all(lambda n: n.name.startswith("To add a component") and w.showing(n))
    if not empty:
        return "no empty frame"
    x, y, width, height = w.extents(empty[0])
    xdotool("mousemove", x + width // 2, y + height // 2)
    place = wait_for(lambda: w.find("Place in the frame", "push button"), 10)
    if not place:
        return "no navigator"
    w.click(place)
    return "placed" if wait_for(lambda: open_positions(w) is not None, 15) else "no table"


def scenario_close(w):
    if not start_experienced(w):
        return
    trade_by_row(w, "trade", "GBP/USD")
    text = box_text(w)
    # The first box names the trade table as the Add Component menu does.
    marker = "Choose Add Component, then \""
    name = text[text.index(marker) + len(marker):].split("\"")[0] if marker in text else ""
    note("table_name", name or "none")
    shot("close_hint.png")
    xdotool("key", "Return")
    wait_for(lambda: not boxes(w, ANSWER_BOX), 5)
    note("placed", place_trade_table(w, name) if name else "no name")
    listed = wait_for(lambda: open_positions(w), 15)
    note("positions", "|".join(n for _, n in listed) if listed else "none")
    time.sleep(1.0)
    shot("close_table.png")
    if listed:
        double_click(w, listed[0][0])
    shown = wait_for(lambda: box_text(w).startswith("Position closed"), 20)
    note("closed", box_text(w).split("\n")[0] if shown else "none")
    xdotool("key", "Return")
    wait_for(lambda: not boxes(w, ANSWER_BOX), 5)
    note("positions_after", listed_after_close(w))
    # By the keyboard: a click selects the row, Return closes its position.
    trade_by_row(w, "second_trade", "EUR/USD")
    xdotool("key", "Return")
    wait_for(lambda: not boxes(w, ANSWER_BOX), 5)
    listed = wait_for(lambda: open_positions(w), 15)
    if listed:
        w.click(listed[0][0])
        time.sleep(0.5)
        xdotool("key", "Return")
    shown = wait_for(lambda: box_text(w).startswith("Position closed"), 20)
    note("closed_by_return", box_text(w).split("\n")[0] if shown else "none")
    shot("close_done.png")
    xdotool("key", "Return")
    wait_for(lambda: not boxes(w, ANSWER_BOX), 5)
    note("positions_end", listed_after_close(w))
    w.exit_program()


def scenario_session(w):
    if not start_experienced(w):
        return
    trade_by_row(w, "trade", "GBP/USD")
    # The box stays up while the session closes.
    note("close_session", 1 if open_file_entry(w, "Close Session") else 0)
    note("form", 1 if wait_for(lambda: w.find("Enter the platform without registering"), 30) else 0)
    note("box_at_form", len(boxes(w, ANSWER_BOX)))
    note("demo", 1 if log_in(w) else 0)
    time.sleep(3.0)
    note("box_demo", len(boxes(w, ANSWER_BOX)))
    note("boxes_demo", "|".join(b[1] for b in boxes(w)) or "none")
    shot("session_demo.png")
    # "demo" keeps the level it was switched to for the program's run.
    note("level_first", level(w))
    change_level(w, 3)
    note("level_switched", level(w))
    open_file_entry(w, "Close Session")
    note("demo_again", 1 if log_in(w) else 0)
    wait_for(lambda: level(w) == "3", 20)
    note("level_again", level(w))
    shot("session_level.png")
    w.exit_program()


def main():
    if not start_display():
        note("display", 0)
        return 2
    note("display", 1)
    w = start_accessibility()
    {"experienced": scenario_experienced, "report": scenario_report, "keys": scenario_keys, "close": scenario_close,
     "session": scenario_session}[SCENARIO](w)
    if os.environ.get("QUILL_WALK_DUMP"):
        w.dump(os.path.join(os.environ["QUILL_WALK_DUMP"], "tree_gamemode_%s.txt" % SCENARIO))
    program = walk_support.children[-1] if walk_support.children else None
    if program is not None:
        note("exit", walk_support.wait_or_stop(program, 30))
    return 0


if __name__ == "__main__":
    run_walk(main)
