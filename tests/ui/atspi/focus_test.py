"""Where a screen reader hears the keyboard go when something closes: after
the login onto today's play button, and after Close player back onto the
button that opened the player, each a push button its parent lists."""

import sys
import time

from atspi_app import Atspi, app_of, app_on_demo_publisher, click, find, GLib, log_in, wait_for

PLAY = "Play today's episode"


class Focus:
    """Every object a screen reader is told took the keyboard, as plain values."""

    def __init__(self):
        self.events = []
        self.listener = Atspi.EventListener.new(self.hear)
        self.listener.register("object:state-changed:focused")

    def hear(self, event):
        if event.detail1 != 1:
            return
        try:
            source = event.source
            parent = source.get_parent()
            index = source.get_index_in_parent()
            listed = parent is not None and index >= 0 and parent.get_child_at_index(index) == source
            self.events.append(dict(role=source.get_role(), name=source.get_name(), index=index, listed=listed))
        except GLib.Error:
            self.events.append(dict(role=None, name="", index=-1, listed=False))

    def until(self, what, name, role=Atspi.Role.PUSH_BUTTON, seconds=10):
        """Waits for the focus to be told on a `role` called `name`; gives that event."""
        end = time.monotonic() + seconds
        while time.monotonic() < end:
            GLib.MainContext.default().iteration(False)
            hit = next((e for e in self.events if e["role"] == role and e["name"] == name), None)
            if hit is not None:
                return hit
            time.sleep(0.01)
        raise AssertionError(f"{what}: no focus told on {name}; heard {self.events}")


def main(binary, publisher_binary, maker, data, settings):
    with app_on_demo_publisher(binary, publisher_binary, maker, data, settings) as (app_process, feed):
        app = wait_for("the app on the accessibility bus", lambda: app_of(app_process.pid))
        wait_for("the splash to go", lambda: None if find(app, Atspi.Role.PANEL, "CORVANE Radio is starting") else True)
        # Listening once the app is on the bus: one registered while it was still starting once heard nothing.
        focus = Focus()
        log_in(app, "listener@corvane.example", "daybreak-listener-7")
        after_login = focus.until("after the login", PLAY)
        assert after_login["index"] >= 0 and after_login["listed"], f"the play button is listed by no parent: {after_login}"

        click(wait_for("today's play button", lambda: find(app, Atspi.Role.PUSH_BUTTON, PLAY)))
        close = wait_for("the player's close button", lambda: find(app, Atspi.Role.PUSH_BUTTON, "Close player"))
        wait_for("the player in place", lambda: None if find(app, Atspi.Role.PUSH_BUTTON, PLAY) else True)
        focus.events.clear()
        click(close)
        back = focus.until("after Close player", PLAY)
        assert back["index"] >= 0 and back["listed"], f"the play button is listed by no parent: {back}"
        print("1 passed, 0 failed")


if __name__ == "__main__":
    main(*sys.argv[1:6])
