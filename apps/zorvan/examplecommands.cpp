// SPDX-License-Identifier: MIT
#include "commands.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <ZorvanPlot/functiongraph.h>
#include <ZorvanPlot/plotsdictionarymodel.h>
#include <ZorvanPlot/plotsfactory.h>

#include <Zorvan/expression.h>

#include <memory>

using namespace Zorvan;

namespace {

// The formula of an entry without its name: the value of a declaration.
Expression formulaOf(const QStandardItem* entry)
{
    // The stored text is parsed anew on each call. An entry that declares a name yields only the
    // declared value, and other entries are returned whole.
    const Expression statement(entry->data(PlotsDictionaryModel::FormulaRole).toString());
    return statement.isDeclaration() ? statement.declarationValue() : statement;
}

// The plot type an entry was written for: in the space its comments name, else in the plane
// when it can be drawn there (as the dictionary's preview reads it), else in space.
QString plotTypeOf(const QStandardItem* entry, const Expression& formula)
{
    QVector<Dimension> spaces{Space2D, Space3D};
    // toInt() gives 0 when the entry names no space, and then both are tried, the plane first. Any
    // other number is taken as the Dimension itself, and only that space is tried.
    if (const int declared = entry->data(PlotsDictionaryModel::SpaceRole).toInt())
        spaces = {Dimension(declared)};
    for (const Dimension space : spaces) {
        const PlotBuilder builder = PlotsFactory::self()->requestPlot(formula, space, {});
        if (builder.canDraw()) {
            // The graph is built only to ask for its type name and is destroyed on return, so the
            // colour and the empty name have no effect on the result.
            const std::unique_ptr<FunctionGraph> graph(builder.create(Qt::blue, QString()));
            return graph ? graph->typeName() : QString();
        }
    }
    return QCoreApplication::tr("not drawable");
}

int runExamples(const QStringList& arguments)
{
    CommandLine line(QStringLiteral("examples"),
                     QCoreApplication::tr("Lists the gallery of example formulas: name, plot type and formula, "
                        "separated by tabs; with NAME, prints the formula of that example alone.\n"
                        "The gallery is read from the folders dorereriz/plots of the data locations "
                        "and from the folders in ZORVAN_PLOTS_PATH."));
    line.addPositionalArgument(QStringLiteral("NAME"), QCoreApplication::tr("the example to print"), QStringLiteral("[NAME]"));
    const int status = line.parse(arguments);
    if (status >= 0)
        return status;
    const QStringList names = line.positionalArguments();
    if (names.size() > 1)
        return line.usageError(QCoreApplication::tr("at most one example name is taken"));

    PlotsDictionaryModel gallery;
    // The model has no rows to count or search until the dictionaries are loaded.
    gallery.createAllDictionaries();
    // Only the listing reports an empty gallery this way. With a name given, the loop below finds
    // no rows and the message about the unknown example follows.
    if (gallery.rowCount() == 0 && names.isEmpty()) {
        QStringList places;
        for (const QString& location : QStandardPaths::standardLocations(QStandardPaths::AppLocalDataLocation))
            places << location + QStringLiteral("/dorereriz/plots");
        for (const QString& location : QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation))
            places << location + QStringLiteral("/zorvan/dorereriz/plots");
        // The two lists can overlap: on Linux the application's own folder ends in the application
        // name "zorvan", which is what the second loop adds to the generic one.
        places.removeDuplicates();
        printError(QCoreApplication::tr("No examples found: no .plots files in %1, in the toolkit's own data folder, "
                                        "nor in the folders of ZORVAN_PLOTS_PATH (%2)")
                       .arg(places.join(QStringLiteral(", ")),
                            qEnvironmentVariableIsEmpty("ZORVAN_PLOTS_PATH") ? QCoreApplication::tr("empty")
                                                                              : qEnvironmentVariable("ZORVAN_PLOTS_PATH")));
        return ExitRejected;
    }
    // One pass serves both uses. The name must match exactly, case included, and the first match
    // ends the search, so a later entry of the same name is not printed. Plot types are worked out
    // only for the listing, which spares building graphs when one formula is asked for.
    for (int row = 0; row < gallery.rowCount(); ++row) {
        const QStandardItem* entry = gallery.item(row);
        const Expression formula = formulaOf(entry);
        if (names.isEmpty()) {
            printLine(QStringList{entry->text(), plotTypeOf(entry, formula), formula.toString()}.join(QLatin1Char('\t')));
        } else if (entry->text() == names.first()) {
            printLine(formula.toString());
            return ExitOk;
        }
    }
    // The listing ends here with success. With a name, getting past the loop means that no entry
    // matched.
    if (names.isEmpty())
        return ExitOk;
    printError(QCoreApplication::tr("There is no example named '%1'. Run 'zorvan examples' for the list.").arg(names.first()));
    return ExitRejected;
}

} // namespace

QVector<Command> exampleCommands()
{
    return {{QStringLiteral("examples"), QCoreApplication::tr("list the gallery of examples, or print one"), &runExamples}};
}
