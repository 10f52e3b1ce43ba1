"""The decoder's module (FFmpeg and the libraries it links) stays out of the
app until a sound is opened: the today screen runs without it, today's play
button brings it in."""

import sys
import time

from atspi_app import Atspi, app_on_demo_publisher, find, logged_in, press, wait_for


def mapped(pid):
    """The files the process has mapped."""
    with open(f"/proc/{pid}/maps") as maps:
        return {line.split()[-1] for line in maps if "/" in line}


def decoder_in(pid):
    return sorted(f for f in mapped(pid) if "corvane-audio" in f or "libavcodec" in f or "libavformat" in f)


def main(binary, publisher_binary, maker, data, settings):
    with app_on_demo_publisher(binary, publisher_binary, maker, data, settings) as (app_process, feed):
        app = logged_in(app_process)
        play = wait_for("today's play button", lambda: find(app, Atspi.Role.PUSH_BUTTON, "Play today's episode"))
        time.sleep(2)  # the today screen settled: its pictures and the lists behind the tabs
        assert not decoder_in(app_process.pid), f"the decoder loaded before anything played: {decoder_in(app_process.pid)}"

        press(play)
        wait_for("the decoder", lambda: decoder_in(app_process.pid) or None)
        assert any("corvane-audio" in f for f in decoder_in(app_process.pid))
        assert app_process.poll() is None, "the app ended on loading the decoder"
        print("1 passed, 0 failed")


if __name__ == "__main__":
    main(*sys.argv[1:])
