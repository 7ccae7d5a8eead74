#!/usr/bin/python3
# Game mode left with Alt+F4 after a take-profit closed a position, walked as a user walks it:
# the real program on an X server of its own with a window manager, the controls found by their
# accessible names through AT-SPI. The trading itself is done meanwhile by the test, as a client of
# the game server; this walk waits for its file TRADE_DONE before it closes the main window.
# Writes "key=value" lines of what it saw to RESULT.
#
#   takeprofit_exit_walk.py PROGRAM_FOLDER RESULT_FILE TRADE_DONE
#
# Environment: QUILL_WALK_SHOTS (a folder for the pictures). Exit code 0 when the walk ran to its
# end (whatever it saw), 2 when the X server could not be started.
import os
import sys
import time

import walk_support
from walk_support import note, shot, start_accessibility, start_display, start_program, run_walk, wait_for, wait_or_stop, xdotool

PROGRAM_FOLDER, RESULT, TRADE_DONE = sys.argv[1], sys.argv[2], sys.argv[3]
walk_support.configure(RESULT)


def main():
    if not start_display():
        note("display", 0)
        return 2
    note("display", 1)
    w = start_accessibility()
    program = start_program(PROGRAM_FOLDER)
    find, press = w.find, w.press

    # The login form: without registering, for beginning.
    link = wait_for(lambda: find("Enter the platform without registering"), 60)
    note("form", 1 if link else 0)
    if not link:
        return finish(program)
    time.sleep(1.0)
    press(link)
    beginning = wait_for(lambda: find("For beginning"), 20)
    note("beginning", 1 if beginning else 0)
    if not beginning:
        return finish(program)
    press(beginning)
    trade = wait_for(lambda: find("Trade", "push button"), 30)
    connected = wait_for(lambda: find("Connected to server"), 20)
    note("connected", 1 if connected else 0)
    # The test trades now; this line tells it the game server is up.
    note("game", 1 if trade else 0)
    if not trade:
        return finish(program)

    done = wait_for(lambda: os.path.exists(TRADE_DONE), 180)
    note("trade_done", 1 if done else 0)
    shot("takeprofit_closed.png")

    # Alt+F4 on the main window, as a user closes it, and the exit confirmed.
    window = wait_for(lambda: xdotool("search", "--onlyvisible", "--name", "^Velmora - Game Mode$"), 10)
    note("window", 1 if window else 0)
    if window:
        xdotool("windowactivate", "--sync", window.split()[0])
        time.sleep(0.5)
        xdotool("key", "alt+F4")
    def confirmation():
        return "ended" if program.poll() is not None else find("Yes")
    yes = wait_for(confirmation, 20)
    asked = yes is not None and not isinstance(yes, str)
    note("confirm", 1 if asked else 0)
    if asked:
        shot("takeprofit_confirm.png")
        w.click(yes)
    return finish(program)


def finish(program):
    note("exit", wait_or_stop(program, 60))
    return 0


if __name__ == "__main__":
    run_walk(main)
