// Zimbrel Passwords: the program's entry.
// Installs the catalogue for the system locale before the main dialog builds its texts.
#include "app/translation.h"
#include "dialogs/zimbrelpass.h"

#include <QApplication>
#include <QLocale>
#include <QTranslator>

#include <memory>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const QString localeName = QLocale::system().name();
    CatalogueTranslator translator;
    // A missing catalogue is not an error: the texts stay in English.
    loadTranslation(translator, localeName, installedTranslationsPath());
    QCoreApplication::installTranslator(&translator);

    const auto dialog = std::make_unique<ZimbrelPass>();
    dialog->show();
    return app.exec();
}
