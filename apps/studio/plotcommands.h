// SPDX-License-Identifier: MIT
#ifndef ZORVAN_STUDIO_PLOTCOMMANDS_H
#define ZORVAN_STUDIO_PLOTCOMMANDS_H

#include "session.h"

#include <QSharedPointer>
#include <QUndoCommand>
#include <QVariant>

namespace Zorvan {
class FunctionGraph;
class PlotItem;
class PlotsModel;
class Variables;
}

class QAbstractItemModel;

namespace Studio {

namespace Plots {

// A new graph for `state`, or null with the factory's or the graph's messages; `variables` holds
// the names the formula may use besides its own (none when null).
Zorvan::FunctionGraph* create(const PlotState& state, QStringList* errors,
                              const QSharedPointer<Zorvan::Variables>& variables = {});
// The messages of a formula that does not parse, each with the column it is about; empty for
// one that does.
QStringList parseErrors(const QString& formula);
Zorvan::PlotItem* itemAt(const QAbstractItemModel* model, int row);
PlotState stateAt(const QAbstractItemModel* model, int row);

} // namespace Plots

// Appends plots; undoing removes them again.
class AddPlotsCommand : public QUndoCommand
{
public:
    AddPlotsCommand(Zorvan::PlotsModel* model, const QList<PlotState>& plots,
                    QUndoCommand* parent = nullptr);
    void redo() override;
    void undo() override;

private:
    Zorvan::PlotsModel* m_model;
    QList<PlotState> m_plots;
    int m_first = -1;
};

// Removes one row; undoing puts the plot back at its row.
class RemovePlotCommand : public QUndoCommand
{
public:
    RemovePlotCommand(Zorvan::PlotsModel* model, int row, QUndoCommand* parent = nullptr);
    void redo() override;
    void undo() override;

private:
    Zorvan::PlotsModel* m_model;
    int m_row;
    PlotState m_plot;
};

// Defines a name with a typed line (a=2, f(x)=x^2+1); undoing removes the definition again, or
// gives back the one it replaced.
class DefineCommand : public QUndoCommand
{
public:
    DefineCommand(Zorvan::PlotsModel* model, const QString& text, QUndoCommand* parent = nullptr);
    void redo() override;
    void undo() override;

private:
    Zorvan::PlotsModel* m_model;
    QString m_text;
    QString m_name;     // the name defined, known after the first redo
    QString m_previous; // the text it replaced; empty for a new name
};

// Puts a plot built from `after` in the place of the row's plot, which `before` describes: a
// formula that moves the plot to the other space.
class ReplacePlotCommand : public QUndoCommand
{
public:
    ReplacePlotCommand(Zorvan::PlotsModel* model, int row, const PlotState& before,
                       const PlotState& after, QUndoCommand* parent = nullptr);
    void redo() override;
    void undo() override;

private:
    Zorvan::PlotsModel* m_model;
    int m_row;
    PlotState m_before;
    PlotState m_after;
};

// One edit of a row through the model's setData: name, formula, colour or visibility. The
// first redo does nothing when the edit has already been made.
class EditPlotCommand : public QUndoCommand
{
public:
    EditPlotCommand(Zorvan::PlotsModel* model, int row, int column, int role, const QVariant& before,
                    const QVariant& after, bool applied, QUndoCommand* parent = nullptr);
    void redo() override;
    void undo() override;

    // The value `role` holds for the row, as setData takes it back.
    static QVariant valueAt(const QAbstractItemModel* model, int row, int column, int role);

private:
    Zorvan::PlotsModel* m_model;
    int m_row;
    int m_column;
    int m_role;
    QVariant m_before;
    QVariant m_after;
    bool m_skipRedo;
};

} // namespace Studio

#endif
