// SPDX-License-Identifier: MIT
#include "session.h"

#include <ZorvanPlot/plotter2d.h>
#include <ZorvanPlot/plottingnames.h>

#include <QCoreApplication>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>

#include <cmath>

namespace Studio {

namespace {

// Written by toJson under "format" and compared exactly by fromJson. Changing it makes every
// session saved with the present tag unreadable.
const QLatin1String FormatTag("zorvan-session");

// Pairs an enum value with the text that stands for it in a session file.
struct Names
{
    int value;
    const char* name;
};

// The automatic grid is the studio's own; the fixed styles, the angle units and the surface
// styles are named as the command line names them.
const Names AutomaticGridName{AutomaticGrid, "auto"};

// Whatever is not Space3D is written as "2d". Both spellings must stay in step with spaceFromName,
// which reads them back.
QString spaceName(Zorvan::Dimension d)
{
    return d == Zorvan::Space3D ? QStringLiteral("3d") : QStringLiteral("2d");
}

// The match is exact, so "3D" is refused. On failure `*d` is left as it was, and an absent key
// never reaches this call, so the caller's default space survives.
bool spaceFromName(const QString& name, Zorvan::Dimension* d)
{
    if (name == QLatin1String("2d"))
        *d = Zorvan::Space2D;
    else if (name == QLatin1String("3d"))
        *d = Zorvan::Space3D;
    else
        return false;
    return true;
}

// Reads one entry of "plots"; an empty message when it is sound.
QString readPlot(const QJsonValue& value, PlotState* plot)
{
    // `plot` may be left half filled when a message is returned. fromJson passes a local and drops
    // it in that case.
    if (!value.isObject())
        return QCoreApplication::translate("Session", "it is not an object");
    const QJsonObject o = value.toObject();
    // The formula is the one required field. An absent key reads as undefined, which is not a
    // string, so this test covers both absence and a wrong type.
    if (!o.value(QLatin1String("formula")).isString())
        return QCoreApplication::translate("Session", "it has no formula text");
    plot->formula = o.value(QLatin1String("formula")).toString();
    const QJsonValue name = o.value(QLatin1String("name"));
    if (!name.isUndefined() && !name.isString())
        return QCoreApplication::translate("Session", "its name is not a text");
    // An absent name becomes an empty string. A name that is too long is cut rather than refused:
    // 250 UTF-16 units become 200.
    plot->name = name.toString().left(SessionFile::MaxNameLength);
    const QJsonValue color = o.value(QLatin1String("color"));
    // Without the key, the colour stays a default QColor, which is invalid. With the key, the
    // value must be a string that QColor can parse; a number fails the isString test.
    if (!color.isUndefined()) {
        plot->color = QColor(color.toString());
        if (!color.isString() || !plot->color.isValid())
            return QCoreApplication::translate("Session", "its colour is not a colour");
    }
    const QJsonValue visible = o.value(QLatin1String("visible"));
    if (!visible.isUndefined() && !visible.isBool())
        return QCoreApplication::translate("Session", "its visibility is not true or false");
    // The argument is what an absent key yields, so a plot without "visible" is shown.
    plot->visible = visible.toBool(true);
    const QJsonValue space = o.value(QLatin1String("space"));
    // spaceFromName writes straight into the plot. An absent "space" skips it and keeps the
    // Space2D that PlotState starts with.
    if (!space.isUndefined() && !(space.isString() && spaceFromName(space.toString(), &plot->space)))
        return QCoreApplication::translate("Session", "its space is neither \"2d\" nor \"3d\"");
    return QString();
}

// A definition's text and, each optional, its slider range and whether it is a parameter.
QString readDefinition(const QJsonValue& value, DefinitionState* definition)
{
    // toObject() gives an empty object for any other kind of value, so it can be called before the
    // type is tested on the next line.
    const QJsonObject o = value.toObject();
    if (!value.isObject() || !o.value(QLatin1String("text")).isString())
        return QCoreApplication::translate("Session", "it has no text");
    definition->text = o.value(QLatin1String("text")).toString();
    // `numbers` and `keys` run in parallel: entry i of one belongs to entry i of the other, so
    // they must be extended or reordered together, along with the loop's bound.
    double* const numbers[] = {&definition->minimum, &definition->maximum, &definition->step};
    const char* const keys[] = {"min", "max", "step"};
    for (int i = 0; i < 3; ++i) {
        const QJsonValue k = o.value(QLatin1String(keys[i]));
        // Each absent number keeps its default from DefinitionState: -10, 10 and 0.1.
        if (k.isUndefined())
            continue;
        if (!k.isDouble() || !std::isfinite(k.toDouble()))
            return QCoreApplication::translate("Session", "its range is damaged");
        *numbers[i] = k.toDouble();
    }
    // Tested after the loop because a file may give only some of the numbers. A lone "min" of 20
    // meets the default maximum of 10, and 20 < 10 is false, so the range is refused. Equal limits
    // and a step of zero are refused too.
    if (!(definition->minimum < definition->maximum) || !(definition->step > 0))
        return QCoreApplication::translate("Session", "its range is damaged");
    const QJsonValue parameter = o.value(QLatin1String("parameter"));
    if (!parameter.isUndefined() && !parameter.isBool())
        return QCoreApplication::translate("Session", "its parameter flag is not true or false");
    definition->parameter = parameter.toBool(false);
    return QString();
}

// Writes into `session` as it goes, so an error can leave it partly changed; fromJson hands it a
// scratch session for that reason. Settings whose key is absent keep the defaults of Session and
// ViewSettings.
QString readView(const QJsonObject& o, Session* session)
{
    const QJsonValue vp = o.value(QLatin1String("viewport"));
    // The viewport may be left out whole but not in part. Any absent limit is not a double and
    // fails in the loop, as does the first limit when "viewport" is not an object.
    if (!vp.isUndefined()) {
        const QJsonObject r = vp.toObject();
        double v[4];
        const char* keys[4] = {"xmin", "xmax", "ymin", "ymax"};
        for (int i = 0; i < 4; ++i) {
            const QJsonValue k = r.value(QLatin1String(keys[i]));
            if (!k.isDouble() || !std::isfinite(k.toDouble()))
                return QCoreApplication::translate("Session", "the viewport is damaged");
            v[i] = k.toDouble();
        }
        // Strict comparisons refuse both reversed limits and a window of zero width or height.
        if (!(v[0] < v[1]) || !(v[2] < v[3]))
            return QCoreApplication::translate("Session", "the viewport is empty");
        // The plotter takes what the command line tool takes: a window whose extent and scales
        // are finite numbers.
        const QRectF viewport(v[0], v[3], v[1] - v[0], v[2] - v[3]);
        // The top edge holds ymax and the height is negative: limits of -10 and 10 both ways give
        // QRectF(-10, 10, 20, -20), the form defaultViewport() has. Finite limits alone are not
        // enough, since xmin = -1e308 and xmax = 1e308 give a width that overflows to infinity.
        if (!Zorvan::Plotter2D::acceptsViewport(viewport))
            return QCoreApplication::translate("Session", "the viewport is too wide or too narrow to draw");
        session->viewport = viewport;
    }
    // Scratch for the angle and style lookups below. It is read only after valueOf has succeeded,
    // so no value carries over from one to the other.
    int value = 0;
    const QJsonValue grid = o.value(QLatin1String("grid"));
    if (!grid.isUndefined()) {
        if (!SessionFile::gridFromName(grid.toString(), &session->view.grid))
            return QCoreApplication::translate("Session", "the grid style is unknown");
    }
    const QJsonValue showGrid = o.value(QLatin1String("showGrid"));
    if (!showGrid.isUndefined() && !showGrid.isBool())
        return QCoreApplication::translate("Session", "the grid switch is not true or false");
    // The fallbacks for absent switches, here true and false for "piTicks", repeat the initial
    // values in ViewSettings. Change them together.
    session->view.showGrid = showGrid.toBool(true);
    const QJsonValue pi = o.value(QLatin1String("piTicks"));
    if (!pi.isUndefined() && !pi.isBool())
        return QCoreApplication::translate("Session", "the π ticks switch is not true or false");
    session->view.piTicks = pi.toBool(false);
    const QJsonValue angles = o.value(QLatin1String("angles"));
    if (!angles.isUndefined()) {
        if (!Zorvan::valueOf(Zorvan::angleModeNames(), angles.toString(), &value))
            return QCoreApplication::translate("Session", "the angle unit is unknown");
        session->view.angles = Zorvan::AngleMode(value);
    }
    const QJsonValue style = o.value(QLatin1String("plotStyle"));
    if (!style.isUndefined()) {
        if (!Zorvan::valueOf(Zorvan::plotStyleNames(), style.toString(), &value))
            return QCoreApplication::translate("Session", "the 3D plot style is unknown");
        session->view.plotStyle = Zorvan::PlotStyle(value);
    }
    const QJsonValue tab = o.value(QLatin1String("tab"));
    if (!tab.isUndefined() && !(tab.isString() && spaceFromName(tab.toString(), &session->tab)))
        return QCoreApplication::translate("Session", "the tab is neither \"2d\" nor \"3d\"");
    return QString();
}

} // namespace

// A field added to PlotState must be added here as well, or two plots that differ only in it
// compare equal.
bool PlotState::operator==(const PlotState& other) const
{
    return formula == other.formula && name == other.name && color == other.color
        && visible == other.visible && space == other.space;
}

// The numbers are compared exactly, without tolerance, so the smallest change of a limit or step
// makes two definitions differ.
bool DefinitionState::operator==(const DefinitionState& other) const
{
    return text == other.text && minimum == other.minimum && maximum == other.maximum
        && step == other.step && parameter == other.parameter;
}

bool ViewSettings::operator==(const ViewSettings& other) const
{
    return grid == other.grid && showGrid == other.showGrid && piTicks == other.piTicks
        && angles == other.angles && plotStyle == other.plotStyle;
}

namespace SessionFile {

// A grid that the library's table has no name for is written as "auto", which gridFromName turns
// back into AutomaticGrid.
QString gridName(GridChoice grid)
{
    const QString name = Zorvan::nameOf(Zorvan::gridStyleNames(), grid);
    return name.isEmpty() ? QString::fromLatin1(AutomaticGridName.name) : name;
}

// A mode without a name falls back to the first name in the table, so the file always gets a name
// that angleFromName can look up. constFirst() needs that table to be non-empty.
QString angleName(Zorvan::AngleMode mode)
{
    const QString name = Zorvan::nameOf(Zorvan::angleModeNames(), mode);
    return name.isEmpty() ? Zorvan::namesOf(Zorvan::angleModeNames()).constFirst() : name;
}

QString styleName(Zorvan::PlotStyle style)
{
    const QString name = Zorvan::nameOf(Zorvan::plotStyleNames(), style);
    return name.isEmpty() ? Zorvan::namesOf(Zorvan::plotStyleNames()).constFirst() : name;
}

bool gridFromName(const QString& name, GridChoice* grid)
{
    // Starts at the automatic value because "auto" short-circuits the lookup below and leaves `v`
    // untouched. Any other name must be found in the library's table, or `*grid` stays unchanged.
    int v = AutomaticGridName.value;
    if (name != QLatin1String(AutomaticGridName.name) && !Zorvan::valueOf(Zorvan::gridStyleNames(), name, &v))
        return false;
    *grid = GridChoice(v);
    return true;
}

// Writes `*mode` only when the name is known, so a caller may preset a default and ignore a
// failure.
bool angleFromName(const QString& name, Zorvan::AngleMode* mode)
{
    int v = 0;
    if (!Zorvan::valueOf(Zorvan::angleModeNames(), name, &v))
        return false;
    *mode = Zorvan::AngleMode(v);
    return true;
}

bool styleFromName(const QString& name, Zorvan::PlotStyle* style)
{
    int v = 0;
    if (!Zorvan::valueOf(Zorvan::plotStyleNames(), name, &v))
        return false;
    *style = Zorvan::PlotStyle(v);
    return true;
}

// The keys and value types here must match what fromJson and its helpers read. A new field needs
// both sides, and the reader should accept its absence if older files are to stay readable.
QByteArray toJson(const Session& session)
{
    QJsonArray plots;
    for (const PlotState& p : session.plots) {
        QJsonObject o;
        o.insert(QLatin1String("formula"), p.formula);
        o.insert(QLatin1String("name"), p.name);
        // HexArgb keeps the alpha channel, which the default "#rrggbb" form would drop.
        o.insert(QLatin1String("color"), p.color.name(QColor::HexArgb));
        o.insert(QLatin1String("visible"), p.visible);
        o.insert(QLatin1String("space"), spaceName(p.space));
        plots.append(o);
    }
    const QRectF& vp = session.viewport;
    QJsonObject viewport;
    viewport.insert(QLatin1String("xmin"), vp.left());
    viewport.insert(QLatin1String("xmax"), vp.right());
    // bottom() is top plus height, and the height is negative, so bottom is the lower limit. For
    // the default viewport it is 10 + (-20) = -10, written as "ymin".
    viewport.insert(QLatin1String("ymin"), vp.bottom());
    viewport.insert(QLatin1String("ymax"), vp.top());
    QJsonObject view;
    view.insert(QLatin1String("viewport"), viewport);
    view.insert(QLatin1String("grid"), gridName(session.view.grid));
    view.insert(QLatin1String("showGrid"), session.view.showGrid);
    view.insert(QLatin1String("piTicks"), session.view.piTicks);
    view.insert(QLatin1String("angles"), angleName(session.view.angles));
    view.insert(QLatin1String("plotStyle"), styleName(session.view.plotStyle));
    view.insert(QLatin1String("tab"), spaceName(session.tab));
    QJsonObject root;
    root.insert(QLatin1String("format"), FormatTag);
    root.insert(QLatin1String("version"), Version);
    root.insert(QLatin1String("plots"), plots);
    // Written only when there are any, so that sessions without them keep their old form.
    if (!session.definitions.isEmpty()) {
        QJsonArray definitions;
        for (const DefinitionState& d : session.definitions) {
            QJsonObject o;
            o.insert(QLatin1String("text"), d.text);
            o.insert(QLatin1String("min"), d.minimum);
            o.insert(QLatin1String("max"), d.maximum);
            o.insert(QLatin1String("step"), d.step);
            o.insert(QLatin1String("parameter"), d.parameter);
            definitions.append(o);
        }
        root.insert(QLatin1String("definitions"), definitions);
    }
    root.insert(QLatin1String("view"), view);
    return QJsonDocument(root).toJson(QJsonDocument::Indented);
}

// Fills `session` only when the whole document is sound; otherwise leaves it and says why.
// Formulas are not judged here: whether they plot is the window's business.
bool fromJson(const QByteArray& json, Session* session, QString* error)
{
    // Checks go from the outside in: JSON syntax, format tag, version, then contents. A foreign
    // file or a newer version thus gets its own message instead of being called damaged.
    QJsonParseError parseError;
    const QJsonDocument doc = QJsonDocument::fromJson(json, &parseError);
    if (parseError.error != QJsonParseError::NoError) {
        *error = QCoreApplication::translate("Session", "The file is damaged or incomplete (%1 at byte %2).")
                     .arg(parseError.errorString()).arg(parseError.offset);
        return false;
    }
    const QJsonObject root = doc.object();
    if (!doc.isObject() || root.value(QLatin1String("format")).toString() != FormatTag) {
        *error = QCoreApplication::translate("Session", "The file is not a Zorvan session.");
        return false;
    }
    const QJsonValue version = root.value(QLatin1String("version"));
    // JSON numbers are doubles, so whole numbers have to be tested for: 1 passes, while 0 and 1.5
    // are refused.
    if (!version.isDouble() || version.toDouble() < 1
        || version.toDouble() != std::floor(version.toDouble())) {
        *error = QCoreApplication::translate("Session", "The session has no valid format version.");
        return false;
    }
    // Compared as a double, since a huge number in the file might not fit an int.
    if (version.toDouble() > Version) {
        *error = QCoreApplication::translate("Session", "The session was written in a newer format (version %1); this program reads "
                    "version %2.").arg(version.toDouble()).arg(Version);
        return false;
    }
    if (!root.value(QLatin1String("plots")).isArray()) {
        *error = QCoreApplication::translate("Session", "The session is damaged: it has no list of plots.");
        return false;
    }
    // Everything is collected in this local and assigned to `*session` at the very end, which is
    // what keeps the caller's session intact on every error return.
    Session read;
    const QJsonArray plots = root.value(QLatin1String("plots")).toArray();
    for (int i = 0; i < plots.size(); ++i) {
        PlotState plot;
        const QString problem = readPlot(plots.at(i), &plot);
        // One unreadable plot rejects the whole session. The message counts from one, so index 0
        // is reported as plot 1.
        if (!problem.isEmpty()) {
            *error = QCoreApplication::translate("Session", "The session is damaged: plot %1 is unreadable, %2.").arg(i + 1).arg(problem);
            return false;
        }
        read.plots.append(plot);
    }
    const QJsonValue definitions = root.value(QLatin1String("definitions"));
    // The list may be absent, but a null or any other type is refused. For an absent list,
    // toArray() below gives an empty array and the loop does nothing.
    if (!definitions.isUndefined() && !definitions.isArray()) {
        *error = QCoreApplication::translate("Session", "The session is damaged: its definitions are not a list.");
        return false;
    }
    const QJsonArray definitionList = definitions.toArray();
    for (int i = 0; i < definitionList.size(); ++i) {
        DefinitionState definition;
        const QString problem = readDefinition(definitionList.at(i), &definition);
        if (!problem.isEmpty()) {
            *error = QCoreApplication::translate("Session", "The session is damaged: definition %1 is unreadable, %2.").arg(i + 1).arg(problem);
            return false;
        }
        read.definitions.append(definition);
    }
    const QJsonValue view = root.value(QLatin1String("view"));
    if (!view.isUndefined()) {
        // readView must get `read`, not the caller's session, because it can fail halfway.
        const QString problem = view.isObject() ? readView(view.toObject(), &read)
                                                : QCoreApplication::translate("Session", "the view settings are not an object");
        if (!problem.isEmpty()) {
            *error = QCoreApplication::translate("Session", "The session is damaged: %1.").arg(problem);
            return false;
        }
    }
    *session = read;
    return true;
}

bool save(const QString& path, const Session& session, QString* error)
{
    // QSaveFile writes to a temporary file and replaces the target only in commit(). On an early
    // return the temporary file is discarded and an existing session at `path` stays as it was.
    QSaveFile file(path);
    // The two-string form of arg() fills both places in one pass, so a path that itself contains
    // "%2" is shown unchanged.
    if (!file.open(QIODevice::WriteOnly)) {
        *error = QCoreApplication::translate("Session", "Cannot write %1: %2").arg(path, file.errorString());
        return false;
    }
    const QByteArray json = toJson(session);
    // Flushed before commit(), which would put the file in place even when the last write fails.
    if (file.write(json) != json.size() || !file.flush() || !file.commit()) {
        *error = QCoreApplication::translate("Session", "Cannot write %1: %2").arg(path, file.errorString());
        return false;
    }
    return true;
}

bool load(const QString& path, Session* session, QString* error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = QCoreApplication::translate("Session", "Cannot open %1: %2").arg(path, file.errorString());
        return false;
    }
    // Sessions are small; anything much larger is not one.
    constexpr qint64 Limit = 64 * 1024 * 1024;
    // Tested before readAll(), so that an oversized file is never brought into memory. A file of
    // exactly 67108864 bytes still passes.
    if (file.size() > Limit) {
        *error = QCoreApplication::translate("Session", "The file is not a Zorvan session.");
        return false;
    }
    // fromJson sets the message itself and leaves `session` alone on failure, so load gives the
    // same guarantee.
    return fromJson(file.readAll(), session, error);
}

} // namespace SessionFile

} // namespace Studio
