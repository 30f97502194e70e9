// SPDX-License-Identifier: MIT
// Per-point cost of the compiled evaluation, beside the same formulas written in C++ and
// beside muParser's Eval() with its variables bound by pointer; and of the bulk evaluation over
// arrays of points, beside the C++ formulas over the same arrays in loops that the compiler
// inlines and vectorises (the honest limit of a bulk evaluation).

#include <Zorvan/analyzer.h>
#include <Zorvan/cn.h>
#include <Zorvan/expression.h>
#include <Zorvan/variables.h>

#include "baseline.h"

#include <benchmark/benchmark.h>
#include <muParser.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <vector>

using namespace Zorvan;

namespace {

double cubic(double x, double y, double) { return x * x * x - y * y + 2; }
double quartic(double x, double y, double) { return y * y * (y * y - 10) - x * x * (x * x - 9); }
double sphere(double x, double y, double z) { return x * x + y * y + z * z - 16; }
double trig3(double x, double y, double z)
{
    return std::sin(x) * std::cos(y) + std::sin(y) * std::cos(z) + std::sin(z) * std::cos(x);
}
double xysin(double x, double y, double) { return x + y * std::sin(x); }
double sinq(double q, double, double) { return 3 * std::sin(q / 0.142); }
double sine(double x, double, double) { return std::sin(x); }

// The C++ formula over arrays, in a loop the compiler sees whole: F is inlined, and the loop
// vectorised where its operations allow, with the vector instructions the engine may use.
template <double (*F)(double, double, double)>
ZORVAN_BASELINE_TARGET void formulaOverArrays(const double* x, const double* y, const double* z, double* out, int count)
{
    for (int i = 0; i < count; ++i)
        out[i] = F(x[i], y[i], z[i]);
}

struct Formula
{
    const char* name;
    const char* text;  // our syntax, as a lambda
    const char* muparser;
    int params;        // x, y, z in this order; "q" takes the place of x
    double (*native)(double, double, double);
    void (*overArrays)(const double*, const double*, const double*, double*, int);
};

#define ZORVAN_FORMULA(name, text, muparser, params) \
    {#name, text, muparser, params, name, formulaOverArrays<name>}
const Formula formulas[] = {
    ZORVAN_FORMULA(cubic, "(x, y)->x^3-y^2+2", "x^3-y^2+2", 2),
    ZORVAN_FORMULA(quartic, "(x, y)->y^2*(y^2-10)-x^2*(x^2-9)", "y^2*(y^2-10)-x^2*(x^2-9)", 2),
    ZORVAN_FORMULA(sphere, "(x, y, z)->x^2+y^2+z^2-16", "x^2+y^2+z^2-16", 3),
    ZORVAN_FORMULA(trig3, "(x, y, z)->sin(x)*cos(y)+sin(y)*cos(z)+sin(z)*cos(x)",
                   "sin(x)*cos(y)+sin(y)*cos(z)+sin(z)*cos(x)", 3),
    ZORVAN_FORMULA(xysin, "(x, y)->x+y*sin(x)", "x+y*sin(x)", 2),
    ZORVAN_FORMULA(sinq, "q->3*sin(q/0.142)", "3*sin(x/0.142)", 1),
    // The engine's sine beside the C library's, with nothing around it.
    ZORVAN_FORMULA(sine, "x->sin(x)", "sin(x)", 1),
};
#undef ZORVAN_FORMULA

// Inputs vary over a small table so that nothing can be folded or hoisted out of the loop. All
// three kinds read the same table, so that none pays for making its inputs.
const int InputCount = 64;
struct Inputs
{
    double at[InputCount][3];
    Inputs()
    {
        for (int i = 0; i < InputCount; ++i)
            for (int axis = 0; axis < 3; ++axis)
                at[i][axis] = -4. + 0.127 * i + 0.31 * axis;
    }
};
const Inputs inputs;

// Sets the formula with one parameter value per bound variable on the analyzer's stack; false,
// with the benchmark marked failed, unless it is a correct formula of one to three parameters.
bool prepare(benchmark::State& state, Analyzer& a, const Formula& f, std::vector<Cn>& values)
{
    a.setExpression(Expression(QString::fromLatin1(f.text)));
    a.simplify();
    values.resize(a.expression().bvarList().size());
    QVector<Object*> stack;
    for (Cn& c : values)
        stack.append(&c);
    a.setStack(stack);
    if (!a.isCorrect() || values.empty() || values.size() > 3) {
        state.SkipWithError("formula not correct, or not of one to three parameters");
        return false;
    }
    return true;
}

void engine(benchmark::State& state, const Formula& f)
{
    Variables vars;
    Analyzer a(&vars);
    std::vector<Cn> values;
    if (!prepare(state, a, f, values))
        return;
    // As a sampling caller does, the parameters are set by position, their count known.
    const size_t count = values.size();
    int i = 0;
    for (auto _ : state) {
        const double* in = inputs.at[i];
        values[0].setValue(in[0]);
        if (count > 1)
            values[1].setValue(in[1]);
        if (count > 2)
            values[2].setValue(in[2]);
        benchmark::DoNotOptimize(a.calculateLambda().toReal().value());
        i = (i + 1) & (InputCount - 1);
    }
}

void native(benchmark::State& state, const Formula& f)
{
    int i = 0;
    for (auto _ : state) {
        // The formula is called through a pointer with inputs from a table filled at start-up:
        // nothing of it can be computed ahead. (DoNotOptimize on the inputs themselves lets this
        // compiler drop the store of one of them.)
        const double* in = inputs.at[i];
        benchmark::DoNotOptimize(f.native(in[0], in[1], in[2]));
        i = (i + 1) & (InputCount - 1);
    }
}

void muparser(benchmark::State& state, const Formula& f)
{
    double x = 0, y = 0, z = 0;
    mu::Parser p;
    p.DefineVar("x", &x);
    p.DefineVar("y", &y);
    p.DefineVar("z", &z);
    p.SetExpr(f.muparser);
    p.Eval();
    int i = 0;
    for (auto _ : state) {
        x = inputs.at[i][0];
        y = inputs.at[i][1];
        z = inputs.at[i][2];
        benchmark::DoNotOptimize(p.Eval());
        i = (i + 1) & (InputCount - 1);
    }
}

// Points per bulk call, and the arrays both bulk kinds read.
const int BlockPoints = 1024;
struct Arrays
{
    std::vector<double> at[3];
    Arrays()
    {
        for (int axis = 0; axis < 3; ++axis)
            for (int i = 0; i < BlockPoints; ++i)
                at[axis].push_back(inputs.at[i % InputCount][axis] + 1e-3 * (i / InputCount));
    }
};
const Arrays arrays;

void bulk(benchmark::State& state, const Formula& f)
{
    Variables vars;
    Analyzer a(&vars);
    std::vector<Cn> values;
    if (!prepare(state, a, f, values))
        return;
    const double* in[3] = { arrays.at[0].data(), arrays.at[1].data(), arrays.at[2].data() };
    std::vector<double> out(BlockPoints);
    for (auto _ : state) {
        a.calculateLambdaBulk(in, int(values.size()), BlockPoints, out.data());
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
}

void nativeArrays(benchmark::State& state, const Formula& f)
{
    const double* x = arrays.at[0].data();
    const double* y = arrays.at[1].data();
    const double* z = arrays.at[2].data();
    std::vector<double> out(BlockPoints);
    for (auto _ : state) {
        f.overArrays(x, y, z, out.data(), BlockPoints);
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
}

// What every caller pays around an evaluation: copying the returned Expression and reading
// its number, with no evaluation at all.
void resultAccess(benchmark::State& state)
{
    const Expression held(Cn(2.));
    for (auto _ : state) {
        Expression r = held;
        benchmark::DoNotOptimize(r.toReal().value());
    }
}

// Collects the median times of the three kinds per formula to print the ratios at the end.
class RatioReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            const std::string name = run.benchmark_name();
            const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
            if (!median && run.run_type == Run::RT_Aggregate)
                continue;
            const auto slash = name.find('/');
            if (slash == std::string::npos) {
                if (median || access == 0.)
                    access = run.GetAdjustedRealTime();
                continue;
            }
            const std::string kind = name.substr(0, slash);
            std::string formula = name.substr(slash + 1);
            formula = formula.substr(0, formula.find('_'));
            double& slot = times[formula][kind];
            const double perPoint = kind == "bulk" || kind == "arrays" ? 1. / BlockPoints : 1.;
            if (median || slot == 0.)
                slot = run.GetAdjustedRealTime() * perPoint;
        }
    }
    void Finalize() override
    {
        ConsoleReporter::Finalize();
        std::printf("\nresult access (Expression copy + toReal): %.2f ns\n", access);
        std::printf("%-10s %10s %10s %10s %12s %12s\n", "formula", "engine ns", "C++ ns", "muParser",
                    "engine/C++", "engine/muP");
        for (const Formula& f : formulas) {
            auto& t = times[f.name];
            std::printf("%-10s %10.2f %10.2f %10.2f %12.2f %12.2f\n", f.name, t["engine"], t["native"],
                        t["muparser"], t["engine"] / t["native"], t["engine"] / t["muparser"]);
        }
        std::printf("\nover arrays of %d points, per point\n%-10s %10s %10s %12s\n", BlockPoints,
                    "formula", "bulk ns", "C++ ns", "bulk/C++");
        for (const Formula& f : formulas) {
            auto& t = times[f.name];
            std::printf("%-10s %10.2f %10.2f %12.2f\n", f.name, t["bulk"], t["arrays"],
                        t["bulk"] / t["arrays"]);
        }
    }

private:
    std::map<std::string, std::map<std::string, double>> times;
    double access = 0.;
};

} // namespace

int main(int argc, char** argv)
{
    for (const Formula& f : formulas) {
        benchmark::RegisterBenchmark((std::string("engine/") + f.name).c_str(), engine, f);
        benchmark::RegisterBenchmark((std::string("native/") + f.name).c_str(), native, f);
        benchmark::RegisterBenchmark((std::string("muparser/") + f.name).c_str(), muparser, f);
        benchmark::RegisterBenchmark((std::string("bulk/") + f.name).c_str(), bulk, f);
        benchmark::RegisterBenchmark((std::string("arrays/") + f.name).c_str(), nativeArrays, f);
    }
    benchmark::RegisterBenchmark("result_access", resultAccess);
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
