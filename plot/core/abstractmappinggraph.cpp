// SPDX-License-Identifier: MIT
#include "abstractmappinggraph.h"

namespace Zorvan {

AbstractMappingGraph::~AbstractMappingGraph() = default;

} // namespace Zorvan
