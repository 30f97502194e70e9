// SPDX-License-Identifier: MIT
#include "plotsmodel.h"

#include "functiongraph.h"
#include "plotitem.h"
#include "plotsfactory.h"

#include <Zorvan/analyzer.h>
#include <Zorvan/expression.h>
#include <Zorvan/language.h>
#include <Zorvan/zorvanutils.h>

#include <QCoreApplication>
#include <QIcon>
#include <QPixmap>
#include <QRandomGenerator>

#include <algorithm>
#include <cmath>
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

// The names plots take as coordinates, by coordinate system: a formula's free names beyond its
// system's are its parameters.
const QStringList& coordinateSystems(int system)
{
    static const QStringList systems[] = {
        {QStringLiteral("x"), QStringLiteral("y"), QStringLiteral("z")},
        // polar, cylindrical and spherical coordinates, and the parameter of a curve
        {QStringLiteral("r"), QStringLiteral("p"), QStringLiteral("q"), QStringLiteral("t"), QStringLiteral("\u03b8"),
         QStringLiteral("theta")},
        {QStringLiteral("u"), QStringLiteral("v")},
    };
    return systems[system];
}

const int CoordinateSystems = 3;

bool isCoordinate(const QString& name)
{
    for (int system = 0; system < CoordinateSystems; ++system) {
        if (coordinateSystems(system).contains(name))
            return true;
    }
    return false;
}

bool usesCoordinate(const Expression& e)
{
    const QStringList names = e.usedNames();
    return std::any_of(names.begin(), names.end(), isCoordinate);
}

// The name and the value that `text` defines; false when it defines nothing.
bool definitionParts(const QString& text, QString* name, Expression* value)
{
    const Expression e(text, Expression::isMathML(text));
    if (!e.isCorrect())
        return false;
    if (e.isDeclaration()) {
        *name = e.name();
        *value = e.declarationValue();
        return value->isLambda() || !usesCoordinate(*value);
    }
    if (!e.isEquation() || usesCoordinate(e.rightSide()))
        return false;
    const Expression left = e.leftSide();
    const QStringList names = left.usedNames();
    if (names.size() != 1 || left.toString() != names.first())
        return false;
    if (isCoordinate(names.first()))
        return false; // y=2, r=2: a line, a circle
    *name = names.first();
    *value = e.rightSide();
    return true;
}

} // namespace

// A name the model's store defines, with the slider range a host may show for it.
struct PlotsModel::Definition
{
    QString name;
    Expression value;
    bool parameter = false;
    double minimum = DefaultMinimum;
    double maximum = DefaultMaximum;
    double step = DefaultStep;

    QString text() const { return name + QLatin1String(" := ") + value.toString(); }
};

class PlotsModelPrivate
{
public:
    QList<PlotItem*> items;                     // null in the rows of definitions
    QList<PlotsModel::Definition*> definitions; // null in the rows of plots
    QHash<const PlotItem*, QStringList> rowErrors;
    QSharedPointer<Variables> variables{new Variables};
    qint32 resolution = 500;
    qint32 addedCount = 0;
};

PlotsModel::PlotsModel(QObject* parent)
    : QAbstractListModel(parent)
    , d(new PlotsModelPrivate)
{
}

PlotsModel::~PlotsModel()
{
    clear();
}

int PlotsModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : d->items.size();
}

// Name and formula, whatever the parent.
int PlotsModel::columnCount(const QModelIndex&) const
{
    return 2;
}

QVariant PlotsModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.model() != this || index.row() >= d->items.size())
        return QVariant();
    if (const Definition* definition = d->definitions.at(index.row()))
        return definitionData(*definition, index.column(), role);
    const PlotItem* item = d->items.at(index.row());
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
        if (d->rowErrors.contains(item))
            return d->rowErrors.value(item).join(QLatin1Char('\n'));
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
    case KindRole:
        return QStringLiteral("plot");
    case ErrorsRole:
        return d->rowErrors.value(item);
    }
    return QVariant();
}

