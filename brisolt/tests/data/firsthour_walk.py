#!/usr/bin/python3
# A new user's first hour, walked as a user walks it: the real program on an X server of its own
# with a window manager (openbox), the keyboard and the mouse through xdotool, the controls found
# by their accessible names through AT-SPI, pictures taken of the whole screen. Runs inside a
# D-Bus session of its own (dbus-run-session) and writes "key=value" lines of what it saw.
#
#   firsthour_walk.py SCENARIO PROGRAM_FOLDER RESULT_FILE
#
# Scenarios:
#   gameport      the game port is held by another program: "For beginning" shows the port box;
#                 after it the form is usable again
#   silentserver  the game port answers nothing: the form waits, File > Exit stays enabled, and
#                 "Cancel" ends the wait
#   relogin       "demo" logs in, File > Close Session through the keyboard (F10, arrows, Return),
#                 logs in again and reads the connection state of the status bar; the exit
#                 question's text is read as the program is left
#   keyboard      Tab walks the login page's fields, check box and links, the level choice (its
#                 heading and question read as texts) and back by the keyboard, the focus events a
#                 screen reader hears noted; the login's password field focused through AT-SPI and
#                 typed into; from the login to level 2 by the keyboard alone (Tab to "Level",
#                 Space, Down, Return); Shift+Tab out of the quote table back to "Level"; the level-5
#                 warning's text, then Escape; File > Exit and its question answered by the keys
#   tips          "demo" goes to level 2: the tips of the new desktop, each as its frame, its text
#                 and its close button (on the screen of QUILL_WALK_SCREEN)
#   sheetmenu     "demo" goes to level 5: the work sheet tab's context menu, opened with the mouse,
#                 is read under the sheets' tab bar as a menu with its name and its entries; the
#                 frames' titles and the Add Component menu's entries read the components' names
#   news          "demo" logs in at level 1, goes to level 2 by the level menu and opens the
#                 chart's news: the titles are read as a screen reader reads the list; a title
#                 opened by a double click and by Return shows its story in the news stand-in's
#                 box, which Return and Escape close; the same on the News tab; by the keys alone:
#                 Tab to the list, Down, Down selects (and a reader hears) the second title, Return
#                 opens it, Escape closes it
#   grid          "demo" logs in and goes to level 3 by the level menu: "Show Quote Grid" in the
#                 Quotes header (pressed through its accessible action) turns the frame to the
#                 quote grid, "Show Quote List" (clicked) back
#   secrets       a password typed into the login form and the proxy password in Settings never
#                 read back through AT-SPI, and a screen reader hears their focus from the password
#                 fields; "Remember password" without "Remember login" and "Save and Close" without a
#                 port read not enabled; the sound page's file field reads the file's name and its
#                 path; the About form's module table reads row by row, cell by cell
#   emptysheets   "demo" at level 5 closes every work sheet (the sheet's tab menu "Close", then
#                 "Yes"), leaves by File > Exit, starts the program again and logs in: the empty
#                 sheet area with a usable "+", and none of the lower levels' components
#   names         "demo" logs in at level 3 with the news viewer open, then goes to level 5: at each,
#                 Tab goes round the window, and every control that takes the keyboard, every
#                 control Tab lands on and every window reads a name; the About form too: its texts
#                 read, Tab walks its contact text, links, module table and "Close", Page Down
#                 scrolls the table, and no window but the program's own is listed
#   placekeys     "demo" at level 5 by the keys alone: Tab to "Add Component", Return (its first
#                 component selected at once), Tab round the placement targets, Return on "Place
#                 at the right of the sheet"; Tab to the new frame's "Close", Return and Return on
#                 the question; a frame's "Expand" and back by Space; the sheet tab's menu by
#                 Shift+F10; which button the "Add Component" and level menus are read under
#   focusreads    "demo" at level 1, as a screen reader hears the keys go round the window
#                 (atspi_listen.py): what Tab into the status bar tells, the Tab stops, pictures of
#                 the main tabs and the chart's tabs with the keys; "Trade" and "Report" by Return
#   memory        sessions (QUILL_WALK_SESSIONS, 6) that each go to level 2 and open the news
#                 viewer, About, Settings, the information page's web tab and the message list,
#                 then close the session; the resident size and its anonymous part at the login
#                 form before the first session and after each
#
# Environment: QUILL_WALK_SHOTS (a folder for the pictures), QUILL_WALK_HOLD_PORT (a loopback
# port held by a listener of this script that never answers, as another program would).
# Exit code 0 when the walk ran to its end (whatever it saw), 2 when the X server could not start.
import os
import socket
import sys
import time

import walk_support
from walk_support import focus_heard, listen_focus, note, open_file_entry, shot, start_accessibility, start_display, start_program, run_walk, type_login, wait_for, xdotool

SCENARIO, PROGRAM_FOLDER, RESULT = sys.argv[1], sys.argv[2], sys.argv[3]
walk_support.configure(RESULT)
# What a screen reader hears of the focus (focus_events.py).
FOCUS = os.path.join(PROGRAM_FOLDER, "focus.log")


def heard_since(mark, word):
    return walk_support.heard_from(FOCUS, mark, word)


def hold_port():
    port = int(os.environ.get("QUILL_WALK_HOLD_PORT", "0") or 0)
    if not port:
        return None
    listener = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    listener.bind(("127.0.0.1", port))
    listener.listen(8)
    return listener


def login(w, password="demo"):
    field = wait_for(lambda: w.find("Enter the platform without registering"), 60)
    if not field:
        return False
    time.sleep(1.0)
    type_login("demo", password)
    return True


def status_text(w):
    for prefix in ("Connected to server", "Not connected to server", "Partially connected to server",
                   "No connection to server"):
        if w.find(prefix):
            return prefix
    return "none"


def game_mode_start(w):
    link = wait_for(lambda: w.find("Enter the platform without registering"), 60)
    note("form", 1 if link else 0)
    if not link:
        return None
    time.sleep(1.0)
    w.press(link)
    beginning = wait_for(lambda: w.find("For beginning"), 10)
    note("beginning", 1 if beginning else 0)
    return beginning


def scenario_gameport(w, program):
    beginning = game_mode_start(w)
    if not beginning:
        return
    w.press(beginning)
    # The game-mode server's box: the port is taken. Its text is the box's description.
    box = wait_for(lambda: w.find_all(lambda n: n.getRoleName() == "dialog" and w.showing(n)
                                      and "is occupied" in w.description(n)), 20)
    note("port_box", 1 if box else 0)
    note("port_box_title", box[0].name if box else "none")
    note("port_box_text", w.description(box[0]) if box else "none")
    shot("gameport_box.png")
    ok = wait_for(lambda: w.find("OK", "push button"), 5)
    if ok:
        w.click(ok)
    time.sleep(1.0)
    # Usable again: no wait on the page, the choice pressable again, the page's link is "Back".
    note("waiting_after", 1 if w.find("Please, wait") else 0)
    back = wait_for(lambda: w.find("Back"), 5)
    note("back", 1 if back else 0)
    again = w.find("For beginning")
    note("beginning_again", 1 if again and w.enabled(again) else 0)
    shot("gameport_after.png")
    if back:
        w.press(back)
    note("login_page", 1 if wait_for(lambda: w.find("Enter the platform without registering"), 5) else 0)


