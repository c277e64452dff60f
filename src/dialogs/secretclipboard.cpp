// Zimbrel Passwords: putting passwords on the clipboard.
#include "secretclipboard.h"

#include "dialogs/secretclipboard_platform.h"

#include <QClipboard>
#include <QMimeData>

using namespace Qt::StringLiterals;

QMimeData *secretMimeData(const QString &text)
{
    auto *data = new QMimeData;
    data->setText(text);
    // The markers travel in the same object as the text, so the password is never on the clipboard
    // without them.
    data->setData(u"x-kde-passwordManagerHint"_s, QByteArrayLiteral("secret"));
    data->setData(u"application/x-copyq-hidden"_s, QByteArrayLiteral("1"));
    addPlatformPrivacyFormats(data);
    return data;
}

void copySecretText(QClipboard *clipboard, const QString &text)
{
    // setMimeData() takes ownership of the new object, so it must not be deleted here.
    clipboard->setMimeData(secretMimeData(text), QClipboard::Clipboard);
}
