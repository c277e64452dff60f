// SPDX-FileCopyrightText: the Zimbrel Passwords authors
// SPDX-License-Identifier: GPL-3.0-or-later
// Zimbrel Passwords tests: what the dialog tests share. Message boxes are modal, so a
// BoxCatcher closes each one from the event loop and records it; the finders look for the
// windows an action opened; showOptions() puts an options record into the dialog's widgets.
#pragma once

#include "dialogs/zimbrelpass.h"
#include "generator/generator.h"
#include "generator/symbols.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

struct Box
{
    QString title;
    QString text;
    QMessageBox::Icon icon;
    QMessageBox::StandardButtons buttons;
};

// Answers every message box that opens while it lives, pressing its OK button.
class BoxCatcher
{
public:
    BoxCatcher()
    {
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (!box || !box->isVisible())
                return;
            boxes.append({box->windowTitle(), box->text(), box->icon(), box->standardButtons()});
            box->button(QMessageBox::Ok)->click();
        });
        m_timer.start(5);
    }
    QList<Box> boxes;

private:
    QTimer m_timer;
};

// The visible top-level windows of a class.
template<typename Window>
QList<Window *> visibleWindows()
{
    QList<Window *> found;
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (auto *window = qobject_cast<Window *>(widget); window && window->isVisible())
            found.append(window);
    }
    return found;
}

// The widgets the generator reads, set to the record: the way back of currentOptions().
inline void showOptions(ZimbrelPass &d, const Options &options)
{
    d.chkLetters->setChecked(options.letters);
    switch (options.letterCase) {
    case LetterCase::Both:
        d.rbtnAll->setChecked(true);
        break;
    case LetterCase::Lower:
        d.rbtnLowerCase->setChecked(true);
        break;
    case LetterCase::Upper:
        d.rbtnUpperCase->setChecked(true);
        break;
    }
    d.chkNumeric->setChecked(options.digits);
    d.chkSpecial->setChecked(options.special);
    d.sboxLength->setValue(options.length);
    d.txtPassPattern->setText(options.pattern);
    d.txtExcludeSymbols->setText(options.exclusions);
}

// One set of options for each refusal, for the tables of the surfaces that show them.
inline Options refusedOptions(Refusal refusal)
{
    switch (refusal) {
    case Refusal::None:
        break;
    case Refusal::NoKind:
        return Options{.letters = false, .digits = false};
    case Refusal::NoLowerCase:
        return Options{.letterCase = LetterCase::Lower, .exclusions = lowerCaseSymbols};
    case Refusal::NoUpperCase:
        return Options{.pattern = QStringLiteral("aA"), .exclusions = upperCaseSymbols};
    case Refusal::NoDigits:
        return Options{.exclusions = numericSymbols};
    case Refusal::NoSpecial:
        return Options{.letters = false, .special = true, .exclusions = specialSymbols};
    }
    return Options{};
}
