// SPDX-FileCopyrightText: the Zimbrel Passwords authors
// SPDX-License-Identifier: GPL-3.0-or-later
//
// Zimbrel Passwords: keeping the process's memory to itself.
// Both programs hold keywords and passwords in memory, so both call this first thing in main().
#pragma once

// Core dumps off (RLIMIT_CORE 0) and, on Linux, the process not dumpable, which also keeps other
// processes of the same user from reading its memory through ptrace or /proc. Nothing to do on
// Windows, which writes no core files of its own; crash reports are the user's choice.
void protectProcessMemory();
