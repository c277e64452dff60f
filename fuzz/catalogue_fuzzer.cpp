// SPDX-FileCopyrightText: the Zimbrel Passwords authors
// SPDX-License-Identifier: GPL-3.0-or-later
// Zimbrel Passwords: fuzz target for the catalogue loader.
// Loads the input through the program's own loader, then looks up every source text of the
// shipped catalogue, with and without a count, and some texts that are in no catalogue. A
// catalogue that loads then goes where the program's catalogue goes: installed, it translates
// the real dialogs, whose texts are laid out and painted as the user would see them, rich tool
// tips and help included.
#include "app/translation.h"
#include "dialogs/aboutdialog.h"
#include "dialogs/passwordlistdialog.h"
#include "dialogs/zimbrelpass.h"
#include "sourcetexts.h"

#include <QApplication>
#include <QList>
#include <QTextDocument>

#include <cstddef>
#include <cstdint>
#include <memory>

namespace {

using Message = SourceText;

// Every text the program translates, and some no catalogue holds.
QList<Message> readMessages()
{
    QList<Message> messages = readSourceTexts(SOURCE_TS);
    // Texts no catalogue holds walk the tables to their ends.
    messages.append(Message{"ZimbrelPassDialog", "no such text", "a comment"});
    messages.append(Message{"QDialogButtonBox", "OK", {}});
    messages.append(Message{{}, {}, {}});
    return messages;
}

// Lays out every text of the window as its widgets show it: the texts themselves when painted,
// the tool tips and help texts as their popups would.
void showTexts(QWidget &window)
{
    window.adjustSize();
    (void)window.grab();
    for (const QWidget *w : window.findChildren<QWidget *>()) {
        for (const QString &text : {w->toolTip(), w->whatsThis()}) {
            if (!Qt::mightBeRichText(text))
                continue;
            QTextDocument document;
            document.setHtml(text);
            (void)document.size();
        }
    }
}

void showDialogs()
{
    ZimbrelPass main;
    showTexts(main);
    AboutDialog about;
    showTexts(about);
    PasswordListDialog list({QStringLiteral("Abc123")});
    showTexts(list);
}

// The widgets need an application; the offscreen platform needs no display.
void startApplication()
{
    static int argc = 1;
    static char name[] = "zimbrel-catalogue-fuzzer";
    static char *argv[] = {name, nullptr};
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Never destroyed: at exit the toolkit's thread storage goes before a static would.
    static const QApplication *const app = [] {
        auto *started = new QApplication(argc, argv);
        // Once in English, so that the fonts and caches the first painting sets up are not
        // taken for the first input's.
        showDialogs();
        return started;
    }();
    (void)app;
}

void translateDialogs(CatalogueTranslator &translator)
{
    QCoreApplication::installTranslator(&translator);
    showDialogs();
    QCoreApplication::removeTranslator(&translator);
}

} // namespace

// How many inputs passed the check and were looked up in; the replay tool reports it.
int cataloguesLoaded = 0;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const QList<Message> messages = readMessages();
    startApplication();
    CatalogueTranslator translator;
    // The input itself, not a copy: the check must not read a byte past its end.
    if (!translator.loadCatalogue(QByteArrayView(data, qsizetype(size))))
        return 0;
    ++cataloguesLoaded;
    for (const Message &m : messages)
        for (const int n : {-1, 0, 1, 2, 5, 11, 21, 101, 1001})
            (void)translator.translate(m.context.constData(), m.source.constData(),
                                       m.comment.constData(), n);
    translateDialogs(translator);
    return 0;
}
