#!/usr/bin/python3
# The settings window walked by the keyboard alone, as a user without a mouse walks it: the real
# program on an X server of its own with a window manager (openbox), keys typed through xdotool,
# what has the focus read through AT-SPI as a screen reader reads it, pictures of the whole
# screen. Runs inside a D-Bus session of its own (dbus-run-session) and writes "key=value" lines
# of what it saw.
#
#   settings_walk.py SCENARIO PROGRAM_FOLDER RESULT_FILE
#
# Both scenarios start at the login form (logged out, so the proxy page is the one to use): F10,
# the arrows and Return open File > Settings...; Tab walks the window from its page list, Space
# turns "Enable proxy server" on when it is met, the address is typed into its field, and Tab goes
# on round to the language box, whose list Space opens and Down and Return choose "Русский" in.
#   save    Tab goes on to "Save and Close", Return saves: the restart's question asks with the
#           keys on "Yes"; Tab to "No" and Return decline it. Settings opened again read the proxy
#           on and the typed address.
#   escape  Escape closes the window at once: no question asks, and Settings opened again read the
#           proxy off, no address and the language in use.
#   proxytest  Tab walks to the proxy's fields (a loopback address and a port nobody listens on
#           typed in) and on to "Test", Return tests: the test window has the keys on Close, Tab
#           stays there, "Status:" says the result, Return closes the window.
# Every walk notes the focus events a screen reader hears for the password field.
#
# Environment: QUILL_WALK_SHOTS (a folder for the pictures). Exit code 0 when the walk ran to its
# end (whatever it saw), 2 when the X server could not start.
import sys
import time

import os

import walk_support
from walk_support import (focus_heard, focused_control, listen_focus, note, open_settings_by_keys, settings_window, shot,
                          start_accessibility, start_display, start_program, run_walk, tab_until, wait_for, xdotool)

SCENARIO, PROGRAM_FOLDER, RESULT = sys.argv[1], sys.argv[2], sys.argv[3]
walk_support.configure(RESULT)
# What a screen reader hears of the focus (focus_events.py).
FOCUS = os.path.join(PROGRAM_FOLDER, "focus.log")

ADDRESS = "proxy.example"


def checked(w, node):
    try:
        return 1 if node.getState().contains(w.pyatspi.STATE_CHECKED) else 0
    except Exception:
        return "none"


def field_text(node):
    try:
        return node.queryText().getText(0, -1)
    except Exception:
        return "none"



def first_lap(w, key):
    """From the page list round to the language box: the proxy turned on and the address typed on
    the way. Notes the road under `key`."""
    note(key + "_start", focused_control(w))
    shot("%s_start.png" % key)
    done = set()
    mark = len(focus_heard(FOCUS))

    def on_control(control):
        if control == "check box:Enable proxy server" and "proxy" not in done:
            done.add("proxy")
            shot("%s_check_box_focus.png" % key)
            xdotool("key", "space")
            time.sleep(0.8)
        elif control == "text:Address" and "address" not in done:
            done.add("address")
            xdotool("type", "--delay", "40", ADDRESS)
            time.sleep(0.3)
            shot("%s_field_focus.png" % key)
        elif control == "push button:Close without saving" and "button" not in done:
            done.add("button")
            shot("%s_button_focus.png" % key)

    met = tab_until(w, "combo box:Choose language", 25, on_control)
    note(key + "_lap", "|".join(met))
    note(key + "_password_heard", password_heard(mark))
    return met and met[-1] == "combo box:Choose language"


def password_heard(mark):
    """The nodes the password field's focus was heard from since line `mark`."""
    return walk_support.heard_from(FOCUS, mark, "Password")


def choose_russian(w, key):
    """Space opens the language list, Down walks to "Русский", Return chooses it; the keys are
    then on the box again."""
    shot("%s_language_focus.png" % key)
    xdotool("key", "space")
    time.sleep(1.0)
    shot("%s_language_list.png" % key)
    for _ in range(6):
        if "menu item:Русский" in w.focused():
            break
        xdotool("key", "Down")
        time.sleep(0.3)
    note(key + "_russian_row", 1 if "menu item:Русский" in w.focused() else 0)
    xdotool("key", "Return")
    time.sleep(1.0)
    box = w.find("Choose language", "combo box")
    note(key + "_box_after_list", focused_control(w))
    note(key + "_box_reads", w.description(box) if box else "none")


