// Zimbrel Passwords: the program's entry.
#include "zimbrelpass.h"

#include <QApplication>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    auto *dialog = new ZimbrelPass;
    dialog->show();
    return app.exec();
}
