// Zimbrel Passwords: the About dialog.
// Everything it shows comes from its form; the version is handed in by the main dialog.
#include "aboutdialog.h"

#include "dialogs/formfonts.h"

AboutDialog::AboutDialog(QWidget *parent)
    : QDialog(parent)
{
    useFormFont(this);
    setupUi(this);
}

void AboutDialog::setVersion(const QString &text)
{
    version = text;
    labVersionContent->setText(version);
}
