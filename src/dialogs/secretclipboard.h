// Zimbrel Passwords: putting passwords on the clipboard.
#pragma once

#include <QString>

class QClipboard;
class QMimeData;

// Plain text in Clipboard mode, with the markers that clipboard managers read to keep a copy
// out of their history: x-kde-passwordManagerHint = secret (Klipper and newer managers) and
// application/x-copyq-hidden = 1 (CopyQ before 7); on Windows also the formats that keep it out
// of clipboard monitors, the clipboard history and the cloud clipboard.
void copySecretText(QClipboard *clipboard, const QString &text);

// The data copySecretText puts on the clipboard; the caller owns it.
QMimeData *secretMimeData(const QString &text);
