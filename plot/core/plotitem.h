// SPDX-License-Identifier: MIT
#ifndef ZORVAN_PLOTITEM_H
#define ZORVAN_PLOTITEM_H

#include <ZorvanPlot/plottingenums.h>
#include <ZorvanPlot/zorvanplotexport.h>

#include <QColor>
#include <QSet>
#include <QString>

#include <memory>

namespace Zorvan {

class Expression;
class PlotItemPrivate;
class Variables;
class PlotsModel;

/**
 * What every plot has, whatever its kind: name, colour, visibility, tags and the model holding it.
 *
 * A PlotsModel that an item is added to owns it and deletes it with its row; until then the
 * item is its creator's. The setters accept any value and announce the item's row in its model
 * (`dataChanged`), even when the value did not change. An item is used from one thread at a
 * time; once in a model, from the model's thread only.
 */
class ZORVANPLOT_EXPORT PlotItem
{
public:
    /// An item named `name` in `color`, visible, without tags and outside any model.
    PlotItem(const QString& name, const QColor& color);
    /// A copy keeps the model pointer: its setters reach that model, which finds no row for it.
    PlotItem(const PlotItem& other);
    /// Copies name, colour, visibility, tags and the model pointer, as the copy constructor does.
    PlotItem& operator=(const PlotItem& other);
    /// Does not remove the item from its model: the model deletes the items it holds.
    virtual ~PlotItem();

    /// The formula the item draws, as its plot type reads it.
    virtual const Expression& expression() const = 0;
    /// The formula as the user wrote it, shown in column 1 of the model.
    virtual QString display() const = 0;
    /// The names the formula reads, owned by the item; null when it has none.
    virtual Variables* variables() const = 0;
    /// The translated name of the plot type, such as "Plane Curve F(x)".
    virtual QString typeName() const = 0;
    /// The icon theme name of the plot type.
    virtual QString iconName() const = 0;
    /// The space the item is drawn in.
    virtual Dimension spaceDimension() const = 0;
    /// The coordinates the formula is read in.
    virtual CoordinateSystem coordinateSystem() const = 0;

    /// The name shown in column 0 of the model.
    QString name() const;
    /// Renames the item.
    void setName(const QString& name);
    /// The colour the plotters draw the item in.
    QColor color() const;
    /// Sets the colour; an invalid colour is kept as it is.
    void setColor(const QColor& color);
    /// Whether the plotters draw the item; true for a new item.
    bool isVisible() const;
    /// Shows or hides the item.
    void setVisible(bool visible);

    /// The host's labels of the item; the library only stores them.
    QSet<QString> tags() const;
    /// Adds `tags` to those the item has; notifies nobody.
    void addTags(const QSet<QString>& tags);
    /// Removes every tag; notifies nobody.
    void clearTags();

protected:
    /// Makes `model` the one the setters notify; null for none. Called by PlotsModel.
    void setModel(PlotsModel* model);
    /// Announces the item's row in its model; does nothing outside a model.
    void emitDataChanged();

private:
    friend class PlotsModel;

    std::unique_ptr<PlotItemPrivate> d;
};

} // namespace Zorvan

#endif
