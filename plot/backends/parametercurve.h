// SPDX-License-Identifier: MIT
#ifndef ZORVAN_PARAMETERCURVE_H
#define ZORVAN_PARAMETERCURVE_H

#include "abstractplanecurve.h"

#include <functional>
#include <vector>

// A plane curve sampled along a parameter (polar and parametric curves): the samples go through
// the jump test of appendAlongParameter, the common ones in runs.
class ParameterCurve : public Zorvan::AbstractPlaneCurve
{
public:
    using AbstractPlaneCurve::AbstractPlaneCurve;

protected:
    // appendAlongParameter(ts, ps, from, to, scale, pointAt), with the same points and jumps.
    // A sample that is plain (defined, with a defined step before it that is short of visible,
    // and turning away from that step by more than 1e-7 rad) adds a point of its own wherever
    // the last two points are the two samples before it, which the test then need not look
    // at: a run of such samples is copied into the list at once. Every other sample goes to
    // appendAlongParameter.
    void appendSamples(const std::vector<double>& ts, const std::vector<QPointF>& ps, int from,
                       int to, double scale, const std::function<QPointF(double)>& pointAt);

private:
    // One byte per sample of a window: whether it is plain.
    std::vector<unsigned char> m_plain;
};

// Calls into the engine and Qt may return with the upper halves of the vector registers in
// use, which slows down every SSE instruction after them (the samplers' loops) until they are
// cleared. Clears them where the processor has them; the samplers call it after such calls.
void clearUpperHalves();

// Whether the curve samplers' passes over their samples use the processor's vector unit where
// it has one (the default) or the portable loops; both give the same points and jumps.
ZORVANPLOT_INTERNAL_EXPORT void setCurveVectorPasses(bool on);
bool curveVectorPasses();

#endif
