// Zimbrel Passwords: putting passwords on the clipboard.
#include "secretclipboard.h"

#include <QClipboard>
#include <QMimeData>

using namespace Qt::StringLiterals;

#ifdef Q_OS_WIN
namespace {

// Windows' documented clipboard formats; Qt registers a format for each name it is given.
void addWindowsPrivacyFormats(QMimeData *data)
{
    const auto windowsFormat = [](QLatin1StringView name) {
        return u"application/x-qt-windows-mime;value=\""_s + name + u'"';
    };
    QByteArray dwordZero(4, '\0');
    data->setData(windowsFormat("ExcludeClipboardContentFromMonitorProcessing"_L1), dwordZero);
    data->setData(windowsFormat("CanIncludeInClipboardHistory"_L1), dwordZero);
    data->setData(windowsFormat("CanUploadToCloudClipboard"_L1), dwordZero);
}

} // namespace
#endif

QMimeData *secretMimeData(const QString &text)
{
    auto *data = new QMimeData;
    data->setText(text);
    data->setData(u"x-kde-passwordManagerHint"_s, QByteArrayLiteral("secret"));
    data->setData(u"application/x-copyq-hidden"_s, QByteArrayLiteral("1"));
#ifdef Q_OS_WIN
    addWindowsPrivacyFormats(data);
#endif
    return data;
}

void copySecretText(QClipboard *clipboard, const QString &text)
{
    clipboard->setMimeData(secretMimeData(text), QClipboard::Clipboard);
}
