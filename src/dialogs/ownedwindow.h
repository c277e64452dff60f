// SPDX-FileCopyrightText: the Zimbrel Passwords authors
// SPDX-License-Identifier: GPL-3.0-or-later
// Zimbrel Passwords: how the fixed-size windows meet the window manager or compositor.
#pragma once

class QWidget;

// Keeps a fixed-size window alive and whole when the desktop maximizes it anyway. Qt's own
// Wayland frame offers maximize on every window, weston maximizes any window on Super+Shift+M,
// and weston ends a client whose maximized surface does not take the configured size. So while
// the desktop holds the window maximized or full screen, it takes the size it is given, the
// form staying at its place; the fixed size comes back when the desktop restores it. The
// compositor is told of no other size limits meanwhile, so it offers no resizing. Call after
// setupUi, which fixes the size.
void keepFixedSizeWhenMaximized(QWidget *window);

// Makes `window` a dialog of `owner` at the window-system level (WM_TRANSIENT_FOR on X11,
// xdg_toplevel.set_parent on Wayland, the owner window on Windows), so the window manager keeps
// it above the window it blocks, with a title bar and a system menu. The window keeps no
// parent widget: it is not deleted with its owner.
void makeOwnedWindow(QWidget *window, QWidget *owner);
