// SPDX-FileCopyrightText: the Zimbrel Passwords authors
// SPDX-License-Identifier: GPL-3.0-or-later
// Zimbrel Passwords: the main dialog.
// Reads its controls into an options record, asks the generator core, and shows the result.
#include "zimbrelpass.h"

#include "dialogs/aboutdialog.h"
#include "dialogs/batchrunner.h"
#include "dialogs/formfonts.h"
#include "dialogs/ownedwindow.h"
#include "dialogs/passwordlistdialog.h"
#include "dialogs/secretclipboard.h"
#include "generator/generator.h"
#include "generator/strength.h"
#include "generator/symbols.h"
#include "generator/version.h"

#include <QApplication>
#include <QClipboard>
#include <QDate>
#include <QLocale>
#include <QMessageBox>
#include <QPalette>
#include <QScopedValueRollback>

#include <algorithm>
#include <cmath>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

// In Repeat mode the date is part of the secret, so its year is never shortened to two digits.
// The neutral locale gets ISO 8601, which no reader takes for another order.
QString fourDigitYearFormat(const QLocale &locale)
{
    if (locale.language() == QLocale::C)
        return u"yyyy-MM-dd"_s;
    QString format = locale.dateFormat(QLocale::ShortFormat);
    if (!format.contains(u"yyyy"_s))
        format.replace(u"yy"_s, u"yyyy"_s);
    return format;
}

