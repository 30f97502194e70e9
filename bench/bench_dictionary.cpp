// SPDX-License-Identifier: MIT
// Reading dictionaries: the gallery, a large well-formed file, and faulty files whose statements
// would each run to the end of the file (the cost of reading on after each fault).

#include <ZorvanPlot/plotsdictionarymodel.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

// Created on the first call and kept until the process ends, when its destructor removes the
// directory with the files written into it.
QTemporaryDir* scratch()
{
    static QTemporaryDir dir;
    return &dir;
}

// The QFile goes out of scope on return, which flushes and closes it before anyone reads the path.
// An existing file of that name is overwritten, so repeated runs of a benchmark do not grow it.
QString writeFile(const QString& name, const QByteArray& content)
{
    const QString path = scratch()->filePath(name);
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(content);
    return path;
}

// A new model in each iteration keeps rows from piling up; building and destroying it is part of
// the time.
void readFile(benchmark::State& state, const QString& path)
{
    qint64 rows = 0;
    for (auto _ : state) {
        Zorvan::PlotsDictionaryModel model;
        model.createDictionary(path);
        rows = model.rowCount();
        benchmark::DoNotOptimize(rows);
    }
    state.counters["rows"] = double(rows);
}

void BM_Gallery(benchmark::State& state)
{
    const QDir gallery(QStringLiteral(ZORVAN_GALLERY));
    const QStringList files = gallery.entryList({QStringLiteral("*.plots")});
    for (auto _ : state) {
        Zorvan::PlotsDictionaryModel model;
        // One model takes in all the files, so an iteration is the whole gallery. The listing is
        // done before the loop and not timed.
        for (const QString& file : files)
            model.createDictionary(gallery.filePath(file));
        benchmark::DoNotOptimize(model.rowCount());
    }
}

// Each i gives a comment line and a definition; for i = 3 they are "// example 3 //" and "f3 :=
// x->x^2+3".
void BM_WellFormed(benchmark::State& state)
{
    QByteArray content;
    for (int i = 0; i < state.range(0); ++i)
        content += QStringLiteral("// example %1 //\nf%1 := x->x^2+%1\n").arg(i).toUtf8();
    readFile(state, writeFile(QStringLiteral("good%1.plots").arg(state.range(0)), content));
}

// No bracket is ever closed, so each line opens one level more.
void BM_OpenBrackets(benchmark::State& state)
{
    readFile(state, writeFile(QStringLiteral("brackets%1.plots").arg(state.range(0)), QByteArray("(\n").repeated(int(state.range(0)))));
}

// Each line ends with an operator still waiting for its operand, which invites the reader to go on
// into the next line.
void BM_TrailingOperators(benchmark::State& state)
{
    readFile(state, writeFile(QStringLiteral("operators%1.plots").arg(state.range(0)), QByteArray("x+\n").repeated(int(state.range(0)))));
}

} // namespace

BENCHMARK(BM_Gallery)->Unit(benchmark::kMillisecond);
// Two sizes a factor of ten apart show the growth: about ten times the time is linear, about a
// hundred times is quadratic.
BENCHMARK(BM_WellFormed)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenBrackets)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TrailingOperators)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // Faulty lines are reported on Qt's warning output; the benchmark only times the reading.
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
