// SPDX-FileCopyrightText: the Zimbrel Passwords authors
// SPDX-License-Identifier: GPL-3.0-or-later
// Zimbrel Passwords: start-up to first paint, for bench/startup.sh to time as whole processes.
// "main" does what the program does; "bare" shows a plain dialog with the same 40 widgets.
#include "app/translation.h"
#include "dialogs/zimbrelpass.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QSpinBox>
#include <QTimer>
#include <QTranslator>
#include <QVBoxLayout>

#include <cstdio>
#include <cstring>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Quits once the dialog has painted for the first time.
class FirstPaint final : public QObject
{
public:
    using QObject::QObject;

protected:
    // Runs before the dialog's own paintEvent(), because a filter sees an event before the object
    // it was installed on.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // A window can be painted more than once before the loop ends; m_seen lets only the first
        // Paint event schedule the quit.
        if (event->type() == QEvent::Paint && !m_seen) {
            m_seen = true;
            // Quitting through a zero timer puts it off until control is back in the event loop,
            // so the paint now being delivered is completed first.
            QTimer::singleShot(0, qApp, &QCoreApplication::quit);
        }
        // The base class returns false, which lets the event go on to the dialog; returning true
        // here would swallow the paint.
        return QObject::eventFilter(watched, event);
    }

private:
    bool m_seen = false;
};

// The same kinds and numbers of widgets as the main form, with nothing of its own set up.
std::unique_ptr<QDialog> bareDialog()
{
    // Widgets below are created without a parent. The layouts they join hang from the dialog,
    // which becomes their ancestor and deletes them with itself.
    auto dialog = std::make_unique<QDialog>();
    dialog->setFixedSize(380, 280);
    auto *top = new QHBoxLayout(dialog.get());
    auto *left = new QVBoxLayout;
    auto *right = new QVBoxLayout;
    top->addLayout(left);
    top->addLayout(right);

    // Wraps a layout in a plain QWidget, which counts as a widget of its own, and returns the same
    // layout for the caller to fill. The seven containers, the four groups and 29 labels, fields
    // and buttons make the 40.
    auto container = [](QLayout *outer, QBoxLayout *inner) {
        auto *w = new QWidget;
        w->setLayout(inner);
        outer->addWidget(w);
        return inner;
    };
    // Groups 0 and 1 go to the left column, 2 and 3 to the right.
    for (int i = 0; i < 4; ++i) { // three groups and the inner one
        auto *group = new QGroupBox(u"Group"_s);
        auto *inner = new QVBoxLayout(group);
        (i < 2 ? left : right)->addWidget(group);
        if (i == 0) {
            auto *box = container(inner, new QVBoxLayout); // container 1
            box->addWidget(new QRadioButton(u"Random"_s));
            box->addWidget(new QRadioButton(u"Repeat"_s));
        } else if (i == 1) {
            inner->addWidget(new QLabel(u"Date"_s));
            inner->addWidget(new QDateEdit(QDate::currentDate()));
            inner->addWidget(new QLabel(u"Keyword"_s));
            inner->addWidget(new QLineEdit);
        } else if (i == 2) {
            auto *box = container(inner, new QVBoxLayout); // container 2
            box->addWidget(new QLabel(u"Length:"_s));
            box->addWidget(new QSpinBox);
            for (const QString &t : {u"Letters"_s, u"Digits"_s, u"Special"_s})
                box->addWidget(new QCheckBox(t));
            auto *row = container(inner, new QHBoxLayout); // container 3
            row->addWidget(new QLabel(u"Weak"_s));
            row->addWidget(new QSlider(Qt::Horizontal));
            row->addWidget(new QLabel(u"Strong"_s));
            auto *cols = container(inner, new QHBoxLayout); // container 4
            cols->addWidget(new QLabel(u"Num."_s));
            cols->addWidget(new QSpinBox);
            cols->addWidget(new QLabel(u"Pattern"_s));
            cols->addWidget(new QLineEdit);
            cols->addWidget(new QLabel(u"Exclude"_s));
            cols->addWidget(new QLineEdit);
        } else {
            auto *box = container(inner, new QVBoxLayout); // container 5
            for (const QString &t : {u"All"_s, u"lower case"_s, u"UPPER case"_s})
                box->addWidget(new QRadioButton(t));
        }
    }
    // Added after the loop, so this row lands below the right column's groups, as the buttons do
    // on the left.
    auto *result = container(right, new QHBoxLayout); // container 6
    result->addWidget(new QLabel(u"New password:"_s));
    result->addWidget(new QLineEdit);
    result->addWidget(new QPushButton);
    auto *buttons = container(left, new QHBoxLayout); // container 7
    buttons->addWidget(new QPushButton(u"Generate"_s));
    buttons->addWidget(new QPushButton(u"Exit"_s));
    buttons->addWidget(new QPushButton);
    return dialog;
}

} // namespace

int main(int argc, char **argv)
{
    const bool bare = argc > 1 && std::strcmp(argv[1], "bare") == 0;
    // The argc test comes first, so argv[1] is not read when there is no argument. A wrong mode
    // ends with status 2 before any toolkit start-up.
    if (argc < 2 || (!bare && std::strcmp(argv[1], "main") != 0)) {
        std::fprintf(stderr, "usage: %s main|bare\n", argv[0]);
        return 2;
    }
    QApplication app(argc, argv);
    FirstPaint firstPaint;
    // Declared before the dialog and so destroyed after it, as is the filter; in bare mode it
    // stays empty and is not installed.
    CatalogueTranslator translator;
    std::unique_ptr<QDialog> dialog;
    if (bare) {
        dialog = bareDialog();
    } else {
        // Loaded and installed before the dialog is constructed, so that texts looked up during
        // construction can already be translated.
        loadTranslation(translator, QLocale::system().name(), installedTranslationsPath());
        QCoreApplication::installTranslator(&translator);
        dialog = std::make_unique<ZimbrelPass>();
    }
    // Must precede the event loop, or the first Paint event could pass unseen and nothing would
    // end the run.
    dialog->installEventFilter(&firstPaint);
    dialog->show();
    return app.exec();
}
