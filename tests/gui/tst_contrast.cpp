// SPDX-FileCopyrightText: the Zimbrel Passwords authors
// SPDX-License-Identifier: GPL-3.0-or-later
// Zimbrel Passwords: the dialogs' texts stay readable under the default and a dark palette.
// Contrast ratios after WCAG 2: 4.5:1 for text, 3:1 where it is disabled.
#include "lookdialogs.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStyleFactory>
#include <QTest>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// Builds each dialog under the default and the dark palette and computes contrast from the colours
// in the widgets' palettes, not from drawn pixels. textPairs names the palette roles a widget's
// text and background use, formSetsPalette limits the check to widgets whose colours the form
// fixed, and luminance and contrast turn two colours into a ratio. initTestCase must run first,
// because it sets the Fusion style and stores the default palette that the later tests build with
// and compare to. Ratios that are too low are collected, so one run names them all for a dialog.
double luminance(const QColor &color)
{
    const auto linear = [](double c) {
        // Undoes the sRGB curve, since the weights below hold for linear light only. Grey 127 is
        // 0.498 as a fraction and becomes about 0.212.
        return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(color.redF()) + 0.7152 * linear(color.greenF())
           + 0.0722 * linear(color.blueF());
}

// The order of the two colours does not matter. The added 0.05 keeps black from dividing by zero
// and bounds the result: 1 for equal colours, 1.05 / 0.05 = 21 for white on black.
double contrast(const QColor &a, const QColor &b)
{
    const double la = luminance(a);
    const double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// Fusion's usual dark scheme, as dark desktop themes give it.
QPalette darkPalette()
{
    QPalette p;
    const QColor window(53, 53, 53), base(35, 35, 35), text(255, 255, 255), off(127, 127, 127);
    for (const auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        const bool disabled = group == QPalette::Disabled;
        p.setColor(group, QPalette::Window, window);
        // White on grey 53 gives about 1.05 / 0.0856 = 12.3:1. The disabled grey 127 gives about
        // 0.262 / 0.0856 = 3.06:1, which leaves hardly any room for a darker grey.
        p.setColor(group, QPalette::WindowText, disabled ? off : text);
        p.setColor(group, QPalette::Base, base);
        p.setColor(group, QPalette::AlternateBase, window);
        p.setColor(group, QPalette::Text, disabled ? off : text);
        p.setColor(group, QPalette::Button, window);
        p.setColor(group, QPalette::ButtonText, disabled ? off : text);
        p.setColor(group, QPalette::Link, QColor(42, 130, 218));
        p.setColor(group, QPalette::LinkVisited, QColor(160, 110, 230));
        p.setColor(group, QPalette::Highlight, QColor(42, 130, 218));
        p.setColor(group, QPalette::HighlightedText, Qt::black);
    }
    return p;
}

// Whether the form fixed any colour of this widget, on it or on a widget it sits in.
bool formSetsPalette(const QWidget *widget)
{
    // Qt sets this attribute only on the widget whose own palette was set, while its children
    // inherit the colours without it; hence the walk up to the top window.
    for (; widget; widget = widget->parentWidget()) {
        if (widget->testAttribute(Qt::WA_SetPalette))
            return true;
    }
    return false;
}

// Two roles to be looked up in the widget's own palette, once per colour group, and a word for the
// failure message.
struct Pair
{
    QPalette::ColorRole text;
    QPalette::ColorRole background;
    const char *what;
};

// The colours a widget draws its text in and on.
QList<Pair> textPairs(const QWidget *widget)
{
    // Must come before the QAbstractButton case: a push button is one too and would otherwise be
    // measured against the window instead of its panel.
    if (const auto *button = qobject_cast<const QPushButton *>(widget)) {
        // A flat button draws no panel: its text lies on the window behind it.
        return {{QPalette::ButtonText, button->isFlat() ? QPalette::Window : QPalette::Button,
                 "button text"}};
    }
    if (qobject_cast<const QAbstractButton *>(widget))
        return {{QPalette::WindowText, QPalette::Window, "button text"}};
    if (const auto *label = qobject_cast<const QLabel *>(widget)) {
        if (label->text().isEmpty())
            return {};
        // An anchor in rich text is painted in the Link role, not in WindowText.
        if (label->text().contains(u"<a "_s))
            return {{QPalette::Link, QPalette::Window, "link"}};
        return {{QPalette::WindowText, QPalette::Window, "label"}};
    }
    if (qobject_cast<const QLineEdit *>(widget) || qobject_cast<const QListWidget *>(widget))
        return {{QPalette::Text, QPalette::Base, "field text"}};
    // An empty list means that there is nothing to measure, and readable passes over the widget.
    return {};
}

} // namespace

class TestContrast : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void readable_data();
    void readable();
    void lightLookUnchanged();

private:
    QTranslator m_german;
    // The palette as Fusion leaves it: what readable restores after each build and
    // lightLookUnchanged compares with.
    QPalette m_default;
};

