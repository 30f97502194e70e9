// SPDX-License-Identifier: MIT
#include "expressionedit.h"

#include "helptip.h"

#include <Zorvan/analyzer.h>
#include <Zorvan/variables.h>
#include <ZorvanGui/operatorsmodel.h>

#include <QAbstractItemView>
#include <QCompleter>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QPropertyAnimation>
#include <QTimer>
#include <QTreeView>

namespace Zorvan {

ExpressionEdit::ExpressionEdit(QWidget* parent, AlgebraHighlighter::Mode mode)
    : QPlainTextEdit(parent)
    , m_history(QStringList{QString()})
    , m_ans(QStringLiteral("ans"))
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setTabChangesFocus(true);

    m_helptip = new HelpTip(this);
    m_helptip->hide();
    m_hideHelpTip = new QTimer(this);
    m_hideHelpTip->setInterval(500);
    connect(m_hideHelpTip, &QTimer::timeout, m_helptip, &QWidget::hide);
    m_simplifyDelay = new QTimer(this);
    m_simplifyDelay->setSingleShot(true);
    m_simplifyDelay->setInterval(500);
    connect(m_simplifyDelay, &QTimer::timeout, this, &ExpressionEdit::showSimplified);

    m_highlight = new AlgebraHighlighter(document(), m_analyzer);

    m_completer = new QCompleter(this);
    m_completer->setWidget(this);
    m_completer->setCompletionColumn(0);
    m_completer->setCompletionRole(Qt::DisplayRole);
    auto* popup = new QTreeView;
    popup->setRootIsDecorated(false);
    popup->header()->hide();
    popup->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    popup->setMinimumWidth(300);
    m_completer->setPopup(popup);

    m_ops = new OperatorsModel(m_completer);
    m_completer->setModel(m_ops);
    updateCompleter();
    popup->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    popup->showColumn(0);
    popup->showColumn(1);
    popup->hideColumn(2);
    popup->hideColumn(3);

    connect(this, &ExpressionEdit::returnPressed, this, &ExpressionEdit::returnP);
    connect(this, &QPlainTextEdit::cursorPositionChanged, this, &ExpressionEdit::cursorMov);
    connect(this, &ExpressionEdit::signalHelper, this,
            static_cast<void (ExpressionEdit::*)(const QString&)>(&ExpressionEdit::helper));
    connect(m_completer, QOverload<const QString&>::of(&QCompleter::activated), this,
            &ExpressionEdit::completed);

    setMode(mode);

    QFont plain = font();
    plain.setStyleStrategy(QFont::PreferNoShaping);
    setFont(plain);
    m_lineHeight = QFontMetrics(currentCharFormat().font()).height();
    setFixedHeight(m_lineHeight + 15);
    setInputMethodHints(Qt::ImhNoAutoUppercase);
}

ExpressionEdit::~ExpressionEdit() = default;

Expression ExpressionEdit::expression() const
{
    return Expression(toPlainText(), isMathML());
}

// Shows a correct expression in the editor's form (MathML or plain text); an incorrect one
// clears the editor.
void ExpressionEdit::setExpression(const Expression& expression)
{
    if (expression.isCorrect())
        setPlainText(isMathML() ? expression.toMathML() : expression.toString());
    else
        clear();
    setCorrect(true);
}

bool ExpressionEdit::isCorrect() const
{
    return m_correct && Expression::isCompleteExpression(toPlainText(), false);
}

// Colours the background: the palette's own for a correct formula, light yellow for correct
// MathML, light red for a wrong formula.
void ExpressionEdit::setCorrect(bool correct)
{
    QPalette p = QGuiApplication::palette();
    m_correct = correct;
    QColor colour;
    if (correct && !isMathML())
        colour = p.color(QPalette::Current, QPalette::Base);
    else if (correct)
        colour = QColor(255, 255, 200);
    else
        colour = QColor(255, 222, 222);
    p.setBrush(QPalette::Active, QPalette::Base, QBrush(colour));
    setPalette(p);
}

bool ExpressionEdit::isMathML() const
{
    switch (m_highlight->mode()) {
    case AlgebraHighlighter::ExpressionMode: return false;
    case AlgebraHighlighter::MathMLMode: return true;
    default: return Expression::isMathML(toPlainText());
    }
}

AlgebraHighlighter::Mode ExpressionEdit::mode() const
{
    return m_highlight->mode();
}