QVariant PlotsModel::definitionData(const Definition& definition, int column, int role) const
{
    const Expression& value = definition.value;
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        return column == 0 ? definition.name : definition.text();
    case Qt::ToolTipRole:
    case DescriptionRole:
        return definition.text();
    case KindRole:
        return QStringLiteral("definition");
    case ValueRole: {
        const Expression stored = d->variables->valueExpression(definition.name);
        return !value.isLambda() && stored.isReal() ? QVariant(stored.toReal().value()) : QVariant();
    }
    case MinimumRole:
        return definition.minimum;
    case MaximumRole:
        return definition.maximum;
    case StepRole:
        return definition.step;
    case ParameterRole:
        return definition.parameter;
    default:
        return QVariant();
    }
}

// False for an index of another model or outside the rows, and for roles it does not edit.
// A new formula (column 1) replaces the row's graph by one of the same name and colour.
bool PlotsModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!index.isValid() || index.model() != this || index.row() >= d->items.size())
        return false;
    if (d->definitions.at(index.row()))
        return setDefinitionData(index.row(), value, role);
    PlotItem* item = d->items.at(index.row());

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

// A definition row takes a new text in column 1 (of its own name), a number as its value, and
// a slider range with its minimum below its maximum and a positive step.
bool PlotsModel::setDefinitionData(int row, const QVariant& value, int role)
{
    Definition* definition = d->definitions.at(row);
    bool ok = false;
    const double number = value.toDouble(&ok);
    switch (role) {
    case Qt::EditRole: {
        QString name;
        Expression parsed;
        if (!definitionParts(value.toString(), &name, &parsed) || name != definition->name)
            return false;
        return defineName(name, parsed, false, nullptr);
    }
    case ValueRole:
        return ok && std::isfinite(number) && defineName(definition->name, Expression(Cn(number)), definition->parameter, nullptr);
    case ParameterRole:
        definition->parameter = value.toBool();
        emit dataChanged(index(row, 0), index(row, 1));
        return true;
    case MinimumRole:
    case MaximumRole:
    case StepRole: {
        double minimum = definition->minimum, maximum = definition->maximum, step = definition->step;
        (role == MinimumRole ? minimum : role == MaximumRole ? maximum : step) = number;
        if (!ok || !std::isfinite(number) || !(minimum < maximum) || !(step > 0))
            return false;
        definition->minimum = minimum;
        definition->maximum = maximum;
        definition->step = step;
        emit dataChanged(index(row, 0), index(row, 1));
        return true;
    }
    default:
        return false;
    }
}

