#!/usr/bin/python3
"""An assistive-technology client of the test's own session, on the AT-SPI registry:
waits for the application named APPLICATION, then prints every accessible object of
it, one a line: depth, role, name, description and states, separated by tabs (tabs
and line breaks inside a text are written as \\t and \\n). With --until TEXT it waits
until an object named TEXT is there before printing.

    editor-atspi-client.py APPLICATION SECONDS [--until TEXT]
"""
import sys
import time

import pyatspi


def application(name, deadline):
    while time.time() < deadline:
        desktop = pyatspi.Registry.getDesktop(0)
        for index in range(desktop.childCount):
            app = desktop.getChildAtIndex(index)
            if app is not None and app.name == name:
                return app
        time.sleep(0.2)
    return None


def objects(node, depth=0):
    yield depth, node
    for index in range(node.childCount):
        child = node.getChildAtIndex(index)
        if child is not None:
            yield from objects(child, depth + 1)


def escaped(text):
    return (text or "").replace("\\", "\\\\").replace("\t", "\\t").replace("\n", "\\n")


def main():
    name, seconds = sys.argv[1], float(sys.argv[2])
    until = sys.argv[4] if len(sys.argv) > 4 and sys.argv[3] == "--until" else None
    deadline = time.time() + seconds
    app = application(name, deadline)
    if app is None:
        print("no application named " + name, file=sys.stderr)
        return 1
    while True:
        found = list(objects(app))
        if until is None or any(node.name == until for _, node in found) or time.time() > deadline:
            break
        time.sleep(0.2)
    for depth, node in found:
        states = node.getState().getStates()
        print("\t".join([str(depth), node.getRoleName(), escaped(node.name), escaped(node.description),
                         ",".join(pyatspi.stateToString(state) for state in states)]))
    return 0


if __name__ == "__main__":
    sys.exit(main())