// Switches between plain text and MathML, converting the text; a text that does not convert
// keeps text and mode and is marked wrong.
void ExpressionEdit::setMode(AlgebraHighlighter::Mode mode)
{
    const QString text = toPlainText();
    if (!text.isEmpty()) {
        const bool toPlain = isMathML() && mode == AlgebraHighlighter::ExpressionMode;
        const bool toMathML = !isMathML() && mode == AlgebraHighlighter::MathMLMode;
        if (toPlain || toMathML) {
            const Expression e(text, toPlain);
            if (!e.isCorrect()) {
                setCorrect(false);
                return;
            }
            setPlainText(toPlain ? e.toString() : e.toMathML());
        }
    }
    m_highlight->setMode(mode);
    m_highlight->rehighlight();
    setCorrect(true);
}

// Gives the editor the analyzer whose variables the highlighter and the help know; null goes
// back to none (help for built-in functions only).
void ExpressionEdit::setZorvan(Analyzer* analyzer)
{
    m_highlight->setAnalyzer(analyzer);
    m_analyzer = analyzer;
    m_ops->setVariables(analyzer ? analyzer->variables() : QSharedPointer<Variables>());
    updateCompleter();
}

void ExpressionEdit::updateCompleter()
{
    m_ops->updateInformation();
}

void ExpressionEdit::insertText(const QString& text)
{
    textCursor().insertText(text);
}

void ExpressionEdit::setActionText(QAction* text)
{
    setPlainText(text->data().toString());
}

void ExpressionEdit::toMathML()
{
    setMode(AlgebraHighlighter::MathMLMode);
}

void ExpressionEdit::toExpression()
{
    setMode(AlgebraHighlighter::ExpressionMode);
}

void ExpressionEdit::keyPressEvent(QKeyEvent* event)
{
    QAbstractItemView* popup = m_completer->popup();
    const bool popupShown = popup->isVisible();
    switch (event->key()) {
    case Qt::Key_Asterisk:
    case Qt::Key_Plus:
    case Qt::Key_Slash: {
        // Without an answer's name there is no result to continue: the operator goes in alone.
        const QTextCursor c = textCursor();
        if (!m_ans.isEmpty() && toPlainText().size() == c.position() - c.anchor()) {
            setPlainText(m_ans);
            moveCursor(QTextCursor::End);
        }
        QPlainTextEdit::keyPressEvent(event);
        break;
    }
    case Qt::Key_Escape:
        if (!popupShown)
            selectAll();
        popup->hide();
        m_helptip->hide();
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (popupShown && popup->currentIndex().isValid()) {
            m_completer->setCurrentRow(popup->currentIndex().row());
            completed(m_completer->currentCompletion());
            popup->hide();
        } else {
            if (returnPress())
                QPlainTextEdit::keyPressEvent(event);
            popup->hide();
        }
        break;
    case Qt::Key_Left:
    case Qt::Key_Right:
        m_highlight->rehighlight();
        QPlainTextEdit::keyPressEvent(event);
        break;
    case Qt::Key_Up:
    case Qt::Key_Down:
        if (!popupShown) {
            m_histPos += event->key() == Qt::Key_Up ? -1 : 1;
            m_histPos = qBound(0, m_histPos, m_history.size() - 1);
            setPlainText(m_history.at(m_histPos));
        }
        break;
    case Qt::Key_Alt:
        QPlainTextEdit::keyPressEvent(event);
        break;
    case Qt::Key_F2:
        simplify();
        break;
    default: {
        QPlainTextEdit::keyPressEvent(event);
        m_history.last() = toPlainText();
        const QString prefix = OperatorsModel::lastWord(textCursor().selectionStart(), toPlainText());
        if (!prefix.isEmpty()) {
            m_completer->setCompletionPrefix(prefix);
            m_completer->complete(QRect());
        } else {
            popup->hide();
        }
        break;
    }
    }

    if (m_completer->completionCount() == 1
        && m_completer->completionPrefix() == m_completer->currentCompletion())
        popup->hide();
    setFixedHeight((toPlainText().count(QLatin1Char('\n')) + 1) * m_lineHeight + 15);
    setCorrect(m_highlight->isCorrect());
}

// Return on the formula: MathML is always confirmed; plain text only when complete. True when
// the key should go on to break the line, so that an unfinished formula continues below.
bool ExpressionEdit::returnPress()
{
    bool lineBreak = false;
    if (isMathML()) {
        Q_EMIT returnPressed();
    } else {
        const bool complete = Expression::isCompleteExpression(toPlainText(), false);
        setCorrect(complete);
        if (complete)
            Q_EMIT returnPressed();
        lineBreak = !complete;
    }
    m_helptip->hide();
    return lineBreak;
}

void ExpressionEdit::returnP()
{
    if (toPlainText().isEmpty())
        return;
    m_history.last() = toPlainText();
    m_history.append(QString());
    m_histPos = m_history.size() - 1;
}

