#!/usr/bin/python3
# The interface language changed as a user changes it, walked from outside: the real program on an
# X server of its own with a window manager (openbox), the keyboard and the mouse through xdotool,
# the controls found by their accessible names through AT-SPI, pictures of the whole screen. Runs
# inside a D-Bus session of its own (dbus-run-session) and writes "key=value" lines of what it saw.
#
#   language_walk.py PROGRAM_FOLDER RESULT_FILE
#
# The program starts in English; File > Settings... > the language "Русский" > Save and Close, and
# "Yes" to the restart's question. The program restarted in Russian: "demo" logs in, goes to level
# 2 and opens the File menu, the level menu, Settings (each page), the sound page's file dialog
# (Qt's own), the message list and the About form, then closes the session and enters game mode
# "for beginning"; every text shown there is collected and each word in Latin letters that is not
# a name is noted. Then back to English the same way: the restarted program logs in again and
# shows no Cyrillic letter.
#
# Texts are found by the language files the program ships (its "Localization/Language"), so the
# walk follows them. Windows and controls of the stand-ins (accessible description "stand-in", or "stand-in: " and a hint) are
# left aside: their texts are the stand-ins' own. The names they give their windows, which the
# frames' titles show, are read as the program's: their Russian is the stand-ins' language file. Environment: QUILL_WALK_SHOTS (a folder for the
# pictures), QUILL_WALK_DUMP (a folder for the accessibility trees). Exit code 0 when the walk ran to
# its end (whatever it saw), 2 when the X server could not start.
import os
import re
import subprocess
import sys
import time

import walk_support
from walk_support import note, shot, start_accessibility, start_display, start_program, run_walk, type_login, wait_for, wait_or_stop, xdotool

PROGRAM_FOLDER, RESULT = sys.argv[1], sys.argv[2]
DUMP = os.environ.get("QUILL_WALK_DUMP", "")
walk_support.configure(RESULT)

# Names and symbols that stay as they are in every language: the product, the program, the login
# the walk types, the language's own name in the language list, the news feeds' provider (which a
# combo box reads as its value), currencies and the clock's zone.
NAMES = {"Velmora", "QuillmarTerminal", "MetaTrader", "MetaTrader4", "demo", "English", "Dow", "Jones", "GMT", "USD",
         "EUR", "GBP", "JPY", "CHF", "F1", "Lindbrae"}
SYMBOL = re.compile(r"^[A-Z]{3}(/[A-Z]{3})?$|^[A-Z]{6}$")
LATIN_WORD = re.compile(r"[A-Za-z][A-Za-z0-9]*")
CYRILLIC = re.compile(r"[\u0400-\u04FF]")
MARKUP = re.compile(r"<[^>]*>|&[A-Za-z#0-9]+;")
# The modules' codes in the About form's table are names too.
MODULE_CODES = ("DiZo.Core", "DiZo.Main GUI module", "DiZo.GameDealing module", "DiZo.Message storage module",
                "DiZo.Lindbrae module")
# The stand-in modules' rows of the About form: their texts are the stand-ins' own.
STANDIN_CODE = "Stand-in."
# Addresses (servers, pages) and paths of files stay as they are.
ADDRESS = re.compile(r"[A-Za-z][A-Za-z0-9+.-]*://\S+|\b[A-Za-z0-9-]+(\.[A-Za-z0-9-]+)+(:\d+)?\b|(?:^|(?<=\s))/\S*")
STANDIN_MARK = "stand-in"


def read_texts(name):
    """The [Translate] texts of a shipped language file, by key."""
    texts = {}
    section = None
    path = os.path.join(PROGRAM_FOLDER, "Localization", "Language", name)
    with open(path, encoding="utf-8") as lines:
        for line in lines:
            line = line.rstrip("\r\n")
            if line.startswith("["):
                section = line.strip()
                continue
            if section == "[Translate]" and "=" in line:
                key, value = line.split("=", 1)
                texts[key.strip()] = value.strip()
    return texts


RU = read_texts("Russian.lng")
RU_MESSAGES = read_texts("Russian_MessageStore.lng")
# The English texts the walk presses, as the main window registers them.
EN = {"ma0209": "File", "ma0201": "Settings...", "ma0502": "Choose language", "ma0546": "Save and Close",
      "ma0133": "Yes", "ma1066": "Enter the platform without registering", "ma0101": "Level", "ma0889": "Exit",
      "ma0547": "Close without saving", "ma0289": "No messages", "ma0288": "Messages", "ma0010": "Yes",
      "ma0802": "OK"}


