// SPDX-FileCopyrightText: the Zimbrel Passwords authors
// SPDX-License-Identifier: GPL-3.0-or-later
// Zimbrel Passwords command line: turns the arguments into one generation request.
// Every usage error is found here, before anything is read from stdin or written to stdout.
#pragma once

#include "generator/options.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <optional>

// The dialog's line edits take at most this many UTF-16 units (QLineEdit's default limit);
// longer text would give passwords the dialog can never make.
constexpr qsizetype maxFieldLength = 32767;

// Where the random values come from.
enum class SeedSource : quint8 {
    System, // the OS CSPRNG, a fresh password every time
    Seed,   // CrtRandom seeded with --seed, then seed + 1, ... for further passwords
    Repeat, // CrtRandom seeded from --date and the keyword, as the dialog's Repeat mode
};

struct CliRequest
{
    Options options;
    SeedSource source = SeedSource::System;
    quint32 seed = 0;
    QDate date;                     // Repeat only
    std::optional<QString> keyword; // Repeat only; read from stdin when missing
    quint32 count = 1;
    bool entropy = false; // print the strength of the options instead of passwords
};

struct ParsedCommandLine
{
    enum class Action : quint8 { Generate, Help, Version, UsageError };
    Action action = Action::UsageError;
    CliRequest request;
    QString text; // help or version text, or the error message (possibly several lines)
};

// arguments[0] is the program name, as in argv.
ParsedCommandLine parseCommandLine(const QStringList &arguments);

// The refusal for a text longer than maxFieldLength; what names it ("The keyword", ...).
QString tooLongText(const QString &what);
