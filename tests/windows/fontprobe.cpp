// SPDX-FileCopyrightText: the Zimbrel Passwords authors
// SPDX-License-Identifier: GPL-3.0-or-later
// Zimbrel Passwords: which fonts Qt gets under this Wine for the families the forms ask for.
// Prints "<asked>=<family Qt matched>" per line; the first line is the dialogs' default font.
#include <QApplication>
#include <QFontInfo>
#include <QTextStream>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QTextStream out(stdout);
    out << "default=" << QFontInfo(QApplication::font()).family() << '\n';
    for (const char *family : {"Tahoma", "Arial"})
        out << family << '=' << QFontInfo(QFont(QString::fromLatin1(family))).family() << '\n';
    return 0;
}
