// SPDX-FileCopyrightText: the Zimbrel Passwords authors
// SPDX-License-Identifier: GPL-3.0-or-later
// Zimbrel Passwords: the program's entry.
// Installs the catalogue for the system locale before the main dialog builds its texts.
#include "app/translation.h"
#include "dialogs/zimbrelpass.h"
#include "generator/processmemory.h"

#include <QApplication>
#include <QIcon>
#include <QLocale>
#include <QTranslator>

#include <memory>

using namespace Qt::StringLiterals;

int main(int argc, char **argv)
{
    // Before anything holds a keyword or a password: a crash leaves no core file behind.
    protectProcessMemory();
    QApplication app(argc, argv);
    // The Wayland app_id, which the desktop matches with zimbrelpass.desktop for the icon and
    // the grouping, whatever the program file is called.
    QGuiApplication::setDesktopFileName(u"zimbrelpass"_s);
    // The letter on every window: the list, About and progress dialogs have no icon of their own.
    QApplication::setWindowIcon(QIcon(u":/images/images/zimbrel_pass1_s.png"_s));
    const QString localeName = QLocale::system().name();
    CatalogueTranslator translator;
    // A missing catalogue is not an error: the texts stay in English.
    loadTranslation(translator, localeName, installedTranslationsPath());
    QCoreApplication::installTranslator(&translator);

    const auto dialog = std::make_unique<ZimbrelPass>();
    dialog->show();
    return app.exec();
}
