// SPDX-FileCopyrightText: the Zimbrel Passwords authors
// SPDX-License-Identifier: GPL-3.0-or-later
// Zimbrel Passwords: the process-wide symbol classes.
// One translation unit, so they are built in this order before main and released in reverse.
#include "symbols.h"

const QString lowerCaseSymbols = QStringLiteral("abcdefghijklmnopqrstuvwxyz");
const QString upperCaseSymbols = lowerCaseSymbols.toUpper();
const QString numericSymbols = QStringLiteral("0123456789");
const QString specialSymbols = QStringLiteral("~!@#$%^&*()-_=+|/?.>,<[{]}:;");
