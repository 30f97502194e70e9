#include "plotsmodel.h"

#include "functiongraph.h"
#include "plotitem.h"
#include "plotsfactory.h"

#include <Zorvan/expression.h>
#include <Zorvan/zorvanutils.h>

#include <QCoreApplication>
#include <QIcon>
#include <QPixmap>
#include <QRandomGenerator>

#include <memory>

namespace Zorvan {

namespace {

// A saturated colour of random hue.
QColor randomPlotColor()
{
    const quint64 v = QRandomGenerator::global()->generate();
    const int hue = int((v * 255) >> 32);
    return QColor::fromHsv(hue, 255, 225, 255);
}

} // namespace

PlotsModel::PlotsModel(QObject* parent)
    : QAbstractListModel(parent)
    , m_resolution(500)
    , m_addedCount(0)
{
}

PlotsModel::~PlotsModel()
{
    clear();
}

int PlotsModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_items.size();
}

// Name and formula, whatever the parent.
int PlotsModel::columnCount(const QModelIndex&) const
{
    return 2;
}

QVariant PlotsModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.model() != this || index.row() >= m_items.size())
        return QVariant();
    const PlotItem* item = m_items.at(index.row());
    const int column = index.column();

    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        if (column == 0)
            return item->name();
        if (column == 1)
            return item->display();
        break;
    case Qt::DecorationRole:
        if (column == 0) {
            QPixmap swatch(16, 16);
            swatch.fill(item->color());
            return QIcon(swatch);
        }
        return QIcon::fromTheme(item->iconName());
    case Qt::ToolTipRole:
        return item->name();
    case Qt::StatusTipRole:
        return item->typeName();
    case Qt::CheckStateRole:
        if (column == 0)
            return int(item->isVisible() ? Qt::Checked : Qt::Unchecked);
        break;
    case SpaceDimensionRole:
        return int(item->spaceDimension());
    case PlotItemRole:
        return QVariant::fromValue(const_cast<PlotItem*>(item));
    case DescriptionRole:
        return item->display();
    }
    return QVariant();
}

// False for an index of another model or outside the rows, and for roles it does not edit.
// A new formula (column 1) replaces the row's graph by one of the same name and colour.
bool PlotsModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!index.isValid() || index.model() != this || index.row() >= m_items.size())
        return false;
    PlotItem* item = m_items.at(index.row());

    switch (role) {
    case Qt::DecorationRole: {
        QColor color;
        if (value.userType() == QMetaType::QColor)
            color = value.value<QColor>();
        else if (value.canConvert<QColor>())
            color = value.value<QColor>();
        item->setColor(color);
        return true;
    }
    case Qt::EditRole:
        if (index.column() == 0) {
            const QString name = value.toString();
            if (name.isEmpty())
                return false;
            item->setName(name);
            emit dataChanged(index, index);
            return true;
        }
        if (index.column() == 1)
            return setFormula(index, value);
        return false;
    case Qt::CheckStateRole:
        item->setVisible(value.toBool());
        return true;
    }
    return false;
}

bool PlotsModel::setFormula(const QModelIndex& index, const QVariant& value)
{
    PlotItem* item = m_items.at(index.row());
    const Expression expression = ZorvanUtils::variantToExpression(value);
    const PlotBuilder builder = PlotsFactory::self()->requestPlot(expression, item->spaceDimension(),
                                                                  QSharedPointer<Variables>());
    if (!builder.canDraw())
        return false;
    // Compared as the factory normalises them, so the row's own text keeps the row's graph.
    if (item->expression() != builder.expression()) {
        FunctionGraph* graph = builder.create(item->color(), item->name());
        if (!graph)
            return false;
        // The new graph belongs to this model like one added by addPlot.
        graph->setModel(this);
        graph->setResolution(m_resolution);
        m_items[index.row()] = graph;
        delete item;
    }
    emit dataChanged(index, index);
    return true;
}

QVariant PlotsModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role == Qt::DisplayRole && orientation == Qt::Horizontal) {
        if (section == 0)
            return QCoreApplication::translate("@title:column", "Name");
        if (section == 1)
            return QCoreApplication::translate("@title:column", "Plot");
    }
    return QAbstractListModel::headerData(section, orientation, role);
}

// False for a valid parent and for rows outside the model; the removed items are deleted.
bool PlotsModel::removeRows(int row, int count, const QModelIndex& parent)
{
    if (parent.isValid() || row < 0 || count < 1 || count > m_items.size() - row)
        return false;
    beginRemoveRows(QModelIndex(), row, row + count - 1);
    for (int i = 0; i < count; ++i)
        delete m_items.takeAt(row);
    endRemoveRows();
    return true;
}

Qt::ItemFlags PlotsModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    return Qt::ItemIsSelectable | Qt::ItemIsEditable | Qt::ItemIsUserCheckable | Qt::ItemIsEnabled;
}

QHash<int, QByteArray> PlotsModel::roleNames() const
{
    QHash<int, QByteArray> names = QAbstractListModel::roleNames();
    names.insert(DescriptionRole, QByteArrayLiteral("description"));
    return names;
}

