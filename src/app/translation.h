// Zimbrel Passwords: finding the translation catalogue for the user's locale.
// Kept apart from main() so that the tests can run the same lookup.
#pragma once

#include <QString>

class QTranslator;

// Where an installed program keeps its catalogues: ../share/zimbrelpass/translations beside bin.
QString installedTranslationsPath();

// Loads "zimbrelpass_" + localeName with the toolkit's usual fallback to shorter names, from the
// working directory first and then from installedPath. True when a catalogue was loaded.
bool loadTranslation(QTranslator &translator, const QString &localeName,
                     const QString &installedPath);
