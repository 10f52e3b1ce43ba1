"""What a screen reader hears of the catalogue lists over AT-SPI: each list
counts every episode of its feed, not only the rows on the screen, and a row
on the screen sits at its own place among them."""

import re
import sys
import urllib.request

from atspi_app import Atspi, app_on_demo_publisher, find, logged_in, press, wait_for


def showing_rows(node):
    rows = []
    for i in range(node.get_child_count()):
        child = node.get_child_at_index(i)
        if child is not None and child.get_role() == Atspi.Role.LIST_ITEM \
                and child.get_state_set().contains(Atspi.StateType.SHOWING):
            rows.append(child)
    return rows


def feed_items(feed, path):
    with urllib.request.urlopen(feed.rstrip("/") + path, timeout=10) as reply:
        return len(re.findall(rb"<item\b", reply.read()))


def check_list(app, tab, name, episodes):
    """The list counts the feed's episodes and each row on the screen sits at its place; gives those rows."""
    press(wait_for(f"the {tab} tab", lambda: find(app, Atspi.Role.PAGE_TAB, tab)))
    shown = wait_for(f"the {tab} list", lambda: find(app, Atspi.Role.LIST, name))
    rows = wait_for(f"the {tab} list's rows", lambda: showing_rows(shown) or None)
    assert shown.get_child_count() == episodes, f"{name}: {shown.get_child_count()} items of {episodes}"
    for row in rows:
        index = row.get_index_in_parent()
        assert 0 <= index < episodes, f"{row.get_name()} at {index}"
        assert shown.get_child_at_index(index).get_name() == row.get_name(), f"{row.get_name()} at {index}"
    return shown, rows


def main(binary, publisher_binary, maker, data, settings):
    with app_on_demo_publisher(binary, publisher_binary, maker, data, settings) as (app_process, feed):
        counts = {path: feed_items(feed, "/RSS/radio/podcast/" + path) for path in ("daily", "fireside", "archive")}
        # The publisher's own numbers: two weeks of days, eight Fridays, sixty older episodes.
        assert counts == {"daily": 14, "fireside": 8, "archive": 60}, counts
        app = logged_in(app_process)
        check_list(app, "Daily", "Daily episodes", counts["daily"])
        check_list(app, "Fireside", "Fireside episodes", counts["fireside"])
        archive, rows = check_list(app, "Archive", "Archive episodes", counts["archive"])
        assert counts["archive"] > len(rows), f"the archive's {counts['archive']} episodes all fit on the screen"
        unmade = archive.get_child_at_index(counts["archive"] - 1)
        assert unmade.get_role() == Atspi.Role.LIST_ITEM and unmade.get_name(), "the last row has no name"
        # What Qt 6.4 sends besides: no posinset/setsize attributes on a row.
        print("row attributes:", rows[0].get_attributes())
        print("1 passed, 0 failed")


if __name__ == "__main__":
    main(*sys.argv[1:6])
