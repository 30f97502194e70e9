// SPDX-License-Identifier: MIT
#include "identity.h"

#include <QApplication>

namespace Studio {

QIcon applicationIcon()
{
    // The fallback where the theme has no such icon; size 16 comes from :/studio/icons/16.png.
    QIcon builtIn;
    for (int size : {16, 22, 24, 32, 48, 64, 128, 256})
        builtIn.addFile(QStringLiteral(":/studio/icons/%1.png").arg(size), QSize(size, size));
    return QIcon::fromTheme(QStringLiteral("zorvan-studio"), builtIn);
}

void identifyApplication(const QString& version)
{
    // Set before the main window is made: its QSettings take no arguments and so find their place
    // by these two names.
    QCoreApplication::setOrganizationName(QStringLiteral("Zorvan"));
    QCoreApplication::setApplicationName(QStringLiteral("Zorvan Studio"));
    QCoreApplication::setApplicationVersion(version);
    QGuiApplication::setDesktopFileName(QStringLiteral("zorvan-studio"));
    QApplication::setWindowIcon(applicationIcon());
}

} // namespace Studio
