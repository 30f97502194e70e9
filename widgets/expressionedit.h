#ifndef ZORVAN_EXPRESSIONEDIT_H
#define ZORVAN_EXPRESSIONEDIT_H

#include <ZorvanGui/algebrahighlighter.h>
#include <ZorvanWidgets/zorvanwidgetsexport.h>
#include <Zorvan/expression.h>

#include <QPlainTextEdit>
#include <QStringList>

class QAction;
class QCompleter;
class QTimer;
class HelpTip;

namespace Zorvan {

class Analyzer;
class OperatorsModel;
class Variables;

// A formula editor that grows by line: it colours the formula and shows whether it is correct,
// completes names from a popup, shows the parameters of the call being typed or, after a
// pause, the simplified value, keeps a history on Up and Down, converts between plain text and
// MathML, and continues from the previous answer when an operator is typed over an empty or
// fully selected editor.
class ZORVANWIDGETS_EXPORT ExpressionEdit : public QPlainTextEdit
{
    Q_OBJECT
public:
    explicit ExpressionEdit(QWidget* parent = nullptr,
                            AlgebraHighlighter::Mode mode = AlgebraHighlighter::AutodetectMode);
    ~ExpressionEdit() override;

    QString text() const { return toPlainText(); }
    void setText(const QString& text) { setPlainText(text); }

    Expression expression() const;
    void setExpression(const Expression& expression);

    bool isCorrect() const;
    void setCorrect(bool correct);

    bool isMathML() const;
    AlgebraHighlighter::Mode mode() const;
    void setMode(AlgebraHighlighter::Mode mode);

    // The name an operator typed over an empty or fully selected editor continues from, "ans"
    // unless set; an empty name turns the continuation off.
    QString ans() const { return m_ans; }
    void setAns(const QString& ans) { m_ans = ans; }

    void setExamples(const QStringList& examples) { m_examples = examples; }
    void setZorvan(Analyzer* analyzer);

Q_SIGNALS:
    void returnPressed();
    void signalHelper(const QString& msg);

public Q_SLOTS:
    void insertText(const QString& text);

private Q_SLOTS:
    void showSimplified();
    void cursorMov();

public Q_SLOTS:
    void updateCompleter();
    void setActionText(QAction* text);

private Q_SLOTS:
    void helper(const QString& str);
    void completed(const QString& word);

public Q_SLOTS:
    void toMathML();
    void toExpression();

private Q_SLOTS:
    void simplify();
    void returnP();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    bool returnPress();
    void helper(const QString& msg, const QPoint& pos);
    QString helpShow(const QString& name, int param, bool bounds, const Variables* variables) const;

    HelpTip* m_helptip;
    AlgebraHighlighter* m_highlight;
    int m_histPos = 0;
    QStringList m_history;
    Analyzer* m_analyzer = nullptr;
    bool m_correct = true;
    QString m_ans;
    QCompleter* m_completer;
    OperatorsModel* m_ops;
    QStringList m_examples;
    QTimer* m_hideHelpTip;
    int m_lineHeight;
    // Shows the simplified value once the cursor has rested for half a second.
    QTimer* m_simplifyDelay;
};

} // namespace Zorvan

#endif
