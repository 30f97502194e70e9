// SPDX-License-Identifier: MIT
#ifndef ZORVAN_STUDIO_SESSION_H
#define ZORVAN_STUDIO_SESSION_H

#include <ZorvanPlot/plottingenums.h>

#include <QByteArray>
#include <QColor>
#include <QList>
#include <QRectF>
#include <QString>

namespace Studio {

// One plot as a session remembers it: enough to build it again.
struct PlotState
{
    QString formula;
    QString name;
    QColor color;
    bool visible = true;
    Zorvan::Dimension space = Zorvan::Space2D;

    bool operator==(const PlotState& other) const;
};

// One definition of the plots model (a=2, f(x)=x^2+1) with its slider range.
struct DefinitionState
{
    QString text;
    double minimum = -10;
    double maximum = 10;
    double step = 0.1;
    bool parameter = false; // made for a free name of a plot

    bool operator==(const DefinitionState& other) const;
};

// Grid choice of the 2D view: the plot types' own choice, or one fixed style.
enum GridChoice : int {
    AutomaticGrid = 0,
    SquareGrid = Zorvan::SquareGrid,
    CircleGrid = Zorvan::CircleGrid,
    CrossGrid = Zorvan::CrossGrid,
    HorizontalLineGrid = Zorvan::HorizontalLineGrid,
    VerticalLineGrid = Zorvan::VerticalLineGrid
};

struct ViewSettings
{
    GridChoice grid = AutomaticGrid;
    bool showGrid = true;
    bool piTicks = false;
    Zorvan::AngleMode angles = Zorvan::RadianAngles;
    Zorvan::PlotStyle plotStyle = Zorvan::LitPlotStyle;

    bool operator==(const ViewSettings& other) const;
};

// Everything a session file holds.
struct Session
{
    static QRectF defaultViewport() { return QRectF(-10, 10, 20, -20); }

    QList<PlotState> plots;
    QList<DefinitionState> definitions;
    QRectF viewport = defaultViewport();
    ViewSettings view;
    Zorvan::Dimension tab = Zorvan::Space2D;
};

// The versioned JSON form of a session.
namespace SessionFile {

constexpr int Version = 1;
// The longest plot name kept, far beyond what people type; longer names are cut there.
constexpr int MaxNameLength = 200;

QByteArray toJson(const Session& session);
bool fromJson(const QByteArray& json, Session* session, QString* error);
bool save(const QString& path, const Session& session, QString* error);
bool load(const QString& path, Session* session, QString* error);

QString gridName(GridChoice grid);
bool gridFromName(const QString& name, GridChoice* grid);
QString angleName(Zorvan::AngleMode mode);
bool angleFromName(const QString& name, Zorvan::AngleMode* mode);
QString styleName(Zorvan::PlotStyle style);
bool styleFromName(const QString& name, Zorvan::PlotStyle* style);

} // namespace SessionFile

} // namespace Studio

#endif
