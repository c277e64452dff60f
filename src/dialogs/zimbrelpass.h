// Zimbrel Passwords: the main dialog.
#pragma once

#include "ui_zimbrelpass.h"

#include <QDialog>

class ZimbrelPass final : public QDialog, public Ui::ZimbrelPassDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ZimbrelPass)

public:
    explicit ZimbrelPass(QWidget *parent = nullptr);
};
