// SPDX-License-Identifier: MIT
#include "plotitem.h"

#include "plotsmodel.h"

namespace Zorvan {

class PlotItemPrivate
{
public:
    QString name;
    QColor color;
    bool visible = true;
    QSet<QString> tags;
    PlotsModel* model = nullptr;
};

PlotItem::PlotItem(const QString& name, const QColor& color)
    : d(new PlotItemPrivate)
{
    d->name = name;
    d->color = color;
}

// A copy keeps the model pointer: its setters reach that model, which finds no row for it.
PlotItem::PlotItem(const PlotItem& other)
    : d(new PlotItemPrivate(*other.d))
{
}

PlotItem& PlotItem::operator=(const PlotItem& other)
{
    *d = *other.d;
    return *this;
}

PlotItem::~PlotItem() = default;

QString PlotItem::name() const
{
    return d->name;
}

QColor PlotItem::color() const
{
    return d->color;
}

bool PlotItem::isVisible() const
{
    return d->visible;
}

QSet<QString> PlotItem::tags() const
{
    return d->tags;
}

// Each setter announces the row again, even when the value did not change.
void PlotItem::setName(const QString& name)
{
    d->name = name;
    emitDataChanged();
}

void PlotItem::setColor(const QColor& color)
{
    d->color = color;
    emitDataChanged();
}

void PlotItem::setVisible(bool visible)
{
    d->visible = visible;
    emitDataChanged();
}

// Tags are the host's: changing them notifies nobody.
void PlotItem::addTags(const QSet<QString>& tags)
{
    d->tags.unite(tags);
}

void PlotItem::clearTags()
{
    d->tags.clear();
}

void PlotItem::setModel(PlotsModel* model)
{
    d->model = model;
}

void PlotItem::emitDataChanged()
{
    if (d->model)
        d->model->emitChanged(this);
}

} // namespace Zorvan
