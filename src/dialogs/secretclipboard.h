// SPDX-FileCopyrightText: the Zimbrel Passwords authors
// SPDX-License-Identifier: GPL-3.0-or-later
// Zimbrel Passwords: putting passwords on the clipboard.
#pragma once

#include <QString>

#include <chrono>

class QAbstractItemView;
class QClipboard;
class QLineEdit;
class QMimeData;
class QTimer;

// How long a copy stays on the clipboard before the program clears it again.
inline constexpr std::chrono::seconds secretClipboardLifetime{45};

// Plain text in Clipboard mode, with the markers that clipboard managers read to keep a copy
// out of their history: x-kde-passwordManagerHint = secret (Klipper and newer managers) and
// application/x-copyq-hidden = 1 (CopyQ before 7); on Windows also the formats that keep it out
// of clipboard monitors, the clipboard history and the cloud clipboard.
// secretClipboardLifetime after the last such copy, the clipboard is cleared if it still holds
// exactly that copy; anything copied meanwhile is left alone. Exiting clears nothing, so a
// password can still be pasted after the program is closed.
void copySecretText(QClipboard *clipboard, const QString &text);

// The data copySecretText puts on the clipboard; the caller owns it.
QMimeData *secretMimeData(const QString &text);

// Sends the widget's own copy actions through copySecretText instead of Qt's unmarked copy:
// Ctrl+C, Ctrl+Insert and the context menu's Copy of a line edit's selection; Ctrl+C and
// Ctrl+Insert of an item view's current row. The X11 selection is left as Qt keeps it.
void markCopiesOf(QLineEdit *edit);
void markCopiesOf(QAbstractItemView *view);

// For tests only: the single-shot timer that clears the clipboard, so that a test can shorten
// it or see it run. Its interval is secretClipboardLifetime; the program never changes it.
QTimer *secretClipboardTimer();
