// SPDX-FileCopyrightText: the Zimbrel Passwords authors
// SPDX-License-Identifier: GPL-3.0-or-later
// Zimbrel Passwords: the version text the About dialog and the command line show.
#pragma once

#include "zimbrelversion.h"

#include <QString>

inline const QString versionString = QStringLiteral(ZIMBREL_VERSION);
