// SPDX-License-Identifier: MIT
#include "plotbuilder.h"
#include "plotbuilder_p.h"

#include "backendregistry.h"
#include "functiongraph.h"

namespace Zorvan {

PlotBuilder::PlotBuilder()
    : d(new PlotBuilderPrivate)
{
}

PlotBuilder::PlotBuilder(const PlotBuilder& other) = default;
PlotBuilder& PlotBuilder::operator=(const PlotBuilder& other) = default;
PlotBuilder::~PlotBuilder() = default;

// A moved-from builder shares the data, which copies only detach from, so that it stays usable.
PlotBuilder::PlotBuilder(PlotBuilder&& other) noexcept
    : d(other.d)
{
}

PlotBuilder& PlotBuilder::operator=(PlotBuilder&& other) noexcept
{
    d.swap(other.d);
    return *this;
}

QStringList PlotBuilder::errors() const
{
    return d->errorMessages;
}

Expression PlotBuilder::expression() const
{
    return d->expression;
}

QString PlotBuilder::display() const
{
    return d->display;
}

bool PlotBuilder::canDraw() const
{
    return d->errorMessages.isEmpty() && !d->typeId.isEmpty();
}

// A new item with a new backend on every call, owned by the caller; null when the builder
// cannot draw.
FunctionGraph* PlotBuilder::create(const QColor& color, const QString& name) const
{
    if (!canDraw())
        return nullptr;
    FunctionGraph* item = BackendRegistry::instance()->createPlotItem(d->typeId, d->expression, d->variables);
    if (!item)
        return nullptr;
    item->setColor(color);
    item->setName(name);
    item->setDisplay(d->display);
    return item;
}

} // namespace Zorvan
