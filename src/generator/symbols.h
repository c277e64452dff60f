// SPDX-FileCopyrightText: the Zimbrel Passwords authors
// SPDX-License-Identifier: GPL-3.0-or-later
// Zimbrel Passwords: the process-wide symbol classes.
// They live in the core because the generator draws from them; the dialogs only show them.
#pragma once

#include <QString>

extern const QString lowerCaseSymbols;
extern const QString upperCaseSymbols; // lowerCaseSymbols.toUpper(), built at start
extern const QString numericSymbols;
extern const QString specialSymbols;
