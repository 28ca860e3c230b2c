#!/usr/bin/python3
# A small real GTK 3 client for the desktop tests: prints one line each time its icon
# theme changes, naming the files GTK resolves the Trash to at 48 pixels and the
# user's own value of org.gnome.desktop.interface icon-theme ("-" when not set), as
# GTK reads it on this display.
import sys

import gi

gi.require_version("Gdk", "3.0")
gi.require_version("Gtk", "3.0")
from gi.repository import Gdk, Gio, Gtk  # noqa: E402


def resolved(theme, name):
    info = theme.lookup_icon(name, 48, 0)
    return info.get_filename() if info else "-"


def report(*_):
    theme = Gtk.IconTheme.get_default()
    user = interface.get_user_value("icon-theme")
    print("gtk=%s user=%s trash=%s full=%s" % (
        Gtk.Settings.get_default().get_property("gtk-icon-theme-name"),
        user.get_string() if user is not None else "-",
        resolved(theme, "user-trash"), resolved(theme, "user-trash-full")), flush=True)


if not Gtk.init_check(sys.argv)[0]:
    sys.exit("gtk-icon-client: no display")
interface = Gio.Settings.new("org.gnome.desktop.interface")
Gtk.IconTheme.get_default().connect("changed", report)
interface.connect("changed::icon-theme", report)
print("display=%s" % type(Gdk.Display.get_default()).__name__, flush=True)
report()
Gtk.main()