def scenario_silentserver(w, program):
    beginning = game_mode_start(w)
    if not beginning:
        return
    w.press(beginning)
    waiting = wait_for(lambda: w.find("Please, wait"), 10)
    note("waiting", 1 if waiting else 0)
    time.sleep(2.0)
    shot("silent_wait.png")
    # File > Exit stays enabled while the login waits (the menu is in the window's corner).
    exit_entry = w.find("Exit", "menu item", showing=False)
    note("exit_enabled", (1 if w.enabled(exit_entry) else 0) if exit_entry else "none")
    cancel = w.find("Cancel")
    note("cancel", 1 if cancel else 0)
    if cancel:
        w.press(cancel)
    ended = wait_for(lambda: not w.find("Please, wait"), 5)
    note("wait_ended", 1 if ended else 0)
    note("back", 1 if wait_for(lambda: w.find("Back"), 5) else 0)
    shot("silent_cancelled.png")


def scenario_relogin(w, program):
    if not login(w):
        note("form", 0)
        return
    note("form", 1)
    first = wait_for(lambda: w.find("Connected to server"), 30)
    note("status_first", first.name if first else status_text(w))
    time.sleep(1.0)
    # File > Close Session by the keyboard: F10 opens the menu on its first entry, Up wraps to
    # Exit, Up again to Close Session, Return chooses it.
    xdotool("key", "F10")
    menu = wait_for(lambda: w.find("Close Session", "menu item"), 5)
    note("f10_menu", 1 if menu else 0)
    shot("relogin_menu.png")
    xdotool("key", "Up")
    time.sleep(0.3)
    xdotool("key", "Up")
    time.sleep(0.3)
    xdotool("key", "Return")
    back = wait_for(lambda: w.find("Enter the platform without registering"), 30)
    note("closed", 1 if back else 0)
    if not back:
        # Escape closes the menu; the session is closed with the mouse then.
        xdotool("key", "Escape")
        file_menu = w.find("File")
        if file_menu:
            w.click(file_menu)
            close = wait_for(lambda: w.find("Close Session"), 5)
            if close:
                w.click(close)
        wait_for(lambda: w.find("Enter the platform without registering"), 30)
    time.sleep(1.0)
    # The login field may hold the last login: clear it first.
    xdotool("key", "ctrl+a")
    xdotool("key", "BackSpace")
    login(w)
    second = wait_for(lambda: w.find("Connected to server"), 30)
    note("status_second", second.name if second else status_text(w))
    shot("relogin_second.png")
    # Its lines on one line of the result file.
    note("exit_question", w.exit_program().replace("\n", "\\n"))


def change_level(w, to):
    # The level menu of the toolbar, as a user picks a level.
    level = wait_for(lambda: w.find("Level", "push button"), 30)
    note("level_before", level.description if level else "none")
    if level:
        w.click(level)
        entry = wait_for(lambda: w.find("%d Level" % to, "menu item") or w.find("%d Level" % to), 10)
        note("level_menu", 1 if entry else 0)
        if entry:
            w.click(entry)
    # A confirmation or a tip may ask first.
    for _ in range(3):
        yes = wait_for(lambda: w.find("Yes", "push button") or w.find("OK", "push button")
                       or w.find("Switch to level 5", "push button"), 3)
        if not yes:
            break
        w.click(yes)
        time.sleep(1.0)
    wait_for(lambda: (lambda n: n and n.description == str(to))(w.find("Level", "push button")), 20)
    level = w.find("Level", "push button")
    note("level_after", level.description if level else "none")


