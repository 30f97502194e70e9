// SPDX-License-Identifier: MIT
#pragma once

namespace Zorvan {
class PlotsView3DES;
}

namespace Studio {

// Makes a drag or an arrow key on `view` turn the scene freely while no axis is picked, and about
// the picked axis while one is; the view alone turns it only about a picked axis.
void turnFreely(Zorvan::PlotsView3DES* view);

// The initial turn and field of view; the picked axis stays.
void resetCamera(Zorvan::PlotsView3DES* view);

// The camera of a view just made: the initial turn and field of view, no axis picked.
void startCamera(Zorvan::PlotsView3DES* view);

} // namespace Studio
