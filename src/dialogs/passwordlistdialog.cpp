// SPDX-FileCopyrightText: the Zimbrel Passwords authors
// SPDX-License-Identifier: GPL-3.0-or-later
// Zimbrel Passwords: the list of a batch of passwords.
// The rows are the only copy of the batch; both copy actions read the texts back from them.
#include "passwordlistdialog.h"

#include "dialogs/formfonts.h"
#include "dialogs/secretclipboard.h"
#include "generator/symbols.h"

#include <QApplication>
#include <QClipboard>
#include <QFontMetricsF>
#include <QListWidgetItem>
#include <QPointer>
#include <QProxyStyle>
#include <QStyle>
#include <QStyleOption>
#include <QStyledItemDelegate>

#include <array>
#include <cmath>
#include <utility>

namespace {

// With uniform item sizes the view asks for one row's size and uses it for all 9999, which
// makes a big batch show many times faster. Qt asks the last row, though, and a wider row
// elsewhere would then be cut short with an ellipsis; this delegate answers with the width of
// the widest row instead. It paints exactly as the standard delegate.
class WidestRowDelegate final : public QStyledItemDelegate
{
public:
    explicit WidestRowDelegate(QObject *parent)
        : QStyledItemDelegate(parent)
    {}

    void widen(int width) { m_width = qMax(m_width, width); }

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        size.setWidth(qMax(size.width(), m_width));
        return size;
    }

private:
    int m_width = 0;
};

// The widths of the last lists' font, kept for the next batch's workers.
std::shared_ptr<const PasswordListDialog::RowWidths> &lastRowWidths()
{
    static std::shared_ptr<const PasswordListDialog::RowWidths> widths;
    return widths;
}

// The style caches what it draws under keys that hold the palette's cache key, and every list
// dialog's form resolves palettes of its own: so every list drew all its bevels afresh, and
// the pixmaps and their keys piled up in the cache over a session. This style draws with one
// palette for each set of colours, so every list shares the same cached pixmaps.
class SharedPaletteStyle final : public QProxyStyle
{
public:
    explicit SharedPaletteStyle(const QString &baseKey)
        : QProxyStyle(baseKey)
    {}

    void drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                       const QWidget *widget) const override
    {
        const Shared shared(this, option);
        QProxyStyle::drawPrimitive(element, option, painter, widget);
    }
    void drawControl(ControlElement element, const QStyleOption *option, QPainter *painter,
                     const QWidget *widget) const override
    {
        const Shared shared(this, option);
        QProxyStyle::drawControl(element, option, painter, widget);
    }
    void drawComplexControl(ComplexControl control, const QStyleOptionComplex *option,
                            QPainter *painter, const QWidget *widget) const override
    {
        const Shared shared(this, option);
        QProxyStyle::drawComplexControl(control, option, painter, widget);
    }

private:
    // Puts the shared palette of the same colours into the option while it is drawn. The
    // options are the caller's own copies, made for this one call.
    class Shared
    {
        Q_DISABLE_COPY_MOVE(Shared)

    public:
        Shared(const SharedPaletteStyle *style, const QStyleOption *option)
            : m_option(const_cast<QStyleOption *>(option))
        {
            if (!m_option)
                return;
            QPalette shared = style->sharedPalette(m_option->palette);
            if (shared.cacheKey() == m_option->palette.cacheKey()) {
                m_option = nullptr;
                return;
            }
            // Which group the widget's state selects is the option's, not part of the colours.
            shared.setCurrentColorGroup(m_option->palette.currentColorGroup());
            m_saved = std::exchange(m_option->palette, shared);
        }
        ~Shared()
        {
            if (m_option)
                m_option->palette = m_saved;
        }

    private:
        QStyleOption *m_option;
        QPalette m_saved;
    };

    const QPalette &sharedPalette(const QPalette &palette) const
    {
        for (const QPalette &known : m_palettes)
            if (known.cacheKey() == palette.cacheKey() || known == palette)
                return known;
        // A list uses a few palettes; should anything bring many more, stop sharing.
        if (m_palettes.size() >= 32)
            return palette;
        m_palettes.append(palette);
        return m_palettes.last();
    }

    mutable QList<QPalette> m_palettes;
};

// One for the whole program, made on first use with the application's own style class.
QStyle *sharedPaletteStyle()
{
    static QPointer<QStyle> style;
    if (!style) {
        style = new SharedPaletteStyle(QApplication::style()->name());
        style->setParent(qApp);
    }
    return style;
}

} // namespace

