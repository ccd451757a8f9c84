#!/usr/bin/python3
"""Drops files on an X window as a file manager does, by the XDND protocol
(version 5): the files offered as text/uri-list from a window of our own,
XdndEnter, XdndPosition at a point of the screen, and XdndDrop once the
target accepts; the data handed over whenever the target asks for it.
Exits 0 once the target has finished the drop, 1 when it refuses or stays
silent.

    xdnd-drop.py WINDOW X Y FILE...
"""
import os
import sys
import time
import urllib.parse

from Xlib import X, Xatom, display
from Xlib.protocol import event

TIMEOUT_SECONDS = 20


def main():
    target_id, x, y = int(sys.argv[1], 0), int(sys.argv[2]), int(sys.argv[3])
    uris = "".join("file://" + urllib.parse.quote(os.path.abspath(path)) + "\r\n"
                   for path in sys.argv[4:])
    screen = display.Display()
    atom = lambda name: screen.intern_atom(name)
    uri_list, selection = atom("text/uri-list"), atom("XdndSelection")
    source = screen.screen().root.create_window(0, 0, 1, 1, 0, X.CopyFromParent,
                                                X.InputOnly, X.CopyFromParent)
    source.set_selection_owner(selection, X.CurrentTime)
    target = screen.create_resource_object("window", target_id)

    def send(name, *data):
        message = event.ClientMessage(window=target, client_type=atom(name),
                                      data=(32, [source.id, *data] + [0] * (4 - len(data))))
        target.send_event(message)
        screen.flush()

    def hand_over(request):
        """The data for what the target asks, or a refusal."""
        answer = request.property if request.target == uri_list else X.NONE
        if answer != X.NONE:
            request.requestor.change_property(answer, uri_list, 8, uris.encode())
        request.requestor.send_event(event.SelectionNotify(
            time=request.time, requestor=request.requestor, selection=request.selection,
            target=request.target, property=answer))
        screen.flush()

    def wait_for(name):
        """The target's next message of that name, handing the data over meanwhile."""
        deadline = time.monotonic() + TIMEOUT_SECONDS
        while time.monotonic() < deadline:
            if not screen.pending_events():
                time.sleep(0.01)
                continue
            got = screen.next_event()
            if got.type == X.SelectionRequest:
                hand_over(got)
            elif got.type == X.ClientMessage and got.client_type == atom(name):
                return got.data[1][1]
        sys.exit(f"xdnd-drop: no {name} from window {target_id:#x}")

    send("XdndEnter", 5 << 24, uri_list)
    send("XdndPosition", 0, (x << 16) | y, X.CurrentTime, atom("XdndActionCopy"))
    if not wait_for("XdndStatus") & 1:
        send("XdndLeave")
        sys.exit(f"xdnd-drop: window {target_id:#x} refuses the files at {x},{y}")
    send("XdndDrop", 0, X.CurrentTime)
    wait_for("XdndFinished")


if __name__ == "__main__":
    main()
