// SPDX-FileCopyrightText: the Zimbrel Passwords authors
// SPDX-License-Identifier: GPL-3.0-or-later
// Zimbrel Passwords: the three dialogs as the look tests build them, in a given locale.
// English texts, or those of a real catalogue that the build compiles.
#pragma once

#include "dialogs/aboutdialog.h"
#include "dialogs/formfonts.h"
#include "dialogs/passwordlistdialog.h"
#include "dialogs/zimbrelpass.h"
#include "generator/symbols.h"
#include "generator/version.h"

#include <QCoreApplication>
#include <QLocale>
#include <QTranslator>

#include <memory>

namespace look {

using namespace Qt::StringLiterals;

enum class Dialog { Main, List, About };

inline QString dialogName(Dialog dialog)
{
    switch (dialog) {
    case Dialog::Main:
        return u"main"_s;
    case Dialog::List:
        return u"list"_s;
    case Dialog::About:
        return u"about"_s;
    }
    return {};
}

// The German catalogue the build compiles beside the program.
inline bool loadGermanCatalogue(QTranslator &translator)
{
    return translator.load(QStringLiteral(GERMAN_QM));
}

// The widest password of the starting options (8 symbols from both cases and digits, less the
// default exclusions): the text the result field and the list must show whole.
inline QString widestDefaultPassword(const QFont &font)
{
    const QFontMetrics metrics(font);
    QChar widest;
    for (const QString &kind : {lowerCaseSymbols, upperCaseSymbols, numericSymbols}) {
        for (const QChar ch : kind) {
            if (!defaultExclusions.contains(ch)
                && (widest.isNull()
                    || metrics.horizontalAdvance(ch) > metrics.horizontalAdvance(widest)))
                widest = ch;
        }
    }
    return QString(8, widest);
}

// Every catalogue the build compiles beside the program, by language ("de" for
// zimbrelpass_de.qm), in the order of the build's list.
inline QList<std::pair<QString, QString>> shippedCatalogues()
{
    QList<std::pair<QString, QString>> result;
    for (const QString &path : QStringLiteral(ZIMBREL_CATALOGUES).split(u',', Qt::SkipEmptyParts)) {
        QString language = path.section(u'/', -1);
        language = language.mid(language.indexOf(u'_') + 1).chopped(3); // zimbrelpass_ and .qm
        result.append({language, path});
    }
    return result;
}

// The dialog in the given locale ("C", "en_US", "de", ...), shown, with its texts from the
// catalogue when one is given.
inline std::unique_ptr<QDialog> build(Dialog dialog, const QString &locale, QTranslator *catalogue)
{
    QLocale::setDefault(QLocale(locale));
    if (catalogue)
        QCoreApplication::installTranslator(catalogue);
    std::unique_ptr<QDialog> result;
    switch (dialog) {
    case Dialog::Main: {
        auto main = std::make_unique<ZimbrelPass>();
        main->txtNewPass->setText(widestDefaultPassword(main->txtNewPass->font()));
        result = std::move(main);
        break;
    }
    case Dialog::List: {
        QWidget probe;
        useFormFont(&probe);
        const QString widest = widestDefaultPassword(probe.font());
        result = std::make_unique<PasswordListDialog>(QList<QString>(5, widest));
        break;
    }
    case Dialog::About: {
        auto about = std::make_unique<AboutDialog>();
        about->setVersion(versionString);
        result = std::move(about);
        break;
    }
    }
    if (catalogue)
        QCoreApplication::removeTranslator(catalogue);
    result->show();
    QCoreApplication::processEvents();
    return result;
}

// The same, translated when the locale is German.
inline std::unique_ptr<QDialog> build(Dialog dialog, const QString &locale, QTranslator &german)
{
    return build(dialog, locale, locale.startsWith(u"de"_s) ? &german : nullptr);
}

} // namespace look
