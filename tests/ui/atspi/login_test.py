"""A member logs in through the real login dialog against the demo publisher,
with the credentials kept by a real gnome-keyring, while a screen reader
watches: the password field reads as a password text and gives nothing of
the password away, and the password ends up nowhere but in the keyring."""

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


def main(app_binary, publisher_binary, maker_binary, data, settings):
    work = tempfile.mkdtemp(prefix="corvane-login-")
    if not os.path.exists(os.path.join(data, "manifest.json")):
        data = os.path.join(work, "episodes")
        subprocess.run([maker_binary, "--demo", "--test", "--out", data], check=True, timeout=300)
    env = start_keyring(os.path.join(work, "home"))
    env.update(QT_QPA_PLATFORM="xcb", QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1")
    log = os.path.join(work, "requests.log")
    storage = os.path.join(work, "storage")
    output = os.path.join(work, "app-output.txt")
    publisher, feed, member = start_publisher(publisher_binary, data, settings, "--log", log)
    processes = [publisher]
    try:
        with open(output, "w") as out:
            app_process = start_app([app_binary, "--storage", storage, "--feed-server", feed, "--member-server", member,
                                     "--quit-after", "90000"], dict(env, QT_LOGGING_RULES="corvane.*=true"), out)
        processes.append(app_process)
        app = wait_for("the app on the accessibility bus", lambda: app_of(app_process.pid))
        dialog = wait_for("the login dialog", lambda: find(app, Atspi.Role.DIALOG, "CORVANE Radio Login"))
        # Qt 6.4 hands a password text no name over AT-SPI; the placeholder is no secret anyway.
        field = wait_for("the password field", lambda: password_field(dialog))
        assert not [n for n in walk(dialog) if n.get_role() == Atspi.Role.TEXT and n.get_name() != "Your email address"], \
            "no plain text field stands for the password"

        events = []
        listener = Atspi.EventListener.new(lambda event: events.append(event))
        for kind in ("object:text-changed", "object:text-caret-moved", "object:property-change"):
            listener.register(kind)

        name_field = find(dialog, Atspi.Role.TEXT, "Your email address")
        assert name_field is not None, "the login name field"
        click(name_field)
        subprocess.run(["xdotool", "type", "--delay", "30", NAME], check=True)
        click(field)
        subprocess.run(["xdotool", "type", "--delay", "30", PASSWORD], check=True)
        end = time.monotonic() + 3  # let the events of the typing arrive
        while time.monotonic() < end:
            GLib.MainContext.default().iteration(False)
            time.sleep(0.01)

        leaked = [t for node in walk(app) for t in readable(node) if PASSWORD in t]
        assert not leaked, f"the password can be read from the accessibility tree: {leaked}"
        assert field.get_text_iface() is None or field.get_text_iface().get_text(0, -1) == ""
        typed = name_field.get_text_iface().get_text(0, -1)
        assert typed == NAME, f"the typing reached the dialog: {typed!r}"
        # Qt 6.4's text inputs report caret moves, not insertions; the password's
        # reach its stand-in, so the listener hears the field being typed in.
        assert [e for e in events if e.type == "object:text-caret-moved" and e.source.get_role() == Atspi.Role.PASSWORD_TEXT], \
            "the listener heard the typing in the password field"
        heard = "".join(e.any_data for e in events if isinstance(e.any_data, str))
        assert PASSWORD[:6] not in heard, "an event carried the password"

        press(wait_for("LOGIN", lambda: find(dialog, Atspi.Role.PUSH_BUTTON, "LOGIN")))
        wait_for("the login panel to close", lambda: None if find(app, Atspi.Role.PANEL, "Member login") else True)
        time.sleep(2)  # the keyring write
        stop(app_process)

        # A second start finds the member in the keyring and checks it instead of asking.
        with open(output, "a") as out:
            app_process = start_app([app_binary, "--storage", storage, "--feed-server", feed, "--member-server", member,
                                     "--quit-after", "90000"], dict(env, QT_LOGGING_RULES="corvane.*=true"), out)
        processes.append(app_process)
        wait_for("the start-up check", lambda: True if "/members/memberCheck 200" in pathlib.Path(log).read_text() else None)
        app = wait_for("the app on the accessibility bus", lambda: app_of(app_process.pid))
        time.sleep(2)
        assert find(app, Atspi.Role.DIALOG, "CORVANE Radio Login") is None, "the stored member is not asked again"
        stop(app_process)

        secret = PASSWORD.encode()
        assert secret not in pathlib.Path(log).read_bytes(), "the request log holds the password"
        assert secret not in pathlib.Path(output).read_bytes(), "the app's output holds the password"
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
