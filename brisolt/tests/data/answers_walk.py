#!/usr/bin/python3
# Every link and entry a user presses gets an answer the user sees, on a desktop without a browser:
# the real program on an X server of its own with a window manager (openbox), the controls found by
# their accessible names through AT-SPI and pressed as a screen reader presses them, pictures of
# the whole screen. Runs inside a D-Bus session of its own (dbus-run-session) and writes
# "key=value" lines of what it saw.
#
#   answers_walk.py SCENARIO PROGRAM_FOLDER RESULT_FILE
#
# Scenarios:
#   english    the login page's "Restore" and "Open practice account"; after the login the dealing
#              entries of the File menu; the Prospects page's button; at level 3 the Analytics
#              page's three link buttons
#   gamemode   in game mode the tips switch says the function is not available: its form's
#              support link
#   russian    under the Russian interface the MT4 banner of the login page, the MT4 button of the
#              tool bar and the Academy page's group buttons
#   failing_opener  an "xdg-open" that finds no browser (it says "no method available" and exits
#              3, as where no browser is set up) is the only program on the PATH: File,
#              Information, "Visit Official Website", then F1, then the Prospects page's button
#   port_taken another program holds the address QUILL_STANDIN_TRANSPORT_LISTEN names: the
#              transport stand-in's box says so at start; then a login and the exit
#
# For each pressed control the walk notes what answered: a box's title and, for a link, whether
# the box shows an address ("address=" the address found in the box's text). No program that could
# open an address is on the program's PATH, and BROWSER is not set. In "failing_opener" the opener
# writes each address it was given into PROGRAM_FOLDER/opener.txt.
# Exit code 0 when the walk ran to its end (whatever it saw), 2 when the X server could not start.
import os
import sys
import time

sys.path.insert(0, os.environ.get("QUILL_WALK_SUPPORT_DIR", os.path.dirname(os.path.abspath(__file__))))
import walk_support  # noqa: E402
from walk_support import change_level, log_in, note, shot, start_accessibility, start_display, start_program, run_walk, wait_for, xdotool  # noqa: E402

SCENARIO, PROGRAM_FOLDER, RESULT = sys.argv[1], sys.argv[2], sys.argv[3]
walk_support.configure(RESULT)
NO_OPENERS = os.path.join(PROGRAM_FOLDER, "no-openers")


def run_program(extra=None):
    """The program with nothing on its PATH that could open an address."""
    os.makedirs(NO_OPENERS, exist_ok=True)
    env = {"PATH": NO_OPENERS, "BROWSER": None, "DEFAULT_BROWSER": None}
    env.update(extra or {})
    return start_program(PROGRAM_FOLDER, env)


def boxes(w):
    """The shown message boxes (alerts and dialogs) as (node, title, text)."""
    found = []
    for node in w.find_all(lambda n: n.getRoleName() in ("alert", "dialog") and w.showing(n)):
        texts = [w.description(node)]
        for child in w.walk(node):
            try:
                if child.getRoleName() == "label":
                    texts.append(child.name or "")
                    try:
                        texts.append(child.queryText().getText(0, -1))
                    except Exception:
                        pass
            except Exception:
                continue
        found.append((node, node.name, "\n".join(t for t in texts if t)))
    return found


def close_box(w, node):
    for name in ("OK", "Close", "Ok"):
        button = [n for n in w.walk(node) if n.getRoleName() == "push button" and n.name == name]
        if button:
            w.press(button[0])
            break
    wait_for(lambda: not w.showing(node), 5)
    time.sleep(0.5)


def answer(w, key, press, title=None):
    """Presses, waits for a box (of that title when given), notes its title and the address it
    shows, closes it."""
    before = {id(b[0]) for b in boxes(w)}
    press()
    shown = wait_for(lambda: [b for b in boxes(w) if title is None or b[1] == title], 15)
    if not shown:
        note(key, "none")
        return
    node, name, text = shown[0]
    address = ""
    for word in text.split():
        if word.startswith(("http://", "https://", "mailto:")):
            address = word
    note(key, name + ("|address=" + address if address else ""))
    shot("answer_%s.png" % key)
    close_box(w, node)


