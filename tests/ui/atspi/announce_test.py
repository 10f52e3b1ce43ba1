"""What a screen reader is told of an outcome nobody has the focus on: a
finished download shows the app's notification under its words, which is
the event a screen reader speaks at once (a notification that appears)."""

import sys
import time

from gi.repository import GLib

from atspi_app import Atspi, app_on_demo_publisher, DEADLINE_S, find, logged_in, press, wait_for


class ShownNotifications:
    """Every notification of the app that appears, by its name at that moment."""

    def __init__(self, pid):
        self.pid = pid
        self.names = []
        self.listener = Atspi.EventListener.new(self.take)
        self.listener.register("object:state-changed:showing")

    def take(self, event):
        try:
            source = event.source
            if event.detail1 == 1 and source.get_role() == Atspi.Role.NOTIFICATION \
                    and source.get_process_id() == self.pid:
                self.names.append(source.get_name())
        except GLib.Error:
            pass  # gone before it was read

    def wait_for(self, what, match):
        end = time.monotonic() + DEADLINE_S
        while time.monotonic() < end:
            while GLib.MainContext.default().iteration(False):
                pass
            hit = next((n for n in self.names if match(n)), None)
            if hit is not None:
                return hit
            time.sleep(0.05)
        raise AssertionError(f"no notification of {what}; shown: {self.names}")


def main(binary, publisher_binary, maker, data, settings):
    with app_on_demo_publisher(binary, publisher_binary, maker, data, settings) as (app_process, feed):
        app = logged_in(app_process)
        shown = ShownNotifications(app_process.pid)
        press(wait_for("today's play button", lambda: find(app, Atspi.Role.PUSH_BUTTON, "Play today's episode")))
        shown.wait_for("the player's state", lambda n: n == "Playing")
        press(wait_for("the download button", lambda: find(app, Atspi.Role.PUSH_BUTTON, "Download this episode")))
        said = shown.wait_for("the finished download", lambda n: n.startswith("Download finished: "))
        assert len(said) > len("Download finished: "), f"no title in {said!r}"
        print("said:", shown.names)
        print("1 passed, 0 failed")


if __name__ == "__main__":
    main(*sys.argv[1:6])
