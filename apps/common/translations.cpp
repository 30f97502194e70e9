/*
 * Finds translation catalogues and installs Qt's own and the program's into the running
 * application, trying the folders in order and stopping at the first that has a match.
 */
#include "translations.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibraryInfo>
#include <QTranslator>

namespace Zorvan {

QStringList translationFolders()
{
    QStringList folders;
    if (QCoreApplication::instance())
        folders << QDir::cleanPath(QCoreApplication::applicationDirPath()
                                   + QLatin1String("/../share/zorvan/translations"));
#ifdef ZORVAN_BUILD_TRANSLATIONS_DIR
    folders << QStringLiteral(ZORVAN_BUILD_TRANSLATIONS_DIR);
#endif
    return folders;
}

namespace {

bool load(const QLocale& locale, const QString& name, const QStringList& folders)
{
    // installTranslator does not take ownership, so the application object is the parent that
    // frees it.
    auto translator = new QTranslator(QCoreApplication::instance());
    for (const QString& folder : folders) {
        if (translator->load(locale, name, QStringLiteral("_"), folder)) {
            QCoreApplication::installTranslator(translator);
            return true;
        }
    }
    delete translator;
    return false;
}

} // namespace

bool installTranslations(const QLocale& locale)
{
    if (!QCoreApplication::instance())
        return false;
    // Qt's own catalogue may be missing; only the program's decides the result.
    load(locale, QStringLiteral("qtbase"), {QLibraryInfo::location(QLibraryInfo::TranslationsPath)});
    return load(locale, QStringLiteral("zorvan"), translationFolders());
}

} // namespace Zorvan
