// SPDX-FileCopyrightText: the Zimbrel Passwords authors
// SPDX-License-Identifier: GPL-3.0-or-later
// Zimbrel Passwords: putting passwords on the clipboard.
// Every way the dialogs copy a password ends in copySecretText, which marks it and lets it go.
#include "secretclipboard.h"

#include "dialogs/secretclipboard_platform.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPointer>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace {

const QString kdeHintFormat = u"x-kde-passwordManagerHint"_s;
const QByteArray kdeHintSecret = QByteArrayLiteral("secret");

// Clears the clipboard once the lifetime of the last copy is over, if it still holds that copy:
// the same text with our marker, whether we still own the clipboard or a manager took it over.
class ClipboardGuard final : public QObject
{
public:
    explicit ClipboardGuard(QObject *parent)
        : QObject(parent)
    {
        m_timer.setSingleShot(true);
        m_timer.setInterval(secretClipboardLifetime);
        connect(&m_timer, &QTimer::timeout, this, &ClipboardGuard::clearIfStillOurs);
    }

    void watch(QClipboard *clipboard, const QString &text)
    {
        m_clipboard = clipboard;
        m_text = text;
        m_timer.start();
    }

    QTimer *timer() { return &m_timer; }

private:
    void clearIfStillOurs()
    {
        const QMimeData *data
            = m_clipboard ? m_clipboard->mimeData(QClipboard::Clipboard) : nullptr;
        // The marker first: when another program has copied since, asking for its formats is
        // one round trip, while its text may be megabytes from an owner that does not answer.
        if (data && data->hasFormat(kdeHintFormat) && data->data(kdeHintFormat) == kdeHintSecret
            && data->text() == m_text)
            m_clipboard->clear(QClipboard::Clipboard);
        m_text.clear();
    }

    QPointer<QClipboard> m_clipboard;
    QString m_text;
    QTimer m_timer;
};

// One for the application, made on first use and gone with it: exiting stops the timer and
// leaves the clipboard as it is.
ClipboardGuard *clipboardGuard()
{
    static QPointer<ClipboardGuard> guard;
    if (!guard)
        guard = new ClipboardGuard(qApp);
    return guard;
}

bool isCopyKey(const QKeyEvent *event)
{
    // Ctrl+Insert is part of QKeySequence::Copy on Windows and X11 only; copying is ours anyway.
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    return event->matches(QKeySequence::Copy)
           || (event->key() == Qt::Key_Insert && modifiers == Qt::ControlModifier);
}

void copySelection(QLineEdit *edit)
{
    // What QLineEdit::copy would take: nothing from a password field, and only the selection.
    if (edit->echoMode() == QLineEdit::Normal && edit->hasSelectedText())
        copySecretText(QGuiApplication::clipboard(), edit->selectedText());
}

void copyCurrentRow(QAbstractItemView *view)
{
    const QModelIndex current = view->currentIndex();
    if (current.isValid())
        copySecretText(QGuiApplication::clipboard(), current.data(Qt::DisplayRole).toString());
}

// Takes the copy keys (and a line edit's context menu) before the widget's own handlers, which
// would put plain text on the clipboard.
class CopyFilter final : public QObject
{
public:
    explicit CopyFilter(QLineEdit *edit)
        : QObject(edit)
        , m_edit(edit)
    {
        edit->installEventFilter(this);
    }
    explicit CopyFilter(QAbstractItemView *view)
        : QObject(view)
        , m_view(view)
    {
        view->installEventFilter(this);
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::ShortcutOverride:
            // Keeps a window's shortcut from taking the keys before they reach us.
            if (isCopyKey(static_cast<QKeyEvent *>(event))) {
                event->accept();
                return true;
            }
            break;
        case QEvent::KeyPress:
            if (isCopyKey(static_cast<QKeyEvent *>(event))) {
                copy();
                event->accept();
                return true;
            }
            break;
        case QEvent::ContextMenu:
            if (m_edit && m_edit->contextMenuPolicy() == Qt::DefaultContextMenu) {
                showEditMenu(static_cast<QContextMenuEvent *>(event)->globalPos());
                return true;
            }
            break;
        default:
            break;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    void copy()
    {
        if (m_edit)
            copySelection(m_edit);
        else
            copyCurrentRow(m_view);
    }

    // The line edit's own menu, as QLineEdit shows it, with its Copy rewired to ours.
    void showEditMenu(const QPoint &globalPos)
    {
        QMenu *menu = m_edit->createStandardContextMenu();
        if (!menu)
            return;
        QLineEdit *edit = m_edit;
        // Qt 6.4 connects the action by signature strings, later versions by member pointers.
        for (QAction *action : menu->actions()) {
            if (disconnect(action, SIGNAL(triggered()), edit, SLOT(copy()))
                || disconnect(action, &QAction::triggered, edit, &QLineEdit::copy))
                connect(action, &QAction::triggered, edit, [edit] { copySelection(edit); });
        }
        menu->setAttribute(Qt::WA_DeleteOnClose);
        menu->popup(globalPos);
    }

    QLineEdit *m_edit = nullptr;
    QAbstractItemView *m_view = nullptr;
};

} // namespace

QMimeData *secretMimeData(const QString &text)
{
    auto *data = new QMimeData;
    data->setText(text);
    data->setData(kdeHintFormat, kdeHintSecret);
    data->setData(u"application/x-copyq-hidden"_s, QByteArrayLiteral("1"));
    addPlatformPrivacyFormats(data);
    return data;
}

void copySecretText(QClipboard *clipboard, const QString &text)
{
    clipboard->setMimeData(secretMimeData(text), QClipboard::Clipboard);
    clipboardGuard()->watch(clipboard, text);
}

void markCopiesOf(QLineEdit *edit)
{
    new CopyFilter(edit);
}

void markCopiesOf(QAbstractItemView *view)
{
    new CopyFilter(view);
}

QTimer *secretClipboardTimer()
{
    return clipboardGuard()->timer();
}
