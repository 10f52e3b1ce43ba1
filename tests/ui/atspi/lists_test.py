"""What a screen reader hears of a catalogue list over AT-SPI: the list
counts every episode of its feed, not only the rows on the screen, and a row
on the screen sits at its own place among them."""

import re
import subprocess
import sys
import tempfile
import urllib.request

from atspi_app import Atspi, find, logged_in, press, start_publisher, start_with_keyring, stop, stop_keyring, wait_for


def showing_rows(node):
    rows = []
    for i in range(node.get_child_count()):
        child = node.get_child_at_index(i)
        if child is not None and child.get_role() == Atspi.Role.LIST_ITEM \
                and child.get_state_set().contains(Atspi.StateType.SHOWING):
            rows.append(child)
    return rows


def main(binary, publisher_binary, maker, data, settings):
    subprocess.run([maker, "--demo", "--test", "--out", data], check=True, stdout=subprocess.DEVNULL)
    publisher, feed, member = start_publisher(publisher_binary, data, settings)
    with urllib.request.urlopen(feed.rstrip("/") + "/RSS/radio/podcast/archive", timeout=10) as reply:
        episodes = len(re.findall(rb"<item\b", reply.read()))
    storage = tempfile.mkdtemp(prefix="corvane-atspi-")
    app_process, env = start_with_keyring(binary, storage, feed, member)
    try:
        app = logged_in(app_process)
        press(wait_for("the Archive tab", lambda: find(app, Atspi.Role.PAGE_TAB, "Archive")))
        archive = wait_for("the archive list", lambda: find(app, Atspi.Role.LIST, "Archive episodes"))
        rows = wait_for("the archive's rows", lambda: showing_rows(archive) or None)

        assert episodes > len(rows), f"the feed's {episodes} episodes all fit on the screen"
        assert archive.get_child_count() == episodes, f"list with {archive.get_child_count()} items of {episodes}"
        for row in rows:
            index = row.get_index_in_parent()
            assert 0 <= index < episodes, f"{row.get_name()} at {index}"
            assert archive.get_child_at_index(index).get_name() == row.get_name(), f"{row.get_name()} at {index}"
        unmade = archive.get_child_at_index(episodes - 1)
        assert unmade.get_role() == Atspi.Role.LIST_ITEM and unmade.get_name(), "the last row has no name"
        # What Qt 6.4 sends besides: no posinset/setsize attributes on a row.
        print("row attributes:", rows[0].get_attributes())
        print("1 passed, 0 failed")
    finally:
        stop(app_process)
        stop(publisher)
        stop_keyring(env)


if __name__ == "__main__":
    main(*sys.argv[1:6])
