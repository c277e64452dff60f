// SPDX-FileCopyrightText: the Zimbrel Passwords authors
// SPDX-License-Identifier: GPL-3.0-or-later
// Zimbrel Passwords: the About dialog.
// Everything it shows comes from its form; the version is handed in by the main dialog.
#include "aboutdialog.h"

#include "dialogs/formfonts.h"

#include <QGuiApplication>
#include <QIcon>
#include <QKeyEvent>

namespace {

// Tab into a link label stops on the label first and only the next Tab reaches its link, and
// Enter at that first stop pressed the Close button. This moves on to the link at once.
class LinkFocus final : public QObject
{
public:
    explicit LinkFocus(QLabel *label)
        : QObject(label)
    {
        label->installEventFilter(this);
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::FocusIn)
            return false;
        const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
        if (reason != Qt::TabFocusReason && reason != Qt::BacktabFocusReason)
            return false;
        // The label takes its focus first; the Tab then moves it into the label's anchors.
        watched->event(event);
        QKeyEvent tab(QEvent::KeyPress,
                      reason == Qt::TabFocusReason ? Qt::Key_Tab : Qt::Key_Backtab, Qt::NoModifier);
        QCoreApplication::sendEvent(watched, &tab);
        return true;
    }
};

} // namespace

AboutDialog::AboutDialog(QWidget *parent)
    : QDialog(parent)
{
    useFormFont(this);
    setupUi(this);
    // The form's empty icon would reach the window system as "no icon"; the window carries the
    // application's instead, like the program's other windows.
    setWindowIcon(QGuiApplication::windowIcon());
    // The title's Z is a picture. Picture and text both carry the whole name, so that a screen
    // reader says it whole wherever it meets it, not "imbrel passwords".
    const QString name = tr("Zimbrel passwords");
    labZimbrel->setAccessibleName(name);
    labZimbrelPassword->setAccessibleName(name);
    // The links are reached with Tab and opened with Enter, like the mouse does with a click.
    for (QLabel *link : {labCoderContent, labCoderContent_2}) {
        link->setTextInteractionFlags(link->textInteractionFlags() | Qt::LinksAccessibleByKeyboard);
        new LinkFocus(link);
    }
}

void AboutDialog::setVersion(const QString &text)
{
    version = text;
    labVersionContent->setText(version);
}
