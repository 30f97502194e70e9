/*
 * Keeps the state shared by all kinds of plots and tells the owning model when it changes. The
 * setters for name, colour and visibility store the value first and then call emitDataChanged(),
 * so the model already reads the new state when it is notified.
 */
#ifndef ZORVAN_PLOTITEM_H
#define ZORVAN_PLOTITEM_H

#include <ZorvanPlot/plottingenums.h>
#include <ZorvanPlot/zorvanplotexport.h>

#include <QColor>
#include <QSet>
#include <QString>

namespace Zorvan {

class Expression;
class Variables;
class PlotsModel;

// What every plot has, whatever its kind: name, colour, visibility, tags and the model holding it.
class ZORVANPLOT_EXPORT PlotItem
{
public:
    PlotItem(const QString& name, const QColor& color);
    PlotItem(const PlotItem& other);
    PlotItem& operator=(const PlotItem& other);
    virtual ~PlotItem();

    virtual const Expression& expression() const = 0;
    virtual QString display() const = 0;
    virtual Variables* variables() const = 0;
    virtual QString typeName() const = 0;
    virtual QString iconName() const = 0;
    // PlotModelBinding::itemAt() compares this for equality, so an item is found under exactly the
    // one space it returns here.
    virtual Dimension spaceDimension() const = 0;
    virtual CoordinateSystem coordinateSystem() const = 0;

    QString name() const { return m_name; }
    void setName(const QString& name);
    QColor color() const { return m_color; }
    void setColor(const QColor& color);
    bool isVisible() const { return m_visible; }
    void setVisible(bool visible);

    QSet<QString> tags() const { return m_tags; }
    void addTags(const QSet<QString>& tags);
    void clearTags();

protected:
    void setModel(PlotsModel* model);
    void emitDataChanged();

private:
    friend class PlotsModel;

    QString m_name;
    QColor m_color;
    bool m_visible;
    QSet<QString> m_tags;
    // Null outside a model, and then changes are announced to nobody. Not owned: the destructor
    // leaves it alone.
    PlotsModel* m_model;
};

} // namespace Zorvan

#endif