def press_named(w, name, role=None):
    node = wait_for(lambda: w.find(name, role), 10)
    return (lambda: w.press(node)) if node else (lambda: None)


def file_entry(w, entry, submenu=None):
    def run():
        file_menu = w.find("File")
        if not file_menu:
            return
        w.click(file_menu)
        if submenu:
            sub = wait_for(lambda: w.find(submenu), 5)
            if sub:
                w.click(sub)
        item = wait_for(lambda: w.find(entry, "menu item"), 5)
        if item:
            w.click(item)
    return run


def scenario_english(w):
    run_program()
    if not wait_for(lambda: w.find("Enter the platform without registering"), 60):
        note("form", 0)
        return
    note("form", 1)
    time.sleep(1.0)
    # The login page's other entries: the dealing component answers each.
    answer(w, "restore", press_named(w, "Restore", "link"))
    answer(w, "practice", press_named(w, "Open practice account", "link"))
    login_box = [n for n in w.find_all(lambda n: n.name == "Login" and n.getRoleName() == "text" and w.showing(n))]
    try:
        note("practice_login", login_box[0].queryText().getText(0, -1) if login_box else "none")
    except Exception:
        note("practice_login", "none")
    # The filled form logs in.
    enter = w.find("Enter", "push button")
    if enter:
        w.press(enter)
    if not wait_for(lambda: w.find("Level", "push button"), 30):
        note("logged_in", 0)
        return
    note("logged_in", 1)
    time.sleep(2.0)
    # The dealing dialogs of the File menu.
    for key, entry, submenu in (("deposit", "Deposit Funds", None), ("quotation", "Quotation Mode...", None),
                                ("support_levels", "Support by Levels...", None), ("password", "Change Password...", None),
                                ("account_info", "Account Info...", "Information"),
                                ("versions", "Versions Information...", "Information")):
        answer(w, key, file_entry(w, entry, submenu))
    # The Prospects page's button opens the account page: no browser, so the box with the address.
    tab = w.find("Prospects for the development", "page tab")
    if tab:
        w.click(tab)
        time.sleep(2.0)
    answer(w, "prospects", press_named(w, "Open a MT4 account", "push button"))
    home = w.find("Home", "page tab")
    if home:
        w.click(home)
        time.sleep(1.0)
    # Level 3 brings the Analytics page: its three link buttons.
    change_level(w, 3)
    tab = wait_for(lambda: w.find("Analytics", "page tab"), 15)
    if tab:
        w.click(tab)
        time.sleep(2.0)
    links = [n for n in w.find_all(lambda n: n.getRoleName() == "push button" and w.showing(n)
                                   and n.name.startswith("Go"))]
    note("analytics_links", len(links))
    for i, button in enumerate(links):
        answer(w, "analytics%d" % i, lambda button=button: w.press(button))
    w.exit_program()


def scenario_gamemode(w):
    run_program()
    link = wait_for(lambda: w.find("Enter the platform without registering"), 60)
    note("form", 1 if link else 0)
    if not link:
        return
    time.sleep(1.0)
    w.press(link)
    beginning = wait_for(lambda: w.find("For beginning"), 10)
    if beginning:
        w.press(beginning)
    if not wait_for(lambda: w.find("Level", "push button"), 60):
        note("game_login", 0)
        return
    note("game_login", 1)
    time.sleep(2.0)
    # The tips switch: in game mode the form says the function is not available, with a link to
    # the client support.
    switch = wait_for(lambda: w.find("Activate tips") or w.find("Deactivate tips"), 10)
    if switch:
        w.press(switch)
    support = wait_for(lambda: w.find("Client support service", "link"), 15)
    note("form_link", 1 if support else 0)
    shot("gamemode_form.png")
    if support:
        answer(w, "support_link", lambda: w.press(support), "Link not opened")
    close = wait_for(lambda: w.find("Close", "push button"), 5)
    if close:
        w.press(close)
    time.sleep(1.0)
    w.exit_program()


