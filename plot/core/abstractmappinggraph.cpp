/*
 * Anchors the backends' common base by defining its virtual destructor out of line.
 */
#include "abstractmappinggraph.h"

namespace Zorvan {

AbstractMappingGraph::~AbstractMappingGraph() = default;

} // namespace Zorvan