class Program:
    """The program the walk talks to: the first one it started, then the ones restarted from it,
    which the walk did not start itself; found on the accessibility bus by their process."""

    def __init__(self, w, process):
        self.w = w
        self.process = process
        self.gone = set()
        self.pid = process.pid

    def application(self):
        desktop = self.w.pyatspi.Registry.getDesktop(0)
        for i in range(desktop.childCount):
            try:
                app = desktop.getChildAtIndex(i)
                if app is not None and app.name == "QuillmarTerminal" and app.get_process_id() not in self.gone:
                    return app
            except Exception:
                continue
        return None

    def restarted(self, seconds):
        """Waits for the old program to end and a new one to come up; answers the new one's pid."""
        old = self.pid
        self.gone.add(old)
        if self.process is not None:
            note("first_exit", wait_or_stop(self.process, seconds))
            self.process = None
        else:
            wait_for(lambda: not alive(old), seconds)
        app = wait_for(self.application, seconds)
        self.pid = app.get_process_id() if app else None
        return self.pid


def alive(pid):
    if pid is None:
        return False
    try:
        os.kill(pid, 0)
        return True
    except OSError:
        return False


def marked(node):
    try:
        return node.description == STANDIN_MARK or node.description.startswith(STANDIN_MARK + ":")
    except Exception:
        return False


def shown_texts(w):
    """Every text a user reads or a screen reader says of the showing windows: names,
    descriptions, and the text of what is not an input field; the stand-ins' left aside."""
    texts = []

    def visit(node, depth):
        if node is None or depth > 60:
            return
        try:
            if depth > 0 and not w.showing(node):
                return
            if marked(node):
                return
            role = node.getRoleName()
            if role == "table row" and (node.name or "").startswith(STANDIN_CODE):
                return
            states = node.getState()
            for text in (node.name, node.description):
                if text:
                    texts.append((role, text))
            if role not in ("text", "password text", "entry") and not states.contains(w.pyatspi.STATE_EDITABLE):
                try:
                    content = node.queryText().getText(0, -1)
                    if content:
                        texts.append((role, content))
                except Exception:
                    pass
            count = node.childCount
        except Exception:
            return
        for i in range(count):
            try:
                visit(node.getChildAtIndex(i), depth + 1)
            except Exception:
                continue

    visit(w.application(), 0)
    return texts


def foreign_words(texts, language):
    """The words of the other language in the texts: Latin words that are no name or symbol under
    Russian, Cyrillic ones under English."""
    found = set()
    for role, text in texts:
        if role == "application":
            continue
        for code in MODULE_CODES:
            text = text.replace(code, " ")
        plain = ADDRESS.sub(" ", MARKUP.sub(" ", text))
        if language == "ru":
            for word in LATIN_WORD.findall(plain):
                if word in NAMES or SYMBOL.match(word):
                    continue
                found.add("%s:%s" % (word, text.replace("\n", " ")[:80]))
        elif CYRILLIC.search(plain):
            found.add(text.replace("\n", " ")[:80])
    return sorted(found)


def look(w, key, language):
    """Notes what the other language left in the showing windows, under the key."""
    words = foreign_words(shown_texts(w), language)
    note("foreign_" + key, "|".join(words) if words else "none")
    if DUMP:
        w.dump(os.path.join(DUMP, "tree_%s.txt" % key))
    return words


def open_file_entry(w, texts, entry):
    # A click that only brings the window back to the front after a closed window opens no menu:
    # a second one does.
    for _ in range(2):
        file_menu = wait_for(lambda: w.find(texts["ma0209"]), 10)
        if not file_menu:
            return False
        w.click(file_menu)
        item = wait_for(lambda: w.find(texts[entry]), 5)
        if item:
            w.click(item)
            return True
        xdotool("key", "Escape")
        time.sleep(0.5)
    return False


