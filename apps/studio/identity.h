// SPDX-License-Identifier: MIT
#ifndef ZORVAN_STUDIO_IDENTITY_H
#define ZORVAN_STUDIO_IDENTITY_H

#include <QIcon>

namespace Studio {

/// The application's icon: the desktop theme's "zorvan-studio" where one is installed, otherwise
/// the PNGs built into the program, at every size from 16 to 256 pixels.
QIcon applicationIcon();

/// Names the running application as the desktop knows it: organisation, name, version, the desktop
/// file ("zorvan-studio", which ties its windows to the launcher entry) and the window icon.
/// Call once, right after the QApplication is made.
void identifyApplication(const QString& version);

} // namespace Studio

#endif
