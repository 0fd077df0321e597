#!/usr/bin/python3
"""What a screen reader sees of Sondrel over the accessibility bus, and what it can do there.

Usage: reader.py <command> [arguments]; exits non-zero with a message when the command fails.
  wait-app                     the program's windows appear on the bus
  items                        prints the list's items, one a line: "<checked 0|1> <name>"
  status                       prints the status line
  caption                      prints the names of the program's windows, one a line
  buttons                      prints the names of the push buttons on show, one a line
  press <name> [<frame-name>]  the press action of the push button or link named <name>
                               (in the window whose name starts with <frame-name>)
  toggle <i>                   the toggle action of the list's i-th item
  dialog                       prints the text of the message box that is up
  press-dialog                 presses the message box's first button
"""
import sys
import time

import pyatspi

PATIENCE = 10.0


def app():
    deadline = time.time() + PATIENCE
    while time.time() < deadline:
        desktop = pyatspi.Registry.getDesktop(0)
        for i in range(desktop.childCount):
            child = desktop.getChildAtIndex(i)
            if child is not None and child.name == "Sondrel":
                return child
        time.sleep(0.2)
    sys.exit("the program is not on the accessibility bus")


def walk(node, depth=0):
    yield node
    if depth > 8:
        return
    for i in range(node.childCount):
        child = node.getChildAtIndex(i)
        if child is not None:
            yield from walk(child, depth + 1)


def frames():
    root = app()
    return [root.getChildAtIndex(i) for i in range(root.childCount)]


def find(predicate, within=None, wait=True):
    deadline = time.time() + (PATIENCE if wait else 0)
    while True:
        for top in ([within] if within is not None else frames()):
            for node in walk(top):
                try:
                    if predicate(node):
                        return node
                except Exception:
                    pass
        if time.time() >= deadline:
            return None
        time.sleep(0.2)


def showing(node):
    return node.getState().contains(pyatspi.STATE_SHOWING)


def frame_named(prefix):
    for top in frames():
        if top.name.startswith(prefix) and showing(top):
            return top
    return None


def do(node, action):
    acts = node.queryAction()
    for i in range(acts.nActions):
        if acts.getName(i) == action:
            if not acts.doAction(i):
                sys.exit(f"the {action} action of '{node.name}' failed")
            return
    sys.exit(f"'{node.name}' has no {action} action")


def the_list():
    node = find(lambda n: n.getRole() == pyatspi.ROLE_LIST and n.name == "Recordings")
    if node is None:
        sys.exit("no recording list")
    return node


def main(argv):
    command = argv[1]
    if command == "wait-app":
        app()
    elif command == "items":
        node = the_list()
        for i in range(node.childCount):
            item = node.getChildAtIndex(i)
            checked = item.getState().contains(pyatspi.STATE_CHECKED)
            print(f"{int(checked)} {item.name}")
    elif command == "status":
        node = find(lambda n: n.getRole() == pyatspi.ROLE_STATUS_BAR)
        if node is None:
            sys.exit("no status line")
        print(node.name)
    elif command == "caption":
        for top in frames():
            if showing(top):
                print(top.name)
    elif command == "buttons":
        for top in frames():
            for node in walk(top):
                if node.getRole() == pyatspi.ROLE_PUSH_BUTTON and showing(node):
                    print(node.name)
    elif command == "press":
        within = frame_named(argv[3]) if len(argv) > 3 else None
        node = find(lambda n: n.name == argv[2] and showing(n)
                    and n.getRole() in (pyatspi.ROLE_PUSH_BUTTON, pyatspi.ROLE_LINK), within)
        if node is None:
            sys.exit(f"no button or link '{argv[2]}' on show")
        do(node, "Press")
    elif command == "toggle":
        do(the_list().getChildAtIndex(int(argv[2])), "Toggle")
    elif command in ("dialog", "press-dialog"):
        box = find(lambda n: n.getRole() in (pyatspi.ROLE_DIALOG, pyatspi.ROLE_ALERT) and showing(n))
        if box is None:
            sys.exit("no message box")
        if command == "dialog":
            texts = [n.name for n in walk(box) if n.getRole() == pyatspi.ROLE_LABEL and n.name]
            print(box.name + ": " + " ".join(texts))
        else:
            button = next((n for n in walk(box) if n.getRole() == pyatspi.ROLE_PUSH_BUTTON), None)
            if button is None:
                sys.exit("the message box has no button")
            do(button, "Press")
    else:
        sys.exit(f"unknown command {command}")


if __name__ == "__main__":
    main(sys.argv)
