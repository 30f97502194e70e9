#ifndef ZORVAN_TRANSLATIONS_H
#define ZORVAN_TRANSLATIONS_H

#include <QLocale>
#include <QStringList>

namespace Zorvan {

// The folders searched for the toolkit's catalogues "zorvan_<language>.qm": share/zorvan/translations
// of the program's install prefix (beside its bin folder), then the build tree's.
QStringList translationFolders();

// Installs the catalogues of `locale` (by default the user's, from LANGUAGE, LC_ALL, LC_MESSAGES
// or LANG), ours and Qt's own "qtbase", into the running application. Where there is no
// catalogue for the language, the texts stay English and nothing is said. Returns whether our
// catalogue was found.
bool installTranslations(const QLocale& locale = QLocale::system());

} // namespace Zorvan

#endif
