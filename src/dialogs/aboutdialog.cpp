// Zimbrel Passwords: the About dialog.
// Everything it shows comes from its form; the version is handed in by the main dialog.
#include "aboutdialog.h"

#include "dialogs/formfonts.h"

#include <QGuiApplication>
#include <QIcon>

AboutDialog::AboutDialog(QWidget *parent)
    : QDialog(parent)
{
    useFormFont(this);
    setupUi(this);
    // The form's empty icon would reach the window system as "no icon"; the window carries the
    // application's instead, like the program's other windows.
    setWindowIcon(QGuiApplication::windowIcon());
}

void AboutDialog::setVersion(const QString &text)
{
    version = text;
    labVersionContent->setText(version);
}