// Inserts the rest of a completed name, with "(" after a function in plain text.
void ExpressionEdit::completed(const QString& word)
{
    const int prefixLength = OperatorsModel::lastWord(textCursor().selectionStart(), toPlainText()).size();
    QString rest = word.mid(prefixLength);
    if (Expression::whatType(word) == Object::Operator && !isMathML())
        rest += QLatin1Char('(');
    insertText(rest);
}

void ExpressionEdit::cursorMov()
{
    m_highlight->setCursorPosition(textCursor().position());
    // The key that moved the cursor has already changed the text: its correctness is the
    // highlighter's now, not the one shown before the key.
    const bool correct = toPlainText().isEmpty() || m_highlight->isCorrect();
    if (correct != m_correct)
        setCorrect(correct);
    const QString help = helpShow(m_highlight->editingName(), m_highlight->editingParameter(),
                                  m_highlight->editingBounds(),
                                  m_analyzer ? m_analyzer->variables().data() : nullptr);
    if (!help.isEmpty())
        helper(help);
    else if (isCorrect())
        m_simplifyDelay->start();
    else
        helper(QString()); // a result shown for the formula before this edit is out of date
}

QString ExpressionEdit::helpShow(const QString& name, int param, bool bounds, const Variables* variables) const
{
    const QModelIndex index = m_ops->indexForOperatorName(name);
    if (index.isValid())
        return m_ops->parameterHelp(index, param, bounds);
    if (variables && variables->contains(name)) {
        const Expression value = variables->valueExpression(name);
        if (value.isLambda())
            return OperatorsModel::standardFunctionCallHelp(name, param, value.bvarList().size(), false, false);
    }
    return QString();
}

// Shows `str` in the help tip above the cursor, or, for an empty text, lets the hide timer
// take the tip away.
void ExpressionEdit::helper(const QString& str)
{
    const QPoint anchor = mapToGlobal(QPoint(cursorRect().left(), height()));
    if (str.isEmpty()) {
        if (!m_hideHelpTip->isActive())
            m_hideHelpTip->start();
    } else {
        helper(str, anchor - QPoint(0, 50));
        m_hideHelpTip->stop();
    }
}

// The tip's window may take the activation when it shows: the editor gets back the focus it
// had, without selecting its text, and never takes the focus from another widget.
void ExpressionEdit::helper(const QString& msg, const QPoint& pos)
{
    if (!isVisible())
        return;
    const bool hadFocus = hasFocus();
    m_helptip->setText(msg);
    m_helptip->resize(m_helptip->sizeHint());
    if (m_helptip->isVisible()) {
        auto* animation = new QPropertyAnimation(m_helptip, "pos", this);
        animation->setEndValue(pos);
        animation->start(QAbstractAnimation::DeleteWhenStopped);
    } else {
        m_helptip->move(pos);
        m_helptip->show();
        m_helptip->raise();
    }
    if (hadFocus && !hasFocus())
        setFocus(Qt::ActiveWindowFocusReason);
}

void ExpressionEdit::showSimplified()
{
    Analyzer a;
    a.setExpression(expression());
    QString text;
    if (a.isCorrect()) {
        a.simplify();
        text = QCoreApplication::tr("Result: %1").arg(a.expression().toString());
    }
    helper(text);
}

void ExpressionEdit::simplify()
{
    Analyzer a;
    a.setExpression(expression());
    if (a.isCorrect()) {
        a.simplify();
        setExpression(a.expression());
    }
    selectAll();
}

void ExpressionEdit::contextMenuEvent(QContextMenuEvent* event)
{
    QMenu* menu = createStandardContextMenu();
    menu->addSeparator();
    if (isMathML())
        menu->addAction(QCoreApplication::tr("To Expression"), this, &ExpressionEdit::toExpression);
    else
        menu->addAction(QCoreApplication::tr("To MathML"), this, &ExpressionEdit::toMathML);
    menu->addAction(QCoreApplication::tr("Simplify"), this, &ExpressionEdit::simplify);
    QMenu* examples = menu->addMenu(QCoreApplication::tr("Examples"));
    examples->setEnabled(!m_examples.isEmpty());
    for (const QString& example : qAsConst(m_examples)) {
        QAction* action = examples->addAction(example);
        action->setData(example);
    }
    connect(examples, &QMenu::triggered, this, &ExpressionEdit::setActionText);
    menu->exec(event->globalPos());
    delete menu;
}

void ExpressionEdit::focusInEvent(QFocusEvent* event)
{
    QPlainTextEdit::focusInEvent(event);
    if (event->reason() == Qt::TabFocusReason || event->reason() == Qt::OtherFocusReason)
        selectAll();
}

// The help and a result still to come belong to the editor being typed in.
void ExpressionEdit::focusOutEvent(QFocusEvent* event)
{
    m_simplifyDelay->stop();
    m_helptip->hide();
    QPlainTextEdit::focusOutEvent(event);
}

} // namespace Zorvan
