// SPDX-License-Identifier: MIT
#ifndef ZORVAN_ZORVANRESOURCES_H
#define ZORVAN_ZORVANRESOURCES_H

#include <Zorvan/zorvanexport.h>

#include <QLocale>
#include <QStringList>

namespace Zorvan {

/// The existing folders `share/zorvan/<relative>` of the toolkit's installation, found at run
/// time: beside the shared library that holds this function, then beside the running
/// application's binary; in a build tree, the build's own data folder. No path of the machine
/// that built the toolkit is compiled in, so an installation can be moved as a whole. Where the
/// environment variable ZORVAN_DATA_DIR is set, the folder it names is searched alone.
/// Safe to call from any thread once a QCoreApplication exists (before that, only the library's
/// own location is searched). Returns an empty list when none of the folders exists.
ZORVAN_EXPORT QStringList dataFolders(const QString& relative);

/// The folders searched for the toolkit's catalogues `zorvan_<language>.qm`:
/// dataFolders("translations"), in that order.
ZORVAN_EXPORT QStringList translationFolders();

/// Installs the catalogues of `locale` (by default the user's, from LANGUAGE, LC_ALL,
/// LC_MESSAGES or LANG) into the running application: the toolkit's own, for the texts of
/// every library and program of it, and Qt's "qtbase". The translators are children of the
/// application object, which owns them. Call it on the GUI thread after creating the
/// application object; without one it does nothing and returns false. Where there is no
/// catalogue for the language the texts stay English and nothing is said. Returns whether the
/// toolkit's catalogue was found.
ZORVAN_EXPORT bool installTranslations(const QLocale& locale = QLocale::system());

} // namespace Zorvan

#endif
