"""Drives the app the way a screen reader does: find the tabs over AT-SPI,
press the settings tab and read the panel that opens."""

import os
import subprocess
import sys
import tempfile

from atspi_app import Atspi, app_of, find, press, start_app, wait_for


def main(binary):
    storage = tempfile.mkdtemp(prefix="corvane-atspi-")
    # The app asks the session's keyring for a stored login: keep that keyring out of the real home.
    env = dict(os.environ, QT_QPA_PLATFORM="xcb", QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", HOME=storage,
               XDG_DATA_HOME=os.path.join(storage, "data"))
    app_process = start_app([binary, "--storage", storage, "--quit-after", "60000"], env)
    try:
        app = wait_for("the app on the accessibility bus", lambda: app_of(app_process.pid))
        tabs = {}
        for name in ["Downloads", "Settings", "Today", "Daily", "Fireside", "Archive"]:
            tabs[name] = wait_for(f"the {name} tab", lambda n=name: find(app, Atspi.Role.PAGE_TAB, n))
        # The splash screen covers the window for its first seconds.
        wait_for("the splash to go", lambda: None if find(app, Atspi.Role.PANEL, "CORVANE Radio is starting") else True)

        press(tabs["Settings"])
        panel = wait_for("the settings panel", lambda: find(app, Atspi.Role.PANEL, "Settings"))
        heading = find(panel, Atspi.Role.HEADING, "Settings") or find(panel, Atspi.Role.LABEL, "Settings")
        assert heading is not None, "the panel's heading is not readable"
        assert tabs["Settings"].get_state_set().contains(Atspi.StateType.CHECKED), "the settings tab is not marked"

        press(tabs["Settings"])
        wait_for("the settings panel to close", lambda: None if find(app, Atspi.Role.PANEL, "Settings") else True)
        assert not tabs["Settings"].get_state_set().contains(Atspi.StateType.CHECKED)
        print("1 passed, 0 failed")
    finally:
        app_process.terminate()
        try:
            app_process.wait(timeout=10)
        except subprocess.TimeoutExpired:
            app_process.kill()


if __name__ == "__main__":
    main(sys.argv[1])
