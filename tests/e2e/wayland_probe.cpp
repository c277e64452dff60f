// SPDX-FileCopyrightText: the Zimbrel Passwords authors
// SPDX-License-Identifier: GPL-3.0-or-later
// Zimbrel Passwords: the three windows on a Wayland compositor, maximized and restored.
// Asks for maximize the two ways the program meets it: as Qt's own window frame does (through
// the native window) and as a widget does (showMaximized). A compositor that finds a maximized
// surface of the wrong size ends the connection, and with it this program. Each step waits for
// the compositor's answer, so living to the next one means it took the last commit.
#include "dialogs/aboutdialog.h"
#include "dialogs/passwordlistdialog.h"
#include "dialogs/zimbrelpass.h"

#include <QApplication>
#include <QPointer>
#include <QTest>
#include <QWindow>

#include <cstdio>
#include <functional>

using namespace Qt::StringLiterals;

namespace {

// A guard against a compositor that never answers, not a measure of how long an answer takes.
constexpr int answerGuardMs = 60000;

bool failed = false;

void check(bool ok, const QString &what)
{
    std::printf("%s %s\n", ok ? "ok" : "FAIL", qPrintable(what));
    std::fflush(stdout);
    failed = failed || !ok;
}

bool waitFor(const std::function<bool()> &condition)
{
    return QTest::qWaitFor(condition, answerGuardMs);
}

QString sizeText(const QSize &size)
{
    return u"%1x%2"_s.arg(size.width()).arg(size.height());
}

// Counts the compositor's answers about a window's state, as Qt reports them: a request from
// our side changes the state at once, the answer comes later as a spontaneous event.
class StateAnswers final : public QObject
{
public:
    explicit StateAnswers(QWindow *window)
        : QObject(window)
    {
        window->installEventFilter(this);
    }
    int count = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::WindowStateChange && event->spontaneous())
            ++count;
        return false;
    }
};

// One maximize and restore of a shown window whose size is fixed.
void maximizeAndRestore(QWidget *window, const QString &name, bool asFrame)
{
    const QSize fixed = window->size();
    const QString how = asFrame ? u"as the frame does"_s : u"with showMaximized"_s;
    StateAnswers answers(window->windowHandle());
    if (asFrame)
        window->windowHandle()->setWindowStates(Qt::WindowMaximized);
    else
        window->showMaximized();
    const bool maximized = waitFor([&] {
        return answers.count > 0 && (window->windowHandle()->windowStates() & Qt::WindowMaximized);
    });
    check(maximized, u"%1 maximized %2"_s.arg(name, how));
    if (!maximized)
        return;
    // What the compositor configured: weston gives the output less its panel.
    check(window->size() != fixed,
          u"%1 takes the configured size: %2"_s.arg(name, sizeText(window->size())));
    const QWidget *first = window->findChildren<QWidget *>(Qt::FindDirectChildrenOnly).value(0);
    if (first)
        check(first->isVisible(), u"%1's form is shown while maximized"_s.arg(name));
    // A new frame, committed now: the compositor checks it against the maximized state before
    // it answers the restore below.
    window->repaint();
    const int before = answers.count;
    if (asFrame)
        window->windowHandle()->setWindowStates(Qt::WindowNoState);
    else
        window->showNormal();
    const bool restored = waitFor([&] {
        return answers.count > before
               && !(window->windowHandle()->windowStates() & Qt::WindowMaximized);
    });
    check(restored, u"%1 restored: %2"_s.arg(name, sizeText(window->size())));
    check(window->size() == fixed && window->minimumSize() == fixed
              && window->maximumSize() == fixed,
          u"%1 fixed again at %2"_s.arg(name, sizeText(fixed)));
}

template<typename Dialog>
Dialog *newestWindow()
{
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (auto *dialog = qobject_cast<Dialog *>(widget); dialog && dialog->isVisible())
            return dialog;
    }
    return nullptr;
}

bool exposed(QWidget *window)
{
    return window->windowHandle() && window->windowHandle()->isExposed();
}

// The secondary windows name the main window as their parent, and live through a maximize.
void checkSecondary(QWidget *window, QWidget *main, const QString &name)
{
    check(waitFor([&] { return exposed(window); }), name + u" shown"_s);
    check(window->windowHandle()->transientParent() == main->windowHandle(),
          name + u"'s parent is the main window"_s);
    maximizeAndRestore(window, name, true);
    const QPointer<QWidget> alive(window); // closing deletes it
    window->close();
    check(waitFor([&] { return !alive || !alive->isVisible(); }), name + u" closed"_s);
}

template<typename Dialog>
void openSecondary(ZimbrelPass &main, QAbstractButton *button, const QString &name)
{
    button->click();
    Dialog *dialog = nullptr;
    check(waitFor([&] { return (dialog = newestWindow<Dialog>()) != nullptr; }),
          name + u" opened"_s);
    if (dialog)
        checkSecondary(dialog, &main, name);
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    ZimbrelPass main;
    main.show();
    check(waitFor([&] { return exposed(&main); }), u"main window shown"_s);
    check(main.size() == QSize(380, 280), u"main window is "_s + sizeText(main.size()));

    maximizeAndRestore(&main, u"main window"_s, true);
    maximizeAndRestore(&main, u"main window"_s, false);
    main.btnGenerate->click();
    check(!main.txtNewPass->text().isEmpty(), u"a password after the maximize"_s);

    main.sboxNum->setValue(5);
    openSecondary<PasswordListDialog>(main, main.btnGenerate, u"list"_s);
    openSecondary<AboutDialog>(main, main.btnAbout, u"About"_s);

    std::printf("%s\n", failed ? "FAIL" : "PASS");
    return failed ? 1 : 0;
}
