#!/usr/bin/python3
"""Reads a running program over AT-SPI, as a screen reader does.

  atspi-probe.py PID NAME describe TEXTFILE
      prints the area's role, states, character count, caret offset and
      selections, one "key=value" line each, and writes its text to TEXTFILE
  atspi-probe.py PID NAME set-text TEXT
      replaces the area's text, as a reader's editing command does
  atspi-probe.py PID NAME select START END
      selects the characters from START to END
  atspi-probe.py PID NAME centre OFFSET
      prints the screen position "X Y" of the middle of the character at OFFSET
  atspi-probe.py PID NAME hear-typing KEY
      listens for text insertions, presses KEY (xdotool) until the first one
      is heard, and prints it as "insert OFFSET TEXT"
  atspi-probe.py PID NAME describe-object
      prints the role, states and description of any object, one "key=value"
      line each
  atspi-probe.py PID '' walk-focus STEPS
      presses Tab STEPS times and prints, for the first stop and each after,
      the one focused object of the program, "ROLE<TAB>NAME", once it is also
      the object the last focus event named; or, when that does not come to
      be, "unsettled: " and the focused objects and the last focus event

NAME is the accessible name of a text area (the first five commands) or of
any object, or empty for the program itself. Exits 1 while it cannot be
found.
"""
import subprocess
import sys

import pyatspi
from gi.repository import Atspi, GLib


def find_area(pid, name):
    desktop = pyatspi.Registry.getDesktop(0)
    for app in desktop:
        if app is None:
            continue
        try:
            if app.get_process_id() != pid:
                continue
        except Exception:
            continue
        if not name:
            return app
        return pyatspi.findDescendant(app, lambda a: a is not None and a.name == name)
    return None


def states_of(obj):
    return sorted(pyatspi.stateToString(s) for s in obj.getState().getStates())


def describe_object(obj):
    print("role=" + obj.getRoleName())
    print("states=" + ",".join(states_of(obj)))
    print("description=" + obj.description)


def describe(area, text_file):
    text = area.queryText()
    states = states_of(area)
    selections = [text.getSelection(i) for i in range(text.getNSelections())]
    print("role=" + area.getRoleName())
    print("states=" + ",".join(states))
    print("count=%d" % text.characterCount)
    print("caret=%d" % text.caretOffset)
    print("selections=" + " ".join("%d-%d" % (s, e) for s, e in selections))
    print("editable=%s" % ("yes" if area.queryEditableText() else "no"))
    with open(text_file, "w", encoding="utf-8", newline="") as out:
        out.write(text.getText(0, -1))


def hear_typing(key):
    heard = []

    def on_insert(event):
        heard.append("insert %d %s" % (event.detail1, event.any_data))
        pyatspi.Registry.stop()

    def press():
        # The program learns of the listener over the bus a little later, so
        # the key is pressed until an insertion is heard.
        if heard:
            return False
        subprocess.run(["xdotool", "key", key], check=True)
        return True

    def give_up():
        pyatspi.Registry.stop()
        return False

    pyatspi.Registry.registerEventListener(on_insert, "object:text-changed:insert")
    GLib.timeout_add(500, press)
    GLib.timeout_add_seconds(20, give_up)
    pyatspi.Registry.start()
    if not heard:
        print("no insertion heard", file=sys.stderr)
        return 2
    print(heard[0])
    return 0


def walk_focus(app, steps):
    def label(obj):
        return "%s\t%s" % (obj.getRoleName(), obj.name)

    # States read afresh each time: Qt tells the changes of few of them.
    app.set_cache_mask(Atspi.Cache.NONE)
    heard = []

    def on_focus(event):
        heard.append(label(event.source))

    def focused():
        return [label(o) for o in pyatspi.findAllDescendants(
            app, lambda a: a is not None and a.getState().contains(pyatspi.STATE_FOCUSED))]

    def settled():
        now = focused()
        return len(now) == 1 and heard and heard[-1] == now[0]

    def walk():
        # The program learns of the listener over the bus a little later:
        # away and back with the keyboard until a focus event is heard.
        for _ in range(20):
            if heard:
                break
            subprocess.run(["xdotool", "key", "shift+Tab", "Tab"], check=True)
            for _ in range(10):
                yield
        for stop in range(steps + 1):
            if stop:
                subprocess.run(["xdotool", "key", "Tab"], check=True)
            for _ in range(100):
                if settled():
                    break
                yield
            if settled():
                print(focused()[0])
            else:
                print("unsettled: focused %s, last focus event %s" % (
                    " + ".join(focused()) or "none", heard[-1] if heard else "none"))
        pyatspi.Registry.stop()

    steps_left = walk()
    pyatspi.Registry.registerEventListener(on_focus, "focus:")
    GLib.timeout_add(100, lambda: next(steps_left, False) is None)
    pyatspi.Registry.start()
    return 0


def main():
    pid, name, command = int(sys.argv[1]), sys.argv[2], sys.argv[3]
    area = find_area(pid, name)
    if area is None:
        return 1
    if command == "describe":
        describe(area, sys.argv[4])
        return 0
    if command == "set-text":
        return 0 if area.queryEditableText().setTextContents(sys.argv[4]) else 2
    if command == "select":
        text = area.queryText()
        start, end = int(sys.argv[4]), int(sys.argv[5])
        done = text.setSelection(0, start, end) if text.getNSelections() else text.addSelection(start, end)
        return 0 if done else 2
    if command == "centre":
        x, y, width, height = area.queryText().getCharacterExtents(int(sys.argv[4]), pyatspi.DESKTOP_COORDS)
        print("%d %d" % (x + width // 2, y + height // 2))
        return 0
    if command == "hear-typing":
        return hear_typing(sys.argv[4])
    if command == "describe-object":
        describe_object(area)
        return 0
    if command == "walk-focus":
        return walk_focus(area, int(sys.argv[4]))
    print("unknown command " + command, file=sys.stderr)
    return 2


if __name__ == "__main__":
    sys.exit(main())
