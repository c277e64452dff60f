// SPDX-FileCopyrightText: the Zimbrel Passwords authors
// SPDX-License-Identifier: GPL-3.0-or-later
// Zimbrel Passwords: the About dialog.
// Shows the name, version, logo, contact links and copyright; it has no behaviour beyond closing.
#pragma once

#include "ui_aboutdialog.h"

#include <QDialog>

class AboutDialog final : public QDialog, public Ui::AboutDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(AboutDialog)

public:
    explicit AboutDialog(QWidget *parent = nullptr);
    void setVersion(const QString &text);

private:
    QString version;
};
