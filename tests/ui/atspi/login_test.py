"""A member logs in through the real login dialog against the demo publisher,
with the credentials kept by a real gnome-keyring, while a screen reader
watches: the password field reads as a password text that takes the focus
and gives nothing of the password away, in its text or in any event, nor
does the login panel that shows it as dots; the password ends up nowhere
but in the keyring, and goes to no other member server."""

import os
import pathlib
import subprocess
import sys
import tempfile
import time

from atspi_app import (Atspi, GLib, app_of, click, find, password_field, press, start_app, start_keyring, start_publisher,
                       stop, stop_keyring, wait_for, walk)

NAME = "listener@corvane.example"
PASSWORD = "daybreak-listener-7"  # the first demo member of publisher.ini


def readable(node):
    """Everything a client can read of an accessible without moving the focus."""
    texts = [node.get_name() or "", node.get_description() or ""]
    text = node.get_text_iface()
    if text is not None:
        texts.append(text.get_text(0, -1) or "")
    return texts


class Heard:
    """Every event a screen reader would hear, with its source's role and
    place, kept as plain values: the source may be gone when it is read."""

    KINDS = ("object:text-changed", "object:text-caret-moved", "object:property-change", "object:state-changed",
             "object:text-selection-changed", "object:children-changed", "object:active-descendant-changed",
             "window:", "focus:")

    def __init__(self):
        self.events = []
        self.listener = Atspi.EventListener.new(self.hear)
        for kind in self.KINDS:
            self.listener.register(kind)

    def hear(self, event):
        data = event.any_data if isinstance(event.any_data, str) else ""
        named = ""  # the name of an accessible the event hands over (a child added, the one focused)
        if isinstance(event.any_data, Atspi.Accessible):
            try:
                named = event.any_data.get_name() or ""
            except GLib.Error:
                pass
        try:
            source = event.source
            parent = source.get_parent()
            index = source.get_index_in_parent()
            listed = parent is not None and index >= 0 and parent.get_child_at_index(index) == source
            # Every string the event brings: its own, and its source's name and description then.
            strings = [data, named, source.get_name() or "", source.get_description() or ""]
            self.events.append(dict(type=event.type, role=source.get_role(), index=index, listed=listed,
                                    data=data, strings=strings))
        except GLib.Error:
            self.events.append(dict(type=event.type, role=None, index=-1, listed=False, data=data, strings=[data, named]))

    def settle(self, seconds=2):
        end = time.monotonic() + seconds
        while time.monotonic() < end:
            GLib.MainContext.default().iteration(False)
            time.sleep(0.01)

    def check_secret(self, secret):
        carried = [e for e in self.events if any(secret in t for t in e["strings"])]
        assert not carried, f"an event carried the password: {carried}"
        from_field = [e for e in self.events if e["role"] == Atspi.Role.PASSWORD_TEXT and e["data"]]
        assert not from_field, f"the password field's events carried text: {from_field}"

    def check_focus(self):
        """Every focus a screen reader followed lands on an accessible with a
        role, at its place among its parent's children."""
        focus = [e for e in self.events if e["type"] == "focus:"]
        unplaced = [e for e in focus if e["role"] is None or e["index"] < 0 or not e["listed"]]
        assert not unplaced, f"focus on an accessible without role or place: {unplaced}"
        return focus


def check_nothing_readable(app, secret):
    leaked = [t for node in walk(app) for t in readable(node) if secret in t]
    assert not leaked, f"the password can be read from the accessibility tree: {leaked}"
    for field in (n for n in walk(app) if n.get_role() == Atspi.Role.PASSWORD_TEXT):
        text = field.get_text_iface()
        assert text is None or (text.get_character_count() == 0 and text.get_text(0, -1) == ""), \
            "a password field has text to read"
        assert not field.get_description(), "a password field describes its content"


