#!/usr/bin/env python3
"""A stand-in for systemd-logind on a bus of a test's own.

    stand_in_logind.py BUS_ADDRESS LOG

Owns org.freedesktop.login1 and answers the Manager calls the program makes:
Inhibit hands out one end of a pipe, as logind does, and notes when the
last copy of it is closed; Reboot and PowerOff are only noted. Each event is a
line in LOG; "ready" comes once the name is owned.
"""
import os
import sys

import dbus
import dbus.service
from dbus.mainloop.glib import DBusGMainLoop
from gi.repository import GLib

MANAGER = 'org.freedesktop.login1.Manager'


class Manager(dbus.service.Object):
    def __init__(self, bus, log):
        super().__init__(bus, '/org/freedesktop/login1')
        self.log = log

    def note(self, line):
        with open(self.log, 'a', encoding='utf-8') as out:
            out.write(line + '\n')

    @dbus.service.method(MANAGER, in_signature='ssss', out_signature='h')
    def Inhibit(self, what, who, why, mode):
        self.note('inhibit %s|%s|%s|%s' % (what, who, why, mode))
        kept, handed = os.pipe()
        answer = dbus.types.UnixFd(handed)
        os.close(handed)

        def released(fd, condition):
            self.note('released')
            os.close(fd)
            return False

        GLib.io_add_watch(kept, GLib.IO_HUP | GLib.IO_ERR, released)
        return answer

    @dbus.service.method(MANAGER, in_signature='b')
    def Reboot(self, interactive):
        self.note('reboot interactive=%s' % bool(interactive))

    @dbus.service.method(MANAGER, in_signature='b')
    def PowerOff(self, interactive):
        self.note('poweroff interactive=%s' % bool(interactive))


def main(address, log):
    DBusGMainLoop(set_as_default=True)
    bus = dbus.bus.BusConnection(address)
    name = dbus.service.BusName('org.freedesktop.login1', bus)
    manager = Manager(bus, log)
    manager.note('ready')
    GLib.MainLoop().run()


if __name__ == '__main__':
    main(*sys.argv[1:])
