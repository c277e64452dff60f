// Zimbrel Passwords: putting passwords on the clipboard.
#pragma once

#include <QString>

class QClipboard;

// Plain text in Clipboard mode, marked with x-kde-passwordManagerHint = secret so that
// clipboard managers keep it out of their history.
void copySecretText(QClipboard *clipboard, const QString &text);
