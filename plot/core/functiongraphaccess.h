// SPDX-License-Identifier: MIT
#ifndef ZORVAN_FUNCTIONGRAPHACCESS_H
#define ZORVAN_FUNCTIONGRAPHACCESS_H

#include <ZorvanPlot/functiongraph.h>

namespace Zorvan {

class AbstractFunctionGraph;

// The library's own way to the plot items' backends, which the installed headers keep private:
// the registry makes items around new backends, the plotters and tests read them.
struct FunctionGraphAccess
{
    // A new item of class `Item` (PlaneCurve, SpaceCurve, Surface) that owns `backend`, which
    // must be of the item's kind.
    template<class Item>
    static Item* make(AbstractFunctionGraph* backend)
    {
        return new Item(backend);
    }
    // The backend of `item`; null for a null item or one made without a backend.
    static AbstractFunctionGraph* backendOf(const FunctionGraph* item)
    {
        return item ? item->backend() : nullptr;
    }
};

} // namespace Zorvan

#endif
