// SPDX-License-Identifier: MIT
#ifndef ZORVAN_COMMANDS_H
#define ZORVAN_COMMANDS_H

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QString>
#include <QStringList>
#include <QSize>
#include <QVector>

#include <functional>

// Exit statuses of the tool.
enum ExitStatus { ExitOk = 0, ExitRejected = 1, ExitUsage = 2 };

// One command of the tool. `run` receives the arguments from the command's name on.
struct Command
{
    QString name;
    QString summary;
    int (*run)(const QStringList& arguments);
};

QVector<Command> engineCommands();
QVector<Command> plotCommands();
QVector<Command> pictureCommands();
QVector<Command> exampleCommands();

// zorvan plot --3d (plot3dcommands.cpp), and the graphics platform it needs, chosen before the
// application object exists.
int runPlot3D(const QStringList& arguments);
void chooseGraphicsPlatform3D(int argc, char** argv);

// A line on standard output; a failed write is noted and reported by finishOutput().
void printLine(const QString& text);
// Notes that a write to standard output failed with `error` (an errno value).
void noteOutputError(int error);
// `status`, or ExitRejected after telling why when anything written to standard output (the final
// flush included) was lost.
int finishOutput(int status);
void printError(const QString& text);
// Prints the errors (or a general message when there are none) and returns ExitRejected.
int rejected(const QStringList& errors);

class QRectF;
class QSize;
namespace Zorvan { class Variables; }
template<class T> class QSharedPointer;

// The value of a constant formula ("2", "-pi", "e^2"); false when it is not one or not finite.
bool constantValue(const QString& text, double* value);
// `text` split at the commas outside brackets, as the formula language reads them.
QStringList splitTopLevel(const QString& text);
// "WxH", each side a constant formula with a whole value from 1 to `maxSide`.
bool parseSize(const QString& text, int maxSide, QSize* size);

// The lines telling why `formula` was rejected: the engine's messages with their columns, the
// formula with the places marked under it, and a known name one edit away from a misspelt one.
// `errors` are the messages of whoever refused it (the factory), shown when the engine finds no
// fault of its own.
QStringList formulaDiagnosis(const QString& formula, const QStringList& errors,
                             const QSharedPointer<Zorvan::Variables>& variables);
// Why `formula` gives no plot in `dimension` (a Zorvan::Dimension): the model's errors when it
// gave some, else the factory's, said in terms of the formula where its free names show the
// mistake (a constant, a name no plot takes, a formula of the other space).
// `variables` are the model's, with the values --set gave.
QStringList plotDiagnosis(const QString& formula, int dimension, const QStringList& modelErrors,
                          const QSharedPointer<Zorvan::Variables>& variables);
// A known name (function, constant, keyword, or one of `extraNames`) one edit away from `name`.
QString suggestionFor(const QString& name, const QStringList& extraNames = QStringList());

// "XMIN,XMAX,YMIN,YMAX" of finite constant formulas with XMIN < XMAX and YMIN < YMAX and extents that the
// plotter can draw (finite scales), as the plotters
// hold a viewport: top is the largest y, the height negative.
bool parseViewport(const QString& text, QRectF* viewport);

// "NAME=LO..HI", the bounds being constant formulas with LO <= HI; `lower` and `upper` come back
// as the bounds' values written with 17 digits, `lowerText` and `upperText` as typed. False with
// the reason in `why` otherwise.
struct IntervalArgument
{
    QString name;
    QString lower;
    QString upper;
    QString lowerText;
    QString upperText;
};
bool parseInterval(const QString& text, IntervalArgument* interval, QString* why = nullptr);

namespace Zorvan { class FunctionGraph; class PlotItem; class PlotsModel; }
class CommandLine;

// What both plot commands (in the plane and in space) read from their command line, in the one
// way they read it.
struct PlotRequest
{
    static const int MaxSide = 10000;
    QSize size = QSize(800, 600);
    QString path;
    QStringList formulas;
    QVector<IntervalArgument> intervals;
    // The graphs of the formulas, in order, once addPlots() made them.
    QVector<Zorvan::FunctionGraph*> graphs;
};

// The options both plot commands take: --size, --interval, -o/--output (described by `output`)
// and the formulas (described by `formulas`).
void addPlotOptions(CommandLine& line, const QString& formulas, const QString& output);
// Reads the options of addPlotOptions() into `request`; `refusedOutput` gives the reason an
// output path is refused (a suffix the command cannot write), or an empty string. -1 to go on,
// else the exit status after the usage error.
int readPlotOptions(const CommandLine& line, PlotRequest* request,
                    const std::function<QString(const QString&)>& refusedOutput);
// Gives `model` the values of --set, adds the request's formulas to it in `dimension` (a
// Zorvan::Dimension), calls `prepare` for each new item with its place among the plots and its
// formula (an exit status >= 0 from it stops), and gives the graphs their intervals. -1 to go
// on, else the exit status after telling why.
int addPlots(const CommandLine& line, PlotRequest* request, Zorvan::PlotsModel* model, int dimension,
             const std::function<int(Zorvan::PlotItem*, int, const QString&)>& prepare);

// Every --interval option of `line`. False after printing the usage error of a malformed one;
// `*status` is then the exit status.
bool readIntervals(const CommandLine& line, QVector<IntervalArgument>* intervals, int* status);
// Gives each of `graphs` that has the argument of an interval that interval. An empty string, or
// the message when a bound is not a formula, an interval is reversed, or no graph has its argument:
// a usage error.
QString applyIntervals(const QVector<IntervalArgument>& intervals,
                       const QVector<Zorvan::FunctionGraph*>& graphs);

namespace Zorvan { class PlotsModel; }

// The option --set NAME=VALUE of the plotting commands, repeatable.
QCommandLineOption setOption();
// Defines in `model` the name of every --set option of `line` as its constant value. False after
// printing the usage error of a malformed one; `*status` is then the exit status.
bool readSettings(const CommandLine& line, Zorvan::PlotsModel* model, int* status);
// Why `formula` cannot be plotted as it stands: one message for each free name that --set does not
// give; empty when every name has a value.
QStringList unsetNames(const QString& formula, const Zorvan::PlotsModel& model);

// The options and positional arguments of one command. Arguments that start with '-' but name
// none of the command's options are formulas ("-2^2") and come back as positional arguments or
// option values, unchanged.
class CommandLine
{
public:
    CommandLine(const QString& command, const QString& description);

    // An option with a value may be given once, unless it is `repeatable`.
    void addOption(const QCommandLineOption& option, bool repeatable = false);
    void addPositionalArgument(const QString& name, const QString& description, const QString& syntax = QString());

    // ExitOk after printing the help, ExitUsage after printing the error, -1 to go on.
    int parse(const QStringList& arguments);
    // parse(), then a usage error unless exactly one positional argument (the formula) is left.
    int parseOneFormula(const QStringList& arguments);

    QStringList positionalArguments() const;
    bool isSet(const QString& option) const;
    QString value(const QString& option) const;
    QStringList values(const QString& option) const;
    int usageError(const QString& message) const;

private:
    QString restored(const QString& argument) const;
    QString helpText() const;

    QString m_command;
    QCommandLineParser m_parser;
    QStringList m_optionNames;
    QStringList m_protected;
    QVector<QCommandLineOption> m_single;
    QStringList m_syntax;
};

#endif