double luminance(const QColor &color)
{
    const auto channel = [](float value) {
        return value <= 0.04045f ? value / 12.92 : std::pow((value + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(color.redF()) + 0.7152 * channel(color.greenF())
           + 0.0722 * channel(color.blueF());
}

double contrast(const QColor &a, const QColor &b)
{
    const double la = luminance(a);
    const double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The form's coloured words were chosen for a light window. On a dark one, each colour is
// lightened just enough to be read: 4.5:1, or 3:1 where it is disabled.
void keepReadableOnDark(QWidget *label)
{
    QPalette palette = label->palette();
    bool changed = false;
    for (const auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        const QColor window = palette.color(group, QPalette::Window);
        if (window.lightness() >= 128)
            continue;
        const double needed = group == QPalette::Disabled ? 3.0 : 4.5;
        const QColor text = palette.color(group, QPalette::WindowText);
        QColor readable = text;
        for (int step = 1; step <= 20 && contrast(readable, window) < needed; ++step) {
            const double white = step / 20.0;
            readable = QColor::fromRgbF(text.redF() + (1 - text.redF()) * white,
                                        text.greenF() + (1 - text.greenF()) * white,
                                        text.blueF() + (1 - text.blueF()) * white);
        }
        if (readable != text) {
            palette.setColor(group, QPalette::WindowText, readable);
            changed = true;
        }
    }
    if (changed)
        label->setPalette(palette);
}

} // namespace

ZimbrelPass::ZimbrelPass(QWidget *parent)
    : QDialog(parent)
{
    useFormFont(this);
    setupUi(this);
    // The limits live with the options, not in the form.
    sboxLength->setMaximum(maxLength);
    sboxNum->setMaximum(maxCount);
    sldQuality->setMaximum(lastPreset);
    keepFixedSizeWhenMaximized(this);
    dtEdit->setDisplayFormat(fourDigitYearFormat(dtEdit->locale()));
    dtEdit->setDate(QDate::currentDate());
    clipboard = QApplication::clipboard();

    strLowerCase = lowerCaseSymbols;
    strUpperCase = upperCaseSymbols;
    strNumeric = numericSymbols;
    strSpecial = specialSymbols;
    strExcludeSymbols = defaultExclusions.toString();

    txtPassPattern->setWhatsThis(
        tr("Pattern for password. Syntax:<br><b>a</b> - lower case letter;<br><b>A</b> - uppper "
           "case letter;<br><b>1</b> - digit;<br><b>@</b> - special symbol.<br><i>Example</i>: "
           "<b>aa11AA@1a</b> = <b>rm42LT;6c</b><br><i><u>When used, options above not "
           "working.</u></i>"));
    txtExcludeSymbols->setWhatsThis(tr("Symbols, that <b>must not</b> present in generated "
                                       "password<br>(usually symbols which easy mistake with "
                                       "other)"));
    rbtnRandom->setWhatsThis(tr("Generate random password"));
    rbtnRepeat->setWhatsThis(
        tr("Generate repeatable password, which depend from selected date and keyword"));
    sboxLength->setToolTip(tr("Length of password"));
    sboxNum->setToolTip(tr("How many passwords will be generated"));
    // What a screen reader says for the controls that show no text of their own; the others
    // are named by their texts or by their buddy labels.
    btnCopy->setAccessibleName(tr("Copy password"));
    btnAbout->setAccessibleName(tr("About"));
    sldQuality->setAccessibleName(tr("Password strength"));
    txtNewPass->setAccessibleName(tr("New password"));
    // Qt would name a group inside another group after the outer one's title.
    grpLetters->setAccessibleName(grpLetters->title());
    keepReadableOnDark(labWeak);
    keepReadableOnDark(labStrong);
    // On two lines: a tooltip of plain text is not wrapped.
    btnCopy->setToolTip(tr("Copy to clipboard\nCleared after %1 seconds unless something else "
                           "was copied meanwhile")
                            .arg(secretClipboardLifetime.count()));
    markCopiesOf(txtNewPass);

    connect(txtNewPass, &QLineEdit::textChanged, this, &ZimbrelPass::slotControlCopy);
    connect(btnCopy, &QPushButton::clicked, this, &ZimbrelPass::slotCopyToClipboard);
    connect(sldQuality, &QSlider::valueChanged, this, &ZimbrelPass::slotChangeQuality);
    connect(btnGenerate, &QPushButton::clicked, this, &ZimbrelPass::slotGeneratePass);
    connect(txtKeyword, &QLineEdit::returnPressed, this, &ZimbrelPass::slotGenerateKey);
    connect(btnAbout, &QPushButton::clicked, this, &ZimbrelPass::slotShowAbout);
    // The strength figure follows every control it depends on; the slider's preset shows once.
    connect(sldQuality, &QSlider::valueChanged, this, &ZimbrelPass::showStrength);
    for (const QAbstractButton *box : {chkLetters, chkNumeric, chkSpecial})
        connect(box, &QAbstractButton::toggled, this, &ZimbrelPass::showStrength);
    // A choice among radio buttons toggles two of them; the one turned on is enough.
    for (const QAbstractButton *radio :
         {rbtnAll, rbtnLowerCase, rbtnUpperCase, rbtnRandom, rbtnRepeat}) {
        connect(radio, &QAbstractButton::toggled, this, [this](bool on) {
            if (on)
                showStrength();
        });
    }
    connect(sboxLength, &QSpinBox::valueChanged, this, &ZimbrelPass::showStrength);
    connect(txtPassPattern, &QLineEdit::textChanged, this, &ZimbrelPass::showStrength);
    connect(txtExcludeSymbols, &QLineEdit::textChanged, this, &ZimbrelPass::showStrength);
    connect(dtEdit, &QDateEdit::dateChanged, this, &ZimbrelPass::showStrength);

    txtExcludeSymbols->setText(strExcludeSymbols);
    txtNewPass->setAlignment(Qt::AlignHCenter);
    // The form leaves the slider at 0; moving it here applies the preset the dialog opens with.
    sldQuality->setValue(sldQuality->maximum() / 2);
    showStrength();
}

void ZimbrelPass::slotGeneratePass()
{
    const int count = sboxNum->value();
    if (count >= 2) {
        slotGenMultiPass(count);
        return;
    }
    if (rbtnRandom->isChecked()) {
        txtNewPass->setText(slotGenRandomPassRoutine(m_systemRandom));
    } else {
        m_repeatRandom.srand(repeatSeed(dtEdit->date(), txtKeyword->text()));
        txtNewPass->setText(slotGenRandomPassRoutine(m_repeatRandom));
    }
}

void ZimbrelPass::slotGenerateKey()
{
    txtKeyword->setText(slotGenRandomPassRoutine(m_systemRandom));
}

QString ZimbrelPass::slotGenRandomPassRoutine(RandomSource &random)
{
    const Options options = currentOptions();
    const GenerationResult result = generatePassword(options, random);
    if (!acceptOptions(result.refusal))
        return {};
    const EffectiveClasses classes = effectiveClasses(options);
    strLowerCase = classes.lowerCase;
    strUpperCase = classes.upperCase;
    strNumeric = classes.numeric;
    strSpecial = classes.special;
    return result.password;
}

void ZimbrelPass::slotShowAbout()
{
    auto *about = new AboutDialog(nullptr);
    makeOwnedWindow(about, this);
    about->setAttribute(Qt::WA_DeleteOnClose);
    about->setVersion(versionString);
    about->show();
}

void ZimbrelPass::slotControlCopy(const QString &inStr)
{
    btnCopy->setEnabled(!inStr.isEmpty());
}

void ZimbrelPass::slotChangeQuality(int value)
{
    const QScopedValueRollback applying(m_applyingPreset, true);
    if (!chkLetters->isChecked())
        chkLetters->toggle();
    if (chkNumeric->isChecked())
        chkNumeric->toggle();
    if (chkSpecial->isChecked())
        chkSpecial->toggle();

    const auto row = qualityPreset(value);
    if (!row)
        return;
    // Toggling an auto-exclusive radio button that is already chosen leaves it chosen.
    switch (row->letterCase) {
    case LetterCase::Both:
        rbtnAll->toggle();
        break;
    case LetterCase::Lower:
        rbtnLowerCase->toggle();
        break;
    case LetterCase::Upper:
        rbtnUpperCase->toggle();
        break;
    }
    if (row->digits)
        chkNumeric->toggle();
    if (row->special)
        chkSpecial->toggle();
    sboxLength->setValue(row->length);
}

void ZimbrelPass::slotGenMultiPass(int num)
{
    // One check for the whole batch: a refused batch would only repeat the same box num times.
    const Options options = currentOptions();
    if (!acceptOptions(checkOptions(options)))
        return;
    // The list's form is built while the workers make the passwords, rather than after, and
    // the workers measure the rows they make in the font of the lists before.
    std::unique_ptr<PasswordListDialog> list;
    const std::shared_ptr<const PasswordListDialog::RowWidths> widths
        = PasswordListDialog::rowWidths();
    PasswordMeasure measure;
    if (widths)
        measure = [widths](const QString &password) {
            return widths->width(password);
        };
    const auto batch = runBatch(
        options, num, this,
        [this, &list] {
            list = std::make_unique<PasswordListDialog>(QList<QString>(), nullptr);
            makeOwnedWindow(list.get(), this);
            list->setAttribute(Qt::WA_DeleteOnClose);
        },
        measure);
    if (!batch)
        return;
    list->fill(batch->passwords, widths.get(),
               widths ? batch->largestMeasure : PasswordListDialog::RowWidths::unknown);
    list.release()->show();
}

void ZimbrelPass::slotCopyToClipboard()
{
    copySecretText(clipboard, txtNewPass->text());
}

// The generator reads nothing but this record, taken from the controls at the moment of the call.
Options ZimbrelPass::currentOptions() const
{
    Options options;
    options.letters = chkLetters->isChecked();
    if (rbtnAll->isChecked())
        options.letterCase = LetterCase::Both;
    else if (rbtnLowerCase->isChecked())
        options.letterCase = LetterCase::Lower;
    else
        options.letterCase = LetterCase::Upper;
    options.digits = chkNumeric->isChecked();
    options.special = chkSpecial->isChecked();
    options.length = sboxLength->value();
    options.pattern = txtPassPattern->text();
    options.exclusions = txtExcludeSymbols->text();
    return options;
}

// The figure for the settings as they stand, in the result field's tooltip and description
// and in the slider's tooltip.
void ZimbrelPass::showStrength()
{
    if (m_applyingPreset)
        return;
    const Options options = currentOptions();
    const Refusal refusal = checkOptions(options);
    const auto bits = [this](double value) {
        return locale().toString(value, 'f', 1);
    };
    QString figure;
    if (refusal == Refusal::NoKind)
        figure = tr("No strength figure: no kind of symbol is chosen.");
    else if (refusal != Refusal::None)
        figure = tr("No strength figure: %1").arg(refusalMessage(refusal));
    else if (rbtnRepeat->isChecked())
        figure = tr("Repeat mode: at most %1 bits. Anyone who knows the date and these settings "
                    "can try every password.")
                     .arg(bits(repeatModeBits(options, dtEdit->date())));
    else
        figure = tr("Strength of these settings: %1 bits").arg(bits(randomModeBits(options)));
    txtNewPass->setToolTip(figure);
    txtNewPass->setAccessibleDescription(figure);
    sldQuality->setToolTip(
        tr("Picks a preset for the options; it measures nothing itself. %1").arg(figure));
}

// Single passwords and batches refuse the same options with the same box.
bool ZimbrelPass::acceptOptions(Refusal refusal)
{
    if (refusal == Refusal::None)
        return true;
    QMessageBox::critical(this, u"Error"_s, refusalMessage(refusal));
    return false;
}
