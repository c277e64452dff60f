// SPDX-FileCopyrightText: the Zimbrel Passwords authors
// SPDX-License-Identifier: GPL-3.0-or-later
// Zimbrel Passwords: renders the About dialog with a given version text into a PNG.
// The About e2e test compares the running program's window with these renderings.
#include "dialogs/aboutdialog.h"

#include <QApplication>
#include <QImage>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    if (argc != 3)
        return 2;
    AboutDialog dialog;
    dialog.setVersion(QString::fromLocal8Bit(argv[1]));
    dialog.show();
    QCoreApplication::processEvents();
    return dialog.grab().toImage().save(QString::fromLocal8Bit(argv[2])) ? 0 : 1;
}
