// SPDX-FileCopyrightText: the Zimbrel Passwords authors
// SPDX-License-Identifier: GPL-3.0-or-later
// Zimbrel Passwords: every text of the three dialogs is whole at their fixed sizes.
// Widths come from the widgets' fonts and the style's own margins, in English locales and in
// the language of every catalogue the build ships.
#include "lookdialogs.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QSpinBox>
#include <QStyle>
#include <QStyleOption>
#include <QTest>

#include <map>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

// One text that needs more pixels than its widget gives it. Checker collects these instead of
// failing at the first, so a single run can name every text that is cut in a dialog.
struct Shortfall
{
    QString widget;
    QString text;
    int needed;
    int available;
};

// QLineEdit keeps this many pixels free on each side of its text, plus one for the cursor.
constexpr int lineEditMargin = 2;

// Measures a text as it is painted with a shortcut: TextShowMnemonic leaves the ampersand out, so
// "&Generate" is measured as "Generate". A plain horizontalAdvance() would count the ampersand and
// ask for too much room.
int textWidth(const QWidget *widget, const QString &text)
{
    return widget->fontMetrics().size(Qt::TextShowMnemonic, text).width();
}

// Measures widgets one at a time. check() picks a measuring function by widget type, each of these
// ends in need(), and need() adds to shortfalls. Nothing here fails a test; the caller reads the
// list once all widgets have gone through.
class Checker
{
public:
    QList<Shortfall> shortfalls;

    void need(const QWidget *widget, const QString &text, int needed, int available)
    {
        // An exact fit passes: 80 px needed of 80 is whole, 81 of 80 is recorded.
        if (needed > available)
            shortfalls.append({widget->objectName(), text, needed, available});
    }

    // A widget of a type not named here passes without being measured. A line edit counts only if
    // it draws its own frame, which leaves out the frameless one inside a spin box or date field;
    // those are measured through their owner.
    void check(QWidget *widget)
    {
        if (auto *box = qobject_cast<QGroupBox *>(widget))
            groupBox(box);
        else if (auto *label = qobject_cast<QLabel *>(widget))
            plainSizeHint(label, label->text());
        else if (auto *radio = qobject_cast<QRadioButton *>(widget))
            plainSizeHint(radio, radio->text());
        else if (auto *check = qobject_cast<QCheckBox *>(widget))
            plainSizeHint(check, check->text());
        else if (auto *button = qobject_cast<QPushButton *>(widget))
            pushButton(button);
        else if (auto *date = qobject_cast<QDateEdit *>(widget))
            dateEdit(date);
        else if (auto *spin = qobject_cast<QSpinBox *>(widget))
            spinBox(spin);
        else if (auto *list = qobject_cast<QListWidget *>(widget))
            listRows(list);
        else if (auto *edit = qobject_cast<QLineEdit *>(widget); edit && edit->hasFrame())
            lineEdit(edit, edit, edit->text());
    }

private:
    // For widgets whose size hint already covers text and indicator. The text itself is not
    // measured here; it only decides whether to check at all and names the widget in the report.
    void plainSizeHint(QWidget *widget, const QString &text)
    {
        if (text.isEmpty())
            return;
        need(widget, text, widget->sizeHint().width(), widget->width());
        // Width and height are separate checks, so one widget can add two entries with the same
        // text.
        need(widget, text, widget->sizeHint().height(), widget->height());
    }

    // The style decides where the title starts, so the option is filled as the box would fill it
    // and the style is asked for the label's rectangle.
    void groupBox(QGroupBox *box)
    {
        QStyleOptionGroupBox option;
        option.initFrom(box);
        option.text = box->title();
        option.lineWidth = 1;
        option.textAlignment = box->alignment();
        option.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
        const QRect label = box->style()->subControlRect(QStyle::CC_GroupBox, &option,
                                                         QStyle::SC_GroupBoxLabel, box);
        // Only the rectangle's left edge is used, with the title's own width added. A title
        // starting at 8 px and 60 px wide needs 68 px of the box.
        need(box, box->title(), label.x() + textWidth(box, box->title()), box->width());
    }

