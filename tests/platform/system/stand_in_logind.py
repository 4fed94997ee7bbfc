#!/usr/bin/env python3
"""A stand-in for systemd-logind on a bus of a test's own.

    stand_in_logind.py BUS_ADDRESS LOG [ANSWER]

Owns org.freedesktop.login1 and answers the Manager calls the program makes:
Inhibit hands out one end of a pipe, as logind does, and notes when the
last copy of it is closed; Released tells whether that happened, without
waiting; Mark notes a test's own line, after every request that came before; Reboot and PowerOff are noted and answered as ANSWER says, as
polkit's dialog would let them be: "now" (the default), "after:SECONDS" (a
person who takes his time) or "dismissed". Each event is a line in LOG;
"ready" comes once the name is owned.
"""
import os
import select
import sys

import dbus
import dbus.service
from dbus.mainloop.glib import DBusGMainLoop
from gi.repository import GLib

MANAGER = 'org.freedesktop.login1.Manager'


class Cancelled(dbus.DBusException):
    _dbus_error_name = 'org.freedesktop.PolicyKit1.Error.Cancelled'


class Manager(dbus.service.Object):
    def __init__(self, bus, log, answer):
        super().__init__(bus, '/org/freedesktop/login1')
        self.log = log
        self.answer = answer
        self.held = []

    def note(self, line):
        with open(self.log, 'a', encoding='utf-8') as out:
            out.write(line + '\n')

    @dbus.service.method(MANAGER, in_signature='ssss', out_signature='h')
    def Inhibit(self, what, who, why, mode):
        self.note('inhibit %s|%s|%s|%s' % (what, who, why, mode))
        kept, handed = os.pipe()
        answer = dbus.types.UnixFd(handed)
        os.close(handed)
        self.held.append(kept)

        def released(fd, condition):
            self.note('released')
            self.held.remove(fd)
            os.close(fd)
            return False

        GLib.io_add_watch(kept, GLib.IO_HUP | GLib.IO_ERR, released)
        return answer

    # Whether a lock handed out is let go by now, as poll sees it at once.
    @dbus.service.method(MANAGER, out_signature='b')
    def Released(self):
        poller = select.poll()
        for fd in self.held:
            poller.register(fd, select.POLLHUP)
        return len(self.held) == 0 or len(poller.poll(0)) > 0

    @dbus.service.method(MANAGER, in_signature='s')
    def Mark(self, text):
        self.note('mark ' + text)

    def answer_request(self, ok, err):
        if self.answer == 'dismissed':
            err(Cancelled('the authentication dialog was dismissed'))
        elif self.answer.startswith('after:'):
            GLib.timeout_add_seconds(int(self.answer[6:]), lambda: ok() and False)
        else:
            ok()

    @dbus.service.method(MANAGER, in_signature='b', async_callbacks=('ok', 'err'))
    def Reboot(self, interactive, ok, err):
        self.note('reboot interactive=%s' % bool(interactive))
        self.answer_request(ok, err)

    @dbus.service.method(MANAGER, in_signature='b', async_callbacks=('ok', 'err'))
    def PowerOff(self, interactive, ok, err):
        self.note('poweroff interactive=%s' % bool(interactive))
        self.answer_request(ok, err)


def main(address, log, answer='now'):
    DBusGMainLoop(set_as_default=True)
    bus = dbus.bus.BusConnection(address)
    name = dbus.service.BusName('org.freedesktop.login1', bus)
    manager = Manager(bus, log, answer)
    manager.note('ready')
    GLib.MainLoop().run()


if __name__ == '__main__':
    main(*sys.argv[1:])
