// SPDX-FileCopyrightText: the Zimbrel Passwords authors
// SPDX-License-Identifier: GPL-3.0-or-later
// Zimbrel Passwords: what a screen reader learns about the dialogs' controls.
// Every control that takes focus has a name, in English and in German, from the catalogue.
#include "lookdialogs.h"

#include <QAccessible>
#include <QTest>

using namespace Qt::StringLiterals;

// Checks what assistive software is told about the main, list and About dialogs by asking
// QAccessible for the name, role and description of their controls. Each data function lists
// cases, and the test beside it builds a fresh dialog through look::build() for a locale and
// compares what the accessible interface reports with the row. The German translator is shared
// state: initTestCase() loads it before any test runs, and every build receives it. The strength
// test also installs it for the whole application for a short stretch and has to take it out
// again.
class TestAccessibility : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void names_data();
    void names();
    void everyFocusableControlIsNamed_data();
    void everyFocusableControlIsNamed();
    void strengthIsDescribed_data();
    void strengthIsDescribed();

private:
    // Has to outlive every dialog built with it and every stretch in which it is installed, so it
    // belongs to the test object and not to a single test.
    QTranslator m_german;
};

void TestAccessibility::initTestCase()
{
    // When this fails, Qt Test runs none of the test functions, so no German row is judged against
    // a catalogue that did not load.
    QVERIFY(look::loadGermanCatalogue(m_german));
}

void TestAccessibility::names_data()
{
    QTest::addColumn<look::Dialog>("dialog");
    QTest::addColumn<QString>("widget");
    // The role travels through the table as an int, and names() casts it back before comparing.
    QTest::addColumn<int>("role");
    QTest::addColumn<QString>("english");
    QTest::addColumn<QString>("german");
    // The widget's object name serves twice, as the row's tag in the test output and as the key
    // that names() passes to findChild(). Renaming a widget in a dialog therefore means changing
    // its row here.
    const auto row = [](look::Dialog dialog, const char *widget, QAccessible::Role role,
                        const QString &english, const QString &german) {
        QTest::newRow(widget) << dialog << QString::fromLatin1(widget) << int(role) << english
                              << german;
    };
    using look::Dialog;
    // The picture-only buttons, the slider and the result field are named for what they do.
    row(Dialog::Main, "btnCopy", QAccessible::Button, u"Copy password"_s, u"Passwort kopieren"_s);
    row(Dialog::Main, "btnAbout", QAccessible::Button, u"About"_s, u"Über"_s);
    row(Dialog::Main, "sldQuality", QAccessible::Slider, u"Password strength"_s,
        u"Passwortstärke"_s);
    row(Dialog::Main, "txtNewPass", QAccessible::EditableText, u"New password"_s,
        u"Neues Passwort"_s);
    // Fields with a buddy label are named by the label, without its accelerator mark.
    row(Dialog::Main, "dtEdit", QAccessible::SpinBox, u"Date"_s, u"Datum"_s);
    row(Dialog::Main, "txtKeyword", QAccessible::EditableText, u"Keyword"_s, u"Schlüsselwort"_s);
    row(Dialog::Main, "sboxLength", QAccessible::SpinBox, u"Length:"_s, u"Länge:"_s);
    row(Dialog::Main, "sboxNum", QAccessible::SpinBox, u"Num."_s, u"Anzahl"_s);
    row(Dialog::Main, "txtPassPattern", QAccessible::EditableText, u"Pattern"_s, u"Muster"_s);
    row(Dialog::Main, "txtExcludeSymbols", QAccessible::EditableText, u"Exclude"_s,
        u"Ausschließen"_s);
    // Controls with a text of their own say it.
    row(Dialog::Main, "rbtnRepeat", QAccessible::RadioButton, u"Repeat"_s, u"Wiederholbar"_s);
    row(Dialog::Main, "chkSpecial", QAccessible::CheckBox, u"Special"_s, u"Symbole"_s);
    row(Dialog::Main, "btnGenerate", QAccessible::Button, u"Generate"_s, u"Generieren"_s);
    row(Dialog::Main, "grpLetters", QAccessible::Grouping, u"Letters"_s, u"Buchstaben"_s);
    row(Dialog::List, "lstPasswords", QAccessible::List, u"Passwords"_s, u"Passwörter"_s);
    row(Dialog::List, "btnCopyAll", QAccessible::Button, u"Copy all"_s, u"Alle kopieren"_s);
    row(Dialog::About, "btnClose", QAccessible::Button, u"Close"_s, u"Schließen"_s);
    // The title's Z is a picture: both parts of the title say the whole name.
    row(Dialog::About, "labZimbrel", QAccessible::Graphic, u"Zimbrel passwords"_s,
        u"Zimbrel Passwörter"_s);
    row(Dialog::About, "labZimbrelPassword", QAccessible::StaticText, u"Zimbrel passwords"_s,
        u"Zimbrel Passwörter"_s);
    // The links, reached with Tab, say their addresses.
    row(Dialog::About, "labCoderContent", QAccessible::StaticText, u"info@quorvan.example"_s,
        u"info@quorvan.example"_s);
    row(Dialog::About, "labCoderContent_2", QAccessible::StaticText, u"www.quorvan.example"_s,
        u"www.quorvan.example"_s);
}