// Shaping every row would cost as much as the non-uniform layout we avoid; the advances without
// kerning are at least as wide. Font engines keep advances in 64ths of a pixel, so the sums are
// exact. Only the symbols a password can hold are measured: a character the font lacks, such as
// a control character, sets off a search through the system's fonts for one that has it, and
// measuring all of Latin-1 made the first batch a third slower.
PasswordListDialog::RowWidths::RowWidths(const QFont &font)
    : m_fontKey(font.key())
{
    m_latin1.fill(unmeasured);
    const QFontMetricsF metrics(font);
    for (const QString *symbols :
         {&lowerCaseSymbols, &upperCaseSymbols, &numericSymbols, &specialSymbols}) {
        for (const QChar ch : *symbols) {
            if (ch.unicode() < m_latin1.size())
                m_latin1[ch.unicode()] = qint64(std::ceil(metrics.horizontalAdvance(ch) * 64));
        }
    }
}

qint64 PasswordListDialog::RowWidths::width(const QString &text) const
{
    qint64 width = 0;
    for (const QChar ch : text) {
        if (ch.unicode() >= m_latin1.size() || m_latin1[ch.unicode()] == unmeasured)
            return unknown;
        width += m_latin1[ch.unicode()];
    }
    return width;
}

std::shared_ptr<const PasswordListDialog::RowWidths> PasswordListDialog::rowWidths()
{
    return lastRowWidths();
}

PasswordListDialog::PasswordListDialog(const QList<QString> &passwords, QWidget *parent)
    : QDialog(parent)
{
    useFormFont(this);
    setupUi(this);
    lstPasswords->setAccessibleName(tr("Passwords"));
    clipboard = QApplication::clipboard();
    connect(lstPasswords, &QListWidget::itemClicked, this,
            &PasswordListDialog::slotCopyToClipboard);
    connect(btnCopyAll, &QPushButton::clicked, this, &PasswordListDialog::slotCopyListToClipboard);
    markCopiesOf(lstPasswords);

    QStyle *style = sharedPaletteStyle();
    setStyle(style);
    for (QWidget *child : findChildren<QWidget *>())
        child->setStyle(style);

    lstPasswords->setItemDelegate(new WidestRowDelegate(lstPasswords));
    lstPasswords->setUniformItemSizes(true);
    fill(passwords);
}

void PasswordListDialog::fill(const QList<QString> &passwords, const RowWidths *widths,
                              qint64 widest)
{
    Q_ASSERT(!isVisible());
    if (passwords.isEmpty())
        return;
    const QFont font = lstPasswords->font();
    std::shared_ptr<const RowWidths> &last = lastRowWidths();
    if (!last || !last->isFor(font))
        last = std::make_shared<const RowWidths>(font);
    if (!widths || !widths->isFor(font) || widest == RowWidths::unknown) {
        widest = 0;
        const QFontMetricsF metrics(font);
        for (const QString &text : passwords) {
            qint64 width = last->width(text);
            if (width == RowWidths::unknown) {
                width = 0;
                for (const QChar ch : text) {
                    const qint64 known = last->width(QString(ch));
                    width += known != RowWidths::unknown
                                 ? known
                                 : qint64(std::ceil(metrics.horizontalAdvance(ch) * 64));
                }
            }
            widest = qMax(widest, width);
        }
    }
    // The standard delegate's text margin on each side of a row.
    const int margin
        = lstPasswords->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, lstPasswords)
          + 1;
    // The layout may round the shaped line up by one more pixel (seen with Windows font engines).
    static_cast<WidestRowDelegate *>(lstPasswords->itemDelegate())
        ->widen(int((widest + 63) / 64) + 1 + 2 * margin);
    // One model insertion for the whole batch instead of one per row.
    lstPasswords->addItems(passwords);
}

void PasswordListDialog::slotCopyToClipboard(QListWidgetItem *item)
{
    copySecretText(clipboard, item->text());
}

void PasswordListDialog::slotCopyListToClipboard()
{
    const int rows = lstPasswords->count();
    qsizetype size = 0;
    for (int row = 0; row < rows; ++row)
        size += lstPasswords->item(row)->text().size() + 1;
    QString text;
    text.reserve(size);
    for (int row = 0; row < rows; ++row) {
        text += lstPasswords->item(row)->text();
        text += QLatin1Char('\n');
    }
    copySecretText(clipboard, text);
}
