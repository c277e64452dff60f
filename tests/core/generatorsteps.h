// Zimbrel Passwords tests: the generator's single steps, which are not its public interface.
#pragma once

#include "generator/generator.h"

// The static functions hold no state: they hand their arguments unchanged to the steps of the
// generator they are given. A step that draws moves that generator's random source on, so calling
// steps in another order on one generator gives other symbols.
class GeneratorSteps
{
public:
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
