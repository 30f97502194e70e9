#pragma once

namespace Zorvan {
class PlotsView3DES;
}

namespace Studio {

// Makes a drag or an arrow key on `view` turn the scene freely while no axis is picked, and about
// the picked axis while one is; the view alone turns it only about a picked axis.
void turnFreely(Zorvan::PlotsView3DES* view);

} // namespace Studio
