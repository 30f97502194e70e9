// SPDX-License-Identifier: MIT
#ifndef ZORVAN_PRIVATEDISPLAY_H
#define ZORVAN_PRIVATEDISPLAY_H

class QString;

// Starts a virtual X server found on the PATH and points DISPLAY at it; it is stopped when the
// process ends. False with the reason in `error` when there is none or it does not start.
bool startPrivateDisplay(QString* error);

#endif
