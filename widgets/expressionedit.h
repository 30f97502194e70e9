// SPDX-License-Identifier: MIT
#ifndef ZORVAN_EXPRESSIONEDIT_H
#define ZORVAN_EXPRESSIONEDIT_H

#include <ZorvanGui/algebrahighlighter.h>
#include <ZorvanWidgets/zorvanwidgetsexport.h>
#include <Zorvan/expression.h>

#include <QPlainTextEdit>
#include <QStringList>

#include <memory>

class QAction;
class QCompleter;
class QTimer;
class HelpTip;

namespace Zorvan {

class Analyzer;
class ExpressionEditPrivate;
class OperatorsModel;
class Variables;

/**
 * A formula editor that grows by line: it colours the formula and shows whether it is correct,
 * completes names from a popup, shows the parameters of the call being typed or, after a
 * pause, the simplified value, keeps a history on Up and Down, converts between plain text and
 * MathML, and continues from the previous answer when an operator is typed over an empty or
 * fully selected editor.
 *
 * The editor does not own the analyzer it is given; that must outlive it or be unset. Like every
 * widget, use it from the GUI thread only. A wrong formula is never refused: it stays in the
 * editor, marked by a light red background and isCorrect(), and Return then breaks the line.
 */
class ZORVANWIDGETS_EXPORT ExpressionEdit : public QPlainTextEdit
{
    Q_OBJECT
public:
    /// An empty editor that reads its text as plain formulas, MathML, or whichever it looks
    /// like (`mode`).
    explicit ExpressionEdit(QWidget* parent = nullptr,
                            AlgebraHighlighter::Mode mode = AlgebraHighlighter::AutodetectMode);
    ~ExpressionEdit() override;

    /// The text as typed.
    QString text() const { return toPlainText(); }
    /// Replaces the text.
    void setText(const QString& text) { setPlainText(text); }

    /// The text as an expression, MathML or plain; it may be wrong (see Expression::isCorrect()).
    Expression expression() const;
    /// Shows a correct `expression` in the editor's form (MathML or plain text); an incorrect one
    /// clears the editor.
    void setExpression(const Expression& expression);

    /// Whether the text is a complete, correct formula as far as the editor has checked it.
    bool isCorrect() const;
    /// Marks the formula correct or wrong by the background: the palette's own for a correct
    /// formula, light yellow for correct MathML, light red for a wrong formula.
    void setCorrect(bool correct);

    /// Whether the text is read as MathML: by the mode, or by its look in the automatic mode.
    bool isMathML() const;
    /// How the text is read.
    AlgebraHighlighter::Mode mode() const;
    /// Switches between plain text and MathML, converting the text; a text that does not convert
    /// keeps text and mode and is marked wrong.
    void setMode(AlgebraHighlighter::Mode mode);

    /// The name an operator typed over an empty or fully selected editor continues from, "ans"
    /// unless set.
    QString ans() const;
    /// Sets the name of the previous answer; an empty name turns the continuation off.
    void setAns(const QString& ans);

    /// The formulas offered by the context menu's "Examples"; none disables the menu.
    void setExamples(const QStringList& examples);
    /// Gives the editor the analyzer (not owned) whose variables the colouring, the completion
    /// and the help know; null goes back to none (help for built-in functions only).
    void setZorvan(Analyzer* analyzer);

Q_SIGNALS:
    /// Return confirmed the formula: MathML always, plain text only when complete.
    void returnPressed();
    /// The help to show above the cursor changed to `msg`; empty when it goes.
    void signalHelper(const QString& msg);

public Q_SLOTS:
    /// Inserts `text` at the cursor.
    void insertText(const QString& text);

private Q_SLOTS:
    void showSimplified();
    void cursorMov();

public Q_SLOTS:
    /// Reads the names offered by the completion again, after the analyzer's variables changed.
    void updateCompleter();
    /// Replaces the text with the formula held in the data of `text`, an action of the examples.
    void setActionText(QAction* text);

private Q_SLOTS:
    void helper(const QString& str);
    void completed(const QString& word);

public Q_SLOTS:
    /// setMode() to MathML.
    void toMathML();
    /// setMode() to plain formulas.
    void toExpression();

private Q_SLOTS:
    void simplify();
    void returnP();

protected:
    /// Return confirms (or breaks an unfinished line), Up and Down walk the history, Escape
    /// selects all or closes the popup, F2 simplifies; other keys type and offer completions.
    void keyPressEvent(QKeyEvent* event) override;
    /// Selects the whole text when reached by Tab.
    void focusInEvent(QFocusEvent* event) override;
    /// Hides the help and cancels a result still to come.
    void focusOutEvent(QFocusEvent* event) override;
    /// The standard menu with the conversion to MathML or back, "Simplify" and "Examples".
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    bool returnPress();
    void helper(const QString& msg, const QPoint& pos);
    QString helpShow(const QString& name, int param, bool bounds, const Variables* variables) const;

    std::unique_ptr<ExpressionEditPrivate> d;
};

} // namespace Zorvan

#endif
