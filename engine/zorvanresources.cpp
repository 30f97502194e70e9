// SPDX-License-Identifier: MIT
#include "zorvanresources.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QTranslator>

#include <dlfcn.h>

namespace Zorvan {

namespace {

// The folder of the shared library (or program) that holds this code.
QString libraryFolder()
{
    Dl_info info;
    if (!dladdr(reinterpret_cast<const void*>(&libraryFolder), &info) || !info.dli_fname)
        return QString();
    return QFileInfo(QFile::decodeName(info.dli_fname)).absolutePath();
}

// The data roots "<prefix>/share/zorvan" to look in, most specific first: the folder named by
// ZORVAN_DATA_DIR alone where that is set. ZORVAN_DATA_FROM_LIBRARY
// and ZORVAN_DATA_FROM_PROGRAM are the install layout's relative paths from the library and the
// program folders to the data folder. A build tree places a file "zorvan-data" beside the
// library that names its data folder relative to it; installations have no such file.
QStringList dataRoots()
{
    QStringList roots;
    if (qEnvironmentVariableIsSet("ZORVAN_DATA_DIR")) {
        roots << qEnvironmentVariable("ZORVAN_DATA_DIR");
        return roots;
    }
    const QString library = libraryFolder();
    if (!library.isEmpty()) {
        QFile marker(library + QLatin1String("/zorvan-data"));
        if (marker.open(QIODevice::ReadOnly)) {
            const QString relative = QString::fromUtf8(marker.readLine(4096)).trimmed();
            if (!relative.isEmpty())
                roots << QDir(library).filePath(relative);
        }
        roots << QDir(library).filePath(QStringLiteral(ZORVAN_DATA_FROM_LIBRARY));
    }
    if (QCoreApplication::instance())
        roots << QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral(ZORVAN_DATA_FROM_PROGRAM));
    return roots;
}

bool load(const QLocale& locale, const QString& name, const QStringList& folders)
{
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

QStringList dataFolders(const QString& relative)
{
    QStringList folders;
    QStringList seen;
    for (const QString& root : dataRoots()) {
        const QString folder = QDir::cleanPath(QDir(root).filePath(relative));
        const QString canonical = QFileInfo(folder).canonicalFilePath();
        if (canonical.isEmpty() || !QFileInfo(canonical).isDir() || seen.contains(canonical))
            continue;
        seen << canonical;
        folders << folder;
    }
    return folders;
}

QStringList translationFolders()
{
    return dataFolders(QStringLiteral("translations"));
}

bool installTranslations(const QLocale& locale)
{
    if (!QCoreApplication::instance())
        return false;
    load(locale, QStringLiteral("qtbase"), {QLibraryInfo::location(QLibraryInfo::TranslationsPath)});
    return load(locale, QStringLiteral("zorvan"), translationFolders());
}

} // namespace Zorvan
