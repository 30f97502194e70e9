// SPDX-License-Identifier: MIT
#include "abstractspacecurve.h"

namespace Zorvan {

// Only forwards to the base; points and jumps stay empty until a derived update() fills them.
AbstractSpaceCurve::AbstractSpaceCurve(const Expression& e, const QSharedPointer<Variables>& v)
    : AbstractFunctionGraph(e, v)
{
}

AbstractSpaceCurve::~AbstractSpaceCurve() = default;

} // namespace Zorvan