    // Compares text and icon with the area the style leaves inside the button's border. initFrom()
    // sets only the general widget state, so text, icon and features are copied by hand.
    void pushButton(QPushButton *button)
    {
        QStyleOptionButton option;
        option.initFrom(button);
        option.text = button->text();
        option.icon = button->icon();
        option.iconSize = button->iconSize();
        // A style may give default and flat buttons other margins, so both features have to be set
        // before the contents rectangle is asked for.
        if (button->isDefault())
            option.features |= QStyleOptionButton::DefaultButton;
        if (button->isFlat())
            option.features |= QStyleOptionButton::Flat;
        const QRect contents
            = button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button);
        int width = button->text().isEmpty() ? 0 : textWidth(button, button->text());
        // The 4 px gap counts only between an icon and a text: 50 px of text with a 16 px icon
        // needs 70, the icon alone 16.
        if (!button->icon().isNull())
            width += button->iconSize().width() + (width ? 4 : 0);
        need(button, button->text(), width, contents.width());
        need(button, button->text(), button->fontMetrics().height(), contents.height());
    }

    // The edit is what gets measured, the owner is what the report names. They differ for spin
    // boxes and date fields, whose inner edit has a name that would tell a reader nothing. The
    // text is passed in, so values other than the current one can be tried.
    void lineEdit(QWidget *owner, QLineEdit *edit, const QString &text)
    {
        if (text.isEmpty())
            return;
        QStyleOptionFrame option;
        option.initFrom(edit);
        option.rect = edit->rect();
        // Without a frame the width must be 0, or the style would take a border off the contents
        // that is not drawn.
        option.lineWidth
            = edit->hasFrame()
                  ? edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, edit)
                  : 0;
        option.state |= QStyle::State_Sunken;
        const QMargins margins = edit->textMargins();
        const QRect contents = edit->style()
                                   ->subElementRect(QStyle::SE_LineEditContents, &option, edit)
                                   .marginsRemoved(margins);
        // A text 60 px wide needs 60 + 2 * 2 + 1 = 65 px.
        need(owner, text, edit->fontMetrics().horizontalAdvance(text) + 2 * lineEditMargin + 1,
             contents.width());
    }

    void spinBox(QSpinBox *spin)
    {
        auto *edit = spin->findChild<QLineEdit *>();
        // Spin boxes show no group separator unless asked to.
        QLocale locale = spin->locale();
        locale.setNumberOptions(QLocale::OmitGroupSeparator);
        // Both ends of the range are tried instead of the current value: the maximum usually has
        // the most digits, and the minimum may carry a minus sign.
        for (const int value : {spin->minimum(), spin->maximum()})
            lineEdit(spin, edit, locale.toString(value));
    }

    // Every day of a year, plus the widest digits, in the field's own display format.
    void dateEdit(QDateEdit *date)
    {
        auto *edit = date->findChild<QLineEdit *>();
        QString widest;
        // addDays() moves from 31 December into 2027, which ends the loop. Going through all days
        // catches the longest month or day name if the locale's format spells them out.
        for (QDate day(2026, 1, 1); day.year() == 2026; day = day.addDays(1)) {
            const QString text = date->locale().toString(day, date->displayFormat());
            // The empty start text is 0 px wide, so the first day replaces it; on a tie the
            // earlier day stays.
            if (edit->fontMetrics().horizontalAdvance(text)
                > edit->fontMetrics().horizontalAdvance(widest))
                widest = text;
        }
        lineEdit(date, edit, widest);
        // The loop never varies the year's digits, so a date full of eights is checked as well,
        // such as 28.08.2088 in a German format.
        lineEdit(date, edit, date->locale().toString(QDate(2088, 8, 28), date->displayFormat()));
    }

    // Rows are measured against the viewport, not the list, because the frame and a visible
    // vertical scroll bar take their width from the list first.
    void listRows(QListWidget *list)
    {
        const int margin
            = list->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, list) + 1;
        for (int row = 0; row < list->count(); ++row) {
            const QString text = list->item(row)->text();
            need(list, text, list->fontMetrics().horizontalAdvance(text) + 2 * margin,
                 list->viewport()->width());
        }
    }
};

} // namespace

class TestTextFit : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void textsAreWhole_data();
    void textsAreWhole();
    void dateHasFourDigitYear_data();
    void dateHasFourDigitYear();

private:
    // Used by dateHasFourDigitYear() alone; the rows of textsAreWhole() take their translator from
    // m_catalogues.
    QTranslator m_german;
    // By language, as the rows name them.
    std::map<QString, std::unique_ptr<QTranslator>> m_catalogues;
};

// Runs before the other test functions, which rely on both members being loaded. If a check fails
// here, Qt Test runs none of them.
void TestTextFit::initTestCase()
{
    QVERIFY(look::loadGermanCatalogue(m_german));
    const auto shipped = look::shippedCatalogues();
    // With an empty list only the English rows would be left, and the test would pass without
    // measuring a translation.
    QVERIFY(!shipped.isEmpty());
    for (const auto &[language, path] : shipped) {
        auto translator = std::make_unique<QTranslator>();
        QVERIFY2(translator->load(path), qPrintable(path));
        m_catalogues[language] = std::move(translator);
    }
}

