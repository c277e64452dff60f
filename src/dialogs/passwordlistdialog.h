// Zimbrel Passwords: the list of a batch of passwords.
#pragma once

#include "ui_passwordlistdialog.h"

#include <QDialog>
#include <QList>
#include <QString>

class QClipboard;
class QListWidgetItem;

class PasswordListDialog final : public QDialog, public Ui::PasswordListDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PasswordListDialog)

public:
    explicit PasswordListDialog(const QList<QString> &passwords, QWidget *parent = nullptr);
    // Appends rows to a dialog that is not shown yet: a batch builds its dialog empty while the
    // passwords are being made, and fills it once they are all there.
    void fill(const QList<QString> &passwords);

private slots:
    void slotCopyToClipboard(QListWidgetItem *item);
    void slotCopyListToClipboard();

private:
    QClipboard *clipboard = nullptr;
};
