// Zimbrel Passwords: the About dialog.
#include "aboutdialog.h"

AboutDialog::AboutDialog(QWidget *parent) : QDialog(parent)
{
    setupUi(this);
}

void AboutDialog::setVersion(const QString &text)
{
    version = text;
}
