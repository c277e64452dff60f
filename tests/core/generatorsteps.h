// SPDX-FileCopyrightText: the Zimbrel Passwords authors
// SPDX-License-Identifier: GPL-3.0-or-later
// Zimbrel Passwords tests: the generator's single steps, which are not its public interface.
#pragma once

#include "generator/generator.h"
#include "generator/generator_p.h"

class GeneratorSteps
{
public:
    // Classes other than the options give, such as symbols outside ASCII.
    static void setClasses(PasswordGenerator &g, const EffectiveClasses &classes)
    {
        g.m_classes = classes;
        g.m_symbols.clear();
        for (int kind = 0; kind < 4; ++kind) {
            if (g.m_chosen[kind])
                g.m_symbols += g.effectiveClass(kind);
        }
    }
    static QString buildSymbolPool(PasswordGenerator &g) { return g.buildSymbolPool(); }
    static QString genPassByOptions(PasswordGenerator &g) { return g.genPassByOptions(); }
    static QString genPassByPattern(PasswordGenerator &g) { return g.genPassByPattern(); }
    static QString ensureSymbolKinds(PasswordGenerator &g, const QString &password, int lower,
                                     int upper, int digits, int special)
    {
        return g.ensureSymbolKinds(password, lower, upper, digits, special);
    }
    static QString strongestClass(const PasswordGenerator &g, int lower, int upper, int digits,
                                  int special)
    {
        return g.strongestClass(lower, upper, digits, special);
    }
};
