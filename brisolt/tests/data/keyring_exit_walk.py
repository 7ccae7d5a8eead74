#!/usr/bin/python3
# Leaving the program while the desktop keyring asks about the password it was given, walked as a
# user walks it: the real program on an X server of its own with a window manager, the controls
# found by their accessible names through AT-SPI, and a keyring of the walk's own on its session
# bus (fake_secret_service.py) whose "Choose password for new keyring" prompt nobody answers
# ("prompt") or which never answers at all ("silent").
#   1. Log in with a password to keep; once the keyring asks, File, Exit, "Yes": the program ends.
#   2. The next start says once that the password was not saved; Return closes its box; Exit.
#   3. The start after that says nothing; Exit.
# With ROAD "proxy" the password is the proxy's: at the login form, Settings opened by the keys,
# the proxy turned on with an address, a login and a password, "Save and Close"; then Exit, and
# the next start says that the proxy password was not saved.
# Writes "key=value" lines of what it saw to RESULT.
#
#   keyring_exit_walk.py MODE [login|proxy] PROGRAM_FOLDER RESULT_FILE
#
# Environment: QUILL_WALK_SHOTS (a folder for the pictures). Exit code 0 when the walk ran to its
# end (whatever it saw), 2 when the X server could not be started.
import os
import sys
import time

import walk_support
from walk_support import (note, open_settings_by_keys, settings_window, shot, start,
                          start_accessibility, start_display, start_program, run_walk, tab_until, type_login, wait_for,
                          wait_or_stop, xdotool)

*OPTIONS, PROGRAM_FOLDER, RESULT = sys.argv[1:]
MODE = OPTIONS[0]
ROAD = OPTIONS[1] if len(OPTIONS) > 1 else "login"
walk_support.configure(RESULT)
KEYRING = os.path.join(os.path.dirname(os.path.abspath(__file__)), "fake_secret_service.py")
KEYRING_LOG = os.path.join(PROGRAM_FOLDER, "keyring.txt")


def keyring_said(line):
    try:
        with open(KEYRING_LOG, encoding="utf-8") as log:
            return line in log.read().splitlines()
    except OSError:
        return False


def main():
    if not start_display():
        note("display", 0)
        return 2
    note("display", 1)
    start(["/usr/bin/python3", KEYRING, KEYRING_LOG, MODE])
    note("keyring", 1 if wait_for(lambda: keyring_said("ready=1"), 30) else 0)
    w = start_accessibility()

    # 1. The login whose password the keyring is asked to keep.
    program = start_program(PROGRAM_FOLDER)
    enter = wait_for(lambda: w.find("Enter", "push button"), 60)
    note("form", 1 if enter else 0)
    if not enter:
        return finish(program, "exit1")
    time.sleep(1.0)
    if ROAD == "proxy":
        note("proxy_saved", 1 if save_proxy(w, os.environ.get("QUILL_WALK_PASSWORD", "pass")) else 0)
    else:
        type_login("trader", os.environ.get("QUILL_WALK_PASSWORD", "pass"))
    asked = "prompt=shown" if MODE == "prompt" else "create_collection=default"
    note("asking", 1 if wait_for(lambda: keyring_said(asked), 60) else 0)
    if ROAD == "login":
        wait_for(lambda: w.find("Trade", "push button"), 30)
    shot("keyring_asking.png")
    note("question1", "none" if w.exit_program() == "none" else "asked")
    finish(program, "exit1")

    # 2. The next start names the password that was not saved, once.
    program = start_program(PROGRAM_FOLDER, log_mode="a")
    notice = wait_for(lambda: w.find("Warning", "dialog"), 60)
    note("notice2", 1 if notice else 0)
    if notice:
        shot("keyring_notice.png")
        note("notice2_text", w.description(notice).replace("\n", " "))
        # The box has the keys: Return closes it.
        if wait_for(lambda: w.find("Close", "push button"), 15):
            time.sleep(0.5)
            xdotool("key", "Return")
        note("notice2_closed", 1 if wait_for(lambda: not w.find("Warning", "dialog"), 15) else 0)
    note("form2", 1 if wait_for(lambda: w.find("Enter", "push button"), 60) else 0)
    note("question2", "none" if w.exit_program() == "none" else "asked")
    finish(program, "exit2")

    # 3. And the start after that says nothing.
    program = start_program(PROGRAM_FOLDER, log_mode="a")
    note("form3", 1 if wait_for(lambda: w.find("Enter", "push button"), 60) else 0)
    time.sleep(3.0)
    note("notice3", 1 if w.find("Warning", "dialog") else 0)
    note("question3", "none" if w.exit_program() == "none" else "asked")
    finish(program, "exit3")
    return 0


def save_proxy(w, password):
    """Settings by the keys: the proxy on, an address, a login and the password typed on the Tab
    road, then "Save and Close"; a restart question, should one ask, is declined."""
    if not open_settings_by_keys(w):
        return False
    typed = {"text:Address": "127.0.0.1", "text:Login": "proxyuser", "password text:Password": password}
    done = set()

    def on_control(control):
        if control in done:
            return
        done.add(control)
        if control == "check box:Enable proxy server":
            xdotool("key", "space")
            time.sleep(0.8)
        elif control in typed:
            xdotool("type", "--delay", "40", typed[control])
            time.sleep(0.3)

    met = tab_until(w, "push button:Save and Close", 30, on_control)
    note("proxy_lap", "|".join(met))
    if not met or met[-1] != "push button:Save and Close":
        return False
    xdotool("key", "Return")
    if wait_for(lambda: w.find("Yes", "push button"), 5):
        xdotool("key", "Tab")
        time.sleep(0.4)
        xdotool("key", "Return")
    return bool(wait_for(lambda: not settings_window(w), 15))


def finish(program, key):
    """The program's exit code once it ends by itself; "killed" or a signal's number when it had
    to be ended. Nothing the walk does waits for the keyring: 60 s is far more than an exit takes."""
    note(key, wait_or_stop(program, 60))
    return 0


if __name__ == "__main__":
    run_walk(main)
