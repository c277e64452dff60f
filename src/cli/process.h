// SPDX-FileCopyrightText: the Zimbrel Passwords authors
// SPDX-License-Identifier: GPL-3.0-or-later
// Zimbrel Passwords command line: what the program needs from its operating system.
// Platform parts: process_posix.cpp and process_win.cpp, one interface for both.
#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// Makes the standard streams safe to use. False when they cannot be set up at all;
// stdoutClosed tells whether standard output was closed at start.
bool prepareStandardStreams(bool &stdoutClosed);

// The arguments as Unicode, whatever the locale or code page, argv[0] included. Nothing,
// with the error message, when one of them is not valid text.
std::optional<QStringList> commandLineArguments(int argc, char *argv[], QString &error);

// Overwrites what the system keeps of the command line, once the arguments have been read.
void wipeCommandLine(int argc, char *argv[]);

// The system's own way to ask a program for help, besides --help: "/?" on Windows, nothing
// elsewhere (where "/?" is a path).
QString platformHelpSwitch();

// UTF-8 on a pipe or file, as the terminal or console shows it otherwise.
void writeStandardError(const QString &text);