def read_saved(w, key):
    """Settings opened again by the keys: what the proxy page and the language box read."""
    note(key + "_reopened", 1 if open_settings_by_keys(w) else 0)
    use_proxy = wait_for(lambda: w.find("Enable proxy server", "check box"), 10)
    address = w.find("Address", "text")
    box = w.find("Choose language", "combo box")
    note(key + "_proxy_on", checked(w, use_proxy) if use_proxy else "none")
    note(key + "_address", field_text(address) if address else "none")
    note(key + "_language", w.description(box) if box else "none")
    shot("%s_reopened.png" % key)
    xdotool("key", "Escape")
    note(key + "_reopened_closed", 1 if wait_for(lambda: not settings_window(w), 10) else 0)


def restart_question(w):
    """The restart's question as its dialog reads it (the line that names the program), or "none"."""
    for dialog in w.find_all(lambda n: n.getRoleName() == "dialog" and w.showing(n)):
        for line in w.description(dialog).split("\n"):
            if "Velmora" in line:
                return line
    return "none"


def scenario_save(w):
    if not first_lap(w, "save"):
        return
    choose_russian(w, "save")
    met = tab_until(w, "push button:Save and Close", 20)
    note("save_second_lap", "|".join(met))
    shot("save_save_focus.png")
    if not met or met[-1] != "push button:Save and Close":
        return
    xdotool("key", "Return")
    yes = wait_for(lambda: w.find("Yes", "push button"), 30)
    note("save_question", restart_question(w) if yes else "none")
    time.sleep(1.0)
    shot("save_question.png")
    if not yes:
        return
    # The keys are on "Yes"; no restart now: Tab to "No", whose Return declines at once, and the
    # program goes on as it was.
    note("save_question_keys", focused_control(w))
    xdotool("key", "Tab")
    time.sleep(0.4)
    note("save_question_tab", focused_control(w))
    xdotool("key", "Return")
    time.sleep(1.5)
    note("save_window_closed", 1 if wait_for(lambda: not settings_window(w), 10) else 0)
    read_saved(w, "save")


def scenario_escape(w):
    if not first_lap(w, "escape"):
        return
    choose_russian(w, "escape")
    xdotool("key", "Escape")
    note("escape_window_closed", 1 if wait_for(lambda: not settings_window(w), 10) else 0)
    time.sleep(3.0)
    note("escape_question", 1 if w.find("Yes", "push button") else 0)
    read_saved(w, "escape")


def scenario_proxytest(w):
    note("proxytest_start", focused_control(w))
    done = set()
    mark = len(focus_heard(FOCUS))

    def on_control(control):
        if control == "check box:Enable proxy server" and "proxy" not in done:
            done.add("proxy")
            xdotool("key", "space")
            time.sleep(0.8)
        elif control == "text:Address" and "address" not in done:
            done.add("address")
            xdotool("type", "--delay", "40", "127.0.0.1")
        elif control == "text:Port" and "port" not in done:
            done.add("port")
            xdotool("key", "ctrl+a")
            xdotool("type", "--delay", "40", "1")

    met = tab_until(w, "push button:Test", 12, on_control)
    note("proxytest_lap", "|".join(met))
    note("proxytest_password_heard", password_heard(mark))
    if not met or met[-1] != "push button:Test":
        return
    xdotool("key", "Return")
    test = wait_for(lambda: w.find("Connection test", "dialog"), 20)
    note("proxytest_window", 1 if test else 0)
    if not test:
        return
    time.sleep(1.0)
    note("proxytest_keys", focused_control(w))
    xdotool("key", "Tab")
    time.sleep(0.5)
    note("proxytest_tab", focused_control(w))
    status = wait_for(lambda: [n for n in w.walk(test) if n.getRoleName() == "label" and w.showing(n)
                               and n.name.startswith("Status: Test finished")], 30)
    note("proxytest_status", status[0].name if status else "none")
    shot("proxytest_window.png")
    xdotool("key", "Return")
    note("proxytest_closed", 1 if wait_for(lambda: not w.find("Connection test", "dialog"), 10) else 0)
    xdotool("key", "Escape")
    note("proxytest_settings_closed", 1 if wait_for(lambda: not settings_window(w), 10) else 0)


def main():
    if not start_display():
        note("display", 0)
        return 2
    note("display", 1)
    w = start_accessibility()
    listen_focus(FOCUS)
    program = start_program(PROGRAM_FOLDER)
    form = wait_for(lambda: w.find("Enter the platform without registering"), 90)
    note("form", 1 if form else 0)
    if form:
        time.sleep(1.0)
        opened = open_settings_by_keys(w)
        note("settings", 1 if opened else 0)
        if opened:
            {"save": scenario_save, "escape": scenario_escape, "proxytest": scenario_proxytest}[SCENARIO](w)
    w.exit_program()
    note("exit", walk_support.wait_or_stop(program, 30))
    return 0


if __name__ == "__main__":
    run_walk(main)