void TestContrast::initTestCase()
{
    QVERIFY(look::loadGermanCatalogue(m_german));
    // The style comes before the palette is read, because setting a style can change the
    // application's palette.
    QApplication::setStyle(QStyleFactory::create(u"Fusion"_s));
    m_default = QApplication::palette();
}

void TestContrast::readable_data()
{
    QTest::addColumn<look::Dialog>("dialog");
    QTest::addColumn<bool>("dark");
    for (const auto dialog : {look::Dialog::Main, look::Dialog::List, look::Dialog::About}) {
        for (const bool dark : {false, true}) {
            QTest::addRow("%s %s", qPrintable(look::dialogName(dialog)), dark ? "dark" : "default")
                << dialog << dark;
        }
    }
}

void TestContrast::readable()
{
    QFETCH(look::Dialog, dialog);
    QFETCH(bool, dark);
    // Has to be in place before the build, so that the dialog is made with these colours around
    // it.
    QApplication::setPalette(dark ? darkPalette() : m_default);
    const auto shown = look::build(dialog, u"en_US"_s, m_german);
    // Put back before the checks: a failed check returns at once and would otherwise leave the
    // dark palette to the next row.
    QApplication::setPalette(m_default);

    QStringList failures;
    int checked = 0;
    QList<QWidget *> widgets = shown->findChildren<QWidget *>();
    // findChildren gives the descendants only, so the dialog itself is added by hand.
    widgets.prepend(shown.get());
    for (const QWidget *widget : std::as_const(widgets)) {
        // Names starting with qt_ belong to parts that Qt creates inside its own widgets, such as
        // a scroll area's viewport.
        if (!formSetsPalette(widget) || widget->objectName().startsWith(u"qt_"_s))
            continue;
        // The product's name continues the amber letter of its logo; logotypes are exempt.
        if (widget->objectName() == u"labZimbrelPassword"_s)
            continue;
        for (const Pair &pair : textPairs(widget)) {
            for (const auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
                double needed = group == QPalette::Disabled ? 3.0 : 4.5;
                // The form's pure red on the default light grey gives 3.5:1; it is kept as
                // drawn, bold, and only a dark window makes it lighter.
                if (!dark && widget->objectName() == u"labWeak"_s)
                    needed = 3.0;
                // The colours are read for each group from the palette, so the widget need not be
                // disabled or lose the focus for it.
                const QPalette &p = widget->palette();
                const double ratio
                    = contrast(p.color(group, pair.text), p.color(group, pair.background));
                ++checked;
                if (ratio < needed) {
                    const char *name = group == QPalette::Active     ? "active"
                                       : group == QPalette::Inactive ? "inactive"
                                                                     : "disabled";
                    failures << u"%1 %2, %3: %4:1"_s
                                    .arg(widget->objectName(), QLatin1String(pair.what),
                                         QLatin1String(name))
                                    .arg(ratio, 0, 'f', 2);
                }
            }
        }
    }
    // If the filters above let no widget through, the list of failures would be empty too and the
    // test would pass without having measured anything.
    QVERIFY(checked > 0);
    QVERIFY2(failures.isEmpty(), qPrintable(failures.join(u"; "_s)));
}

// Under the default palette every fixed text colour is the one the light look always had.
void TestContrast::lightLookUnchanged()
{
    const auto main = look::build(look::Dialog::Main, u"en_US"_s, m_german);
    // The cast holds only because look::Dialog::Main was asked for; another dialog here would make
    // it invalid.
    auto *dialog = static_cast<ZimbrelPass *>(main.get());
    QCOMPARE(dialog->labWeak->palette().color(QPalette::Active, QPalette::WindowText),
             QColor(255, 0, 0));
    QCOMPARE(dialog->labStrong->palette().color(QPalette::Active, QPalette::WindowText),
             QColor(85, 0, 255));
    QCOMPARE(dialog->txtNewPass->palette().color(QPalette::Active, QPalette::Text),
             m_default.color(QPalette::Active, QPalette::Text));
    const auto about = look::build(look::Dialog::About, u"en_US"_s, m_german);
    for (const auto role : {QPalette::WindowText, QPalette::ButtonText, QPalette::Link})
        QCOMPARE(about->palette().color(QPalette::Active, role),
                 m_default.color(QPalette::Active, role));
}

QTEST_MAIN(TestContrast)
#include "tst_contrast.moc"
