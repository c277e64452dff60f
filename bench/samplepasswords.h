// SPDX-FileCopyrightText: the Zimbrel Passwords authors
// SPDX-License-Identifier: GPL-3.0-or-later
// Zimbrel Passwords benchmarks: the strings a floor list shows, made as the dialog makes them.
#pragma once

#include "generator/generator.h"
#include "generator/randomsource.h"

#include <QList>
#include <QString>

inline QList<QString> samplePasswords(int count)
{
    SystemRandom random;
    QList<QString> strings;
    strings.reserve(count);
    for (int i = 0; i < count; ++i)
        strings.append(generatePassword(Options{}, random).password);
    return strings;
}