// Emits nothing on an empty model; the count of added plots is kept, so names never repeat.
void PlotsModel::clear()
{
    if (m_items.isEmpty())
        return;
    beginRemoveRows(QModelIndex(), 0, m_items.size() - 1);
    qDeleteAll(m_items);
    m_items.clear();
    endRemoveRows();
}

// Builds and appends a plot. Returns the messages of a plot that could be built but is not
// correct (and adds nothing); an empty list when the plot was added or no plot type fits.
QStringList PlotsModel::addFunction(const QString& expression, Dimension dim,
                                    const QSharedPointer<Variables>& vars)
{
    const Expression e(expression, Expression::isMathML(expression));
    const PlotBuilder builder = PlotsFactory::self()->requestPlot(e, dim, vars);
    if (!builder.canDraw())
        return QStringList();

    FunctionGraph* graph = builder.create(randomPlotColor(), freeName(vars));
    if (!graph)
        return QStringList();
    if (!graph->isCorrect()) {
        const QStringList errors = graph->errors();
        delete graph;
        return errors;
    }
    addPlot(graph);
    return QStringList();
}

QStringList PlotsModel::addFunction(const QString& expression, int dim,
                                    const QSharedPointer<Variables>& vars)
{
    return addFunction(expression, Dimension(dim), vars);
}

bool PlotsModel::canAddFunction(const QString& expression, int dim,
                                const QSharedPointer<Variables>& vars)
{
    const Expression e(expression, Expression::isMathML(expression));
    return PlotsFactory::self()->requestPlot(e, Dimension(dim), vars).canDraw();
}

// Why addFunction() would not add `expression` in the space `dim`: the factory's or the item's
// messages, or one that says the text is no formula; empty when it would be added. addFunction()
// itself returns only the item's messages, as hosts of old rely on.
QStringList PlotsModel::addFunctionErrors(const QString& expression, Dimension dim,
                                          const QSharedPointer<Variables>& vars) const
{
    const Expression e(expression, Expression::isMathML(expression));
    const PlotBuilder builder = PlotsFactory::self()->requestPlot(e, dim, vars);
    if (!builder.canDraw()) {
        const QStringList errors = builder.errors();
        return errors.isEmpty() ? QStringList{QCoreApplication::tr("'%1' cannot be drawn").arg(expression)} : errors;
    }
    const std::unique_ptr<FunctionGraph> graph(builder.create(Qt::black, QString()));
    if (!graph)
        return {QCoreApplication::tr("'%1' cannot be drawn").arg(expression)};
    return graph->isCorrect() ? QStringList() : graph->errors();
}

// The space a formula is drawn in: the plane when it can be drawn there, else space; 0 (no
// Dimension) when it can be drawn in neither.
Dimension PlotsModel::spaceOf(const QString& expression, const QSharedPointer<Variables>& vars) const
{
    const Expression e(expression, Expression::isMathML(expression));
    for (const Dimension space : {Space2D, Space3D}) {
        if (PlotsFactory::self()->requestPlot(e, space, vars).canDraw())
            return space;
    }
    return Dimension(0);
}

// freeId(), or when the variables define that name, the next "f" number they do not define.
QString PlotsModel::freeName(const QSharedPointer<Variables>& vars) const
{
    qint64 number = m_addedCount;
    QString name = freeId();
    while (vars && vars->contains(name))
        name = QLatin1Char('f') + QString::number(++number);
    return name;
}

// Takes ownership and hands the item the model's resolution.
void PlotsModel::addPlot(PlotItem* item)
{
    if (!item)
        return;
    const int row = m_items.size();
    beginInsertRows(QModelIndex(), row, row);
    item->setModel(this);
    m_items.append(item);
    if (FunctionGraph* graph = dynamic_cast<FunctionGraph*>(item))
        graph->setResolution(m_resolution);
    endInsertRows();
    ++m_addedCount;
}

// Replaces and deletes the item at `row`. For a row outside the model nothing changes and the
// item stays the caller's.
void PlotsModel::updatePlot(int row, PlotItem* item)
{
    if (row < 0 || row >= m_items.size() || !item)
        return;
    item->setModel(this);
    PlotItem* old = m_items.at(row);
    m_items[row] = item;
    if (old != item)
        delete old;
    const QModelIndex changed = index(row, 0);
    emit dataChanged(changed, changed);
}

QString PlotsModel::freeId() const
{
    return QLatin1Char('f') + QString::number(m_addedCount);
}

QModelIndex PlotsModel::indexForName(const QString& name)
{
    for (int row = 0; row < rowCount(); ++row) {
        const QModelIndex candidate = index(row, 0);
        if (candidate.data(Qt::DisplayRole).toString() == name)
            return candidate;
    }
    return QModelIndex();
}

// Reaches the items at their next update; emits nothing.
void PlotsModel::setResolution(int resolution)
{
    m_resolution = resolution;
    for (PlotItem* item : qAsConst(m_items)) {
        if (FunctionGraph* graph = dynamic_cast<FunctionGraph*>(item))
            graph->setResolution(resolution);
    }
}

// Announces the item's row; for an item that is not in the model the index is invalid.
void PlotsModel::emitChanged(PlotItem* item)
{
    const int row = m_items.indexOf(item);
    const QModelIndex changed = index(row, 0);
    emit dataChanged(changed, changed);
}

} // namespace Zorvan
