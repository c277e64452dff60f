// SPDX-FileCopyrightText: the Zimbrel Passwords authors
// SPDX-License-Identifier: GPL-3.0-or-later
// Zimbrel Passwords command line, Windows only: the system's words for an error code.
// Defined in process_win.cpp and shared by the other Windows parts.
#pragma once

#include <QString>

QString systemErrorText(unsigned long code);