def scenario_failing_opener(w):
    openers = os.path.join(PROGRAM_FOLDER, "failing-openers")
    os.makedirs(openers, exist_ok=True)
    script = os.path.join(openers, "xdg-open")
    with open(script, "w") as out:
        out.write("#!/bin/sh\n"
                  "printf '%%s\\n' \"$1\" >> '%s'\n"
                  "echo \"xdg-open: no method available for opening '$1'\" >&2\n"
                  "exit 3\n" % os.path.join(PROGRAM_FOLDER, "opener.txt"))
    os.chmod(script, 0o755)
    start_program(PROGRAM_FOLDER, {"PATH": openers, "BROWSER": None, "DEFAULT_BROWSER": None})
    if not log_in(w):
        note("logged_in", 0)
        return
    note("logged_in", 1)
    time.sleep(2.0)
    answer(w, "visit_site", file_entry(w, "Visit Official Website", "Information"))

    # The box closed, the main window has the keyboard again.
    answer(w, "help_key", lambda: xdotool("key", "F1"))
    tab = w.find("Prospects for the development", "page tab")
    if tab:
        w.click(tab)
        time.sleep(2.0)
    answer(w, "prospects", press_named(w, "Open a MT4 account", "push button"))
    w.exit_program()


def scenario_port_taken(w):
    run_program()
    address = os.environ.get("QUILL_STANDIN_TRANSPORT_LISTEN", "")
    shown = wait_for(lambda: [b for b in boxes(w) if b[1] == "Dealing server not started"], 60)
    note("port_box", shown[0][1] if shown else "none")
    if shown:
        note("port_box_address", 1 if address and address in shown[0][2] else 0)
        shot("port_taken.png")
        close_box(w, shown[0][0])
    if not log_in(w):
        note("logged_in", 0)
        return
    note("logged_in", 1)
    time.sleep(1.0)
    w.exit_program()


def scenario_russian(w):
    run_program({"LANG": "ru_RU.UTF-8", "LC_ALL": "ru_RU.UTF-8"})
    if not wait_for(lambda: w.find("Enter the platform without registering"), 60):
        note("form", 0)
        return
    note("form", 1)
    time.sleep(1.0)
    answer(w, "banner", press_named(w, "MetaTrader4", "link"))
    if not log_in(w):
        note("logged_in", 0)
        return
    note("logged_in", 1)
    time.sleep(2.0)
    answer(w, "mt4_button", press_named(w, "MetaTrader4", "push button"))
    # The Academy page's group buttons: a link, or the dealing component's demo-account dialog.
    tab = wait_for(lambda: w.find("Academy", "page tab"), 15)
    if tab:
        w.click(tab)
        time.sleep(4.0)
    groups = [n for n in w.find_all(lambda n: n.getRoleName() == "push button" and w.showing(n)
                                    and n.name not in ("Deactivate tips", "Activate tips", "Contact Client Support",
                                                       "EUR/USD", "GBP/USD", "USD/JPY"))]
    note("academy_buttons", "|".join(n.name for n in groups))
    for i, button in enumerate(groups):
        answer(w, "academy%d" % i, lambda button=button: w.press(button))
    # The page's text links, from the keyboard: the label takes the focus, Tab reaches its link,
    # Return opens it.
    for key, words in (("academy_intro", "статус"), ("academy_site", "Академии")):
        labels = w.find_all(lambda n, words=words: n.getRoleName() == "label" and w.showing(n) and words in n.name)
        note(key + "_label", 1 if labels else 0)
        if labels:
            def open_by_keyboard(label=labels[0]):
                label.queryComponent().grabFocus()
                time.sleep(0.5)
                xdotool("key", "Tab")
                time.sleep(0.3)
                xdotool("key", "Return")
            answer(w, key, open_by_keyboard)
    w.exit_program()


def main():
    if not start_display():
        note("display", 0)
        return 2
    note("display", 1)
    w = start_accessibility()
    {"english": scenario_english, "gamemode": scenario_gamemode, "russian": scenario_russian,
     "failing_opener": scenario_failing_opener, "port_taken": scenario_port_taken}[SCENARIO](w)
    if os.environ.get("QUILL_WALK_DUMP"):
        w.dump(os.path.join(os.environ["QUILL_WALK_DUMP"], "tree_answers_%s.txt" % SCENARIO))
    program = walk_support.children[-1] if walk_support.children else None
    if program is not None:
        note("exit", walk_support.wait_or_stop(program, 20))
    return 0


if __name__ == "__main__":
    run_walk(main)
