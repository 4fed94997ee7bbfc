#!/usr/bin/env python3
"""A stand-in for udisksd on a bus of a test's own, for one block device.

    stand_in_udisks.py BUS_ADDRESS LOG DEVICE ANSWER

Owns org.freedesktop.UDisks2 and offers DEVICE as UDisks2 names it: its
DeviceNumber, and OpenDevice answered as ANSWER says, as polkit's dialog
would let it be: "after:SECONDS" (a person who takes his time; then the
device opened as asked) or "dismissed". Each event is a line in LOG; "ready"
comes once the name is owned.
"""
import os
import sys

import dbus
import dbus.service
from dbus.mainloop.glib import DBusGMainLoop
from gi.repository import GLib

BLOCK = 'org.freedesktop.UDisks2.Block'


class Dismissed(dbus.DBusException):
    _dbus_error_name = 'org.freedesktop.UDisks2.Error.NotAuthorizedDismissed'


class Block(dbus.service.Object):
    def __init__(self, bus, log, device, answer):
        name = os.path.basename(os.path.realpath(device))
        super().__init__(bus, '/org/freedesktop/UDisks2/block_devices/' + name)
        self.log = log
        self.device = device
        self.answer = answer

    def note(self, line):
        with open(self.log, 'a', encoding='utf-8') as out:
            out.write(line + '\n')

    @dbus.service.method(dbus.PROPERTIES_IFACE, in_signature='ss', out_signature='v')
    def Get(self, interface, name):
        return dbus.UInt64(os.stat(self.device).st_rdev)

    @dbus.service.method(BLOCK, in_signature='sa{sv}', out_signature='h',
                         async_callbacks=('ok', 'err'))
    def OpenDevice(self, mode, options, ok, err):
        self.note('open %s' % mode)
        if self.answer == 'dismissed':
            err(Dismissed('the authentication dialog was dismissed'))
            return

        def opened():
            fd = os.open(self.device, os.O_RDWR if mode == 'rw' else os.O_RDONLY)
            self.note('opened')
            ok(dbus.types.UnixFd(fd))
            os.close(fd)
            return False

        GLib.timeout_add_seconds(int(self.answer[6:]), opened)


def main(address, log, device, answer):
    DBusGMainLoop(set_as_default=True)
    bus = dbus.bus.BusConnection(address)
    name = dbus.service.BusName('org.freedesktop.UDisks2', bus)
    block = Block(bus, log, device, answer)
    block.note('ready')
    GLib.MainLoop().run()


if __name__ == '__main__':
    main(*sys.argv[1:])
