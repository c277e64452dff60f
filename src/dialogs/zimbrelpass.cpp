// Zimbrel Passwords: the main dialog.
// Reads its controls into an options record, asks the generator core, and shows the result.
#include "zimbrelpass.h"

#include "dialogs/aboutdialog.h"
#include "dialogs/batchrunner.h"
#include "dialogs/formfonts.h"
#include "dialogs/passwordlistdialog.h"
#include "dialogs/secretclipboard.h"
#include "generator/generator.h"
#include "generator/symbols.h"
#include "generator/version.h"

#include <QApplication>
#include <QClipboard>
#include <QDate>
#include <QLocale>
#include <QMessageBox>
#include <QPalette>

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

    txtExcludeSymbols->setText(strExcludeSymbols);
    txtNewPass->setAlignment(Qt::AlignHCenter);
    // The form leaves the slider at 0; moving it here applies the preset the dialog opens with.
    sldQuality->setValue(sldQuality->maximum() / 2);
}

void ZimbrelPass::slotGeneratePass()
{
    const int count = sboxNum->value();
    if (count >= 2) {
        slotGenMultiPass(count);
        return;
    }
    if (rbtnRandom->isChecked()) {
        m_random = &m_systemRandom;
    } else {
        m_repeatRandom.srand(repeatSeed(dtEdit->date(), txtKeyword->text()));
        m_random = &m_repeatRandom;
    }
    txtNewPass->setText(slotGenRandomPassRoutine());
}

void ZimbrelPass::slotGenerateKey()
{
    m_random = &m_systemRandom;
    txtKeyword->setText(slotGenRandomPassRoutine());
}

QString ZimbrelPass::slotGenRandomPassRoutine()
{
    const Options options = currentOptions();
    if (!acceptOptions(options))
        return {};
    PasswordGenerator generator(options, *m_random);
    const QString password = generator.generate();
    strLowerCase = generator.strLowerCase;
    strUpperCase = generator.strUpperCase;
    strNumeric = generator.strNumeric;
    strSpecial = generator.strSpecial;
    return password;
}

void ZimbrelPass::slotShowAbout()
{
    auto *about = new AboutDialog(nullptr);
    about->setWindowFlags(Qt::WindowTitleHint | Qt::WindowSystemMenuHint);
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
    if (!acceptOptions(options))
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
        [&list] {
            list = std::make_unique<PasswordListDialog>(QList<QString>(), nullptr);
            list->setWindowFlags(Qt::WindowTitleHint | Qt::WindowSystemMenuHint);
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

// Single passwords and batches refuse the same options with the same box.
bool ZimbrelPass::acceptOptions(const Options &options)
{
    const Refusal refusal = checkOptions(options);
    if (refusal == Refusal::None)
        return true;
    QMessageBox::critical(this, u"Error"_s, refusalMessage(refusal));
    return false;
}
