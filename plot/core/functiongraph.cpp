// SPDX-License-Identifier: MIT
#include "functiongraph.h"

#include "abstractfunctiongraph.h"

namespace Zorvan {

// The name and colour are placeholders that PlotBuilder::create replaces.
FunctionGraph::FunctionGraph(AbstractFunctionGraph* backend)
    : PlotItem(QStringLiteral("123123213123"), Qt::black)
    , m_backend(backend)
{
}

FunctionGraph::~FunctionGraph()
{
    delete m_backend;
}

const Expression& FunctionGraph::expression() const
{
    static const Expression empty;
    return m_backend ? m_backend->expression() : empty;
}

QString FunctionGraph::display() const
{
    return m_display;
}

Variables* FunctionGraph::variables() const
{
    return m_backend ? m_backend->variables() : nullptr;
}

QString FunctionGraph::typeName() const
{
    return m_backend ? m_backend->typeName() : QString();
}

QString FunctionGraph::iconName() const
{
    return m_backend ? m_backend->iconName() : QString();
}

Dimension FunctionGraph::spaceDimension() const
{
    return m_backend ? m_backend->spaceDimension() : Dimension(0);
}

CoordinateSystem FunctionGraph::coordinateSystem() const
{
    return m_backend ? m_backend->coordinateSystem() : CoordinateSystem(0);
}

QStringList FunctionGraph::errors() const
{
    return m_backend ? m_backend->errors() : QStringList();
}

bool FunctionGraph::isCorrect() const
{
    return m_backend && m_backend->isCorrect();
}

QStringList FunctionGraph::parameters() const
{
    return m_backend ? m_backend->parameters() : QStringList();
}

// Takes effect at the next update; nothing is announced.
void FunctionGraph::setResolution(int resolution)
{
    if (m_backend)
        m_backend->setResolution(resolution);
}

// An accepted interval announces the item as changed; a rejected one announces nothing.
bool FunctionGraph::setInterval(const QString& argument, const Expression& min, const Expression& max)
{
    if (!m_backend || !m_backend->setInterval(argument, min, max))
        return false;
    emitDataChanged();
    return true;
}

bool FunctionGraph::setInterval(const QString& argument, double min, double max)
{
    if (!m_backend || !m_backend->setInterval(argument, min, max))
        return false;
    emitDataChanged();
    return true;
}

QPair<double, double> FunctionGraph::interval(const QString& argument) const
{
    return m_backend ? m_backend->interval(argument) : qMakePair(0.0, 0.0);
}

QPair<Expression, Expression> FunctionGraph::interval(const QString& argument, bool evaluate) const
{
    return m_backend ? m_backend->interval(argument, evaluate) : QPair<Expression, Expression>();
}

bool FunctionGraph::hasIntervals() const
{
    return m_backend && m_backend->hasIntervals();
}

// Announces nothing.
void FunctionGraph::clearIntervals()
{
    if (m_backend)
        m_backend->clearIntervals();
}

void FunctionGraph::setUpdateStop(const std::atomic<bool>* stop)
{
    AbstractFunctionGraph::setUpdateStop(stop);
}

} // namespace Zorvan
