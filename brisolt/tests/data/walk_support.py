# What the walks of the program share: an X server of their own with a window manager, the
# processes they start, the "key=value" result file, pictures, and a view of the program's
# accessibility tree (AT-SPI) that finds controls by name and presses them as a user does.
import os
import subprocess
import sys
import time

SHOTS = os.environ.get("QUILL_WALK_SHOTS", "")
RESULT = ""
children = []
results = []


def configure(result):
    global RESULT
    RESULT = result


def note(key, value):
    results.append("%s=%s" % (key, value))
    with open(RESULT, "w", encoding="utf-8") as out:
        out.write("\n".join(results) + "\n")


def start(args, **kwargs):
    process = subprocess.Popen(args, **kwargs)
    children.append(process)
    return process


def stop_all():
    for process in reversed(children):
        if process.poll() is None:
            process.terminate()
            try:
                process.wait(5)
            except subprocess.TimeoutExpired:
                process.kill()


def wait_or_stop(program, seconds):
    """The program's exit code once it ends within `seconds`; past that it is terminated, and
    killed ("killed") when it does not end 10 s later."""
    try:
        return program.wait(seconds)
    except subprocess.TimeoutExpired:
        program.terminate()
        try:
            return program.wait(10)
        except subprocess.TimeoutExpired:
            program.kill()
            return "killed"


def run_walk(main):
    """Runs a walk's main, stops every process it started, and exits with main's status."""
    try:
        status = main()
    finally:
        stop_all()
    sys.exit(status)


def wait_for(check, seconds):
    end = time.time() + seconds
    while time.time() < end:
        value = check()
        if value:
            return value
        time.sleep(0.2)
    return check()


def xdotool(*args):
    run = subprocess.run(["xdotool"] + [str(a) for a in args], capture_output=True, text=True)
    return run.stdout.strip() if run.returncode == 0 else ""


def type_login(login="demo", password="demo"):
    """Types a login and its password into the login form, as a user does: the login field (which
    may hold the last login) cleared first, Tab to the password, Return to enter."""
    xdotool("key", "ctrl+a")
    xdotool("key", "BackSpace")
    xdotool("type", "--delay", "40", login)
    xdotool("key", "Tab")
    xdotool("key", "ctrl+a")
    xdotool("type", "--delay", "40", password)
    xdotool("key", "Return")


def log_in(w):
    """"demo" logs in through the login form as a user types it; True once the desktop's level
    button shows."""
    if not wait_for(lambda: w.find("Enter the platform without registering"), 60):
        return False
    time.sleep(1.0)
    type_login()
    return bool(wait_for(lambda: w.find("Level", "push button"), 30))


def open_file_entry(w, entry, submenu=None):
    """File, then the entry (inside the submenu when one is named), as a user picks it with the
    mouse; False, with the menus closed again, when the entry is not there."""
    file_menu = w.find("File")
    if not file_menu:
        return False
    w.click(file_menu)
    if submenu:
        sub = wait_for(lambda: w.find(submenu), 5)
        if sub:
            w.click(sub)
    item = wait_for(lambda: w.find(entry), 5)
    if not item:
        xdotool("key", "Escape")
        xdotool("key", "Escape")
        return False
    w.click(item)
    return True


def change_level(w, to):
    """The toolbar's level menu, as a user picks a level; waits until the level button shows it."""
    level = wait_for(lambda: w.find("Level", "push button"), 30)
    if not level:
        return
    w.click(level)
    entry = wait_for(lambda: w.find("%d Level" % to, "menu item"), 10)
    if entry:
        w.click(entry)
    wait_for(lambda: (lambda n: n and n.description == str(to))(w.find("Level", "push button")), 20)


# The roles of the controls a keyboard user moves between.
CONTROLS = ("list item", "check box", "radio button", "text", "password text", "combo box", "push button", "link",
            "menu item")


def focused_control(w):
    """The control that has the keys, as "role:name", or "none"."""
    found = [f for f in w.focused() if f.split(":", 1)[0] in CONTROLS]
    return found[-1] if found else "none"


def settings_window(w):
    return w.find("Settings", "dialog")


def open_settings_by_keys(w):
    """F10 opens File on its first entry, Down walks to "Settings...", Return opens it."""
    xdotool("key", "F10")
    if not wait_for(lambda: w.find("Settings...", "menu item"), 10):
        return False
    for _ in range(12):
        if "menu item:Settings..." in w.focused():
            break
        xdotool("key", "Down")
        time.sleep(0.3)
    if "menu item:Settings..." not in w.focused():
        xdotool("key", "Escape")
        return False
    xdotool("key", "Return")
    if not wait_for(lambda: settings_window(w), 20):
        return False
    time.sleep(1.5)
    return True


def tab_until(w, target, presses, on_control=None):
    """Presses Tab until `target` ("role:name") has the keys; answers the controls met in order."""
    met = []
    for _ in range(presses):
        xdotool("key", "Tab")
        time.sleep(0.4)
        control = focused_control(w)
        met.append(control)
        if on_control:
            on_control(control)
        if control == target:
            break
    return met