def main(app_binary, publisher_binary, maker_binary, data, settings):
    work = tempfile.mkdtemp(prefix="corvane-login-")
    if not os.path.exists(os.path.join(data, "manifest.json")):
        data = os.path.join(work, "episodes")
        subprocess.run([maker_binary, "--demo", "--test", "--out", data], check=True, timeout=300)
    env = start_keyring(os.path.join(work, "home"))
    env.update(QT_QPA_PLATFORM="xcb", QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1")
    env_logged = dict(env, QT_LOGGING_RULES="corvane.*=true")
    log = os.path.join(work, "requests.log")
    other_log = os.path.join(work, "other-requests.log")
    storage = os.path.join(work, "storage")
    output = os.path.join(work, "app-output.txt")
    publisher, feed, member = start_publisher(publisher_binary, data, settings, "--log", log)
    processes = [publisher]

    def run_app(member_server):
        with open(output, "a") as out:
            process = start_app([app_binary, "--storage", storage, "--feed-server", feed, "--member-server",
                                 member_server, "--quit-after", "90000"], env_logged, out)
        processes.append(process)
        return process, wait_for("the app on the accessibility bus", lambda: app_of(process.pid))

    try:
        app_process, app = run_app(member)
        dialog = wait_for("the login dialog", lambda: find(app, Atspi.Role.DIALOG, "CORVANE Radio Login"))
        # Qt 6.4 hands a password text no name over AT-SPI; the placeholder is no secret anyway.
        field = wait_for("the password field", lambda: password_field(dialog))
        assert not [n for n in walk(dialog) if n.get_role() == Atspi.Role.TEXT and n.get_name() != "Your email address"], \
            "no plain text field stands for the password"
        name_field = find(dialog, Atspi.Role.TEXT, "Your email address")
        assert name_field is not None, "the login name field"

        heard = Heard()
        click(name_field)
        subprocess.run(["xdotool", "type", "--delay", "30", NAME], check=True)
        heard.settle(1)
        # Tab, as a screen reader's user moves: the field that takes the keyboard
        # is the password text its dialog lists, so a screen reader follows it there.
        heard.events.clear()
        subprocess.run(["xdotool", "key", "Tab"], check=True)
        heard.settle(1)
        focus = heard.check_focus()
        assert focus, "Tab into the password field was silent"
        assert focus[-1]["role"] == Atspi.Role.PASSWORD_TEXT, f"the focus went to {focus[-1]}"
        subprocess.run(["xdotool", "type", "--delay", "30", PASSWORD], check=True)
        heard.settle(3)  # let the events of the typing arrive

        check_nothing_readable(app, PASSWORD)
        typed = name_field.get_text_iface().get_text(0, -1)
        assert typed == NAME, f"the typing reached the dialog: {typed!r}"
        heard.check_secret(PASSWORD)

        press(wait_for("LOGIN", lambda: find(dialog, Atspi.Role.PUSH_BUTTON, "LOGIN")))
        wait_for("the login panel to close", lambda: None if find(app, Atspi.Role.PANEL, "Member login") else True)
        heard.settle(2)  # the keyring write, and the events of the dialog's closing
        heard.check_secret(PASSWORD)
        heard.check_focus()
        stop(app_process)

        # A second start finds the member in the keyring and checks it instead of asking.
        heard.events.clear()
        app_process, app = run_app(member)
        wait_for("the start-up check", lambda: True if "/members/memberCheck 200" in pathlib.Path(log).read_text() else None)
        heard.settle(2)
        assert find(app, Atspi.Role.DIALOG, "CORVANE Radio Login") is None, "the stored member is not asked again"
        # The login panel shows the stored password as dots, and nothing gives it away.
        press(wait_for("the account button", lambda: find(app, Atspi.Role.PUSH_BUTTON, "Account")))
        panel = wait_for("the login panel", lambda: find(app, Atspi.Role.PANEL, "Member login"))
        wait_for("its password field", lambda: password_field(panel))
        heard.settle(2)
        check_nothing_readable(app, PASSWORD)
        heard.check_secret(PASSWORD)
        stop(app_process)

        # A start against another member server sends it nothing of the stored
        # member's and asks for a login there.
        other, _, other_member = start_publisher(publisher_binary, data, settings, "--log", other_log)
        processes.append(other)
        app_process, app = run_app(other_member)
        wait_for("the login dialog at the other server", lambda: find(app, Atspi.Role.DIALOG, "CORVANE Radio Login"))
        heard.settle(2)
        requests = pathlib.Path(other_log).read_text() if os.path.exists(other_log) else ""
        assert "/members/" not in requests, f"the other member server was sent the stored login: {requests}"
        stop(app_process)

        secret = PASSWORD.encode()
        for path in (log, other_log, output):
            if os.path.exists(path):
                assert secret not in pathlib.Path(path).read_bytes(), f"{path} holds the password"
        for path in pathlib.Path(storage).rglob("*"):
            if path.is_file():
                assert secret not in path.read_bytes(), f"{path} holds the password"
        print("1 passed, 0 failed")
    finally:
        for process in processes:
            stop(process)
        stop_keyring(env)


if __name__ == "__main__":
    main(*sys.argv[1:6])
