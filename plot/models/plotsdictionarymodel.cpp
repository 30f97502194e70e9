// SPDX-License-Identifier: MIT
#include "plotsdictionarymodel.h"

#include "functiongraph.h"
#include "plotsfactory.h"
#include "plotsmodel.h"

#include <Zorvan/expression.h>
#include <Zorvan/expressionstream.h>
#include <Zorvan/zorvanresources.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QStandardPaths>
#include <QTextStream>
#include <QtDebug>

#include <memory>

namespace Zorvan {

namespace {

const QLatin1String DictionaryFolder("dorereriz/plots");
const QLatin1String CommentMark("//");

// Line numbers of positions in a text, read forwards: each call must ask for a position at or
// after the one before, so a whole file costs one pass.
class LineCounter
{
public:
    explicit LineCounter(const QString& text) : m_text(text) {}

    int lineAt(int position)
    {
        for (; m_position < position && m_position < m_text.size(); ++m_position) {
            if (m_text.at(m_position) == QLatin1Char('\n'))
                ++m_line;
        }
        return m_line;
    }

private:
    const QString& m_text;
    int m_position = 0;
    int m_line = 1;
};

// The first position in [from, to) that is neither white space nor inside a comment: where a
// statement's formula begins after the comments written before it.
int formulaStart(const QString& text, int from, int to)
{
    int i = from;
    while (i < to) {
        if (text.at(i).isSpace()) {
            ++i;
        } else if (text.midRef(i, 2) == CommentMark) {
            const int close = text.midRef(i + 2, to - i - 2).indexOf(CommentMark);
            if (close < 0)
                return i;
            i += close + 4;
        } else {
            break;
        }
    }
    return qMin(i, to);
}

// A dictionary holds at most this much; a larger file is not read (sessions have a cap too).
const qint64 MaxDictionaryBytes = 16 * 1024 * 1024;

// Where reading starts again after a faulty statement at `position`: the next line.
int nextLine(const QString& text, int position)
{
    const int end = text.indexOf(QLatin1Char('\n'), position);
    return end < 0 ? text.size() : end + 1;
}

void warnBadFormula(const QString& path, int line, const QStringList& errors)
{
    qWarning().noquote() << QStringLiteral("%1:%2: %3").arg(path).arg(line).arg(errors.join(QLatin1String("; ")));
}

Dimension declaredSpace(const QStringList& comments)
{
    for (const QString& comment : comments) {
        if (comment.compare(QLatin1String("plane"), Qt::CaseInsensitive) == 0)
            return Space2D;
        if (comment.compare(QLatin1String("space"), Qt::CaseInsensitive) == 0)
            return Space3D;
    }
    return Dimension(0);
}

QStandardItem* itemFor(const Expression& formula, const QString& path)
{
    auto item = new QStandardItem(formula.name());
    const QStringList comments = formula.comments();
    if (!comments.isEmpty()) {
        const QByteArray key = comments.first().trimmed().toUtf8();
        item->setToolTip(QCoreApplication::translate("dictionary", key.constData()));
    }
    item->setData(formula.toString(), PlotsDictionaryModel::FormulaRole);
    item->setData(path, PlotsDictionaryModel::SourceRole);
    if (const Dimension space = declaredSpace(comments))
        item->setData(int(space), PlotsDictionaryModel::SpaceRole);
    return item;
}

} // namespace

class PlotsDictionaryModelPrivate
{
public:
    QPointer<PlotsModel> plots;
    qint32 currentRow = -1;
};

PlotsDictionaryModel::PlotsDictionaryModel(QObject* parent)
    : QStandardItemModel(parent)
    , d(new PlotsDictionaryModelPrivate)
{
    setColumnCount(1);
    setHorizontalHeaderLabels({QCoreApplication::translate("@title:column", "Name")});
}

PlotsDictionaryModel::~PlotsDictionaryModel() = default;

int PlotsDictionaryModel::currentRow() const
{
    return d->currentRow;
}

// The folders "dorereriz/plots" of the application's local data locations, in Qt's order, then
// the folders of our own that are not among them: each folder listed in the environment
// variable ZORVAN_PLOTS_PATH (separated as PATH is), "zorvan/dorereriz/plots" in the generic
// data locations (where the gallery is installed for every application), and
// "share/zorvan/dorereriz/plots" of the toolkit's own installation, found beside its library or
// the application's binary (an installation outside the standard data locations, or a build tree).
QStringList PlotsDictionaryModel::dictionaryFolders()
{
    QStringList folders = QStandardPaths::locateAll(QStandardPaths::AppLocalDataLocation, DictionaryFolder,
                                                    QStandardPaths::LocateDirectory);
    QStringList ours = qEnvironmentVariable("ZORVAN_PLOTS_PATH").split(QDir::listSeparator(), Qt::SkipEmptyParts);
    ours += QStandardPaths::locateAll(QStandardPaths::GenericDataLocation,
                                      QLatin1String("zorvan/") + DictionaryFolder, QStandardPaths::LocateDirectory);
    ours += Zorvan::dataFolders(DictionaryFolder);

    QSet<QString> seen;
    for (const QString& folder : folders)
        seen.insert(QFileInfo(folder).canonicalFilePath());
    for (const QString& folder : ours) {
        const QString canonical = QFileInfo(folder).canonicalFilePath();
        if (canonical.isEmpty() || !QFileInfo(canonical).isDir() || seen.contains(canonical))
            continue;
        seen.insert(canonical);
        folders << QDir::cleanPath(folder);
    }
    return folders;
}

void PlotsDictionaryModel::createAllDictionaries()
{
    for (const QString& folder : dictionaryFolders()) {
        const QDir dir(folder);
        for (const QString& entry : dir.entryList({QStringLiteral("*.plots")}))
            createDictionary(dir.filePath(entry));
    }
}

// Appends the formulas of one file. A file that cannot be opened is skipped with the warning
// "couldn't open"; a formula that does not parse is skipped with a warning naming its file and
// line, and the formulas after it are still read.
void PlotsDictionaryModel::createDictionary(const QString& path)
{
    QFile file(path);
    // Line ends are made '\n' here: Qt's text mode would drop the lone '\r' of old Mac files.
    if (!file.open(QIODevice::ReadOnly)) {
        qWarning() << "couldn't open" << path;
        return;
    }
    // Read as far as the cap and one byte beyond, which tells a file above it (or a device
    // without end) without reading it whole.
    const QByteArray bytes = file.read(MaxDictionaryBytes + 1);
    if (bytes.size() > MaxDictionaryBytes) {
        qWarning().noquote() << QStringLiteral("couldn't read %1: larger than the %2 MB a dictionary may hold")
                                    .arg(path).arg(MaxDictionaryBytes >> 20);
        return;
    }
    if (file.error() != QFile::NoError)
        qWarning() << "couldn't read all of" << path << file.errorString();
    QTextStream in(bytes);
    in.setCodec("UTF-8");
    QString text = in.readAll();
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    appendFormulas(path, text);
}

// Reads the statements of `text` one by one with the engine's stream, each whole, however many
// lines it takes. A statement that does not parse and runs over several lines (an open bracket,
// a trailing operator) would take the formulas after it along, so reading starts again on the
// line after the one where it begins; the same holds for a comment that is never closed. Text
// read again that way is bounded by a few times the file's length: past that the rest of the
// file is skipped with a warning, so that a file of brackets that never close costs no more
// than a few readings.
void PlotsDictionaryModel::appendFormulas(const QString& path, const QString& text)
{
    LineCounter lines(text);
    QString source = text;
    std::unique_ptr<QTextStream> in;
    std::unique_ptr<ExpressionStream> stream;
    const qint64 rereadLimit = 4 * qint64(text.size()) + (1 << 18);
    qint64 reread = 0;
    int cursor = 0;
    while (cursor < text.size()) {
        if (!stream) {
            in.reset(new QTextStream(&source, QIODevice::ReadOnly));
            in->seek(cursor);
            stream.reset(new ExpressionStream(in.get()));
        }
        if (stream->atEnd())
            break;
        const Expression formula = stream->next();
        const QString statement = stream->lastLine();
        const int start = qMax(cursor, int(text.indexOf(statement, cursor)));
        const int stop = qMin(int(text.size()), start + int(statement.size()));
        if (formula.isCorrect()) {
            appendRow(itemFor(formula, path));
            cursor = stop;
            continue;
        }
        const int begin = formulaStart(text, start, stop);
        warnBadFormula(path, lines.lineAt(begin), formula.error());
        const int next = qMin(nextLine(text, begin), stop);
        if (next < stop) {
            // The stream has read past the line: start again there.
            stream.reset();
            reread += stop - next;
            if (reread > rereadLimit) {
                qWarning().noquote() << QStringLiteral("%1:%2: the rest of the file is skipped: too many statements are left open")
                                            .arg(path).arg(lines.lineAt(next));
                return;
            }
        }
        cursor = next;
    }
}

PlotsModel* PlotsDictionaryModel::plotModel()
{
    if (!d->plots) {
        d->plots = new PlotsModel(this);
        updatePlotsModel();
    }
    return d->plots;
}

void PlotsDictionaryModel::setCurrentRow(int row)
{
    if (row == d->currentRow)
        return;
    d->currentRow = row;
    if (d->plots)
        updatePlotsModel();
}

void PlotsDictionaryModel::setCurrentIndex(const QModelIndex& idx)
{
    setCurrentRow(idx.row());
}

// The space of the preview plot: Space2D or Space3D, 0 when the preview is empty.
Dimension PlotsDictionaryModel::dimension()
{
    PlotsModel* plots = plotModel();
    return Dimension(plots->index(0, 0).data(PlotsModel::SpaceDimensionRole).toInt());
}

// The plot of the current row, read in the plane when it can be drawn there, else in space.
void PlotsDictionaryModel::updatePlotsModel()
{
    d->plots->clear();
    if (d->currentRow < 0)
        return;
    const QModelIndex idx = index(d->currentRow, 0);
    const Expression formula(idx.data(FormulaRole).toString(), false);
    const QString name = idx.data(Qt::DisplayRole).toString();
    for (const Dimension space : {Space2D, Space3D}) {
        const PlotBuilder builder = PlotsFactory::self()->requestPlot(formula, space, {});
        if (builder.canDraw()) {
            d->plots->addPlot(builder.create(Qt::blue, name));
            return;
        }
    }
}

} // namespace Zorvan
