// SPDX-FileCopyrightText: the Zimbrel Passwords authors
// SPDX-License-Identifier: GPL-3.0-or-later
// Zimbrel Passwords: the clipboard markers of one platform (secretclipboard_win.cpp,
// secretclipboard_posix.cpp).
#pragma once

class QMimeData;

// Windows: ExcludeClipboardContentFromMonitorProcessing, and CanIncludeInClipboardHistory and
// CanUploadToCloudClipboard as DWORD 0, under the names Windows looks for. Elsewhere: nothing.
void addPlatformPrivacyFormats(QMimeData *data);
