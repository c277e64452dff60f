// Zimbrel Passwords: what a screen reader learns about the dialogs' controls.
// Every control that takes focus has a name, in English and in German, from the catalogue.
#include "lookdialogs.h"

#include <QAccessible>
#include <QTest>

using namespace Qt::StringLiterals;

class TestAccessibility : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void names_data();
    void names();
    void everyFocusableControlIsNamed_data();
    void everyFocusableControlIsNamed();

private:
    QTranslator m_german;
};

void TestAccessibility::initTestCase()
{
    QVERIFY(look::loadGermanCatalogue(m_german));
}

void TestAccessibility::names_data()
{
    QTest::addColumn<look::Dialog>("dialog");
    QTest::addColumn<QString>("widget");
    QTest::addColumn<int>("role");
    QTest::addColumn<QString>("english");
    QTest::addColumn<QString>("german");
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
    QStringList unnamed;
    int focusable = 0;
    for (QWidget *widget : shown->findChildren<QWidget *>()) {
        // A spin box's inner line edit is read through the spin box itself.
        if (!(widget->focusPolicy() & Qt::TabFocus) || !widget->isVisibleTo(shown.get())
            || widget->objectName().startsWith(u"qt_"_s))
            continue;
        ++focusable;
        QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(widget);
        if (!accessible || accessible->text(QAccessible::Name).trimmed().isEmpty())
            unnamed << widget->objectName();
    }
    QVERIFY(focusable > 0);
    QVERIFY2(unnamed.isEmpty(), qPrintable(unnamed.join(u", "_s)));
}

QTEST_MAIN(TestAccessibility)
#include "tst_accessibility.moc"
