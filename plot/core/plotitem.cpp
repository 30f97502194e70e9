// SPDX-License-Identifier: MIT
#include "plotitem.h"

#include "plotsmodel.h"

namespace Zorvan {

PlotItem::PlotItem(const QString& name, const QColor& color)
    : m_name(name)
    , m_color(color)
    , m_visible(true)
    , m_model(nullptr)
{
}

// A copy keeps the model pointer: its setters reach that model, which finds no row for it.
PlotItem::PlotItem(const PlotItem& other) = default;
PlotItem& PlotItem::operator=(const PlotItem& other) = default;

PlotItem::~PlotItem() = default;

// Each setter announces the row again, even when the value did not change.
void PlotItem::setName(const QString& name)
{
    m_name = name;
    emitDataChanged();
}

void PlotItem::setColor(const QColor& color)
{
    m_color = color;
    emitDataChanged();
}

void PlotItem::setVisible(bool visible)
{
    m_visible = visible;
    emitDataChanged();
}

// Tags are the host's: changing them notifies nobody.
void PlotItem::addTags(const QSet<QString>& tags)
{
    m_tags.unite(tags);
}

void PlotItem::clearTags()
{
    m_tags.clear();
}

void PlotItem::setModel(PlotsModel* model)
{
    m_model = model;
}

void PlotItem::emitDataChanged()
{
    if (m_model)
        m_model->emitChanged(this);
}

} // namespace Zorvan
