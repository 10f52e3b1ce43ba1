"""What a screen reader does with the app over AT-SPI: find it on the
accessibility bus, find its accessibles by role and name, press them."""

import contextlib
import os
import re
import subprocess
import tempfile
import time

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi, GLib  # noqa: E402

DEADLINE_S = 30


def wait_for(what, find):
    end = time.monotonic() + DEADLINE_S
    while time.monotonic() < end:
        found = find()
        if found is not None:
            return found
        time.sleep(0.2)
    raise AssertionError(f"timed out waiting for {what}")


def app_of(pid):
    desktop = Atspi.get_desktop(0)
    for i in range(desktop.get_child_count()):
        app = desktop.get_child_at_index(i)
        if app is not None and app.get_process_id() == pid:
            return app
    return None


def find(node, role, name, showing=True):
    """Depth-first search for an accessible with this role and name."""
    try:
        if node.get_role() == role and node.get_name() == name:
            if not showing or node.get_state_set().contains(Atspi.StateType.SHOWING):
                return node
        for i in range(node.get_child_count()):
            child = node.get_child_at_index(i)
            if child is not None:
                hit = find(child, role, name, showing)
                if hit is not None:
                    return hit
    except gi.repository.GLib.Error:
        pass  # the tree changed under us; the caller retries
    return None


def press(node):
    names = [node.get_action_name(i) for i in range(node.get_n_actions())]
    assert names, f"{node.get_name()} has no action"
    index = names.index("Press") if "Press" in names else 0
    assert node.do_action(index), f"the press action of {node.get_name()} failed"


def start_app(command, env, output=None):
    """Starts the app once the X server takes connections; on a loaded machine
    the server can answer its first clients late, so an app that gives up at
    once is started again."""
    for _ in range(5):
        process = subprocess.Popen(command, env=env, stdout=output, stderr=output)
        try:
            process.wait(timeout=3)
        except subprocess.TimeoutExpired:
            return process
        time.sleep(1)
    raise AssertionError("the app did not start on the X server")


def start_keyring(home):
    """A fresh gnome-keyring in `home`, created and unlocked with a password
    nobody has to type; gives the environment that reaches it."""
    env = dict(os.environ, HOME=home, XDG_DATA_HOME=os.path.join(home, "data"), XDG_RUNTIME_DIR=os.path.join(home, "run"))
    os.makedirs(env["XDG_DATA_HOME"], exist_ok=True)
    os.makedirs(env["XDG_RUNTIME_DIR"], mode=0o700, exist_ok=True)
    out = subprocess.run(["gnome-keyring-daemon", "--unlock", "--components=secrets"], input=b"keyring-pw",
                         env=env, capture_output=True, check=True, timeout=30).stdout.decode()
    for line in out.splitlines():
        if "=" in line:
            key, value = line.split("=", 1)
            env[key] = value
    return env


def start_with_keyring(binary, storage, feed, member):
    """The app on a keyring of its own under `storage`, against the given
    publisher, on the accessibility bus; gives the process and its environment."""
    env = start_keyring(os.path.join(storage, "home"))
    env.update(QT_QPA_PLATFORM="xcb", QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1")
    return start_app([binary, "--storage", storage, "--feed-server", feed, "--member-server", member,
                      "--quit-after", "90000"], env), env


def logged_in(process):
    """The started app, past its splash, with the first demo member of publisher.ini logged in."""
    app = wait_for("the app on the accessibility bus", lambda: app_of(process.pid))
    wait_for("the splash to go", lambda: None if find(app, Atspi.Role.PANEL, "CORVANE Radio is starting") else True)
    log_in(app, "listener@corvane.example", "daybreak-listener-7")
    return app


def stop_keyring(env):
    if "GNOME_KEYRING_PID" in env:
        os.kill(int(env["GNOME_KEYRING_PID"]), 15)


def click(node):
    ext = node.get_extents(Atspi.CoordType.SCREEN)
    subprocess.run(["xdotool", "mousemove", str(ext.x + ext.width // 2), str(ext.y + ext.height // 2), "click", "1"],
                   check=True)


def type_into(node, text):
    click(node)
    subprocess.run(["xdotool", "type", "--delay", "30", text], check=True)


def password_field(dialog):
    return next((n for n in walk(dialog) if n.get_role() == Atspi.Role.PASSWORD_TEXT), None)


def walk(node):
    try:
        yield node
        for i in range(node.get_child_count()):
            child = node.get_child_at_index(i)
            if child is not None:
                yield from walk(child)
    except Exception:  # the tree changes while a dialog closes
        return


def log_in(app, name, password):
    """A first start asks for the login: give it through the real dialog and
    wait until the login panel has gone."""
    dialog = wait_for("the login dialog", lambda: find(app, Atspi.Role.DIALOG, "CORVANE Radio Login"))
    type_into(wait_for("the login name field", lambda: find(dialog, Atspi.Role.TEXT, "Your email address")), name)
    type_into(wait_for("the password field", lambda: password_field(dialog)), password)
    press(wait_for("LOGIN", lambda: find(dialog, Atspi.Role.PUSH_BUTTON, "LOGIN")))
    wait_for("the login panel to close", lambda: None if find(app, Atspi.Role.PANEL, "Member login") else True)


def start_publisher(binary, data, settings, *options):
    """The demo publisher on free loopback ports; gives it with its feed and member addresses."""
    process = subprocess.Popen([binary, "--port", "0", "--member-port", "0", "--data", data, "--settings", settings,
                                *options], stdout=subprocess.PIPE, text=True)
    feed = re.search(r"http://\S+", process.stdout.readline()).group(0)
    member = re.search(r"http://\S+", process.stdout.readline()).group(0)
    return process, feed, member


def stop(process):
    process.terminate()
    try:
        process.wait(timeout=10)
    except subprocess.TimeoutExpired:
        process.kill()


@contextlib.contextmanager
def app_on_demo_publisher(binary, publisher_binary, maker, data, settings, *publisher_options):
    """The app with a real keyring against the demo publisher and its test episodes,
    in a storage folder of its own; yields the app's process and the feeds' address."""
    subprocess.run([maker, "--demo", "--test", "--out", data], check=True, stdout=subprocess.DEVNULL)
    publisher, feed, member = start_publisher(publisher_binary, data, settings, *publisher_options)
    storage = tempfile.mkdtemp(prefix="corvane-atspi-")
    app_process, env = start_with_keyring(binary, storage, feed, member)
    try:
        yield app_process, feed
    finally:
        stop(app_process)
        stop(publisher)
        stop_keyring(env)
