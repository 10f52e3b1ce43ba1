"""What a screen reader does with the app over AT-SPI: find it on the
accessibility bus, find its accessibles by role and name, press them."""

import subprocess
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
