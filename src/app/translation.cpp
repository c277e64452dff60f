// SPDX-FileCopyrightText: the Zimbrel Passwords authors
// SPDX-License-Identifier: GPL-3.0-or-later
// Zimbrel Passwords: finding the translation catalogue for the user's locale.
// Kept apart from main() so that the tests can run the same lookup.
#include "translation.h"

#include "app/catalogue.h"
#include "app/translationfit.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

using namespace Qt::StringLiterals;

CatalogueTranslator::~CatalogueTranslator()
{
    // Out of the application's list before the bytes its lookups read go away.
    if (QCoreApplication::instance())
        QCoreApplication::removeTranslator(this);
}

bool CatalogueTranslator::loadCatalogue(QByteArrayView bytes, const QString &sourceFile)
{
    unload();
    if (checkCatalogue(bytes) != CatalogueFault::None)
        return false;
    // Qt reads the kept copy in place for every lookup.
    m_bytes = prepareCatalogue(bytes);
    // A checked catalogue names no other files, so no folder is needed for them.
    if (!load(reinterpret_cast<const uchar *>(m_bytes.constData()), int(m_bytes.size()))) {
        unload();
        return false;
    }
    m_sourceFile = sourceFile;
    return true;
}

QString CatalogueTranslator::translate(const char *context, const char *sourceText,
                                       const char *disambiguation, int n) const
{
    QString text = QTranslator::translate(context, sourceText, disambiguation, n);
    if (!text.isNull() && !translationFits(QString::fromUtf8(sourceText), text))
        return QString();
    return text;
}

void CatalogueTranslator::unload()
{
    // Loading nothing empties the translator, which lets go of the old bytes' pointers.
    (void)load(nullptr, 0);
    m_bytes.clear();
    m_sourceFile.clear();
}

QString installedTranslationsPath()
{
    // ---- where the fallback folder is, by platform ----
#ifdef Q_OS_WIN
    // The zip and the installer put the catalogue beside the program.
    return QCoreApplication::applicationDirPath();
#else
    return QCoreApplication::applicationDirPath() + u"/../share/zimbrelpass/translations"_s;
#endif
    // ----
}

QStringList catalogueCandidates(const QString &name)
{
    QStringList candidates;
    QStringView stem(name);
    for (;;) {
        candidates << stem.toString() + u".qm"_s << stem.toString();
        const qsizetype cut = qMax(stem.lastIndexOf(u'_'), stem.lastIndexOf(u'.'));
        if (cut <= 0)
            return candidates;
        stem.truncate(cut);
    }
}

namespace {

bool loadFrom(CatalogueTranslator &translator, const QString &dir, const QStringList &names)
{
    for (const QString &name : names) {
        const QString path = dir.isEmpty() ? name : QDir(dir).filePath(name);
        if (std::optional<QByteArray> bytes = readCatalogueFile(path);
            bytes && translator.loadCatalogue(*bytes, QFileInfo(path).absoluteFilePath()))
            return true;
    }
    return false;
}

} // namespace

bool loadTranslation(CatalogueTranslator &translator, const QString &localeName,
                     const QString &installedPath)
{
    const QStringList names = catalogueCandidates(u"zimbrelpass_"_s + localeName);
    // A catalogue in the working directory wins; a menu launch starts in the home folder, so the
    // one the package installs is the fallback.
    return loadFrom(translator, QString(), names)
           || (!installedPath.isEmpty() && loadFrom(translator, installedPath, names));
}