def choose_language(w, texts, down):
    """Settings, the interface language one step down (or up) the list, Save and Close; answers
    the restart's question as it reads."""
    if not open_file_entry(w, texts, "ma0201"):
        return None
    box = wait_for(lambda: w.find(texts["ma0502"], "combo box"), 30)
    if not box:
        return None
    time.sleep(1.0)
    # As a keyboard user: the box takes the focus a screen reader asks for, Space opens its list.
    try:
        box.queryComponent().grabFocus()
    except Exception:
        pass
    time.sleep(0.5)
    note("language_box_focused" if down else "language_box_focused_again",
         1 if ("combo box:" + box.name) in w.focused() else 0)
    shot("language_box_focus_%s.png" % ("en" if down else "ru"))
    xdotool("key", "space")
    time.sleep(1.0)
    # The open list is read under the box, a menu item a language.
    entries = []
    try:
        for i in range(box.childCount):
            child = box.getChildAtIndex(i)
            if child is not None and child.getRoleName() in ("menu", "popup menu"):
                entries = [child.getChildAtIndex(k).name for k in range(child.childCount)]
    except Exception:
        pass
    note("language_list" if down else "language_list_again", "|".join(entries) if entries else "none")
    # The keyboard walks the open list, which opens on the language in use.
    xdotool("key", "Down" if down else "Up")
    time.sleep(0.3)
    xdotool("key", "Return")
    time.sleep(0.5)
    save = wait_for(lambda: w.find(texts["ma0546"], "push button"), 10)
    if not save:
        return None
    w.press(save)
    # The restart asks first: its question names the restart.
    yes = wait_for(lambda: w.find(texts["ma0133"], "push button"), 30)
    if not yes:
        return None
    time.sleep(1.0)
    # The dialog's description reads the notes with the question, a line each: the question is the
    # line that names the program.
    question = [line for role, t in shown_texts(w) if role != "frame" for line in t.split("\n") if "Velmora" in line]
    shot("restart_question_%s.png" % ("ru" if down else "en"))
    # The keys are on "Yes": Return answers.
    keys = [f for f in w.focused() if f.startswith("push button:")]
    note("restart_keys_ru" if down else "restart_keys_en", keys[-1] if keys else "none")
    xdotool("key", "Return")
    return question[0] if question else ""


def login(w, texts):
    link = wait_for(lambda: w.find(texts["ma1066"]), 90)
    if not link:
        return False
    time.sleep(1.0)
    type_login()
    return bool(wait_for(lambda: w.find(texts["ma0101"], "push button"), 60))


def close_tips(w):
    # The tips of a first login: closed as a user closes them, so that they cover nothing.
    for _ in range(8):
        close = w.find_all(lambda n: n.getRoleName() == "push button" and n.name == RU_MESSAGES["ms0003"]
                           and w.showing(n))
        if not close:
            return
        w.click(close[0])
        time.sleep(0.5)


def walk_russian(w):
    texts = RU
    if not login(w, texts):
        note("ru_login", 0)
        return
    note("ru_login", 1)
    time.sleep(2.0)
    shot("ru_level1.png")
    # Level 2 by the level menu.
    level = w.find(texts["ma0101"], "push button")
    w.click(level)
    # The row reads as the language orders it: "Уровень 2".
    entry = wait_for(lambda: w.find(texts["ma0652"].replace("%1", "2")), 10)
    note("ru_level_menu", 1 if entry else 0)
    if entry:
        shot("ru_level_menu.png")
        look(w, "ru_level_menu", "ru")
        w.click(entry)
    wait_for(lambda: (lambda n: n is not None and n.description == "2")(w.find(texts["ma0101"], "push button")), 30)
    level = w.find(texts["ma0101"], "push button")
    note("ru_level", level.description if level else "none")
    time.sleep(3.0)
    shot("ru_desktop_tips.png")
    look(w, "ru_desktop", "ru")
    close_tips(w)
    time.sleep(1.0)
    shot("ru_desktop.png")

    # The File menu, and its Information submenu.
    file_menu = w.find(texts["ma0209"])
    w.click(file_menu)
    opened = wait_for(lambda: w.find(texts["ma0201"]), 5)
    note("ru_file_menu", 1 if opened else 0)
    information = w.find(texts["ma0887"], "menu item")
    if information:
        w.click(information)
        time.sleep(1.0)
    shot("ru_file_menu.png")
    look(w, "ru_file_menu", "ru")
    xdotool("key", "Escape")
    xdotool("key", "Escape")
    time.sleep(1.0)

    # Settings, page by page.
    note("ru_settings", 1 if open_file_entry(w, texts, "ma0201") else 0)
    pages = wait_for(lambda: w.find_all(lambda n: n.getRoleName() == "list item" and w.showing(n)
                                        and n.name in (texts["ma0503"], texts["ma0512"], texts["ma0517"],
                                                       texts["ma0537"], texts["ma0535"])), 20)
    note("ru_settings_pages", len(pages) if pages else 0)
    time.sleep(1.0)
    seen = []
    for number, page in enumerate(pages or []):
        name = page.name
        w.press(page)
        time.sleep(1.0)
        shot("ru_settings_%d.png" % number)
        seen += look(w, "ru_settings_%d" % number, "ru")
    close = w.find(texts["ma0547"], "push button")
    if close:
        w.press(close)
    time.sleep(1.0)

    # The message list from the status bar.
    link = wait_for(lambda: w.find_all(lambda n: n.getRoleName() == "link" and w.showing(n)
                                       and (n.name == texts["ma0289"] or n.name.startswith(texts["ma0288"]))), 20)
    if link:
        w.click(link[0])
    listed = wait_for(lambda: w.find(RU_MESSAGES["ms0013"]), 30)
    note("ru_messages", 1 if listed else 0)
    time.sleep(1.5)
    shot("ru_messages.png")
    look(w, "ru_messages", "ru")
    close = w.find_all(lambda n: n.getRoleName() == "push button" and n.name == RU_MESSAGES["ms0003"] and w.showing(n))
    if close:
        w.press(close[-1])
    time.sleep(1.0)

    walk_about(w, texts)
    walk_file_dialog(w, texts)
    walk_game_mode(w, texts)