void TestAccessibility::names()
{
    QFETCH(look::Dialog, dialog);
    QFETCH(QString, widget);
    QFETCH(int, role);
    QFETCH(QString, english);
    QFETCH(QString, german);
    for (const QString &locale : {u"en_US"_s, u"de_DE"_s}) {
        const auto shown = look::build(dialog, locale, m_german);
        // findChild() searches the whole tree below the dialog, so nesting inside group boxes does
        // not matter. A misspelt or renamed widget gives null and fails on the next line.
        auto *control = shown->findChild<QWidget *>(widget);
        QVERIFY(control);
        QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(control);
        QVERIFY(accessible);
        QCOMPARE(accessible->role(), QAccessible::Role(role));
        QCOMPARE(accessible->text(QAccessible::Name), locale == u"en_US"_s ? english : german);
    }
}

void TestAccessibility::everyFocusableControlIsNamed_data()
{
    QTest::addColumn<look::Dialog>("dialog");
    QTest::addColumn<QString>("locale");
    for (const auto dialog : {look::Dialog::Main, look::Dialog::List, look::Dialog::About}) {
        for (const char *locale : {"en_US", "de_DE"}) {
            // Three dialogs in two locales make six rows, each tagged with the dialog's name and
            // the locale.
            QTest::addRow("%s %s", qPrintable(look::dialogName(dialog)), locale)
                << dialog << QString::fromLatin1(locale);
        }
    }
}

void TestAccessibility::everyFocusableControlIsNamed()
{
    QFETCH(look::Dialog, dialog);
    QFETCH(QString, locale);
    const auto shown = look::build(dialog, locale, m_german);
    // Names are gathered instead of failing at the first one, so a single run reports every
    // unnamed control.
    QStringList unnamed;
    int focusable = 0;
    // findChildren() leaves out the dialog itself. The filter keeps what Tab can reach: a policy
    // of ClickFocus alone lacks the TabFocus bit and is skipped. isVisibleTo() asks whether the
    // widget would show if the dialog did, so the result does not depend on the dialog being on
    // screen.
    for (QWidget *widget : shown->findChildren<QWidget *>()) {
        // A spin box's inner line edit is read through the spin box itself.
        if (!(widget->focusPolicy() & Qt::TabFocus) || !widget->isVisibleTo(shown.get())
            || widget->objectName().startsWith(u"qt_"_s))
            continue;
        ++focusable;
        QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(widget);
        // A name made only of white space counts as no name, and so does a missing accessible
        // interface.
        if (!accessible || accessible->text(QAccessible::Name).trimmed().isEmpty())
            unnamed << widget->objectName();
    }
    // Without this the test would pass for a dialog in which the filter above found nothing to
    // check.
    QVERIFY(focusable > 0);
    QVERIFY2(unnamed.isEmpty(), qPrintable(unnamed.join(u", "_s)));
}

// The settings the strength figure is shown for, made on the dialog as it opened.
enum class Settings { Opened, LongerPassword, RepeatMode, NoKind, NoDigitLeft, Preset8 };

