#!/usr/bin/python3
"""A stand-in for NetworkManager on the bus in DBUS_SYSTEM_BUS_ADDRESS.

It serves the properties that Qt's network information reads (State,
Connectivity, PrimaryConnection and the primary device's DeviceType) and
announces changes with org.freedesktop.DBus.Properties.PropertiesChanged.
Commands, one per line on stdin:
    state <number>          set the NetworkManager state (70 global, 20 disconnected, ...)
    primary <ethernet|wifi|none>
It prints "ready" once it owns its name and "ok" after each command.
"""
import sys

import dbus
import dbus.service
from dbus.mainloop.glib import DBusGMainLoop
from gi.repository import GLib

NM = "org.freedesktop.NetworkManager"
PATH = "/org/freedesktop/NetworkManager"
PROPERTIES = "org.freedesktop.DBus.Properties"
TYPE_CODES = {dbus.UInt32: "u", dbus.ObjectPath: "o"}


def signature_of(value):
    if isinstance(value, dbus.Array):
        return "a" + value.signature
    return TYPE_CODES[type(value)]


class PropertyObject(dbus.service.Object):
    def __init__(self, bus, path, interface, properties):
        super().__init__(bus, path)
        self.interface = interface
        self.properties = properties

    @dbus.service.method(PROPERTIES, in_signature="ss", out_signature="v")
    def Get(self, interface, name):
        if interface != self.interface or name not in self.properties:
            raise dbus.exceptions.DBusException("no such property", name="org.freedesktop.DBus.Error.InvalidArgs")
        return self.properties[name]

    @dbus.service.method(PROPERTIES, in_signature="s", out_signature="a{sv}")
    def GetAll(self, interface):
        return dbus.Dictionary(self.properties if interface == self.interface else {}, signature="sv")

    @dbus.service.signal(PROPERTIES, signature="sa{sv}as")
    def PropertiesChanged(self, interface, changed, invalidated):
        pass

    # Qt builds its view of an interface from the introspection data, which
    # must therefore list the properties too.
    @dbus.service.method(dbus.INTROSPECTABLE_IFACE, in_signature="", out_signature="s",
                         path_keyword="object_path", connection_keyword="connection")
    def Introspect(self, object_path, connection):
        xml = super().Introspect(object_path, connection)
        props = "".join('<property name="%s" type="%s" access="read"/>' % (name, signature_of(value))
                        for name, value in self.properties.items())
        return xml.replace("</node>", '<interface name="%s">%s</interface></node>' % (self.interface, props), 1)

    def update(self, name, value):
        self.properties[name] = value
        self.PropertiesChanged(self.interface, dbus.Dictionary({name: value}, signature="sv"),
                               dbus.Array([], signature="s"))


def main():
    DBusGMainLoop(set_as_default=True)
    bus = dbus.SystemBus()
    connections = {}
    for number, (medium, device_type) in enumerate((("ethernet", 1), ("wifi", 2)), start=1):
        device = "%s/Devices/%d" % (PATH, number)
        connection = "%s/ActiveConnection/%d" % (PATH, number)
        PropertyObject(bus, device, NM + ".Device", {"DeviceType": dbus.UInt32(device_type)})
        PropertyObject(bus, connection, NM + ".Connection.Active",
                       {"Devices": dbus.Array([dbus.ObjectPath(device)], signature="o")})
        connections[medium] = dbus.ObjectPath(connection)
    connections["none"] = dbus.ObjectPath("/")
    manager = PropertyObject(bus, PATH, NM, {
        "State": dbus.UInt32(70),
        "Connectivity": dbus.UInt32(4),
        "PrimaryConnection": connections["ethernet"],
    })
    name = dbus.service.BusName(NM, bus, do_not_queue=True)

    loop = GLib.MainLoop()

    def on_input(channel, condition):
        line = channel.readline()
        if not line:
            loop.quit()
            return False
        words = line.split()
        if words[:1] == ["state"]:
            manager.update("State", dbus.UInt32(int(words[1])))
        elif words[:1] == ["primary"]:
            manager.update("PrimaryConnection", connections[words[1]])
        print("ok", flush=True)
        return True

    GLib.io_add_watch(GLib.IOChannel.unix_new(sys.stdin.fileno()), GLib.IO_IN | GLib.IO_HUP, on_input)
    print("ready", flush=True)
    loop.run()
    del name


if __name__ == "__main__":
    main()