def walk_about(w, texts):
    """File, Information, About: the module table's descriptions in Russian."""
    file_menu = w.find(texts["ma0209"])
    if file_menu:
        w.click(file_menu)
    information = wait_for(lambda: w.find(texts["ma0887"], "menu item"), 5)
    if information:
        w.click(information)
    about = wait_for(lambda: w.find(texts["ma0145"].replace("%1", "Velmora"), "menu item"), 5)
    if about:
        w.click(about)
    table = wait_for(lambda: w.find(texts["ma0161"], "table"), 20)
    note("ru_about", 1 if table else 0)
    time.sleep(1.0)
    shot("ru_about.png")
    rows = w.find_all(lambda n: n.getRoleName() == "table row" and w.showing(n))
    note("ru_about_rows", "|".join(n.name for n in rows))
    look(w, "ru_about", "ru")
    # Tab reaches the contact text's links (the feedback page's among them) on its way to Close.
    links = []
    for _ in range(8):
        xdotool("key", "Tab")
        time.sleep(0.4)
        focused = w.focused()
        links += [f[len("link:"):] for f in focused if f.startswith("link:")]
        if "push button:" + texts["ma0009"] in focused:
            break
    note("ru_about_links", "|".join(links) or "none")
    shot("ru_about_link.png")
    close = w.find(texts["ma0009"], "push button")
    if close:
        w.press(close)
    else:
        xdotool("key", "Escape")
    time.sleep(1.0)


def act(node):
    """Presses a control through its accessible action alone: the dialog it opens may hold the
    call until it closes, and a click in its place would land elsewhere."""
    try:
        node.queryAction().doAction(0)
    except Exception:
        pass


def walk_file_dialog(w, texts):
    """Settings, the sound page, "Review": Qt's own file dialog speaks Russian."""
    if not open_file_entry(w, texts, "ma0201"):
        note("ru_file_dialog", 0)
        return
    page = wait_for(lambda: w.find(texts["ma0517"], "list item"), 20)
    if page:
        w.press(page)
        time.sleep(1.0)
    review = wait_for(lambda: w.find(texts["ma0523"], "push button"), 10)
    sound_file = w.find(texts["ma0601"], "text")
    try:
        note("ru_sound_file", sound_file.queryText().getText(0, -1) if sound_file else "none")
    except Exception:
        note("ru_sound_file", "none")

    def dialogs():
        return {(n.name, w.extents(n)): n for n in w.find_all(lambda n: n.getRoleName() == "dialog" and w.showing(n))}
    before = set(dialogs())
    if review:
        act(review)
    # The file dialog is the window that was not there before (it bears the settings' title).
    dialog = wait_for(lambda: next((n for key, n in dialogs().items() if key not in before), None), 30)
    note("ru_file_dialog", 1 if dialog else 0)
    time.sleep(1.0)
    shot("ru_file_dialog.png")
    if dialog:
        # Its labels and buttons (the file names of the list are names).
        words = []
        for node in w.walk(dialog):
            try:
                if node.getRoleName() in ("label", "push button") and node.name and w.showing(node):
                    words.append(node.name)
            except Exception:
                continue
        note("ru_file_dialog_texts", "|".join(words))
        note("foreign_ru_file_dialog", "|".join(foreign_words([("label", t) for t in words], "ru")) or "none")
        xdotool("key", "Escape")
        note("ru_file_dialog_closed", 1 if wait_for(lambda: not w.showing(dialog), 10) else 0)
    walk_proxy_test(w, texts)
    close = wait_for(lambda: w.find(texts["ma0547"], "push button"), 10)
    if close:
        w.press(close)
    note("ru_file_dialog_settings_closed", 1 if wait_for(lambda: not w.find(texts["ma0547"], "push button"), 10) else 0)
    time.sleep(1.0)


