# SPDX-FileCopyrightText: the Zimbrel Passwords authors
# SPDX-License-Identifier: GPL-3.0-or-later
# Zimbrel Passwords: reads the main dialog as a screen reader does, through AT-SPI.
# usage: /usr/bin/python3 atspi_tree.py <tree-file> <title> [name=role ...]
# Writes the tree (role and name per line, indented) and fails when an expected control is
# missing or a control that takes focus has no name.
import sys
import time

import pyatspi


def find_dialog(title):
    desktop = pyatspi.Registry.getDesktop(0)
    # However long it takes: the test's own time limit ends a wait that never would.
    while True:
        for app in desktop:
            if app is None or app.name != "zimbrelpass":
                continue
            for window in app:
                if window is not None and window.name == title:
                    return window
        time.sleep(0.05)


def walk(node, depth, lines, nodes):
    role = node.getRoleName()
    lines.append("%s%s: %s" % ("  " * depth, role, node.name))
    nodes.append((node.name, role, node.getState().contains(pyatspi.STATE_FOCUSABLE)))
    for child in node:
        if child is not None:
            walk(child, depth + 1, lines, nodes)


def main():
    tree_file, title = sys.argv[1], sys.argv[2]
    expected = [arg.split("=", 1) for arg in sys.argv[3:]]
    dialog = find_dialog(title)
    lines, nodes = [], []
    walk(dialog, 0, lines, nodes)
    with open(tree_file, "w", encoding="utf-8") as out:
        out.write("\n".join(lines) + "\n")
    problems = []
    present = {(name, role) for name, role, _ in nodes}
    for name, role in expected:
        if (name, role) not in present:
            problems.append("no %s named %r" % (role, name))
    for name, role, focusable in nodes:
        if focusable and not name.strip():
            problems.append("a focusable %s has no name" % role)
    if problems:
        sys.exit("; ".join(problems))
    print("%d accessible objects, %d expected names found" % (len(nodes), len(expected)))


main()
