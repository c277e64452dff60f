#!/usr/bin/env python3
# SPDX-FileCopyrightText: the Zimbrel Passwords authors
# SPDX-License-Identifier: GPL-3.0-or-later
"""Zimbrel Passwords: Ctrl+C at zimbrelpass-cli's keyword prompt, in a Wine console.

usage: ctrlc_wine.py COMMAND... (the command that starts zimbrelpass-cli.exe under Wine)

Starts `--repeat` on a pseudo-terminal, so Wine gives the program a console, types part of a
keyword and presses Ctrl+C. The prompt must end by itself, without a Return: with the
"interrupted" message and exit status 2, and nothing of the keyword shown."""
import os
import pty
import select
import sys
import termios
import time

# Only the prompt's reading on after Ctrl+C is told by a time limit: a minute, far past any
# ending. The other waits end on what they wait for, or at ctest's TIMEOUT.
END_GUARD_S = 60
TYPED = b"half-typed"


def main():
    command = sys.argv[1:] + ["--repeat", "--date", "2026-03-01"]
    pid, fd = pty.fork()
    if pid == 0:
        os.execvp(command[0], command)
    shown = bytearray()

    def read_until(condition, guard_s=None):
        deadline = None if guard_s is None else time.monotonic() + guard_s
        while not condition():
            left = None if deadline is None else deadline - time.monotonic()
            if left is not None and left <= 0:
                return False
            ready, _, _ = select.select([fd], [], [], left)
            if not ready:
                continue
            try:
                data = os.read(fd, 4096)
            except OSError:  # the program and its console are gone
                return condition()
            if not data:
                return condition()
            shown.extend(data)
        return True

    def ended():
        done, status = os.waitpid(pid, os.WNOHANG)
        if done:
            ended.status = os.waitstatus_to_exitcode(status)
        return done != 0 or hasattr(ended, "status")

    # Wine's console writes the prompt with cursor controls between its characters.
    if not read_until(lambda: b"Keyword:" in shown):
        sys.exit(f"FAIL: no prompt; shown: {bytes(shown)!r}")
    # Wine's console turns the terminal's own echo off only when it takes over the terminal;
    # keys typed before that the terminal itself would echo, whatever the program asked for.
    def terminal_echo_off():
        if not termios.tcgetattr(fd)[3] & termios.ECHO:
            return True
        ready, _, _ = select.select([fd], [], [], 0.05)
        if ready:
            try:
                shown.extend(os.read(fd, 4096))
            except OSError:
                pass
        return False

    while not terminal_echo_off():
        if ended():
            sys.exit(f"FAIL: the console never took over the terminal; shown: {bytes(shown)!r}")
    os.write(fd, TYPED)
    os.write(fd, b"\x03")
    if not read_until(ended, END_GUARD_S):
        os.write(fd, b"\r")  # let it go, then report
        sys.exit(f"FAIL: the prompt read on after Ctrl+C; shown: {bytes(shown)!r}")
    # Whatever the console still had to show, up to the end of the terminal's output.
    read_until(lambda: False)
    text = bytes(shown)
    print(repr(text))
    if TYPED in text:
        sys.exit("FAIL: the keyword was shown")
    if b"zimbrelpass-cli: Reading the keyword was interrupted." not in text:
        sys.exit("FAIL: no interrupted message")
    if ended.status != 2:
        sys.exit(f"FAIL: exit status {ended.status}, not 2")
    print("PASS: Ctrl+C ended the prompt with echo off, the message and exit status 2")


if __name__ == "__main__":
    main()
