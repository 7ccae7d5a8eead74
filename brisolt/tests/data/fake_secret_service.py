#!/usr/bin/python3
# A desktop keyring (the Secret Service, "org.freedesktop.secrets") on the session bus that has no
# default collection and whose user never answers: storing a password asks it to create the default
# collection, and the prompt that asks for the new keyring's password stays up for good ("prompt",
# the default), or the request is never answered at all ("silent"). Every request it gets is a
# line of its log; it holds no secret.
#
#   fake_secret_service.py LOG_FILE [prompt|silent]
#
# Ends when its bus goes away or on SIGTERM.
import os
import signal
import sys

import dbus
import dbus.service
from dbus.mainloop.glib import DBusGMainLoop
from gi.repository import GLib

LOG_FILE = sys.argv[1]
MODE = sys.argv[2] if len(sys.argv) > 2 else "prompt"

BUS_NAME = "org.freedesktop.secrets"
SERVICE_PATH = "/org/freedesktop/secrets"
SERVICE = "org.freedesktop.Secret.Service"
PROMPT = "org.freedesktop.Secret.Prompt"
PROPERTIES = "org.freedesktop.DBus.Properties"
PROMPT_PATH = SERVICE_PATH + "/prompt/p1"
SESSION_PATH = SERVICE_PATH + "/session/s1"
NO_OBJECT = dbus.ObjectPath("/")


def log(line):
    with open(LOG_FILE, "a", encoding="utf-8") as out:
        out.write(line + "\n")


class Prompt(dbus.service.Object):
    """"Choose password for new keyring": shown when asked, and never completed."""

    @dbus.service.method(PROMPT, in_signature="s", out_signature="")
    def Prompt(self, window_id):
        log("prompt=shown")

    @dbus.service.method(PROMPT, in_signature="", out_signature="")
    def Dismiss(self):
        log("prompt=dismissed")
        self.Completed(True, dbus.String("", variant_level=1))

    @dbus.service.signal(PROMPT, signature="bv")
    def Completed(self, dismissed, result):
        pass


class Session(dbus.service.Object):
    @dbus.service.method("org.freedesktop.Secret.Session", in_signature="", out_signature="")
    def Close(self):
        pass


class Service(dbus.service.Object):
    def __init__(self, bus):
        super().__init__(bus, SERVICE_PATH)
        self.waiting = []  # requests of the silent mode, never answered

    @dbus.service.method(SERVICE, in_signature="sv", out_signature="vo")
    def OpenSession(self, algorithm, value):
        log("open_session=" + algorithm)
        if algorithm != "plain":
            raise dbus.exceptions.DBusException("only plain", name="org.freedesktop.DBus.Error.NotSupported")
        return dbus.String("", variant_level=1), dbus.ObjectPath(SESSION_PATH)

    @dbus.service.method(SERVICE, in_signature="a{sv}s", out_signature="oo", async_callbacks=("reply", "error"))
    def CreateCollection(self, properties, alias, reply, error):
        log("create_collection=" + alias)
        if MODE == "silent":
            self.waiting.append((reply, error))
            return
        reply(NO_OBJECT, dbus.ObjectPath(PROMPT_PATH))

    @dbus.service.method(SERVICE, in_signature="a{ss}", out_signature="aoao")
    def SearchItems(self, attributes):
        log("search_items")
        return dbus.Array([], signature="o"), dbus.Array([], signature="o")

    @dbus.service.method(SERVICE, in_signature="ao", out_signature="aoo")
    def Unlock(self, objects):
        return dbus.Array(objects, signature="o"), NO_OBJECT

    @dbus.service.method(SERVICE, in_signature="ao", out_signature="aoo")
    def Lock(self, objects):
        return dbus.Array(objects, signature="o"), NO_OBJECT

    @dbus.service.method(SERVICE, in_signature="aoo", out_signature="a{o(oayays)}")
    def GetSecrets(self, items, session):
        return dbus.Dictionary({}, signature="o(oayays)")

    @dbus.service.method(SERVICE, in_signature="s", out_signature="o")
    def ReadAlias(self, name):
        log("read_alias=" + name)
        return NO_OBJECT

    @dbus.service.method(SERVICE, in_signature="so", out_signature="")
    def SetAlias(self, name, collection):
        pass

    @dbus.service.method(PROPERTIES, in_signature="ss", out_signature="v")
    def Get(self, interface, name):
        if interface == SERVICE and name == "Collections":
            return dbus.Array([], signature="o")
        raise dbus.exceptions.DBusException("no property " + name, name="org.freedesktop.DBus.Error.InvalidArgs")

    @dbus.service.method(PROPERTIES, in_signature="s", out_signature="a{sv}")
    def GetAll(self, interface):
        if interface == SERVICE:
            return dbus.Dictionary({"Collections": dbus.Array([], signature="o")}, signature="sv")
        return dbus.Dictionary({}, signature="sv")

    @dbus.service.method(PROPERTIES, in_signature="ssv", out_signature="")
    def Set(self, interface, name, value):
        pass


def main():
    DBusGMainLoop(set_as_default=True)
    bus = dbus.SessionBus()
    loop = GLib.MainLoop()
    bus.call_on_disconnection(lambda connection: loop.quit())
    service = Service(bus)
    prompt = Prompt(bus, PROMPT_PATH)
    session = Session(bus, SESSION_PATH)
    name = dbus.service.BusName(BUS_NAME, bus, do_not_queue=True)
    objects = (service, prompt, session, name)  # kept while the loop runs
    GLib.unix_signal_add(GLib.PRIORITY_DEFAULT, signal.SIGTERM, loop.quit)
    log("ready=1")
    loop.run()
    # The bus may be gone: nothing is given back to it.
    os._exit(0)


if __name__ == "__main__":
    main()
