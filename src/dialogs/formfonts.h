// SPDX-FileCopyrightText: the Zimbrel Passwords authors
// SPDX-License-Identifier: GPL-3.0-or-later
// Zimbrel Passwords: the fonts the forms were drawn for.
// Their fixed geometry holds the texts only in fonts with these metrics.
#pragma once

class QWidget;

// Gives a dialog Tahoma 8 pt, the font its form's default text was laid out in, registering
// Debian's copy from fonts-wine when fontconfig does not list it; without Tahoma, Arial 8 pt.
// Set on the dialog itself rather than on the application, because desktop themes replace the
// application's font after start. Call before setupUi, so the form's fonts build on it.
void useFormFont(QWidget *dialog);