def double_click(w, node):
    """A double click in the middle of the node, as a user makes it."""
    x, y, width, height = w.extents(node)
    xdotool("mousemove", x + width // 2, y + height // 2)
    time.sleep(0.2)
    xdotool("click", "--repeat", "2", "--delay", "80", "1")


def shot(name):
    if SHOTS:
        subprocess.run(["import", "-window", "root", os.path.join(SHOTS, name)], capture_output=True)


def start_display():
    # QUILL_WALK_SCREEN: the screen's size, "1280x1024" unless set.
    screen = os.environ.get("QUILL_WALK_SCREEN", "1280x1024")
    read_end, write_end = os.pipe()
    start(["Xvfb", "-displayfd", str(write_end), "-screen", "0", screen + "x24", "-nolisten", "tcp"],
          pass_fds=(write_end,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(write_end)
    number = b""
    while not number.endswith(b"\n"):
        chunk = os.read(read_end, 16)
        if not chunk:
            break
        number += chunk
    os.close(read_end)
    if not number.strip():
        return False
    os.environ["DISPLAY"] = ":" + number.decode().strip()
    if subprocess.run(["which", "openbox"], capture_output=True).returncode == 0:
        start(["openbox"], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        time.sleep(0.5)
    return True


def start_accessibility():
    """Starts the accessibility bus of this session and answers a Walker over it."""
    start(["/usr/libexec/at-spi-bus-launcher", "--launch-immediately"], stdout=subprocess.DEVNULL,
          stderr=subprocess.DEVNULL)
    time.sleep(1.0)
    import pyatspi
    return Walker(pyatspi)


def listen_focus(path):
    """Starts noting every focus event a screen reader hears (focus_events.py) into path; call it
    before the program starts. Answers path."""
    here = os.path.dirname(os.path.abspath(__file__))
    start(["/usr/bin/python3", os.path.join(here, "focus_events.py"), path],
          stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    time.sleep(1.5)
    return path


def focus_heard(path, since=0):
    """The focus events noted in path ("event|role|name|listed" lines), from line `since` on."""
    if not os.path.exists(path):
        return []
    with open(path, encoding="utf-8") as log:
        return [line.strip() for line in log][since:]


def heard_from(path, since, word):
    """The nodes the focus events noted in path from line `since` on came from whose name holds
    `word`, each once in the order heard, as "role:name:listed" (listed 1 when its parent lists
    it), joined by "|"; "none" when there were none."""
    nodes = []
    for line in focus_heard(path, since):
        parts = line.split("|")
        if len(parts) == 4 and word in parts[2]:
            node = "%s:%s:%s" % (parts[1], parts[2], parts[3])
            if node not in nodes:
                nodes.append(node)
    return "|".join(nodes) or "none"


def listen(path, *events):
    """Starts noting the accessibility events of the given kinds to path (atspi_listen.py), as a
    screen reader is told them; start it before what is to be heard."""
    here = os.path.dirname(os.path.abspath(__file__))
    start(["/usr/bin/python3", os.path.join(here, "atspi_listen.py"), path] + list(events),
          stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    time.sleep(1.5)


def heard(path, since=0):
    """The events noted to path from line `since` on, as "event|role|name|detail1" lines."""
    if not os.path.exists(path):
        return []
    with open(path, encoding="utf-8") as log:
        return [line.rstrip("\n") for line in log][since:]


def gained_focus(path, since=0):
    """The controls that a screen reader was told took the keys, from line `since` of the events
    noted to path, in order, as "role:name"."""
    found = []
    for line in heard(path, since):
        kind, role, name, detail = (line.split("|") + ["", "", "", ""])[:4]
        if kind.startswith("object:state-changed:focused") and detail == "1":
            found.append("%s:%s" % (role, name))
    return found


def start_program(folder, changes=None, log_mode="w"):
    """Starts the program of folder on this display with its accessibility on; its output goes to
    folder/program.out. changes: environment variables to set, or to remove where the value is
    None."""
    env = dict(os.environ)
    env["QT_LINUX_ACCESSIBILITY_ALWAYS_ON"] = "1"
    env.pop("QT_QPA_PLATFORM", None)
    for name, value in (changes or {}).items():
        if value is None:
            env.pop(name, None)
        else:
            env[name] = value
    return start([os.path.join(folder, "QuillmarTerminal")], cwd=folder, env=env,
                 stdout=open(os.path.join(folder, "program.out"), log_mode), stderr=subprocess.STDOUT)


class Walker:
    def __init__(self, pyatspi):
        self.pyatspi = pyatspi

    def application(self):
        desktop = self.pyatspi.Registry.getDesktop(0)
        for i in range(desktop.childCount):
            app = desktop.getChildAtIndex(i)
            if app is not None and app.name == "QuillmarTerminal":
                return app
        return None

    def walk(self, node, depth=0, deepest=60):
        if node is None or depth > deepest:
            return
        yield node
        try:
            count = node.childCount
        except Exception:
            return
        for i in range(count):
            try:
                child = node.getChildAtIndex(i)
            except Exception:
                continue
            yield from self.walk(child, depth + 1, deepest)

    def showing(self, node):
        try:
            return node.getState().contains(self.pyatspi.STATE_SHOWING)
        except Exception:
            return False

    def enabled(self, node):
        try:
            return node.getState().contains(self.pyatspi.STATE_ENABLED)
        except Exception:
            return False

    # deepest bounds the search: a pop-up that stays up a few seconds sits right below the window
    # it belongs to, and a walk of the whole tree can take longer than that on a loaded machine.
    def find(self, name, role=None, showing=True, deepest=60):
        for node in self.walk(self.application(), 0, deepest):
            try:
                if node.name == name and (not showing or self.showing(node)) \
                        and (role is None or node.getRoleName() == role):
                    return node
            except Exception:
                continue
        return None

    def find_all(self, test):
        found = []
        for node in self.walk(self.application()):
            try:
                if test(node):
                    found.append(node)
            except Exception:
                continue
        return found

    def click(self, node):
        extents = node.queryComponent().getExtents(self.pyatspi.DESKTOP_COORDS)
        xdotool("mousemove", extents.x + extents.width // 2, extents.y + extents.height // 2)
        time.sleep(0.2)
        xdotool("click", "1")

    # Controls of a QML form are pressed through their accessible action, as a screen reader
    # presses them.
    def press(self, node):
        try:
            action = node.queryAction()
            if action.nActions > 0:
                action.doAction(0)
                return
        except Exception:
            pass
        self.click(node)

    def description(self, node):
        try:
            return node.description or ""
        except Exception:
            return ""

    def extents(self, node):
        """The node's place on the screen as (x, y, width, height)."""
        try:
            e = node.queryComponent().getExtents(self.pyatspi.DESKTOP_COORDS)
            return (e.x, e.y, e.width, e.height)
        except Exception:
            return (0, 0, 0, 0)

    def popup(self):
        """The broker message's pop-up while it shows: a notification right below the main
        window (its name is the message's title)."""
        for node in self.walk(self.application(), 0, 2):
            try:
                if node.getRoleName() == "notification" and self.showing(node):
                    return node
            except Exception:
                continue
        return None

    def focused(self):
        """The names of the controls that read focused, as "role:name"."""
        found = []
        for node in self.focused_nodes():
            try:
                found.append("%s:%s" % (node.getRoleName(), node.name))
            except Exception:
                continue
        return found

    def focused_nodes(self):
        """The nodes that read focused."""
        found = []
        for node in self.walk(self.application()):
            try:
                if node.getState().contains(self.pyatspi.STATE_FOCUSED):
                    found.append(node)
            except Exception:
                continue
        return found

    def tab_to(self, test, presses=40, key="Tab"):
        """Presses Tab (or the key given) until a focused node passes test; answers that node and
        the presses it took, or (None, presses)."""
        for count in range(presses + 1):
            for node in self.focused_nodes():
                try:
                    if test(node):
                        return node, count
                except Exception:
                    continue
            if count < presses:
                xdotool("key", key)
                time.sleep(0.4)
        return None, presses

    def exit_program(self, before_yes=None):
        """File, Exit, and "Yes" in the exit form, as a user leaves. Answers what the exit question
        read as its text (its dialog's description), or "none". before_yes, when given, is called
        with the "Yes" button before it is pressed."""
        question = "none"
        file_menu = self.find("File")
        if file_menu:
            self.click(file_menu)
            exit_entry = wait_for(lambda: self.find("Exit"), 10)
            if exit_entry:
                self.click(exit_entry)
                dialog = wait_for(lambda: self.find("Exit the program", "dialog"), 15)
                if dialog:
                    question = self.description(dialog) or "none"
                yes = wait_for(lambda: self.find("Yes", "push button"), 15)
                if yes:
                    if before_yes:
                        before_yes(yes)
                    self.click(yes)
        return question

    def exit_by_keys(self):
        """File > Exit and the answer by the keys alone: F10 opens File on its first entry, Up wraps
        to Exit, Return; the question opens with the keys on its default button, Return answers.
        Answers the control that had the keys as the question opened ("role:name"), or "none"."""
        xdotool("key", "F10")
        if not wait_for(lambda: self.find("Exit", "menu item"), 10):
            return "none"
        for _ in range(12):
            if "menu item:Exit" in self.focused():
                break
            xdotool("key", "Up")
            time.sleep(0.3)
        xdotool("key", "Return")
        if not wait_for(lambda: self.find("Exit the program", "dialog"), 15):
            return "none"
        time.sleep(1.0)
        keys = [f for f in self.focused() if f.startswith("push button:")]
        xdotool("key", "Return")
        return keys[-1] if keys else "none"

    def dump(self, path):
        with open(path, "w") as out:
            for node in self.walk(self.application()):
                try:
                    out.write("%s | %s | %s | %s\n" % (node.getRoleName(), node.name, node.description,
                                                        self.showing(node)))
                except Exception:
                    pass
