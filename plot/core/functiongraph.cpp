// SPDX-License-Identifier: MIT
#include "functiongraph.h"

#include "abstractfunctiongraph.h"

namespace Zorvan {

// Makes a plot item out of whichever backend it owns. Queries go straight to the backend, and an
// item without one answers with an empty value, zero or false, so callers need no check of their
// own. The item itself holds just the display text. An accepted interval also passes through
// emitDataChanged(), which brings it to the model holding the item, while resolution changes and
// cleared intervals reach the backend silently.
class FunctionGraphPrivate
{
public:
    AbstractFunctionGraph* backend = nullptr; // owned
    QString display;
};

// The name and colour are placeholders that PlotBuilder::create replaces.
FunctionGraph::FunctionGraph(AbstractFunctionGraph* backend)
    : PlotItem(QStringLiteral("123123213123"), Qt::black)
    , d(new FunctionGraphPrivate)
{
    d->backend = backend;
}

FunctionGraph::~FunctionGraph()
{
    // The private data holds a plain pointer, so the backend has to be deleted here, while d still
    // exists; deleting null is harmless.
    delete d->backend;
}

void FunctionGraph::setDisplay(const QString& text)
{
    d->display = text;
}

AbstractFunctionGraph* FunctionGraph::backend() const
{
    return d->backend;
}

const Expression& FunctionGraph::expression() const
{
    // The function returns a reference, so the fallback must outlive the call; one static empty
    // expression serves every item without a backend.
    static const Expression empty;
    return d->backend ? d->backend->expression() : empty;
}

QString FunctionGraph::display() const
{
    return d->display;
}

Variables* FunctionGraph::variables() const
{
    return d->backend ? d->backend->variables() : nullptr;
}

QString FunctionGraph::typeName() const
{
    return d->backend ? d->backend->typeName() : QString();
}

QString FunctionGraph::iconName() const
{
    return d->backend ? d->backend->iconName() : QString();
}

Dimension FunctionGraph::spaceDimension() const
{
    return d->backend ? d->backend->spaceDimension() : Dimension(0);
}

CoordinateSystem FunctionGraph::coordinateSystem() const
{
    return d->backend ? d->backend->coordinateSystem() : CoordinateSystem(0);
}

QStringList FunctionGraph::errors() const
{
    return d->backend ? d->backend->errors() : QStringList();
}

bool FunctionGraph::isCorrect() const
{
    return d->backend && d->backend->isCorrect();
}

QStringList FunctionGraph::parameters() const
{
    return d->backend ? d->backend->parameters() : QStringList();
}

// Takes effect at the next update; nothing is announced.
void FunctionGraph::setResolution(int resolution)
{
    if (d->backend)
        d->backend->setResolution(resolution);
}

// An accepted interval announces the item as changed; a rejected one announces nothing.
bool FunctionGraph::setInterval(const QString& argument, const Expression& min, const Expression& max)
{
    // The order matters: the backend decides first, and a refusal returns before anything is
    // announced.
    if (!d->backend || !d->backend->setInterval(argument, min, max))
        return false;
    emitDataChanged();
    return true;
}

bool FunctionGraph::setInterval(const QString& argument, double min, double max)
{
    if (!d->backend || !d->backend->setInterval(argument, min, max))
        return false;
    emitDataChanged();
    return true;
}

QPair<double, double> FunctionGraph::interval(const QString& argument) const
{
    return d->backend ? d->backend->interval(argument) : qMakePair(0.0, 0.0);
}

QPair<Expression, Expression> FunctionGraph::interval(const QString& argument, bool evaluate) const
{
    return d->backend ? d->backend->interval(argument, evaluate) : QPair<Expression, Expression>();
}

bool FunctionGraph::hasIntervals() const
{
    return d->backend && d->backend->hasIntervals();
}

// Announces nothing.
void FunctionGraph::clearIntervals()
{
    if (d->backend)
        d->backend->clearIntervals();
}

void FunctionGraph::setUpdateStop(const std::atomic<bool>* stop)
{
    // The flag belongs to the calling thread and not to an item, so this goes to the backend class
    // and needs no backend.
    AbstractFunctionGraph::setUpdateStop(stop);
}

} // namespace Zorvan
