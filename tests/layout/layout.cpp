// SPDX-License-Identifier: MIT
// Fails to compile when an installed class holds a member beside its private pointer: such a
// member belongs in the private class, where it leaves the hosts' layout as it is.
#include <ZorvanGui/algebrahighlighter.h>
#include <ZorvanGui/operatorsmodel.h>
#include <ZorvanPlot/functiongraph.h>
#include <ZorvanPlot/picturewriter.h>
#include <ZorvanPlot/planecurve.h>
#include <ZorvanPlot/plotbuilder.h>
#include <ZorvanPlot/plotitem.h>
#include <ZorvanPlot/plotmirror.h>
#include <ZorvanPlot/plotsdictionarymodel.h>
#include <ZorvanPlot/plotsfactory.h>
#include <ZorvanPlot/plotsmodel.h>
#include <ZorvanPlot/plotter2d.h>
#include <ZorvanPlot/plotter3des.h>
#include <ZorvanPlot/spacecurve.h>
#include <ZorvanPlot/surface.h>
#include <ZorvanWidgets/expressionedit.h>
#include <ZorvanWidgets/plotsview2d.h>
#include <ZorvanWidgets/plotsview3des.h>
#include <Zorvan/analyzer.h>
#include <Zorvan/expressionstream.h>
#include <Zorvan/variables.h>

#include <cstddef>

namespace {

// The size of a class made of `Bases`, `pointers` pointers of its own (its private one, and the
// table of virtual functions where it is the first polymorphic class of its line) and nothing else.
template<int pointers, class... Bases>
constexpr bool onlyPointers(std::size_t size)
{
    return size == (sizeof(Bases) + ... + 0) + pointers * sizeof(void*);
}

// A private pointer with the revision kept beside it, laid out as the platform lays it out.
struct PointerAndRevision
{
    void* d;
    quint64 revision;
};

} // namespace

using namespace Zorvan;

static_assert(onlyPointers<1>(sizeof(Analyzer)), "Analyzer: data outside its private class");
static_assert(onlyPointers<1>(sizeof(ExpressionStream)), "ExpressionStream: data outside its private class");
// The revision stays beside the pointer: every evaluation reads it inline.
static_assert(sizeof(Variables) == sizeof(PointerAndRevision), "Variables: data outside its private class");

static_assert(onlyPointers<2>(sizeof(PlotItem)), "PlotItem: data outside its private class");
static_assert(onlyPointers<1, PlotItem>(sizeof(FunctionGraph)), "FunctionGraph: data outside its private class");
static_assert(onlyPointers<0, FunctionGraph>(sizeof(PlaneCurve)), "PlaneCurve: data of its own");
static_assert(onlyPointers<0, FunctionGraph>(sizeof(SpaceCurve)), "SpaceCurve: data of its own");
static_assert(onlyPointers<0, FunctionGraph>(sizeof(Surface)), "Surface: data of its own");
static_assert(onlyPointers<1>(sizeof(PlotBuilder)), "PlotBuilder: data outside its private class");
static_assert(onlyPointers<2>(sizeof(PlotsFactory)), "PlotsFactory: data outside its private class");
static_assert(onlyPointers<1>(sizeof(PlotMirror)), "PlotMirror: data outside its private class");
static_assert(onlyPointers<1>(sizeof(PictureWriter)), "PictureWriter: data outside its private class");
static_assert(onlyPointers<1, QAbstractListModel>(sizeof(PlotsModel)), "PlotsModel: data outside its private class");
static_assert(onlyPointers<1, QStandardItemModel>(sizeof(PlotsDictionaryModel)),
              "PlotsDictionaryModel: data outside its private class");
static_assert(onlyPointers<2>(sizeof(Plotter2D)), "Plotter2D: data outside its private class");
static_assert(onlyPointers<2, QOpenGLFunctions>(sizeof(Plotter3DES)), "Plotter3DES: data outside its private class");

static_assert(onlyPointers<1, QSyntaxHighlighter>(sizeof(AlgebraHighlighter)),
              "AlgebraHighlighter: data outside its private class");
static_assert(onlyPointers<1, QAbstractTableModel>(sizeof(OperatorsModel)), "OperatorsModel: data outside its private class");
static_assert(onlyPointers<1, QPlainTextEdit>(sizeof(ExpressionEdit)), "ExpressionEdit: data outside its private class");
static_assert(onlyPointers<1, QWidget, Plotter2D>(sizeof(PlotsView2D)), "PlotsView2D: data outside its private class");
static_assert(onlyPointers<1, QOpenGLWidget, Plotter3DES>(sizeof(PlotsView3DES)),
              "PlotsView3DES: data outside its private class");
