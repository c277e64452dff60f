// SPDX-FileCopyrightText: the Zimbrel Passwords authors
// SPDX-License-Identifier: GPL-3.0-or-later
// Zimbrel Passwords: finding the translation catalogue for the user's locale.
// Kept apart from main() so that the tests can run the same lookup.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>
#include <QTranslator>

// A translator loaded from bytes that passed the catalogue check. It keeps those bytes, since
// the toolkit reads them in place for every lookup, so the file cannot change under it.
class CatalogueTranslator final : public QTranslator
{
    Q_DISABLE_COPY_MOVE(CatalogueTranslator)

public:
    CatalogueTranslator() = default;
    ~CatalogueTranslator() override;

    // Replaces what was loaded. False, leaving the translator empty, when the bytes fail the
    // check or the toolkit refuses them.
    bool loadCatalogue(QByteArrayView bytes, const QString &sourceFile = QString());
    // The file the loaded catalogue came from; empty when nothing is loaded.
    QString sourceFile() const { return m_sourceFile; }
    // The catalogue's text when it fits the source text (translationFits()); otherwise none,
    // and the program's own text is shown.
    QString translate(const char *context, const char *sourceText,
                      const char *disambiguation = nullptr, int n = -1) const override;

private:
    void unload();

    QByteArray m_bytes;
    QString m_sourceFile;
};

// Where catalogues lie when the working directory has none: the installed program's
// ../share/zimbrelpass/translations, or on Windows the program's own folder.
QString installedTranslationsPath();

// The file names tried for a catalogue name, in the toolkit's order: each name with ".qm" and
// without, cutting it at its last "_" or "." after each pair.
QStringList catalogueCandidates(const QString &name);

// Loads "zimbrelpass_" + localeName, trying the candidates in the working directory first and
// then in installedPath. A candidate that is not a regular file, is too large or fails the
// catalogue check counts as unreadable, and the next one is tried. True when one was loaded.
bool loadTranslation(CatalogueTranslator &translator, const QString &localeName,
                     const QString &installedPath);
