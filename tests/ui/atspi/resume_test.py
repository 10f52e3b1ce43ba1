"""Listening picks up where it stopped, across kill -9: the real app plays
today's episode streamed while it downloads, is killed, and the next start
resumes the downloaded copy a little before where it was; killed again
while that copy plays, the start after resumes it too. At most 10 s of
playing is lost each time."""

import glob
import os
import shutil
import signal
import sqlite3
import subprocess
import sys
import tempfile
import time

from atspi_app import (Atspi, app_of, find, logged_in, press, start_app, start_publisher, start_with_keyring, stop,
                       stop_keyring, wait_for, walk)
from values_test import Mpris

# Where a kill finds the position: written every 10 s of playing; the read of
# the position and the kill are a few event-loop turns apart.
MAX_LOST_S = 10.5


def long_episodes(maker, data):
    """The test set with every daily episode 150 s long, long enough to resume."""
    copy = tempfile.mkdtemp(prefix="corvane-resume-data-")
    shutil.copytree(data, copy, dirs_exist_ok=True)
    clip = os.path.join(copy, "long.mp4")
    subprocess.run([maker, "--clip", clip, "--seconds", "150"], check=True, stdout=subprocess.DEVNULL)
    for audio in glob.glob(os.path.join(copy, "audio", "dispatch-*.mp4")):
        shutil.copyfile(clip, audio)
    return copy


def kept_s(storage):
    with sqlite3.connect(os.path.join(storage, "CorvaneRadio.db")) as db:
        rows = db.execute("SELECT position FROM listeningpositions").fetchall()
    assert len(rows) == 1, f"positions kept: {rows}"
    return rows[0][0] / 1000


def resume_notice(app):
    return next((n.get_name() for n in walk(app)
                 if n.get_role() == Atspi.Role.LABEL and (n.get_name() or "").startswith("Resumed at ")), None)


def play_today(app):
    press(wait_for("today's play button", lambda: find(app, Atspi.Role.PUSH_BUTTON, "Play today's episode")))
    wait_for("the player", lambda: find(app, Atspi.Role.PANEL, "Player"))


def play_until(mpris, seconds):
    end = time.monotonic() + 120
    while mpris.position() < seconds:
        assert time.monotonic() < end, f"the player stands at {mpris.position()} s"
        time.sleep(0.2)
    return mpris.position()


def kill_at(process, mpris, seconds, storage):
    heard = play_until(mpris, seconds)
    process.send_signal(signal.SIGKILL)
    process.wait(timeout=10)
    kept = kept_s(storage)
    assert heard - MAX_LOST_S <= kept <= heard + 0.5, f"heard to {heard} s, {kept} s kept"
    print(f"killed at {heard:.1f} s, {kept:.1f} s kept")
    return kept


def restart(binary, storage, feed, member, env):
    process = start_app([binary, "--storage", storage, "--feed-server", feed, "--member-server", member,
                         "--quit-after", "90000"], env)
    app = wait_for("the app on the accessibility bus", lambda: app_of(process.pid))
    wait_for("the splash to go", lambda: None if find(app, Atspi.Role.PANEL, "CORVANE Radio is starting") else True)
    return process, app


def resumed(app, pid, kept):
    play_today(app)
    mpris = wait_for("the media controls", lambda: Mpris(pid))
    wait_for("the resume notice", lambda: resume_notice(app))
    start = mpris.position()
    assert kept - 5 - 0.5 <= start <= kept - 5 + 3, f"{kept} s kept, resumed at {start} s"
    print(f"resumed at {start:.1f} s")
    assert find(app, Atspi.Role.PUSH_BUTTON, "Start over") is not None, "no way back to the start"
    return mpris


def main(binary, publisher_binary, maker, data, settings):
    subprocess.run([maker, "--demo", "--test", "--out", data], check=True, stdout=subprocess.DEVNULL)
    data = long_episodes(maker, data)
    publisher, feed, member = start_publisher(publisher_binary, data, settings)
    storage = tempfile.mkdtemp(prefix="corvane-resume-")
    process, env = start_with_keyring(binary, storage, feed, member)
    try:
        app = logged_in(process)
        play_today(app)
        press(wait_for("the download button", lambda: find(app, Atspi.Role.PUSH_BUTTON, "Download this episode")))
        mpris = Mpris(process.pid)
        kept = kill_at(process, mpris, 42, storage)

        process, app = restart(binary, storage, feed, member, env)
        mpris = resumed(app, process.pid, kept)
        assert find(app, Atspi.Role.PUSH_BUTTON, "Download this episode") is None, "not the downloaded copy"
        kept = kill_at(process, mpris, mpris.position() + 23, storage)

        process, app = restart(binary, storage, feed, member, env)
        resumed(app, process.pid, kept)
        print("1 passed, 0 failed")
    finally:
        stop(process)
        stop(publisher)
        stop_keyring(env)
        shutil.rmtree(data, ignore_errors=True)


if __name__ == "__main__":
    main(*sys.argv[1:6])
