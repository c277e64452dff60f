// Zimbrel Passwords: putting passwords on the clipboard.
#include "secretclipboard.h"

#include <QClipboard>
#include <QMimeData>

using namespace Qt::StringLiterals;

void copySecretText(QClipboard *clipboard, const QString &text)
{
    auto *data = new QMimeData;
    data->setText(text);
    data->setData(u"x-kde-passwordManagerHint"_s, QByteArrayLiteral("secret"));
    clipboard->setMimeData(data, QClipboard::Clipboard);
}