bool PlotsModel::setFormula(const QModelIndex& index, const QVariant& value)
{
    PlotItem* item = d->items.at(index.row());
    const Expression expression = ZorvanUtils::variantToExpression(value);
    // A free name of the new formula becomes a parameter, as in addFunction().
    if (!PlotsFactory::self()->requestPlot(expression, item->spaceDimension(), trialStore(expression, {})).canDraw())
        return false;
    for (const QString& name : parametersOf(expression))
        defineName(name, Expression(Cn(1.)), true, nullptr);
    const PlotBuilder builder = PlotsFactory::self()->requestPlot(expression, item->spaceDimension(),
                                                                  d->variables);
    if (!builder.canDraw())
        return false;
    // Compared as the factory normalises them, so the row's own text keeps the row's graph.
    if (item->expression() != builder.expression()) {
        FunctionGraph* graph = builder.create(item->color(), item->name());
        if (!graph)
            return false;
        // The new graph belongs to this model like one added by addPlot.
        graph->setModel(this);
        graph->setResolution(d->resolution);
        d->items[index.row()] = graph;
        d->rowErrors.remove(item);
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
    if (parent.isValid() || row < 0 || count < 1 || count > d->items.size() - row)
        return false;
    beginRemoveRows(QModelIndex(), row, row + count - 1);
    QStringList removed;
    for (int i = 0; i < count; ++i) {
        PlotItem* item = d->items.takeAt(row);
        d->rowErrors.remove(item);
        delete item;
        if (Definition* definition = d->definitions.takeAt(row)) {
            removed.append(definition->name);
            d->variables->remove(definition->name);
            delete definition;
        }
    }
    endRemoveRows();
    for (const QString& name : qAsConst(removed))
        rebuildUsers(name);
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
    if (d->items.isEmpty())
        return;
    beginRemoveRows(QModelIndex(), 0, d->items.size() - 1);
    qDeleteAll(d->items);
    d->items.clear();
    qDeleteAll(d->definitions);
    d->definitions.clear();
    d->rowErrors.clear();
    d->variables->clear();
    endRemoveRows();
}

// Builds and appends a plot. Returns the messages of a plot that could be built but is not
// correct (and adds nothing); an empty list when the plot was added or no plot type fits.
// Without variables of its own, the formula reads the model's store, and each free name that is
// no coordinate of it gets a definition at 1 (a parameter) before the plot is added.
QStringList PlotsModel::addFunction(const QString& expression, Dimension dim,
                                    const QSharedPointer<Variables>& vars)
{
    const Expression e(expression, Expression::isMathML(expression));
    const bool own = !vars || vars == d->variables;
    const QSharedPointer<Variables> store = own ? d->variables : vars;
    const QStringList parameters = own && e.isCorrect() ? parametersOf(e) : QStringList();
    if (!parameters.isEmpty()) {
        // Tried on a copy first: a formula that no plot type takes adds no parameters either.
        if (!PlotsFactory::self()->requestPlot(e, dim, trialStore(e, vars)).canDraw())
            return QStringList();
        for (const QString& name : parameters)
            defineName(name, Expression(Cn(1.)), true, nullptr);
    }
    const PlotBuilder builder = PlotsFactory::self()->requestPlot(e, dim, store);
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
    return PlotsFactory::self()->requestPlot(e, Dimension(dim), trialStore(e, vars)).canDraw();
}

// The store a formula would be added against: the caller's own, or the model's with the
// parameters addFunction() would make for it (on a copy, when there are any).
QSharedPointer<Variables> PlotsModel::trialStore(const Expression& e, const QSharedPointer<Variables>& vars) const
{
    if ((vars && vars != d->variables) || !e.isCorrect())
        return vars;
    const QStringList parameters = parametersOf(e);
    if (parameters.isEmpty())
        return d->variables;
    const QSharedPointer<Variables> trial(new Variables(*d->variables));
    for (const QString& name : parameters)
        trial->modify(name, 1.);
    return trial;
}

// The free names of `formula` that are no coordinates of it and that the store does not define:
// beside x, y or z every other name, else beside the polar, cylindrical and spherical names
// (t among them), else beside u and v; every free name of a lambda.
QStringList PlotsModel::parametersOf(const Expression& formula) const
{
    QStringList names;
    for (const QString& name : formula.usedNames()) {
        if (!d->variables->contains(name) && !Language::isReservedWord(name))
            names.append(name);
    }
    // A lambda names its coordinates itself.
    const Expression value = formula.isDeclaration() ? formula.declarationValue() : formula;
    if (value.isLambda())
        return names;
    for (int system = 0; system < CoordinateSystems; ++system) {
        const QStringList& coordinates = coordinateSystems(system);
        if (std::none_of(names.begin(), names.end(), [&](const QString& n) { return coordinates.contains(n); }))
            continue;
        QStringList parameters;
        for (const QString& name : qAsConst(names)) {
            if (!coordinates.contains(name))
                parameters.append(name);
        }
        return parameters;
    }
    return QStringList();
}

bool PlotsModel::addParameter(const QString& name)
{
    if (definitionRow(name) >= 0)
        return true;
    return defineName(name, Expression(Cn(1.)), true, nullptr);
}

bool PlotsModel::isDefinition(const QString& text)
{
    QString name;
    Expression value;
    return definitionParts(text, &name, &value);
}

bool PlotsModel::setDefinition(const QString& text, QStringList* errors)
{
    QString name;
    Expression value;
    if (!definitionParts(text, &name, &value)) {
        const Expression parsed(text, Expression::isMathML(text));
        if (errors)
            *errors = parsed.isCorrect() ? QStringList{QCoreApplication::tr("'%1' defines no name").arg(text)}
                                         : parsed.error();
        return false;
    }
    // A coordinate is defined only as the parameter of a formula in other coordinates.
    const int row = definitionRow(name);
    if (row < 0 && isCoordinate(name)) {
        if (errors)
            *errors = QStringList{QCoreApplication::tr("'%1' is a coordinate and cannot be defined").arg(name)};
        return false;
    }
    return defineName(name, value, row >= 0 && d->definitions.at(row)->parameter && value.isReal(), errors);
}

// Stores the definition (a new row, or the row of the name) unless it is refused, then brings
// the plots that use the name up to date.
bool PlotsModel::defineName(const QString& name, const Expression& value, bool parameter, QStringList* errors)
{
    QStringList refusal;
    if (Language::isReservedWord(name))
        refusal << QCoreApplication::tr("'%1' is a word of the formula language and cannot be defined").arg(name);
    // The names the value reads, followed through the other definitions: the name itself among
    // them is a cycle, reported along the path that closes it.
    QHash<QString, QString> reachedFrom;
    QStringList queue = value.usedNames();
    for (const QString& n : qAsConst(queue))
        reachedFrom.insert(n, name);
    for (int i = 0; i < queue.size() && refusal.isEmpty(); ++i) {
        const QString current = queue.at(i);
        if (current == name) {
            QStringList path{name};
            for (QString step = reachedFrom.value(name); step != name; step = reachedFrom.value(step))
                path.prepend(step);
            path.prepend(name);
            refusal << (path.size() == 2
                ? QCoreApplication::tr("The definition of '%1' refers to itself").arg(name)
                : QCoreApplication::tr("The definition of '%1' forms a cycle: %2").arg(name, path.join(QLatin1String(" -> "))));
            break;
        }
        const int row = definitionRow(current);
        if (row < 0)
            continue;
        for (const QString& next : d->definitions.at(row)->value.usedNames()) {
            if (!reachedFrom.contains(next)) {
                reachedFrom.insert(next, current);
                queue.append(next);
            }
        }
    }
    if (!refusal.isEmpty()) {
        if (errors)
            *errors = refusal;
        return false;
    }

    // The row keeps the formula; the store holds its number, so that plots read a constant.
    Expression stored = value;
    if (!value.isLambda()) {
        Analyzer evaluator(d->variables);
        evaluator.setExpression(value);
        const Expression result = evaluator.calculate();
        if (evaluator.isCorrect() && result.isReal())
            stored = result;
    }
    const int row = definitionRow(name);
    if (row >= 0) {
        Definition* definition = d->definitions.at(row);
        definition->value = value;
        definition->parameter = parameter;
        d->variables->modify(name, stored);
        emit dataChanged(index(row, 0), index(row, 1));
    } else {
        auto definition = new Definition;
        definition->name = name;
        definition->value = value;
        definition->parameter = parameter;
        const int at = d->items.size();
        beginInsertRows(QModelIndex(), at, at);
        d->items.append(nullptr);
        d->definitions.append(definition);
        d->variables->modify(name, stored);
        endInsertRows();
    }
    rebuildUsers(name);
    return true;
}

// Every name that `names` reach through the definitions, themselves included.
QSet<QString> PlotsModel::dependencies(const QStringList& names) const
{
    QSet<QString> reached;
    QStringList queue = names;
    while (!queue.isEmpty()) {
        const QString name = queue.takeLast();
        if (reached.contains(name))
            continue;
        reached.insert(name);
        const int row = definitionRow(name);
        if (row >= 0)
            queue += d->definitions.at(row)->value.usedNames();
    }
    return reached;
}

// Builds again, against the store as it is now, exactly the plots and the definitions that
// read `name`. A plot that can no longer be built keeps its row, draws nothing and says which
// definition it misses.
void PlotsModel::rebuildUsers(const QString& name)
{
    // Definitions of numbers that read the name are evaluated again first.
    for (int row = 0; row < d->definitions.size(); ++row) {
        const Definition* definition = d->definitions.at(row);
        if (definition && definition->name != name && !definition->value.isLambda()
            && dependencies(definition->value.usedNames()).contains(name)) {
            defineName(definition->name, definition->value, definition->parameter, nullptr);
        }
    }
    for (int row = 0; row < d->items.size(); ++row) {
        auto* old = dynamic_cast<FunctionGraph*>(d->items.at(row));
        if (!old || !dependencies(Expression(old->display()).usedNames()).contains(name))
            continue;
        const PlotBuilder builder = PlotsFactory::self()->requestPlot(Expression(old->display()),
                                                                      old->spaceDimension(), d->variables);
        FunctionGraph* graph = builder.canDraw() ? builder.create(old->color(), old->name()) : nullptr;
        if (!graph || !graph->isCorrect()) {
            delete graph;
            if (old->variables())
                old->variables()->remove(name);
            d->rowErrors[old] = QStringList{QCoreApplication::tr("'%1' is not defined").arg(name)};
        } else {
            // Set up before it joins the model, so that it announces nothing on its own.
            graph->setResolution(d->resolution);
            graph->setVisible(old->isVisible());
            for (const QString& argument : old->parameters()) {
                if (old->hasIntervals() && graph->parameters().contains(argument)) {
                    const QPair<Expression, Expression> bounds = old->interval(argument, false);
                    if (bounds.first.isCorrect())
                        graph->setInterval(argument, bounds.first, bounds.second);
                }
            }
            graph->setModel(this);
            d->items[row] = graph;
            d->rowErrors.remove(old);
            delete old;
        }
        emit dataChanged(index(row, 0), index(row, 1));
    }
}

int PlotsModel::definitionRow(const QString& name) const
{
    for (int row = 0; row < d->definitions.size(); ++row) {
        if (d->definitions.at(row) && d->definitions.at(row)->name == name)
            return row;
    }
    return -1;
}

QModelIndex PlotsModel::indexForDefinition(const QString& name) const
{
    const int row = definitionRow(name);
    return row < 0 ? QModelIndex() : index(row, 0);
}

QStringList PlotsModel::definitionNames() const
{
    QStringList names;
    for (const Definition* definition : d->definitions) {
        if (definition)
            names.append(definition->name);
    }
    return names;
}

// Why addFunction() would not add `expression` in the space `dim`: the factory's or the item's
// messages, or one that says the text is no formula; empty when it would be added. addFunction()
// itself returns only the item's messages, as hosts of old rely on.
QStringList PlotsModel::addFunctionErrors(const QString& expression, Dimension dim,
                                          const QSharedPointer<Variables>& vars) const
{
    const Expression e(expression, Expression::isMathML(expression));
    const PlotBuilder builder = PlotsFactory::self()->requestPlot(e, dim, trialStore(e, vars));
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
    const QSharedPointer<Variables> store = trialStore(e, vars);
    for (const Dimension space : {Space2D, Space3D}) {
        if (PlotsFactory::self()->requestPlot(e, space, store).canDraw())
            return space;
    }
    return Dimension(0);
}

// freeId(), or when the variables define that name, the next "f" number they do not define.
QString PlotsModel::freeName(const QSharedPointer<Variables>& vars) const
{
    qint64 number = d->addedCount;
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
    const int row = d->items.size();
    beginInsertRows(QModelIndex(), row, row);
    item->setModel(this);
    d->items.append(item);
    d->definitions.append(nullptr);
    if (FunctionGraph* graph = dynamic_cast<FunctionGraph*>(item))
        graph->setResolution(d->resolution);
    endInsertRows();
    ++d->addedCount;
}

// Replaces and deletes the item at `row`. For a row outside the model nothing changes and the
// item stays the caller's.
void PlotsModel::updatePlot(int row, PlotItem* item)
{
    if (row < 0 || row >= d->items.size() || !item || d->definitions.at(row))
        return;
    item->setModel(this);
    PlotItem* old = d->items.at(row);
    d->items[row] = item;
    if (old != item) {
        d->rowErrors.remove(old);
        delete old;
    }
    const QModelIndex changed = index(row, 0);
    emit dataChanged(changed, changed);
}

int PlotsModel::resolution() const
{
    return d->resolution;
}

QSharedPointer<Variables> PlotsModel::variables() const
{
    return d->variables;
}

QString PlotsModel::freeId() const
{
    return QLatin1Char('f') + QString::number(d->addedCount);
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
    d->resolution = resolution;
    for (PlotItem* item : qAsConst(d->items)) {
        if (FunctionGraph* graph = dynamic_cast<FunctionGraph*>(item))
            graph->setResolution(resolution);
    }
}

// Announces the item's row; for an item that is not in the model the index is invalid.
void PlotsModel::emitChanged(PlotItem* item)
{
    const int row = d->items.indexOf(item);
    const QModelIndex changed = index(row, 0);
    emit dataChanged(changed, changed);
}

} // namespace Zorvan
