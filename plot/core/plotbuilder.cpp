// SPDX-License-Identifier: MIT
#include "plotbuilder.h"

#include "backendregistry.h"
#include "functiongraph.h"

namespace Zorvan {

PlotBuilder::PlotBuilder() = default;
PlotBuilder::PlotBuilder(const PlotBuilder& other) = default;
PlotBuilder& PlotBuilder::operator=(const PlotBuilder& other) = default;
PlotBuilder::~PlotBuilder() = default;

// The expression is always copied: the engine's expressions are cheap to share.
PlotBuilder::PlotBuilder(PlotBuilder&& other) noexcept
    : m_variables(std::move(other.m_variables))
    , m_typeId(std::move(other.m_typeId))
    , m_errorMessages(std::move(other.m_errorMessages))
    , m_expression(other.m_expression)
    , m_display(std::move(other.m_display))
{
}

PlotBuilder& PlotBuilder::operator=(PlotBuilder&& other) noexcept
{
    m_variables = std::move(other.m_variables);
    m_typeId = std::move(other.m_typeId);
    m_errorMessages = std::move(other.m_errorMessages);
    m_expression = other.m_expression;
    m_display = std::move(other.m_display);
    return *this;
}

bool PlotBuilder::canDraw() const
{
    return m_errorMessages.isEmpty() && !m_typeId.isEmpty();
}

// A new item with a new backend on every call, owned by the caller; null when the builder
// cannot draw.
FunctionGraph* PlotBuilder::create(const QColor& color, const QString& name) const
{
    if (!canDraw())
        return nullptr;
    FunctionGraph* item = BackendRegistry::instance()->createPlotItem(m_typeId, m_expression, m_variables);
    if (!item)
        return nullptr;
    item->setColor(color);
    item->setName(name);
    item->setDisplay(m_display);
    return item;
}

} // namespace Zorvan
