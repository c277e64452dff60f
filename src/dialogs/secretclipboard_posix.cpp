// Zimbrel Passwords: no clipboard markers beyond the ones secretMimeData sets everywhere.
#include "dialogs/secretclipboard_platform.h"

void addPlatformPrivacyFormats(QMimeData *) {}