def scenario_news(w, program):
    if not login(w):
        note("form", 0)
        return
    note("form", 1)
    change_level(w, 2)
    news = wait_for(lambda: w.find("Show news"), 20)
    note("news_button", 1 if news else 0)
    if news:
        w.click(news)
    items = wait_for(lambda: w.find_all(lambda n: n.getRoleName() == "list item" and w.showing(n)
                                        and n.name[:3] in ("A. ", "B. ", "C. ")), 20)
    names = sorted(n.name for n in items) if items else []
    note("titles", "|".join(names))
    empty = w.find_all(lambda n: n.name.startswith("No news for") and w.showing(n))
    note("no_news_line", 1 if empty else 0)
    shot("news_level2.png")
    keys_road(w)
    # A double click on a title opens its story in the news stand-in's box, with the keys on OK:
    # Return closes it, and goes no further. Return on the selected title opens it again, Escape
    # closes it.
    title = next((n for n in (items or []) if n.name.startswith("C. ")), None)
    if title:
        x, y, width, height = w.extents(title)
        xdotool("mousemove", x + 10, y + min(8, height // 2))
        time.sleep(0.2)
        xdotool("click", "--repeat", "2", "--delay", "80", "1")
    read_story(w, "story_click", "news_story.png")
    if title:
        xdotool("key", "Return")
    read_story(w, "story_return", "news_story_return.png")
    # The News tab below: the news component's own list of titles.
    tab = wait_for(lambda: w.find("News", "page tab"), 10)
    note("news_tab", 1 if tab else 0)
    if tab:
        w.click(tab)
        listed = wait_for(lambda: w.find_all(lambda n: n.getRoleName() == "list item" and w.showing(n)
                                             and n.name.endswith("Markets open the year quietly")), 10)
        note("tab_title", listed[0].name if listed else "none")
        if listed:
            x, y, width, height = w.extents(listed[0])
            xdotool("mousemove", x + width // 2, y + height // 2)
            time.sleep(0.2)
            xdotool("click", "--repeat", "2", "--delay", "80", "1")
            read_story(w, "tab_story_click", "news_tab_story.png")
            xdotool("key", "Return")
            read_story(w, "tab_story_return", "news_tab_story_return.png")
    w.exit_program()


def keys_road(w):
    """The news list by the keys alone: Tab until the list (or a row of it) has the keys (when it
    has them already, Tab away and Shift+Tab back), which opens nothing; Down, Down selects the second title, which a screen reader hears as it takes the
    keys; Return opens its story, Escape closes it and the keys are back on the title."""
    is_news = lambda n: (n.getRoleName() == "list" and n.name.startswith("News for")) \
        or (n.getRoleName() == "list item" and n.name[:3] in ("A. ", "B. ", "C. "))
    reached, presses = w.tab_to(is_news, 40)
    if reached and presses == 0:
        # The viewer took the keys as it opened: Tab on to the next control, and Shift+Tab back.
        xdotool("key", "Tab")
        time.sleep(0.5)
        note("keys_left", 0 if w.tab_to(is_news, 0)[0] else 1)
        reached, presses = w.tab_to(is_news, 10, "shift+Tab")
    note("keys_reached", "%s:%s" % (reached.getRoleName(), reached.name) if reached else "none")
    note("keys_presses", presses)
    if not reached:
        return
    time.sleep(0.5)
    note("keys_nothing_open", 0 if story_box(w) else 1)
    shot("news_keys_list.png")
    mark = len(focus_heard(FOCUS))
    for _ in range(2):
        xdotool("key", "Down")
        time.sleep(0.5)
    note("keys_heard", heard_since(mark, ". "))
    note("keys_focus", "|".join("%s:%s" % (n.getRoleName(), n.name) for n in w.focused_nodes() if is_news(n)))
    selected = w.find_all(lambda n: is_news(n) and n.getRoleName() == "list item" and w.showing(n)
                          and n.getState().contains(w.pyatspi.STATE_SELECTED))
    note("keys_selected", "|".join(n.name for n in selected) or "none")
    shot("news_keys_selected.png")
    xdotool("key", "Return")
    read_story(w, "story_keys", "news_story_keys.png")
    note("keys_back", "|".join("%s:%s" % (n.getRoleName(), n.name) for n in w.focused_nodes() if is_news(n)))


def story_box(w):
    """The news stand-in's story box while it shows (its description is the story, marked as the
    stand-in's)."""
    found = w.find_all(lambda n: n.getRoleName() in ("dialog", "alert") and w.showing(n)
                       and w.description(n).startswith("stand-in: ") and n.name == "News")
    return found[0] if found else None


def read_story(w, key, picture):
    """Notes what the story box reads (key), which control has the keys (key_focus), whether Return
    (the first time) or Escape closes it (key_closed) and whether it stays closed (key_stays)."""
    box = wait_for(lambda: story_box(w), 10)
    note(key, w.description(box) if box else "none")
    if not box:
        return
    note(key + "_focus", "|".join(w.focused()))
    shot(picture)
    xdotool("key", "Return" if key.endswith("click") else "Escape")
    note(key + "_closed", 1 if wait_for(lambda: not story_box(w), 10) else 0)
    time.sleep(1.0)
    note(key + "_stays", 0 if story_box(w) else 1)


def scenario_grid(w, program):
    if not login(w):
        note("form", 0)
        return
    note("form", 1)
    change_level(w, 3)
    # The stand-in's quote list is a table whose rows name the instruments as the instrument strip
    # does; the grid's tiles are labels "EUR/USD 1.3000".
    quotes = wait_for(lambda: w.find("Quotes", "table"), 30)
    note("list_before", 1 if quotes else 0)
    note("row_name", 1 if w.find("EUR/USD", "table cell") else 0)
    note("tile_before", 1 if w.find("EUR/USD 1.3000") else 0)
    # A double click on a quote row trades its instrument, as the first tip says: outside game mode
    # the dealing stand-in answers with its box.
    row = w.find("EUR/USD", "table cell")
    if row:
        extents = row.queryComponent().getExtents(w.pyatspi.DESKTOP_COORDS)
        xdotool("mousemove", extents.x + extents.width // 2, extents.y + extents.height // 2)
        time.sleep(0.2)
        xdotool("click", "--repeat", "2", "--delay", "80", "1")
    box = wait_for(lambda: xdotool("search", "--onlyvisible", "--name", "^Trading in the demo$"), 15)
    note("row_trade_box", 1 if box else 0)
    ok = wait_for(lambda: w.find("OK", "push button"), 10)
    if ok:
        w.click(ok)
        wait_for(lambda: not xdotool("search", "--onlyvisible", "--name", "^Trading in the demo$"), 10)
    button = wait_for(lambda: w.find("Show Quote Grid"), 20)
    note("grid_button", 1 if button else 0)
    shot("grid_before.png")
    if not button:
        return
    # As a screen reader presses it; the way back is the mouse's.
    w.press(button)
    tile = wait_for(lambda: w.find("EUR/USD 1.3000"), 10)
    note("tile_after", 1 if tile else 0)
    # A tile holds its two lines: as tall as two lines of text and wide enough for "EUR/USD".
    if tile:
        extents = tile.queryComponent().getExtents(w.pyatspi.DESKTOP_COORDS)
        note("tile_size", "%dx%d" % (extents.width, extents.height))
    note("list_after", 1 if w.find("Quotes", "table") else 0)
    time.sleep(0.5)
    shot("grid_after.png")
    back = w.find("Show Quote List")
    if back:
        w.click(back)
    note("list_again", 1 if wait_for(lambda: w.find("Quotes", "table"), 10) else 0)
    note("tile_again", 1 if w.find("EUR/USD 1.3000") else 0)
    shot("grid_list_again.png")
    w.exit_program()


def secret_readers(w, secret):
    # Every control of the program that gives the secret to whoever reads the accessibility bus:
    # in its name, its description or the text of its text interface.
    found = []
    for node in w.walk(w.application()):
        try:
            texts = [node.name or "", node.description or ""]
            try:
                texts.append(node.queryText().getText(0, -1))
            except Exception:
                pass
            if any(secret in text for text in texts):
                found.append("%s:%s" % (node.getRoleName(), node.name))
        except Exception:
            continue
    return found


def password_field(w):
    # The showing password field, as a screen reader finds it by its role.
    fields = w.find_all(lambda n: n.getRoleName() == "password text" and w.showing(n))
    return fields[0] if fields else None


def field_text(node):
    try:
        return node.queryText().getText(0, -1)
    except Exception:
        return "none"


def sensitive(w, node):
    try:
        states = node.getState()
        return 1 if states.contains(w.pyatspi.STATE_ENABLED) and states.contains(w.pyatspi.STATE_SENSITIVE) else 0
    except Exception:
        return "none"


def scenario_secrets(w, program):
    # 1. The login form: a password typed never reads back, its field reads as a password field.
    secret = "Zq7Walk5x"
    field = wait_for(lambda: w.find("Enter the platform without registering"), 60)
    note("form", 1 if field else 0)
    if not field:
        return
    time.sleep(1.0)
    xdotool("type", "--delay", "40", "demo")
    mark = len(focus_heard(FOCUS))
    xdotool("key", "Tab")
    xdotool("type", "--delay", "40", secret)
    time.sleep(1.0)
    note("login_password_heard", heard_since(mark, "Password"))
    password = password_field(w)
    note("login_password_field", 1 if password else 0)
    note("login_password_name", password.name if password else "none")
    note("login_password_text", field_text(password) if password else "none")
    note("login_password_readers", "|".join(secret_readers(w, secret)) or "none")
    shot("secrets_login.png")
    # The right password, and in.
    xdotool("key", "ctrl+a")
    xdotool("key", "BackSpace")
    xdotool("type", "--delay", "40", "demo")
    xdotool("key", "Return")
    level = wait_for(lambda: w.find("Level", "push button"), 30)
    note("logged_in", 1 if level else 0)
    if not level:
        return
    time.sleep(2.0)

    # 2. Settings, main page: "Remember password" greyed while "Remember login" is off.
    note("settings", 1 if open_file_entry(w, "Settings...") else 0)
    remember_login = wait_for(lambda: w.find("Remember login", "check box"), 10)
    remember_password = w.find("Remember password", "check box")
    note("remember_boxes", 1 if remember_login and remember_password else 0)
    if remember_login and remember_password:
        if w.pyatspi.STATE_CHECKED in remember_login.getState().getStates():
            w.press(remember_login)
            time.sleep(1.0)
        note("remember_login_checked", 1 if w.pyatspi.STATE_CHECKED in remember_login.getState().getStates() else 0)
        note("remember_password_off", sensitive(w, remember_password))
        shot("secrets_settings_main.png")
        w.press(remember_login)
        time.sleep(1.0)
        note("remember_password_on", sensitive(w, remember_password))
        w.press(remember_login)
        time.sleep(0.5)

    # The sound page: the file field reads the file's name, whole, and its path after it.
    sound_page = w.find("Appearance and Sound", "list item")
    if sound_page:
        w.press(sound_page)
        time.sleep(1.0)
    sound_file = wait_for(lambda: w.find("Sound file", "text"), 10)
    note("sound_file_text", field_text(sound_file) if sound_file else "none")
    note("sound_file_path", w.description(sound_file) if sound_file else "none")
    shot("secrets_sound_page.png")

    # 3. The proxy page: no port with the proxy on greys "Save and Close"; the proxy password
    # typed never reads back.
    proxy = w.find("Proxy", "list item")
    if proxy:
        w.press(proxy)
        time.sleep(1.0)
    use_proxy = wait_for(lambda: w.find("Enable proxy server", "check box"), 10)
    save = w.find("Save and Close", "push button")
    note("proxy_page", 1 if use_proxy and save else 0)
    if use_proxy and save:
        note("save_before", sensitive(w, save))
        if w.pyatspi.STATE_CHECKED not in use_proxy.getState().getStates():
            w.press(use_proxy)
            time.sleep(1.0)
        port = w.find("Port")
        if port:
            w.click(port)
            xdotool("key", "ctrl+a")
            xdotool("key", "BackSpace")
            time.sleep(1.0)
        note("save_no_port", sensitive(w, save))
        proxy_secret = "Pr0xyWalk9"
        proxy_password = w.find("Password")
        mark = len(focus_heard(FOCUS))
        if proxy_password:
            w.click(proxy_password)
            xdotool("type", "--delay", "40", proxy_secret)
            time.sleep(1.0)
        note("proxy_password_heard", heard_since(mark, "Password"))
        field = password_field(w)
        note("proxy_password_field", 1 if field else 0)
        note("proxy_password_text", field_text(field) if field else "none")
        note("proxy_password_readers", "|".join(secret_readers(w, proxy_secret)) or "none")
        shot("secrets_settings_proxy.png")
    close = w.find("Close without saving", "push button")
    if close:
        w.press(close)
    time.sleep(1.0)

    # 4. The About form's module table: its rows read cell by cell.
    note("about", 1 if open_file_entry(w, "About Velmora...", "Information") else 0)
    table = wait_for(lambda: w.find("List of modules", "table"), 10)
    note("about_table", 1 if table else 0)
    if table:
        rows = [n for n in w.walk(table) if n.getRoleName() == "table row"]
        read = []
        for row in rows:
            cells = [c.name for c in w.walk(row) if c is not row and c.getRoleName() != "table row"]
            read.append(";".join(cells))
        note("about_rows", "|".join(read))
    time.sleep(0.5)
    shot("secrets_about.png")
    xdotool("key", "Escape")
    time.sleep(1.0)
    w.exit_program()


def lower_level_components(w):
    """The components of the lower levels' desktop that show: the quote table, the dealing
    frame, the bottom frame's chart tab."""
    found = []
    for name, role in (("Quotes", "table"), ("Dealing (stand-in)", None), ("Chart", "page tab")):
        if w.find(name, role):
            found.append(name)
    return ",".join(found) or "none"


def sheet_tabs(w):
    return sorted(n.name for n in w.find_all(lambda n: n.getRoleName() == "page tab" and w.showing(n)
                                             and (n.name == "Velmora" or n.name.startswith("Sheet "))))


def fresh_login(w):
    """The login form of a new start: whatever the login field holds is replaced."""
    if not wait_for(lambda: w.find("Enter the platform without registering"), 60):
        return False
    time.sleep(1.0)
    xdotool("key", "ctrl+a")
    xdotool("key", "BackSpace")
    return login(w)


def scenario_emptysheets(w, program):
    if not fresh_login(w):
        note("form", 0)
        return program
    note("form", 1)
    level = wait_for(lambda: (lambda n: n if n and n.description == "5" else None)(w.find("Level", "push button")), 30)
    note("level_first", level.description if level else "none")
    wait_for(lambda: sheet_tabs(w), 20)
    note("sheets_first", "|".join(sheet_tabs(w)) or "none")
    note("components_first", lower_level_components(w))
    shot("emptysheets_first.png")
    # Every sheet closed as a user closes one: its tab's menu, "Close", "Yes".
    closed = 0
    for _ in range(5):
        tabs = [n for n in w.find_all(lambda n: n.getRoleName() == "page tab" and w.showing(n)
                                      and (n.name == "Velmora" or n.name.startswith("Sheet ")))]
        if not tabs:
            break
        extents = tabs[0].queryComponent().getExtents(w.pyatspi.DESKTOP_COORDS)
        xdotool("mousemove", extents.x + extents.width // 2, extents.y + extents.height // 2)
        time.sleep(0.2)
        xdotool("click", "3")
        # Qt lists a widget's context menu nowhere in the accessibility tree (only menus of menu
        # bars and buttons): it is walked by the keyboard, as its focus events tell a screen
        # reader: "Create new sheet", "Close", Return.
        time.sleep(1.0)
        close = w.find("Close", "menu item")
        if close:
            w.click(close)
        else:
            xdotool("key", "Down")
            time.sleep(0.3)
            xdotool("key", "Down")
            time.sleep(0.3)
            xdotool("key", "Return")
        yes = wait_for(lambda: w.find("Yes", "push button"), 10)
        if not yes:
            break
        w.click(yes)
        name = tabs[0].name
        if wait_for(lambda: name not in sheet_tabs(w), 10):
            closed += 1
    note("closed", closed)
    time.sleep(1.0)
    note("sheets_closed", "|".join(sheet_tabs(w)) or "none")
    note("components_closed", lower_level_components(w))
    shot("emptysheets_closed.png")
    w.exit_program()
    note("exit_first", walk_support.wait_or_stop(program, 30))

    # The next start, the same account.
    program = start_program(PROGRAM_FOLDER, log_mode="a")
    if not fresh_login(w):
        note("form_again", 0)
        return program
    note("form_again", 1)
    level = wait_for(lambda: (lambda n: n if n and n.description == "5" else None)(w.find("Level", "push button")), 30)
    note("level_again", level.description if level else "none")
    plus = wait_for(lambda: w.find("Create new sheet", "push button"), 20)
    # Components that were to come would have come by now.
    time.sleep(3.0)
    note("sheets_again", "|".join(sheet_tabs(w)) or "none")
    note("components_again", lower_level_components(w))
    note("plus_again", (1 if w.enabled(plus) else 0) if plus else "none")
    shot("emptysheets_again.png")
    if os.environ.get("QUILL_WALK_DUMP"):
        w.dump(os.path.join(os.environ["QUILL_WALK_DUMP"], "tree_emptysheets_again.txt"))
    # "+" makes a sheet, shown at once.
    if plus:
        w.press(plus)
        wait_for(lambda: sheet_tabs(w), 10)
    note("sheets_added", "|".join(sheet_tabs(w)) or "none")
    note("components_added", lower_level_components(w))
    shot("emptysheets_added.png")
    w.exit_program()
    return program


def memory_kb(program):
    """The resident size and the anonymous part of it (the heap, mostly), in kB."""
    figures = {"Rss": 0, "Anonymous": 0}
    try:
        with open("/proc/%d/smaps_rollup" % program.pid) as rollup:
            for line in rollup:
                key = line.split(":")[0]
                if key in figures:
                    figures[key] = int(line.split()[1])
    except OSError:
        pass
    return figures["Rss"], figures["Anonymous"]


def note_memory(key, program):
    rss, anonymous = memory_kb(program)
    note("rss_" + key, rss)
    note("anon_" + key, anonymous)


def memory_session(w, number):
    """One session that opens the windows of a first hour: About, Settings, an information page's
    web tab, the message list and the news viewer. Notes what it found by the session's number."""
    found = []
    wait_for(lambda: w.find("Level", "push button"), 30)
    time.sleep(1.0)
    # The news viewer beside the chart, at level 2.
    change_level(w, 2)
    news = wait_for(lambda: w.find("Show news"), 20)
    if news:
        w.click(news)
        if wait_for(lambda: w.find_all(lambda n: n.getRoleName() == "list item" and w.showing(n)
                                       and n.name[:3] in ("A. ", "B. ", "C. ")), 20):
            found.append("news")
    # About, then Settings: each closed with Escape.
    if open_file_entry(w, "About Velmora...", "Information"):
        if wait_for(lambda: xdotool("search", "--onlyvisible", "--name", "About"), 30):
            found.append("about")
        time.sleep(1.5)
        xdotool("key", "Escape")
        time.sleep(1.0)
    if open_file_entry(w, "Settings..."):
        if wait_for(lambda: w.find("Settings", "frame") or w.find("Settings", "dialog")
                    or xdotool("search", "--onlyvisible", "--name", "Settings"), 30):
            found.append("settings")
        time.sleep(1.5)
        xdotool("key", "Escape")
        time.sleep(1.0)
        if xdotool("search", "--onlyvisible", "--name", "^Settings$"):
            cancel = w.find("Cancel", "push button")
            if cancel:
                w.click(cancel)
                time.sleep(1.0)
    # The information page's tab, with its web views.
    tab = w.find("Prospects for the development", "page tab")
    if tab:
        w.click(tab)
        time.sleep(4.0)
        found.append("webtab")
        home = w.find("Home", "page tab")
        if home:
            w.click(home)
            time.sleep(1.0)
    # The message list from the status bar's link (waits are generous: on a machine running other
    # suites the window can take many seconds to come up; a quick one ends the wait at once).
    messages = wait_for(lambda: w.find_all(lambda n: (n.name == "No messages" or n.name.startswith("Messages"))
                                           and w.showing(n)), 20)
    if messages:
        w.click(messages[0])
        if wait_for(lambda: xdotool("search", "--onlyvisible", "--name", "Messages"), 30):
            found.append("messages")
        time.sleep(1.5)
        if os.environ.get("QUILL_WALK_DUMP") and number == 1:
            w.dump(os.path.join(os.environ["QUILL_WALK_DUMP"], "tree_memory_messages.txt"))
        close = w.find("Close", "push button")
        if close:
            w.press(close)
        time.sleep(1.0)
    if number == 1:
        shot("memory_session1.png")
    note("windows_session%d" % number, ",".join(found))
    note("close_entry_session%d" % number, 1 if open_file_entry(w, "Close Session") else 0)
    back = wait_for(lambda: w.find("Enter the platform without registering"), 30)
    if not back:
        shot("memory_not_closed.png")
    return back


def scenario_memory(w, program):
    # Sessions that open the windows of a first hour and close the session; the process's memory
    # (resident, and its anonymous part) is read at the login form before the first session and
    # after each.
    sessions = int(os.environ.get("QUILL_WALK_SESSIONS", "6"))
    wait_for(lambda: w.find("Enter the platform without registering"), 60)
    time.sleep(2.0)
    note_memory("login", program)
    for number in range(1, sessions + 1):
        if number > 1:
            # The login field may hold the last login.
            xdotool("key", "ctrl+a")
            xdotool("key", "BackSpace")
        if not login(w):
            note("form", 0)
            return
        if not memory_session(w, number):
            note("closed_session%d" % number, 0)
            return
        # The form settles before the figure is read.
        time.sleep(3.0)
        note_memory("session%d" % number, program)
    w.exit_program()


def scenario_keyboard(w, program):
    # The login: the login box has the keys at the start; the password field is focused as a
    # screen reader focuses it, then typed into.
    if not wait_for(lambda: w.find("Enter the platform without registering"), 60):
        note("form", 0)
        return
    note("form", 1)
    time.sleep(1.0)
    # The page's links are on the keyboard's road too: Tab walks past the fields and "Remember
    # login" (the Enter button is skipped while it is greyed) to the links; the level choice opens
    # with Return and its "Back" returns to the fields.
    walked = []
    mark = len(focus_heard(FOCUS))
    for _ in range(5):
        xdotool("key", "Tab")
        time.sleep(0.3)
        walked += [f for f in w.focused() if f.startswith(("link:", "password text:", "text:", "check box:"))]
        if "check box:Remember login" in w.focused():
            shot("keyboard_remember_focus.png")
    note("login_tab_order", "|".join(walked))
    # The password field's focus is heard from the listed password field, not from a node no
    # parent lists.
    note("password_heard", heard_since(mark, "Password"))
    if "link:Enter the platform without registering" in w.focused():
        xdotool("key", "Return")
        time.sleep(1.5)
        note("choice_focus", "|".join(f for f in w.focused() if f.startswith("push button:")) or "none")
        note("choice_texts", "|".join("%s:%s" % (n.getRoleName(), n.name) for n in
                                      w.find_all(lambda n: n.getRoleName() == "label" and w.showing(n)
                                                 and n.name in ("Program level selection",
                                                                "Please, choose the option suitable for you.")))
             or "none")
        shot("keyboard_choice.png")
        xdotool("key", "Tab")
        xdotool("key", "Tab")
        time.sleep(0.3)
        note("back_focus", 1 if "link:Back" in w.focused() else 0)
        xdotool("key", "Return")
        time.sleep(1.0)
    note("login_focus_again", 1 if "text:Login" in w.focused() else 0)
    xdotool("type", "--delay", "40", "demo")
    field = password_field(w)
    note("password_field", 1 if field else 0)
    if not field:
        return
    note("password_enabled", sensitive(w, field))
    mark = len(focus_heard(FOCUS))
    note("password_grab", 1 if field.queryComponent().grabFocus() else 0)
    time.sleep(0.5)
    note("password_focused", 1 if "password text:Password" in w.focused() else 0)
    note("password_grab_heard", heard_since(mark, "Password"))
    xdotool("type", "--delay", "40", "demo")
    xdotool("key", "Return")
    level = wait_for(lambda: w.find("Level", "push button"), 30)
    note("logged_in", 1 if level else 0)
    if not level:
        return
    time.sleep(2.0)
    # To "Level" by Tab, open its menu with Space, one row down, Return.
    presses = 0
    while "push button:Level" not in w.focused() and presses < 12:
        xdotool("key", "Tab")
        presses += 1
        time.sleep(0.4)
    note("tabs_to_level", presses if "push button:Level" in w.focused() else "none")
    shot("keyboard_level_focus.png")
    xdotool("key", "space")
    menu = wait_for(lambda: w.find("2 Level", "menu item"), 5)
    note("level_menu", 1 if menu else 0)
    xdotool("key", "Down")
    time.sleep(0.4)
    note("menu_row", "|".join(f for f in w.focused() if f.startswith("menu item:")) or "none")
    row = w.find("2 Level", "menu item")
    note("menu_row_description", w.description(row) if row else "none")
    shot("keyboard_level_menu.png")
    xdotool("key", "Return")
    wait_for(lambda: (lambda n: n and n.description == "2")(w.find("Level", "push button")), 20)
    level = w.find("Level", "push button")
    note("level_after", level.description if level else "none")
    # Out of the quote table (a click on a price puts the keys there): Shift+Tab leads back to the
    # tool bar.
    table = wait_for(lambda: w.find("Quotes", "table"), 10)
    cells = [n for n in w.walk(table) if n.getRoleName() == "table cell" and w.showing(n)] if table else []
    if cells:
        w.click(cells[-1])
        time.sleep(0.5)
    note("table_focused", 1 if table and "table:Quotes" in w.focused() else 0)
    presses = 0
    while "push button:Level" not in w.focused() and presses < 12:
        xdotool("key", "shift+Tab")
        presses += 1
        time.sleep(0.4)
    note("back_tabs_to_level", presses if "push button:Level" in w.focused() else "none")
    # Level 5 asks first: its warning reads its text; Escape keeps the level.
    xdotool("key", "space")
    wait_for(lambda: w.find("5 Level", "menu item"), 5)
    for _ in range(3):
        xdotool("key", "Down")
        time.sleep(0.3)
    xdotool("key", "Return")
    warning = wait_for(lambda: w.find_all(lambda n: n.getRoleName() == "dialog" and w.showing(n)
                                          and "alpha" in w.description(n)), 15)
    note("level5_title", warning[0].name if warning else "none")
    note("level5_text", w.description(warning[0]) if warning else "none")
    shot("keyboard_level5.png")
    xdotool("key", "Escape")
    time.sleep(1.0)
    level = w.find("Level", "push button")
    note("level_kept", level.description if level else "none")
    # Leaving by the keys alone: Return answers the exit's question at once.
    note("exit_keys_on", w.exit_by_keys())


def tip_parts(w):
    """The tips shown: for each, its frame, its text and its close button as (x, y, w, h)."""
    tips = []
    for label in w.find_all(lambda n: n.getRoleName() == "label" and w.showing(n)):
        frame = label.parent
        try:
            buttons = [c for c in w.walk(frame) if c.getRoleName() == "push button" and c.name == "Close"]
        except Exception:
            continue
        if frame is None or not buttons:
            continue
        tips.append({"text": label.name, "frame": w.extents(frame), "label": w.extents(label),
                     "close": w.extents(buttons[0])})
    return tips


def overlaps(a, b):
    return a[0] < b[0] + b[2] and b[0] < a[0] + a[2] and a[1] < b[1] + b[3] and b[1] < a[1] + a[3]


def scenario_tips(w, program):
    if not login(w):
        note("form", 0)
        return
    note("form", 1)
    change_level(w, 2)
    wait_for(lambda: len(tip_parts(w)) >= 3, 20)
    time.sleep(1.0)
    tips = tip_parts(w)
    note("tips", len(tips))
    note("tip_texts", "|".join(sorted(t["text"] for t in tips)))
    # No tip's frame lies over another tip's text or close button.
    covered = []
    for a in tips:
        for b in tips:
            if a is b:
                continue
            for part in ("label", "close"):
                if overlaps(a["frame"], b[part]):
                    covered.append("%s over %s of %s" % (a["text"][:20], part, b["text"][:20]))
    note("covered", "|".join(covered) or "none")
    width, height = os.environ.get("QUILL_WALK_SCREEN", "1280x1024").split("x")
    outside = [t["text"][:20] for t in tips
               if t["frame"][0] < 0 or t["frame"][1] < 0 or t["frame"][0] + t["frame"][2] > int(width)
               or t["frame"][1] + t["frame"][3] > int(height)]
    note("outside", "|".join(outside) or "none")
    shot("tips_level2_%s.png" % os.environ.get("QUILL_WALK_SCREEN", "1280x1024"))
    w.exit_program()


def scenario_sheetmenu(w, program):
    if not login(w):
        note("form", 0)
        return
    note("form", 1)
    change_level(w, 5)
    home_tabs = ("Home", "Analytics", "Prospects for the development", "Academy", "Chart", "News")
    sheet = wait_for(lambda: [n for n in w.find_all(lambda n: n.getRoleName() == "page tab" and w.showing(n)
                                                    and n.name not in home_tabs)], 20)
    note("sheet_tab", sheet[0].name if sheet else "none")
    if not sheet:
        return
    x, y, width, height = w.extents(sheet[0])
    xdotool("mousemove", x + width // 2, y + height // 2)
    time.sleep(0.2)
    xdotool("click", "3")
    # The menu as a screen reader finds it: below the tab bar that holds the sheet's tab.
    bar = sheet[0].parent
    menus = wait_for(lambda: [n for n in w.walk(bar) if n.getRoleName() == "popup menu" and w.showing(n)], 10)
    note("sheet_menu", 1 if menus else 0)
    note("sheet_menu_name", menus[0].name if menus else "none")
    items = [n.name for n in w.walk(menus[0]) if n.getRoleName() == "menu item"] if menus else []
    note("sheet_menu_items", "|".join(items) or "none")
    shot("sheet_menu.png")
    xdotool("key", "Escape")
    time.sleep(0.5)
    # The frames' titles and the Add Component menu read the names the components give, never
    # their identifiers.
    titles = sorted(set(n.name for n in w.find_all(lambda n: n.getRoleName() == "label" and w.showing(n)
                                                  and n.name in COMPONENT_NAMES)))
    note("frame_titles", "|".join(titles) or "none")
    add = wait_for(lambda: w.find("Add Component", "push button"), 10)
    note("add_button", 1 if add else 0)
    if add:
        w.click(add)
        menus = wait_for(lambda: [n for n in w.find_all(lambda n: n.getRoleName() == "popup menu" and w.showing(n))
                                  if any(c.getRoleName() == "menu item" for c in w.walk(n))], 10)
        entries = [n.name for n in w.walk(menus[0]) if n.getRoleName() == "menu item"] if menus else []
        note("add_entries", "|".join(entries) or "none")
        shot("add_component_menu.png")
        xdotool("key", "Escape")
        time.sleep(0.5)
    w.exit_program()


# The names the stand-in components give, and their identifiers.
COMPONENT_NAMES = {"Quotes table", "Trade table", "News", "Chart", "Trading panel", "QuoteModernTable", "TradeTable",
                   "deDozeZazari", "Graphics Modern", "DealingModern"}


def node_line(w, node):
    """A node with its parents and its place, as "role:name < role:name ... @x,y wxh"."""
    names = []
    current = node
    while current is not None and len(names) < 5:
        try:
            names.append("%s:%s" % (current.getRoleName(), current.name))
            current = current.parent
        except Exception:
            break
    return "%s @%d,%d %dx%d" % ((" < ".join(names),) + w.extents(node))


def unnamed(w, root=None):
    """What a screen reader would read as nothing: the showing nodes that take the keyboard but
    carry no name, and the showing windows, frames and dialogs without a name, as two lists."""
    focusable, windows = [], []
    for node in w.walk(root or w.application()):
        try:
            if node.name or not w.showing(node):
                continue
            if node.getRoleName() in ("window", "frame", "dialog"):
                windows.append(node_line(w, node))
            elif node.getState().contains(w.pyatspi.STATE_FOCUSABLE):
                focusable.append(node_line(w, node))
        except Exception:
            continue
    return focusable, windows


def tab_round(w, presses=45):
    """Presses Tab round the window. Answers the controls met ("role:name") and the ones among them
    that took the keyboard but read no name."""
    met, silent = [], []
    for _ in range(presses):
        xdotool("key", "Tab")
        time.sleep(0.35)
        for node in w.walk(w.application()):
            try:
                states = node.getState()
                if not states.contains(w.pyatspi.STATE_FOCUSED):
                    continue
                entry = "%s:%s" % (node.getRoleName(), node.name)
                if entry not in met:
                    met.append(entry)
                if not node.name and states.contains(w.pyatspi.STATE_FOCUSABLE):
                    line = node_line(w, node)
                    if line not in silent:
                        silent.append(line)
            except Exception:
                continue
    return met, silent


def note_names(w, key):
    focusable, windows = unnamed(w)
    note("unnamed_" + key, " ;; ".join(focusable) or "none")
    note("unnamed_windows_" + key, " ;; ".join(windows) or "none")
    met, silent = tab_round(w)
    note("tab_unnamed_" + key, " ;; ".join(silent) or "none")
    note("tab_met_" + key, "|".join(met))


def close_tips(w):
    # The first login at a level shows its tips; Escape in the main window closes them.
    wait_for(lambda: w.find_all(lambda n: n.name == "Tip" and w.showing(n)), 15)
    time.sleep(1.0)
    xdotool("key", "Escape")
    wait_for(lambda: not w.find_all(lambda n: n.name == "Tip" and w.showing(n)), 10)


def logged_in(w, fresh=False):
    """Logs "demo" in (on a fresh start's form, whatever its login field holds replaced), notes
    "form" and the level ("level_first") and closes the first tips; answers whether the desktop
    came."""
    if not (fresh_login(w) if fresh else login(w)):
        note("form", 0)
        return False
    note("form", 1)
    level = wait_for(lambda: w.find("Level", "push button"), 30)
    note("level_first", level.description if level else "none")
    if not level:
        return False
    close_tips(w)
    return True


def scenario_names(w, program):
    if not logged_in(w):
        return
    # The news viewer beside the chart takes the keyboard too.
    news = wait_for(lambda: w.find("Show news"), 20)
    if news:
        w.click(news)
    note("news_viewer", 1 if wait_for(lambda: w.find("News", "filler") or w.find("Новости", "filler"), 20) else 0)
    time.sleep(1.0)
    shot("names_level3.png")
    note_names(w, "level3")

    # The About form: its view, its controls and its window read names; Tab reaches "Close".
    if open_file_entry(w, "About Velmora...", "Information"):
        about = wait_for(lambda: [n for n in w.find_all(lambda n: n.getRoleName() == "dialog" and w.showing(n)
                                                        and n.name.startswith("About ") and n.parent
                                                        and n.parent.getRoleName() == "application")], 30)
        note("about", 1 if about else 0)
        if about:
            time.sleep(1.5)
            focusable, windows = unnamed(w, about[0])
            note("unnamed_about", " ;; ".join(focusable + windows) or "none")
            # Beside the program's windows, none of their parts (a scroll bar's window, say).
            app = w.application()
            note("about_app_children", "|".join(sorted({app.getChildAtIndex(i).getRoleName()
                                                        for i in range(app.childCount)})))
            # The company's texts read as texts.
            labels = [n.name.replace("\n", "/") for n in w.walk(about[0])
                      if n.getRoleName() == "label" and w.showing(n)]
            note("about_texts", "|".join(labels) or "none")
            # Tab walks the contact text, its links, the module table and Close.
            stops = []
            while len(stops) < 8 and "push button:Close" not in stops:
                xdotool("key", "Tab")
                time.sleep(0.5)
                keys = [f for f in w.focused() if not f.startswith(("page tab:", "filler:", "frame:", "dialog:"))]
                stops.append(keys[-1].replace("\n", "/") if keys else "none")
                if stops[-1].startswith("link:"):
                    shot("names_about_link%d.png" % len(stops))
            note("about_tab_order", "|".join(stops))
            shot("names_about.png")
            # Back to the table, where Page Down brings the rows below the fold into view.
            for _ in range(8):
                if "table:List of modules" in w.focused():
                    break
                xdotool("key", "shift+Tab")
                time.sleep(0.4)
            rows = lambda: [n.name for n in w.find_all(lambda n: n.getRoleName() == "table row" and w.showing(n))]
            before = rows()
            xdotool("key", "Next")
            time.sleep(0.8)
            after = rows()
            note("about_rows_scrolled_in", len([r for r in after if r not in before]))
            shot("names_about_scrolled.png")
            xdotool("key", "Escape")
            wait_for(lambda: not w.find_all(lambda n: n.getRoleName() == "dialog" and w.showing(n)
                                            and n.name.startswith("About ")), 10)

    change_level(w, 5)
    close_tips(w)
    time.sleep(1.0)
    shot("names_level5.png")
    note_names(w, "level5")
    w.exit_program()


def named(node):
    try:
        return "%s:%s" % (node.getRoleName(), node.name)
    except Exception:
        return "none"


def parent_of(node):
    try:
        return named(node.parent) if node is not None and node.parent is not None else "none"
    except Exception:
        return "none"


def showing_menu(w, name):
    menus = [n for n in w.find_all(lambda n: n.getRoleName() == "popup menu" and w.showing(n) and n.name == name)]
    return menus[0] if menus else None


def focused_item(w):
    return "|".join(f for f in w.focused() if f.startswith("menu item:")) or "none"


def keys_at(w):
    """Where the keys are, as "role:name < parent role:name": the focused controls, leaving out the
    windows and the main window's own tabs (which read focused in their bar wherever the keys are)."""
    found = []
    for node in w.focused_nodes():
        entry = named(node)
        if entry.split(":")[0] in ("frame", "window", "dialog") or entry.endswith(":Home"):
            continue
        found.append("%s < %s" % (entry, parent_of(node)))
    return "|".join(found) or "none"


def keys_on_sheet_tab(w, name):
    """Whether the sheets' tab bar has the keys: the bar itself reads focused (its current tab
    reads focused in the bar wherever the keys are)."""
    return any(e.startswith("page tab list:%s <" % name) for e in keys_at(w).split("|"))


def keys_inside(w, container):
    """Whether a control that reads focused lies inside the container on the screen."""
    cx, cy, cw, ch = w.extents(container)
    for node in w.focused_nodes():
        try:
            if node.getRoleName() in ("frame", "window", "page tab", "page tab list"):
                continue
        except Exception:
            continue
        x, y, width, height = w.extents(node)
        if width > 0 and cx <= x and cy <= y and x + width <= cx + cw and y + height <= cy + ch:
            return True
    return False


def frame_bars(w, name):
    """The title bars of the sheets' frames that show the component's name."""
    return w.find_all(lambda n: n.getRoleName() == "tool bar" and n.name == name and w.showing(n))


def scenario_placekeys(w, program):
    # Level 5 by the keys alone: "Add Component" reached by Tab and opened by Return (its first
    # component selected at once), the component placed at the right of the sheet by Tab and
    # Return among the placement targets, its frame closed by Tab to its "Close", Return and
    # Return on the question; a frame expanded and back by Space; the sheet tab's menu by
    # Shift+F10 on its first entry; the menus of "Level" and "Add Component" under their buttons.
    if not fresh_login(w):
        note("form", 0)
        return
    note("form", 1)
    level = wait_for(lambda: (lambda n: n if n and n.description == "5" else None)(w.find("Level", "push button")), 30)
    note("level_first", level.description if level else "none")
    wait_for(lambda: sheet_tabs(w), 20)
    time.sleep(1.5)

    add, presses = w.tab_to(lambda n: n.name == "Add Component" and n.getRoleName() != "popup menu")
    note("tabs_to_add", presses if add else "none")
    if not add:
        return
    shot("placekeys_add_focus.png")
    xdotool("key", "Return")
    menu = wait_for(lambda: showing_menu(w, "Add Component"), 10)
    note("add_menu", 1 if menu else 0)
    if not menu:
        return
    time.sleep(0.5)
    note("add_menu_parent", parent_of(menu))
    note("add_menu_selected", focused_item(w))
    items = [n.name for n in w.walk(menu) if n.getRoleName() == "menu item"]
    component = items[0] if items else "none"
    note("add_menu_first", component)
    shot("placekeys_add_menu.png")
    bars_before = len(frame_bars(w, component))
    xdotool("key", "Return")

    # The placement targets: the keys on the first, Tab round all of them.
    first = wait_for(lambda: w.find("Place at the left of the sheet", "push button"), 10)
    note("targets_shown", 1 if first else 0)
    if not first:
        return
    time.sleep(0.5)
    met = ["|".join(f for f in w.focused() if f.startswith("push button:Place")) or "none"]
    for _ in range(9):
        xdotool("key", "Tab")
        time.sleep(0.4)
        met.append("|".join(f for f in w.focused() if f.startswith("push button:Place")) or "none")
        if met[-1] == "push button:Place at the left of the frame":
            shot("placekeys_inner_focus.png")
    note("targets_met", ";".join(m.replace("push button:", "") for m in met))
    # Back round the targets to the sheet's right edge.
    right, _ = w.tab_to(lambda n: n.name == "Place at the right of the sheet", 15, "shift+Tab")
    note("right_focus", 1 if right else 0)
    if not right:
        return
    shot("placekeys_right_focus.png")
    xdotool("key", "Return")
    placed = wait_for(lambda: len(frame_bars(w, component)) > bars_before, 10)
    note("placed", 1 if placed else 0)
    note("targets_after", 1 if w.find("Place at the left of the sheet", "push button") else 0)
    time.sleep(0.5)
    note("focus_after_placing", keys_at(w))
    bars = frame_bars(w, component)
    note("keys_in_new_frame", 1 if bars and keys_inside(w, bars[-1].parent) else 0)
    shot("placekeys_placed.png")

    # The new frame's "Close" by Tab, Return; the question answered by Return.
    close, _ = w.tab_to(lambda n: n.name == "Close" and n.parent is not None and n.parent.name == component
                        and n.parent.getRoleName() == "tool bar", 40)
    note("close_focus", 1 if close else 0)
    if not close:
        return
    shot("placekeys_close_focus.png")
    xdotool("key", "Return")
    question = wait_for(lambda: [n for n in w.find_all(lambda n: n.getRoleName() == "dialog" and w.showing(n)
                                                       and ("Close \"%s\"?" % component) in w.description(n))], 10)
    note("close_question", 1 if question else 0)
    shot("placekeys_close_question.png")
    time.sleep(1.0)
    xdotool("key", "Return")
    closed = wait_for(lambda: len(frame_bars(w, component)) == bars_before, 10)
    note("closed", 1 if closed else 0)
    time.sleep(0.5)
    note("focus_after_closing", keys_at(w))

    # A frame's "Expand" by Tab, Space: it fills the sheet's place and reads "Hide"; Space again.
    expand, _ = w.tab_to(lambda n: n.name == "Expand" and n.parent is not None and n.parent.getRoleName() == "tool bar", 40)
    note("expand_focus", 1 if expand else 0)
    if expand:
        bar = expand.parent.name
        shot("placekeys_expand_focus.png")
        xdotool("key", "space")
        time.sleep(1.0)
        note("expanded", "|".join(f for f in w.focused() if f.endswith((":Hide", ":Expand"))) or "none")
        shot("placekeys_expanded.png")
        xdotool("key", "space")
        time.sleep(1.0)
        note("restored", "|".join(f for f in w.focused() if f.endswith((":Hide", ":Expand"))) or "none")
        note("expand_frame", bar)

    # The sheet tab's menu by Shift+F10: its first entry has the keys at once. The sheets' tab bar
    # comes before the sheet's frames on the keyboard's road.
    sheet = False
    road = []
    for _ in range(12):
        road.append(keys_at(w))
        if keys_on_sheet_tab(w, "Velmora"):
            sheet = True
            break
        xdotool("key", "shift+Tab")
        time.sleep(0.4)
    note("sheet_tab_focus", 1 if sheet else 0)
    if not sheet:
        note("sheet_tab_road", " ;; ".join(road))
    if sheet:
        xdotool("key", "shift+F10")
        sheet_menu = wait_for(lambda: showing_menu(w, "Sheet menu"), 10)
        note("sheet_menu", 1 if sheet_menu else 0)
        time.sleep(0.5)
        note("sheet_menu_selected", focused_item(w))
        shot("placekeys_sheet_menu.png")
        xdotool("key", "Escape")
        time.sleep(0.5)

    # The level menu, opened as a user does, under its button.
    level = w.find("Level", "push button")
    if level:
        w.click(level)
        levels = wait_for(lambda: showing_menu(w, "Levels"), 10)
        note("level_menu_parent", parent_of(levels) if levels else "none")
        xdotool("key", "Escape")
        time.sleep(0.5)
    w.exit_program()


def box_shows(title):
    return xdotool("search", "--onlyvisible", "--name", "^%s$" % title)


def press_by_return(w, name, key):
    """Tab to the toolbar's button of that name, Return: whether the dealing stand-in's box came."""
    button, _ = w.tab_to(lambda n: n.name == name and n.getRoleName() == "push button", 40)
    note("%s_focus" % key, 1 if button else 0)
    if not button:
        return
    xdotool("key", "Return")
    box = wait_for(lambda: box_shows("Trading in the demo"), 10)
    note("%s_by_return" % key, 1 if box else 0)
    shot("focusreads_%s_box.png" % key)
    if box:
        # The box's "OK" has the keys.
        time.sleep(0.5)
        xdotool("key", "Return")
        wait_for(lambda: not box_shows("Trading in the demo"), 10)
        time.sleep(0.5)


def scenario_focusreads(w, program):
    # At level 1, what the keys meet and what a screen reader is told of it: Tab into the status
    # bar tells of its help link alone (never the bar after it); the tables frame, which does
    # nothing with the keys at this level, is no Tab stop; the main tabs and the chart's tabs show
    # where the keys are (pictures); Return presses "Trade" and "Report" as Space does.
    events = os.path.join(PROGRAM_FOLDER, "focus_events.log")
    if not logged_in(w, fresh=True):
        return
    time.sleep(1.0)
    walk_support.listen(events, "object:state-changed:focused")
    # Once round the window, noting which control each Tab gave the keys to, as a reader hears it.
    met, shots = [], set()
    for _ in range(40):
        before = len(walk_support.heard(events))
        xdotool("key", "Tab")
        time.sleep(0.6)
        told = walk_support.gained_focus(events, before)
        took = told[-1] if told else "none"
        met.append(took)
        if took == "link:Help F1" and "help" not in shots:
            note("help_told", "|".join(told))
            shots.add("help")
        for tab in ("Home", "Chart"):
            if took.endswith(":" + tab) and tab not in shots:
                shot("focusreads_%s_tab.png" % tab.lower())
                shots.add(tab)
    note("tab_met", "|".join(met))
    press_by_return(w, "Trade", "trade")
    press_by_return(w, "Report", "report")
    w.exit_program()


def main():
    if not start_display():
        note("display", 0)
        return 2
    note("display", 1)
    held = hold_port()
    w = start_accessibility()
    listen_focus(FOCUS)
    program = start_program(PROGRAM_FOLDER)
    if SCENARIO == "emptysheets":
        # It starts the program a second time: the one to wait for is the last.
        program = scenario_emptysheets(w, program)
    else:
        {"gameport": scenario_gameport, "silentserver": scenario_silentserver, "relogin": scenario_relogin,
         "news": scenario_news, "grid": scenario_grid, "memory": scenario_memory,
         "secrets": scenario_secrets, "keyboard": scenario_keyboard, "tips": scenario_tips,
         "sheetmenu": scenario_sheetmenu, "names": scenario_names, "placekeys": scenario_placekeys,
         "focusreads": scenario_focusreads}[SCENARIO](w, program)
    if os.environ.get("QUILL_WALK_DUMP"):
        w.dump(os.path.join(os.environ["QUILL_WALK_DUMP"], "tree_%s.txt" % SCENARIO))
    note("exit", walk_support.wait_or_stop(program, 20))
    if held:
        held.close()
    return 0


if __name__ == "__main__":
    run_walk(main)
