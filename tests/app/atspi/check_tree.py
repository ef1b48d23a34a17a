#!/usr/bin/python3
"""Reads the list window through the accessibility bus, as a screen reader does.

Run inside a private session bus (dbus-run-session) on a private X display;
the bus starts the accessibility bus (at-spi2-core) when it is first asked for:
    check_tree.py TICKWELL_BINARY DATA_DIR
The data folder holds three items (see Test_ProgramAccessibility.cpp). Prints
what failed and exits 1, or exits 0.
"""

import os
import subprocess
import sys
import time

import pyatspi
from gi.repository import GLib

failures = []
checks = []


def check(condition, what):
    checks.append(what)
    if not condition:
        failures.append(what)
        print("FAILED: " + what, flush=True)


def wait_for(find, seconds=15):
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        found = find()
        if found:
            return found
        time.sleep(0.1)
    return None


def walk(node, depth=0, limit=6):
    yield node
    if depth >= limit:
        return
    for i in range(node.childCount):
        child = node.getChildAtIndex(i)
        if child is not None:
            yield from walk(child, depth + 1, limit)


def main():
    binary, data = sys.argv[1], sys.argv[2]
    env = dict(os.environ, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", QT_QPA_PLATFORM="xcb",
               QT_ACCESSIBILITY="1")
    # The accessibility bus first, so that it is up when the program looks for it.
    pyatspi.Registry.getDesktop(0).childCount
    time.sleep(1)
    program = subprocess.Popen([binary, "--data-dir", data], env=env)
    try:
        run(program)
    finally:
        program.terminate()
        program.wait(10)
    print("%d checks, %d failed" % (len(checks), len(failures)), flush=True)
    return 1 if failures else 0


def find_app(pid):
    desktop = pyatspi.Registry.getDesktop(0)
    for i in range(desktop.childCount):
        app = desktop.getChildAtIndex(i)
        try:
            if app is not None and app.get_process_id() == pid:
                return app
        except Exception:
            pass
    return None


def find_list(app):
    for node in walk(app):
        if node.getRole() == pyatspi.ROLE_LIST and node.name == "To-do items":
            return node
    return None


def run(program):
    app = wait_for(lambda: find_app(program.pid))
    check(app is not None, "the program is on the accessibility bus")
    if app is None:
        return
    column = wait_for(lambda: find_list(app))
    check(column is not None, "a list named 'To-do items'")
    if column is None:
        return
    check(column.childCount == 3, "three list items, got %d" % column.childCount)
    if column.childCount != 3:
        return
    titles = [column.getChildAtIndex(i).name for i in range(column.childCount)]
    check(titles == ["Buy milk", "Call Bob", "Pay rent"], "item names %r" % titles)
    item = column.getChildAtIndex(1)
    check(item.getRole() == pyatspi.ROLE_LIST_ITEM, "role list item")
    check(item.description.endswith("2 of 3"), "position in %r" % item.description)
    check("Deadline:" in item.description, "field lines in %r" % item.description)
    check(item.getIndexInParent() == 1, "index in parent")
    parts = [item.getChildAtIndex(i) for i in range(item.childCount)]
    names = [p.name for p in parts]
    check(names == ["Progress", "Priority", "Edit", "Delete", "Fold", "Highlight"],
          "part names %r" % names)
    check(parts[0].getRole() == pyatspi.ROLE_PROGRESS_BAR, "the progress bar's role")
    check(parts[0].queryValue().currentValue == 60, "progress 60")
    check(parts[1].queryValue().currentValue == 20, "priority 20")
    action = parts[3].queryAction()
    names = [action.getName(i) for i in range(action.nActions)]
    check(names == ["press"] or names == ["Press"], "the glyph's press action, got %r" % names)

    # The focus event when the current item moves.
    events = []
    pyatspi.Registry.registerEventListener(
        lambda e: events.append((e.source.name, e.detail1)), "object:state-changed:focused")
    window = subprocess.run(["xdotool", "search", "--sync", "--pid", str(program.pid)],
                            capture_output=True, text=True).stdout.split()
    for w in window:
        subprocess.run(["xdotool", "windowfocus", "--sync", w], capture_output=True)

    def keys():
        subprocess.run(["xdotool", "key", "--delay", "100", "Down"])
        return False

    GLib.timeout_add(500, keys)
    GLib.timeout_add(3000, lambda: pyatspi.Registry.stop() or False)
    pyatspi.Registry.start()
    check(("Call Bob", 1) in events, "a focus event for the item moved to, got %r" % events)
    focused = column.getChildAtIndex(1).getState()
    check(focused.contains(pyatspi.STATE_FOCUSED) and focused.contains(pyatspi.STATE_SELECTED),
          "the current item is focused and selected")

    # Pressing Delete's glyph asks the question.
    action.doAction(0)
    question = wait_for(lambda: next((n for n in walk(app, limit=8)
                                      if n.getRole() in (pyatspi.ROLE_LABEL, pyatspi.ROLE_STATIC)
                                      and "Are you sure you want to delete" in (n.name or "")),
                                     None))
    check(question is not None, "the delete question is shown")


if __name__ == "__main__":
    sys.exit(main())