def walk_proxy_test(w, texts):
    """The proxy page of the open settings: a proxy on a loopback port nobody listens on, "Test":
    the test window's status line in Russian; Return closes it."""
    page = w.find(texts["ma0537"], "list item")
    if page:
        w.press(page)
        time.sleep(1.0)
    use_proxy = wait_for(lambda: w.find(texts["ma0538"], "check box"), 10)
    if use_proxy and w.pyatspi.STATE_CHECKED not in use_proxy.getState().getStates():
        w.press(use_proxy)
        time.sleep(0.5)
    for name, value in (("ma0539", "127.0.0.1"), ("ma0540", "1")):
        field = w.find(texts[name], "text")
        if field:
            w.click(field)
            xdotool("key", "ctrl+a")
            xdotool("type", "--delay", "40", value)
    test = w.find(texts["ma0545"], "push button")
    if test:
        w.press(test)
    window = wait_for(lambda: w.find(texts["ma0851"], "dialog"), 20)
    status = wait_for(lambda: [n for n in w.walk(window) if n.getRoleName() == "label" and w.showing(n)
                               and n.name.startswith(texts["ma0856"] + ": ") and "..." not in n.name], 30) \
        if window else None
    note("ru_proxy_status", status[0].name if status else "none")
    shot("ru_proxy_test.png")
    if window:
        xdotool("key", "Return")
        wait_for(lambda: not w.find(texts["ma0851"], "dialog"), 10)


def walk_game_mode(w, texts):
    """Close Session, then without registering, for beginning: the game account's desktop."""
    if not open_file_entry(w, texts, "ma0204"):
        note("ru_game", 0)
        note("ru_game_step", "close session")
        if DUMP:
            w.dump(os.path.join(DUMP, "tree_ru_game.txt"))
        shot("ru_game_close_session.png")
        return
    link = wait_for(lambda: w.find(texts["ma1066"]), 60)
    if link:
        time.sleep(1.0)
        w.press(link)
    beginning = wait_for(lambda: w.find(texts["ma1051"]), 15)
    if beginning:
        w.press(beginning)
    # The game account's window: the level button back, the status bar connected.
    level = wait_for(lambda: w.find(texts["ma0101"], "push button"), 60)
    note("ru_game", 1 if level and beginning else 0)
    time.sleep(3.0)
    trade = w.find(texts["ma0103"], "push button")
    if trade:
        w.click(trade)
        time.sleep(2.0)
    shot("ru_game.png")
    look(w, "ru_game", "ru")


def main():
    if not start_display():
        note("display", 0)
        return 2
    note("display", 1)
    w = start_accessibility()
    program = Program(w, start_program(PROGRAM_FOLDER))
    w.application = program.application

    # English first, as a fresh installation on an English desktop starts.
    note("en_form", 1 if wait_for(lambda: w.find(EN["ma1066"]), 90) else 0)
    time.sleep(1.0)
    question = choose_language(w, EN, True)
    note("ru_question", question if question is not None else "none")
    note("ru_restarted", 1 if program.restarted(60) else 0)
    note("ru_form", 1 if wait_for(lambda: w.find(RU["ma1066"]), 90) else 0)
    shot("ru_login.png")
    look(w, "ru_login", "ru")
    walk_russian(w)

    # Back to English.
    question = choose_language(w, RU, False)
    note("en_question", question if question is not None else "none")
    note("en_restarted", 1 if program.restarted(60) else 0)
    note("en_form", 1 if wait_for(lambda: w.find(EN["ma1066"]), 90) else 0)
    look(w, "en_login", "en")
    if login(w, EN):
        note("en_login", 1)
        time.sleep(3.0)
        shot("en_desktop.png")
        look(w, "en_desktop", "en")
        file_menu = w.find(EN["ma0209"])
        if file_menu:
            w.click(file_menu)
            wait_for(lambda: w.find(EN["ma0201"]), 5)
            look(w, "en_file_menu", "en")
            xdotool("key", "Escape")
            time.sleep(0.5)
    else:
        note("en_login", 0)
    w.exit_program()
    pid = program.pid
    ended = wait_for(lambda: pid is None or not alive(pid), 30)
    note("exit", 1 if ended else 0)
    if not ended and pid:
        # The restarted program is no child of the walk: it is ended by its process id.
        subprocess.run(["kill", str(pid)])
    return 0


if __name__ == "__main__":
    run_walk(main)
