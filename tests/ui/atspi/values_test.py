"""What a screen reader hears of the app's values over AT-SPI: clean text,
the slider's true range, the bars' values, download progress with its
percentage, and no screen under a panel read as showing; nothing from the
slider, a bar or the player's times while only time passes; and what it does with them: a value
set on the slider seeks, once, and the slider says its new place in words."""

import re
import sys
import time

from gi.repository import Gio, GLib

from atspi_app import Atspi, app_on_demo_publisher, find, logged_in, press, wait_for

# Slow enough to watch a download progress, fast enough for a short test.
RATE_BYTES_PER_S = "8000"


def labels(node, found=None):
    found = [] if found is None else found
    try:
        if node.get_role() == Atspi.Role.LABEL and node.get_name():
            found.append(node.get_name())
        for i in range(node.get_child_count()):
            child = node.get_child_at_index(i)
            if child is not None:
                labels(child, found)
    except Exception:  # the tree changed under us
        pass
    return found


class Mpris:
    """The app's media controls on the session bus: where the player stands, and each jump it reports."""

    def __init__(self, pid):
        self.bus = Gio.bus_get_sync(Gio.BusType.SESSION)
        self.name = next(n for n in ("org.mpris.MediaPlayer2.corvane_radio",
                                     f"org.mpris.MediaPlayer2.corvane_radio.instance{pid}") if self.owned(n))
        self.seeks = []
        self.bus.signal_subscribe(self.name, "org.mpris.MediaPlayer2.Player", "Seeked", "/org/mpris/MediaPlayer2",
                                  None, Gio.DBusSignalFlags.NONE,
                                  lambda *args: self.seeks.append(args[5].unpack()[0] / 1e6))

    def owned(self, name):
        return self.bus.call_sync("org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                                  "NameHasOwner", GLib.Variant("(s)", (name,)), None, Gio.DBusCallFlags.NONE, 5000,
                                  None).unpack()[0]

    def position(self):
        reply = self.bus.call_sync(self.name, "/org/mpris/MediaPlayer2", "org.freedesktop.DBus.Properties", "Get",
                                   GLib.Variant("(ss)", ("org.mpris.MediaPlayer2.Player", "Position")), None,
                                   Gio.DBusCallFlags.NONE, 5000, None)
        return reply.unpack()[0] / 1e6

    def settle(self, seconds):
        """Waits, taking the signals that arrive meanwhile."""
        end = time.monotonic() + seconds
        while time.monotonic() < end:
            while GLib.MainContext.default().iteration(False):
                pass
            time.sleep(0.05)


class Heard:
    """The value and property changes the app's sliders and bars send, and the player's times."""

    ROLES = (Atspi.Role.SLIDER, Atspi.Role.PROGRESS_BAR)

    def __init__(self, pid):
        self.pid = pid
        self.events = []
        self.times = []  # what the player's time labels send
        self.listener = Atspi.EventListener.new(self.take)
        for kind in ("object:property-change", "object:value-changed"):
            self.listener.register(kind)

    def take(self, event):
        try:
            source = event.source
            if source.get_process_id() != self.pid:
                return
            if source.get_role() in self.ROLES:
                self.events.append((event.type, source.get_name(), event.any_data))
            elif source.get_role() == Atspi.Role.LABEL and re.fullmatch("Elapsed .*|.* left", source.get_name() or ""):
                self.times.append((event.type, source.get_name()))
        except GLib.Error:
            pass  # the source went meanwhile

    def of(self, name, kind):
        return [e for e in self.events if e[1] == name and e[0] == kind]


WORDS = r"\d+ (hours?|minutes?|seconds?)( \d+ (minutes?|seconds?))*"


def elapsed(app):
    return next((t[len("Elapsed "):] for t in labels(app) if t.startswith("Elapsed ")), None)


UNIT_SECONDS = {"hour": 3600, "minute": 60, "second": 1}


def seconds_of(words):
    """The seconds of a time the app says in words: "2 minutes 3 seconds" is 123."""
    return sum(int(n) * UNIT_SECONDS[unit] for n, unit in re.findall(r"(\d+) (hour|minute|second)s?", words))


