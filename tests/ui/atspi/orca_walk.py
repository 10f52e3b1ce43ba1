"""A short walk through the app with Orca itself listening, keys typed as a
user types them: the login (nothing of the password spoken), today's screen,
PLAY, Close player (the focus told where it went) and a list that cannot be
fetched. What Orca says is read from its debug log; speech goes to
speech-dispatcher's dummy voice. Where Orca cannot start, the walk is skipped."""

import os
import re
import shutil
import subprocess
import sys
import tempfile
import threading
import time
import tty
import urllib.request

from atspi_app import (Atspi, app_of, find, start_keyring, start_app, start_publisher, stop, stop_keyring,
                       type_into, wait_for)

SKIP = 77
NAME = "listener@corvane.example"
PASSWORD = "daybreak-listener-7"  # the first demo member of publisher.ini
# The daily list's feed answers 500, so its tab shows the failure.
FAILING_DAILY = "weekdayFeed=/fault/500/RSS/radio/podcast/daily"
SPEECH = re.compile(r"SPEECH OUTPUT: '(.*?)'(?: voice=\w+)?\s?\{'", re.S)


class CannotStart(Exception):
    pass


class Orca:
    """Orca with a home and preferences of its own, on the session's accessibility bus."""

    def __init__(self, work):
        if not shutil.which("orca") or not shutil.which("speech-dispatcher"):
            raise CannotStart("orca or speech-dispatcher is not installed")
        # The debug log goes to a terminal: Orca never flushes it, and Python
        # buffers a file by lines only when it is a terminal.
        self.log = bytearray()
        reader, self.terminal = os.openpty()
        tty.setraw(self.terminal)
        threading.Thread(target=self.read_log, args=(reader, os.path.join(work, "orca-debug.log")), daemon=True).start()
        home = os.path.join(work, "orca-home")
        speechd = os.path.join(work, "speechd")
        os.makedirs(os.path.join(speechd, "log"))
        # The dummy voice plays its clip on ALSA's null device: no sound card needed.
        with open(os.path.join(speechd, "speechd.conf"), "w") as conf:
            conf.write('AudioOutputMethod "alsa"\nAudioALSADevice "null"\n'
                       'AddModule "dummy" "sd_dummy" ""\nDefaultModule dummy\n')
        socket = os.path.join(speechd, "socket")
        quiet = open(os.path.join(work, "orca-output.txt"), "w")
        self.speechd = subprocess.Popen(["speech-dispatcher", "--run-single", "--timeout", "0", "--config-dir", speechd,
                                         "--communication-method", "unix_socket", "--socket-path", socket,
                                         "--pid-file", os.path.join(speechd, "pid"), "--log-dir",
                                         os.path.join(speechd, "log")], stdout=quiet, stderr=quiet)
        env = dict(os.environ, HOME=home, XDG_CONFIG_HOME=os.path.join(home, "config"),
                   XDG_DATA_HOME=os.path.join(home, "data"), GSETTINGS_BACKEND="memory",
                   SPEECHD_ADDRESS="unix_socket:" + socket)
        self.process = subprocess.Popen(["orca", "--user-prefs", os.path.join(home, "prefs"),
                                         "--debug-file", os.ttyname(self.terminal)],
                                        env=env, stdout=quiet, stderr=quiet)
        end = time.monotonic() + 30
        while not self.said():
            if self.process.poll() is not None or time.monotonic() > end:
                code = self.process.poll()
                self.stop()
                raise CannotStart(f"Orca exited with {code} before it spoke" if code is not None
                                  else "Orca said nothing in the 30 s after its start")
            time.sleep(0.2)

    def read_log(self, reader, copy):
        with open(copy, "wb") as kept:
            while True:
                try:
                    chunk = os.read(reader, 65536)
                except OSError:  # the terminal's last writer has gone
                    break
                if not chunk:
                    break
                self.log += chunk
                kept.write(chunk)

    def text(self):
        return bytes(self.log).decode(errors="replace")

    def said(self):
        """Everything spoken so far, one utterance an entry."""
        return SPEECH.findall(self.text())

    def mark(self):
        return len(self.said())

    def said_since(self, mark):
        return self.said()[mark:]

    def hear(self, what, since, seconds=10):
        """Waits until an utterance since `since` holds `what`; gives the utterances up to it, or None."""
        end = time.monotonic() + seconds
        while time.monotonic() < end:
            heard = self.said_since(since)
            for i, utterance in enumerate(heard):
                if what in utterance:
                    return heard[:i + 1]
            time.sleep(0.1)
        return None

    def stop(self):
        for process in (self.process, self.speechd):
            stop(process)
        os.close(self.terminal)


def key(name):
    subprocess.run(["xdotool", "key", name], check=True)


def tab_to(orca, what, tabs=16, back=False):
    """Tabs on as a user does until Orca says `what`; gives what it said on the way.
    Each Tab waits for what Orca says of it, so that no Tab overtakes Orca's speech."""
    since = orca.mark()
    for _ in range(tabs):
        start = orca.mark()
        key("shift+Tab" if back else "Tab")
        end = time.monotonic() + 3
        while time.monotonic() < end:
            told = [u for u in orca.said_since(start) if u.strip() not in ("tab", "left shift")]  # not the keys' echo
            if told:
                break
            time.sleep(0.05)
        time.sleep(0.2)  # the rest of the same focus change
        if any(what in u for u in orca.said_since(start)):
            return orca.said_since(since)
    return None


