// SPDX-License-Identifier: MIT
#ifndef ZORVAN_ABSTRACTMAPPINGGRAPH_H
#define ZORVAN_ABSTRACTMAPPINGGRAPH_H

#include "plottingenums.h"
#include "zorvanplotinternal.h"

#include <QString>

namespace Zorvan {

// Root of the backends: what kind of plot it is.
class ZORVANPLOT_INTERNAL_EXPORT AbstractMappingGraph
{
public:
    virtual ~AbstractMappingGraph();

    virtual QString typeName() const = 0;
    virtual QString iconName() const = 0;
    virtual Dimension spaceDimension() const = 0;
    virtual CoordinateSystem coordinateSystem() const = 0;
};

} // namespace Zorvan

#endif
