// SPDX-License-Identifier: MIT
#ifndef ZORVAN_NUMBERTEXT_H
#define ZORVAN_NUMBERTEXT_H

// The room writeSeventeenDigits() needs at `out`: its text is 24 characters at most, but it
// writes whole blocks that may run past the text's end.
const int SeventeenDigitsMaximum = 40;

char* writeSeventeenDigits(char* out, double value);

#endif