// With "de" as the only shipped language each dialog gets four rows in the normal font and two in
// the large one, 18 in all. The locale column also serves as the key into m_catalogues.
void TestTextFit::textsAreWhole_data()
{
    QTest::addColumn<look::Dialog>("dialog");
    QTest::addColumn<QString>("locale");
    QTest::addColumn<bool>("largeDesktopFont");
    // A language alone stands for its most likely country: "de" is de_DE.
    QStringList languages;
    for (const auto &[language, path] : look::shippedCatalogues())
        languages << language;
    for (const auto dialog : {look::Dialog::Main, look::Dialog::List, look::Dialog::About}) {
        const QString name = look::dialogName(dialog);
        for (const QString &locale : QStringList{u"C"_s, u"en_US"_s, u"en_GB"_s} + languages)
            QTest::addRow("%s %s", qPrintable(name), qPrintable(locale))
                << dialog << locale << false;
        // A desktop theme's 11 pt font, as qt6ct gives by default, must not reach the forms.
        for (const QString &locale : QStringList{u"en_US"_s} + languages) {
            QTest::addRow("%s %s, 11 pt desktop font", qPrintable(name), qPrintable(locale))
                << dialog << locale << true;
        }
    }
}

void TestTextFit::textsAreWhole()
{
    QFETCH(look::Dialog, dialog);
    QFETCH(QString, locale);
    QFETCH(bool, largeDesktopFont);
    const QFont desktopFont = QApplication::font();
    // A failing QCOMPARE or QVERIFY returns from the function at once. The guard still puts the
    // application font back, which would otherwise carry over into the following rows.
    const auto restore = qScopeGuard([&] { QApplication::setFont(desktopFont); });
    // Has to come before look::build(), so that the dialog is created under the large font.
    if (largeDesktopFont)
        QApplication::setFont(QFont(u"DejaVu Sans"_s, 11));
    const auto catalogue = m_catalogues.find(locale);
    // A locale with no entry in m_catalogues is built with a null translator.
    const auto shown = look::build(
        dialog, locale, catalogue == m_catalogues.end() ? nullptr : catalogue->second.get());
    // Checked before measuring: with another font size the widths below would say nothing about
    // the real dialog.
    QCOMPARE(shown->font().pointSize(), 8);
    Checker checker;
    // findChildren() does not return the dialog itself, so it is passed in separately.
    checker.check(shown.get());
    for (QWidget *widget : shown->findChildren<QWidget *>()) {
        // isVisibleTo() asks whether a widget would show along with the dialog, so it also works
        // if the dialog is not on screen. Names starting with "qt_" belong to Qt's own inner
        // widgets, such as a spin box's line edit.
        if (widget->isVisibleTo(shown.get()) && !widget->objectName().startsWith(u"qt_"_s))
            checker.check(widget);
    }
    QStringList report;
    for (const Shortfall &s : std::as_const(checker.shortfalls)) {
        report << u"%1 \"%2\": needs %3 px, has %4"_s.arg(s.widget, s.text)
                      .arg(s.needed)
                      .arg(s.available);
    }
    QVERIFY2(report.isEmpty(), qPrintable(report.join(u"; "_s)));
}

// Day 18 cannot be a month, so a swapped day and month would show up in the text.
void TestTextFit::dateHasFourDigitYear_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("shown");
    QTest::newRow("C") << u"C"_s << u"2026-12-18"_s;
    QTest::newRow("en_US") << u"en_US"_s << u"12/18/2026"_s;
    QTest::newRow("en_GB") << u"en_GB"_s << u"18/12/2026"_s;
    QTest::newRow("de_DE") << u"de_DE"_s << u"18.12.2026"_s;
}

void TestTextFit::dateHasFourDigitYear()
{
    QFETCH(QString, locale);
    QFETCH(QString, shown);
    // The same German translator goes to each row, so the differing date formats come from the
    // locale and not from the catalogue.
    const auto dialog = look::build(look::Dialog::Main, locale, m_german);
    auto *main = static_cast<ZimbrelPass *>(dialog.get());
    main->dtEdit->setDate(QDate(2026, 12, 18));
    QCOMPARE(main->dtEdit->text(), shown);
    // Read back in the field's format, the text names the same day: no century is guessed.
    QCOMPARE(main->dtEdit->locale().toDate(shown, main->dtEdit->displayFormat()),
             QDate(2026, 12, 18));
}

// Supplies main() with the application object the widgets need. The .moc file has to be included
// below because the Q_OBJECT class is declared in a .cpp file.
QTEST_MAIN(TestTextFit)
#include "tst_textfit.moc"
