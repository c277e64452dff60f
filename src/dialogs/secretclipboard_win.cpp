// SPDX-FileCopyrightText: the Zimbrel Passwords authors
// SPDX-License-Identifier: GPL-3.0-or-later
// Zimbrel Passwords: Windows' clipboard formats that keep a password out of clipboard monitors,
// the clipboard history (Win+V) and the cloud clipboard.
#include "dialogs/secretclipboard_platform.h"

#include <QGuiApplication>
#include <QList>
#include <QMimeData>
#include <QPointer>
#include <QtGui/private/qguiapplication_p.h>
#include <QtGui/private/qwindowsmime_p.h>

#include <array>
#include <cstring>
#include <windows.h>

using namespace Qt::StringLiterals;

namespace {

struct PrivacyFormat
{
    const wchar_t *windowsName;
    QLatin1StringView mimeType;
};

// Qt registers a clipboard format for a mime type under the whole mime string, which Windows
// would not recognise; our converter offers these under their documented names instead.
constexpr std::array<PrivacyFormat, 3> privacyFormats{{
    {L"ExcludeClipboardContentFromMonitorProcessing",
     "application/x-zimbrel-windows-format;ExcludeClipboardContentFromMonitorProcessing"_L1},
    {L"CanIncludeInClipboardHistory",
     "application/x-zimbrel-windows-format;CanIncludeInClipboardHistory"_L1},
    {L"CanUploadToCloudClipboard",
     "application/x-zimbrel-windows-format;CanUploadToCloudClipboard"_L1},
}};

class PrivacyFormatConverter final : public QNativeInterface::Private::QWindowsMime
{
public:
    bool canConvertFromMime(const FORMATETC &formatetc, const QMimeData *mimeData) const override
    {
        const QString mime = mimeFor(formatetc);
        return (formatetc.tymed & TYMED_HGLOBAL) && !mime.isEmpty() && mimeData->hasFormat(mime);
    }

    bool convertFromMime(const FORMATETC &formatetc, const QMimeData *mimeData,
                         STGMEDIUM *pmedium) const override
    {
        if (!canConvertFromMime(formatetc, mimeData))
            return false;
        const QByteArray bytes = mimeData->data(mimeFor(formatetc));
        HGLOBAL global = GlobalAlloc(GMEM_MOVEABLE, SIZE_T(bytes.size()));
        if (!global)
            return false;
        std::memcpy(GlobalLock(global), bytes.constData(), size_t(bytes.size()));
        GlobalUnlock(global);
        pmedium->tymed = TYMED_HGLOBAL;
        pmedium->hGlobal = global;
        pmedium->pUnkForRelease = nullptr;
        return true;
    }

    QList<FORMATETC> formatsForMime(const QString &mimeType, const QMimeData *) const override
    {
        for (const PrivacyFormat &format : privacyFormats) {
            if (mimeType == format.mimeType) {
                FORMATETC formatetc{};
                formatetc.cfFormat = CLIPFORMAT(RegisterClipboardFormatW(format.windowsName));
                formatetc.dwAspect = DVASPECT_CONTENT;
                formatetc.lindex = -1;
                formatetc.tymed = TYMED_HGLOBAL;
                return {formatetc};
            }
        }
        return {};
    }

    // Reading the clipboard is left to Qt's own converters.
    bool canConvertToMime(const QString &, IDataObject *) const override { return false; }
    QVariant convertToMime(const QString &, IDataObject *, QMetaType) const override { return {}; }
    QString mimeForFormat(const FORMATETC &) const override { return {}; }

private:
    static QString mimeFor(const FORMATETC &formatetc)
    {
        for (const PrivacyFormat &format : privacyFormats) {
            if (formatetc.cfFormat == CLIPFORMAT(RegisterClipboardFormatW(format.windowsName)))
                return format.mimeType;
        }
        return {};
    }
};

// Registered with each application object's platform integration, which outlives every copy.
void ensureConverterRegistered()
{
    static PrivacyFormatConverter converter;
    static QPointer<QGuiApplication> registeredWith;
    if (!qGuiApp || registeredWith == qGuiApp)
        return;
    using QNativeInterface::Private::QWindowsApplication;
    if (auto *windows = qGuiApp->nativeInterface<QWindowsApplication>()) {
        windows->registerMime(&converter);
        registeredWith = qGuiApp;
    }
}

} // namespace

void addPlatformPrivacyFormats(QMimeData *data)
{
    ensureConverterRegistered();
    // A DWORD 0: neither into the history nor up to the cloud.
    const QByteArray dwordZero(4, '\0');
    for (const PrivacyFormat &format : privacyFormats)
        data->setData(format.mimeType, dwordZero);
}
