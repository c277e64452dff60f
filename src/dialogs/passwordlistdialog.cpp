// Zimbrel Passwords: the list of a batch of passwords.
#include "passwordlistdialog.h"

PasswordListDialog::PasswordListDialog(const QList<QString> &passwords, QWidget *parent)
    : QDialog(parent)
{
    setupUi(this);
    Q_UNUSED(passwords);
}

void PasswordListDialog::slotCopyToClipboard(QListWidgetItem *item)
{
    Q_UNUSED(item);
}

void PasswordListDialog::slotCopyListToClipboard() {}