def main(binary, publisher_binary, maker, data, settings):
    with app_on_demo_publisher(binary, publisher_binary, maker, data, settings, "--rate", RATE_BYTES_PER_S) as (app_process, feed):
        app = logged_in(app_process)
        heard = Heard(app_process.pid)  # early, so that the app knows someone listens before it plays
        play = wait_for("today's play button", lambda: find(app, Atspi.Role.PUSH_BUTTON, "Play today's episode"))

        texts = labels(app)
        marked = [t for t in texts if re.search(r"<[a-z/]|&[a-z]+;", t)]
        assert not marked, f"markup read out: {marked}"
        assert any(len(t) > 60 for t in texts), f"no description read: {texts}"

        settings_tab = find(app, Atspi.Role.PAGE_TAB, "Settings")
        press(settings_tab)
        wait_for("the settings panel", lambda: find(app, Atspi.Role.PANEL, "Settings"))
        wait_for("today's screen to be covered",
                 lambda: None if find(app, Atspi.Role.PUSH_BUTTON, "Play today's episode") else True)
        press(settings_tab)
        play = wait_for("today's play button again", lambda: find(app, Atspi.Role.PUSH_BUTTON, "Play today's episode"))

        press(play)
        press(wait_for("the download button", lambda: find(app, Atspi.Role.PUSH_BUTTON, "Download this episode")))
        wait_for("download progress with its percentage",
                 lambda: next((t for t in labels(app) if re.fullmatch(r"DOWNLOADING \d+%", t)), None))
        bar = find(app, Atspi.Role.PROGRESS_BAR, "Download progress")
        assert bar is not None, "the download bar is not readable"
        assert bar.get_maximum_value() == 100, bar.get_maximum_value()

        slider = wait_for("the position slider", lambda: find(app, Atspi.Role.SLIDER, "Position"))
        assert 1 <= slider.get_maximum_value() <= 3600, f"slider maximum {slider.get_maximum_value()}"
        assert find(app, Atspi.Role.PROGRESS_BAR, "Played") is None, "the played bar repeats the slider"

        heard.events.clear()  # what the slider said as it showed

        # Set as a screen reader's "set value" does: back to the start, the position and the elapsed time follow.
        mpris = Mpris(app_process.pid)
        before = mpris.position()
        target = 1
        assert before >= target + 2, f"the player stands at {before} s, too near the start to see a seek back"
        assert not heard.events, f"told while only time passed: {heard.events}"
        assert slider.set_current_value(target), "the slider refused the value"
        wait_for("the elapsed time to follow",
                 lambda: True if target <= seconds_of(elapsed(app) or "99 hours") <= target + 2 else None)
        wait_for("the seek to be told", lambda: heard.of("Position", "object:property-change:accessible-description")
                 or None)
        assert re.fullmatch("1 second of " + WORDS, slider.get_description()), slider.get_description()
        assert not heard.of("Position", "object:property-change:accessible-value"), heard.events

        # Playing on, the download running: neither the slider, a bar nor the times say a thing, and the words stay.
        heard.events.clear()
        heard.times.clear()
        start = slider.get_current_value()
        mpris.settle(3.0)
        assert slider.get_current_value() >= start + 2, "the sound stood still while we listened"
        assert not heard.events, f"told while only time passed: {heard.events}"
        assert not heard.times, f"the times told while they ran: {heard.times}"
        assert re.fullmatch("1 second of " + WORDS, slider.get_description()), slider.get_description()

        assert target <= mpris.position() <= target + 5, f"the player stands at {mpris.position()} s after the seek"
        assert target <= slider.get_current_value() <= target + 5, \
            f"the slider drifted back to {slider.get_current_value()}"
        assert find(app, Atspi.Role.PANEL, "Player") is not None, "the player closed"
        assert len(mpris.seeks) == 1 and abs(mpris.seeks[0] - target) < 0.5, f"seeks reported: {mpris.seeks}"
        print("1 passed, 0 failed")


if __name__ == "__main__":
    main(*sys.argv[1:6])
