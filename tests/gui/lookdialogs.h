// Zimbrel Passwords: the three dialogs as the look tests build them, in a given locale.
// English or German texts from the real catalogue that the build compiles.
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

// The dialog in the given locale ("C", "en_US", "en_GB", "de_DE"), shown, with its texts
// translated when the locale is German.
inline std::unique_ptr<QDialog> build(Dialog dialog, const QString &locale, QTranslator &german)
{
    QLocale::setDefault(QLocale(locale));
    const bool translate = locale.startsWith(u"de"_s);
    if (translate)
        QCoreApplication::installTranslator(&german);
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
    if (translate)
        QCoreApplication::removeTranslator(&german);
    result->show();
    QCoreApplication::processEvents();
    return result;
}

} // namespace look
