// SPDX-FileCopyrightText: the Zimbrel Passwords authors
// SPDX-License-Identifier: GPL-3.0-or-later
// Zimbrel Passwords: how the fixed-size windows meet the window manager or compositor.
#include "ownedwindow.h"

#include <QCoreApplication>
#include <QEvent>
#include <QList>
#include <QPointer>
#include <QWidget>
#include <QWindow>
#include <QtGui/private/qwindow_p.h>
#include <QtGui/qpa/qplatformwindow.h>

namespace {

constexpr Qt::WindowStates heldStates = Qt::WindowMaximized | Qt::WindowFullScreen;

class FixedSizeKeeper final : public QObject
{
public:
    explicit FixedSizeKeeper(QWidget *window);
    ~FixedSizeKeeper() override { keepers().removeOne(this); }

    static FixedSizeKeeper *of(const QWindow *window);
    // Runs a call of Qt's Wayland client that may apply a configure, with the size free.
    void applyFreely(QObject *platformWindow, QEvent *call);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    static QList<FixedSizeKeeper *> &keepers()
    {
        static QList<FixedSizeKeeper *> all;
        return all;
    }
    void watch();
    // The native window's limits open, without new size hints to the compositor.
    void openQuietly();
    void release();
    void restore();

    QWidget *m_widget;
    const QSize m_size;
    QPointer<QWindow> m_window;
    bool m_released = false;
    bool m_requested = false; // a maximize of ours that the compositor has not answered yet
};

// Qt's Wayland client applies a compositor's configure in a call queued for the platform window,
// and bounds the configured size by the window's limits before anything of ours hears of the new
// state. A maximize that the compositor decides alone (weston's Super+Shift+M) would so be
// committed at the fixed size, which weston answers by ending the program. So those calls run
// with the native window's limits open, set quietly, without new hints to the compositor, and
// the widget's limits decide afterwards.
class ConfigureGuard final : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *receiver, QEvent *event) override
    {
        if (event->type() != QEvent::MetaCall
            || !receiver->inherits("QtWaylandClient::QWaylandWindow"))
            return false;
        const auto *platformWindow = dynamic_cast<QPlatformWindow *>(receiver);
        FixedSizeKeeper *keeper
            = platformWindow ? FixedSizeKeeper::of(platformWindow->window()) : nullptr;
        if (!keeper)
            return false;
        keeper->applyFreely(receiver, event);
        return true;
    }
};

FixedSizeKeeper::FixedSizeKeeper(QWidget *window)
    : QObject(window)
    , m_widget(window)
    , m_size(window->minimumSize())
{
    static const auto *guard = [] {
        auto *made = new ConfigureGuard(QCoreApplication::instance());
        QCoreApplication::instance()->installEventFilter(made);
        return made;
    }();
    Q_UNUSED(guard);
    keepers().append(this);
    window->installEventFilter(this);
    watch();
}

FixedSizeKeeper *FixedSizeKeeper::of(const QWindow *window)
{
    for (FixedSizeKeeper *keeper : keepers()) {
        if (keeper->m_window == window)
            return keeper;
    }
    return nullptr;
}

void FixedSizeKeeper::openQuietly()
{
    QWindowPrivate *native = qt_window_private(m_window);
    native->minimumSize = QSize(0, 0);
    native->maximumSize = QSize(QWINDOWSIZE_MAX, QWINDOWSIZE_MAX);
}

void FixedSizeKeeper::applyFreely(QObject *platformWindow, QEvent *call)
{
    openQuietly();
    const QPointer<QWidget> widget(m_widget);
    platformWindow->event(call);
    if (!widget || !m_window || m_requested)
        return;
    QWindowPrivate *native = qt_window_private(m_window);
    native->minimumSize = m_widget->minimumSize();
    native->maximumSize = m_widget->maximumSize();
    // A normal state that came with a size of its own.
    if (!m_released && m_widget->size() != m_size)
        m_widget->resize(m_size);
}

bool FixedSizeKeeper::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_widget) {
        // The native window exists from the first show on, and again after a re-creation.
        if (event->type() == QEvent::Show || event->type() == QEvent::WinIdChange)
            watch();
    } else if (watched == m_window && event->type() == QEvent::WindowStateChange
               && event->spontaneous()) {
        // The desktop's own word on the state. Only now may the size shrink again: until the
        // restored state is configured, a maximized surface must keep its size.
        m_requested = false;
        if (m_window->windowStates() & heldStates)
            release();
        else
            restore();
    }
    return false;
}

void FixedSizeKeeper::watch()
{
    QWindow *window = m_widget->windowHandle();
    if (!window || window == m_window)
        return;
    m_window = window;
    window->installEventFilter(this);
    // A request from our side (Qt's frame, showMaximized) reaches this at once, before the
    // compositor answers it: from now on the answer may come at any size, also when Qt applies
    // it after a paint rather than in a call of its own. Opened quietly, so a compositor that
    // refuses the request still knows the window as fixed and offers no resizing.
    connect(window, &QWindow::windowStateChanged, this, [this](Qt::WindowState state) {
        if (state & heldStates) {
            m_requested = true;
            openQuietly();
        }
    });
}

void FixedSizeKeeper::release()
{
    if (m_released)
        return;
    m_released = true;
    m_widget->setMinimumSize(0, 0);
    m_widget->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
}

void FixedSizeKeeper::restore()
{
    if (!m_released)
        return;
    m_released = false;
    m_widget->setFixedSize(m_size);
}

} // namespace

void keepFixedSizeWhenMaximized(QWidget *window)
{
    new FixedSizeKeeper(window);
}

void makeOwnedWindow(QWidget *window, QWidget *owner)
{
    // Qt's X11 plugin writes WM_TRANSIENT_FOR only for windows of the dialog type.
    window->setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint);
    keepFixedSizeWhenMaximized(window);
    QWindow *ownerWindow = owner->window()->windowHandle();
    if (!ownerWindow)
        return;
    window->winId(); // the native window, so that it can name its owner before it is shown
    window->windowHandle()->setTransientParent(ownerWindow);
}