def echoes(utterances, text):
    """The utterances that echo a typed character of `text`."""
    names = set(text) | {"dash", "minus", "hyphen"}
    return [u for u in utterances if u.strip() in names]


def main(app_binary, publisher_binary, maker_binary, data, settings):
    work = tempfile.mkdtemp(prefix="corvane-orca-")
    subprocess.run([maker_binary, "--demo", "--test", "--out", data], check=True, stdout=subprocess.DEVNULL,
                   timeout=300)
    try:
        orca = Orca(work)
    except CannotStart as why:
        print(f"SKIP: Orca cannot start here: {why}")
        return SKIP
    processes, env = [], {}
    failed = []

    def check(step, ok, detail):
        if not ok:
            failed.append(f"{step}: {detail}")
            print(f"FAILED {step}: {detail}")

    try:
        publisher, feed, member = start_publisher(publisher_binary, data, settings)
        processes.append(publisher)
        with urllib.request.urlopen(feed.rstrip("/") + "/RSS/radio/podcast/today", timeout=10) as reply:
            titles = re.findall(r"<title>([^<]*)</title>", reply.read().decode())
        today_title = titles[1].split("&")[0].strip()  # the item's, up to the first entity
        storage = os.path.join(work, "storage")
        env = start_keyring(os.path.join(storage, "home"))
        env.update(QT_QPA_PLATFORM="xcb", QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1")
        since = orca.mark()
        with open(os.path.join(work, "app-output.txt"), "w") as out:
            app_process = start_app([app_binary, "--storage", storage, "--feed-server", feed, "--member-server", member,
                                     "--set", FAILING_DAILY, "--quit-after", "90000"], env, out)
        processes.append(app_process)
        app = wait_for("the app on the accessibility bus", lambda: app_of(app_process.pid))
        dialog = wait_for("the login dialog", lambda: find(app, Atspi.Role.DIALOG, "CORVANE Radio Login"))

        # The login dialog opens with the focus in its name field, and Orca says so.
        for told in ("CORVANE Radio Login dialog", "Your email address text"):
            assert orca.hear(told, since), f"{told!r} was not said: {orca.said_since(since)}"
        # The login, typed. Orca echoes the keys typed into the name field...
        since = orca.mark()
        type_into(wait_for("the login name field", lambda: find(dialog, Atspi.Role.TEXT, "Your email address")), NAME)
        time.sleep(1)
        assert echoes(orca.said_since(since), NAME), f"Orca echoed no typed key: {orca.said_since(since)}"
        # ...and none of those typed into the password text, once it knows the focus is there.
        since = orca.mark()
        key("Tab")
        told = orca.hear("password text", since)
        assert told, f"Tab into the password field was not told: {orca.said_since(since)}"
        since = orca.mark()
        subprocess.run(["xdotool", "type", "--delay", "30", PASSWORD], check=True)
        time.sleep(1.5)
        typed = orca.said_since(since)
        check("password", not echoes(typed, PASSWORD), f"Orca echoed the password's keys: {typed}")
        since = orca.mark()
        key("Return")
        wait_for("the login panel to close", lambda: None if find(app, Atspi.Role.PANEL, "Member login") else True)

        # Today's screen, reached by Tab: the pane, its episode and the play button.
        heard = tab_to(orca, "Play today's episode")
        assert heard, f"Tab never reached today's play button: {orca.said_since(since)}"
        check("today", "Today panel." in heard and any(today_title in u for u in heard),
              f"today's screen was not told ({today_title!r}): {heard}")

        # PLAY opens the player.
        since = orca.mark()
        key("Return")
        check("play", orca.hear("Player panel.", since, 15), f"the player was not told: {orca.said_since(since)}")

        # Close player: the focus goes back to the button that opened it, and Orca says so.
        closer = tab_to(orca, "Close player", back=True)
        assert closer, f"Tab never reached Close player: {orca.said_since(since)}"
        since = orca.mark()
        key("Return")
        check("close", orca.hear("Play today's episode", since, 5),
              f"the focus after closing the player was not told: {orca.said_since(since)}")

        # A list that cannot be fetched: its failure is told on its screen.
        tab = tab_to(orca, "Daily page tab")
        assert tab, f"Tab never reached the Daily tab: {orca.said_since(since)}"
        since = orca.mark()
        key("space")
        heard = orca.hear("The daily list could not be loaded", since, 3) \
            or tab_to(orca, "The daily list could not be loaded", 6)
        check("failure", heard and any("The feed server answered with an error." in u for u in heard),
              f"the failure was not told: {orca.said_since(since)}")

        # Nothing of the password anywhere in what Orca heard, said or logged.
        check("log", PASSWORD not in orca.text(), "Orca's log holds the password")
        assert not failed, "failed: " + "; ".join(failed)
        print("1 passed, 0 failed")
        return 0
    finally:
        for process in reversed(processes):
            stop(process)
        stop_keyring(env)
        orca.stop()


if __name__ == "__main__":
    sys.exit(main(*sys.argv[1:6]))