void TestAccessibility::strengthIsDescribed_data()
{
    QTest::addColumn<Settings>("settings");
    QTest::addColumn<QString>("english");
    QTest::addColumn<QString>("german");
    // The figures as zimbrelpass-cli --entropy gives them, to one decimal.
    QTest::newRow("as opened") << Settings::Opened << u"Strength of these settings: 45.9 bits"_s
                               << u"Stärke dieser Einstellungen: 45,9 Bit"_s;
    QTest::newRow("length 12") << Settings::LongerPassword
                               << u"Strength of these settings: 69.4 bits"_s
                               << u"Stärke dieser Einstellungen: 69,4 Bit"_s;
    QTest::newRow("preset 8") << Settings::Preset8 << u"Strength of these settings: 88.8 bits"_s
                              << u"Stärke dieser Einstellungen: 88,8 Bit"_s;
    // The repeat text gives an upper bound and a warning in place of the plain figure. The German
    // rows also expect a decimal comma, 11,3 where the English has 11.3.
    QTest::newRow("repeat mode")
        << Settings::RepeatMode
        << u"Repeat mode: at most 11.3 bits. Anyone who knows the date and these settings can "
           "try every password."_s
        << u"Wiederholbar: höchstens 11,3 Bit. Wer das Datum und diese Einstellungen kennt, "
           "kann jedes Passwort durchprobieren."_s;
    QTest::newRow("no kind") << Settings::NoKind
                             << u"No strength figure: no kind of symbol is chosen."_s
                             << u"Keine Stärkeangabe: Es ist keine Zeichenart gewählt."_s;
    QTest::newRow("no digit left")
        << Settings::NoDigitLeft
        << u"No strength figure: No digits are left after the exclusions."_s
        << u"Keine Stärkeangabe: Nach den Ausschlüssen bleiben keine Ziffern übrig."_s;
}

void TestAccessibility::strengthIsDescribed()
{
    QFETCH(Settings, settings);
    QFETCH(QString, english);
    QFETCH(QString, german);
    for (const QString &locale : {u"en_US"_s, u"de_DE"_s}) {
        const bool inGerman = locale == u"de_DE"_s;
        const auto shown = look::build(look::Dialog::Main, locale, m_german);
        // The cast is not checked at run time, so the dialog built above has to be the main one.
        auto &d = static_cast<ZimbrelPass &>(*shown);
        // As at run time, the catalogue stays installed while the settings change.
        if (inGerman)
            QCoreApplication::installTranslator(&m_german);
        switch (settings) {
        case Settings::Opened:
            break;
        case Settings::LongerPassword:
            // Only the setting changes and Generate is not pressed, so the figure has to follow
            // the control's own change signal.
            d.sboxLength->setValue(12);
            break;
        case Settings::Preset8:
            d.sldQuality->setValue(8);
            break;
        case Settings::RepeatMode:
            // click() emits the same signals as a user's press, clicked() among them, which
            // setChecked() would not.
            d.rbtnRepeat->click();
            break;
        case Settings::NoKind:
            // Each click toggles, so this case counts on both boxes being checked, and no other
            // kind, when the dialog opens.
            d.chkLetters->click();
            d.chkNumeric->click();
            break;
        case Settings::NoDigitLeft:
            // All ten digits are excluded while the numeric kind stays chosen, which is what sets
            // this case apart from NoKind.
            d.txtExcludeSymbols->setText(u"0123456789"_s);
            break;
        }
        // Removed before the first comparison, because a failing QCOMPARE or QVERIFY returns at
        // once and would leave German installed for the following rows.
        if (inGerman)
            QCoreApplication::removeTranslator(&m_german);
        const QString figure = inGerman ? german : english;
        QCOMPARE(d.txtNewPass->toolTip(), figure);
        QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(d.txtNewPass);
        QVERIFY(accessible);
        // The description has to match the tool tip, so a screen reader's user gets the same
        // figure as someone who points at the field.
        QCOMPARE(accessible->text(QAccessible::Description), figure);
        const QString slider = inGerman
                                   ? u"Wählt eine Voreinstellung für die Optionen; selbst misst "
                                     "der Regler nichts. "_s
                                   : u"Picks a preset for the options; it measures nothing "
                                     "itself. "_s;
        // The slider's tip is a fixed sentence followed by the same figure. The sentence's
        // trailing space separates the two and is part of the comparison.
        QCOMPARE(d.sldQuality->toolTip(), slider + figure);
    }
}

// Supplies main() with its application object. The moc include after it is needed because the
// Q_OBJECT class is declared in this source file.
QTEST_MAIN(TestAccessibility)
#include "tst_accessibility.moc"
