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

class ExpressionEditPrivate
{
public:
    HelpTip* helptip = nullptr;
    AlgebraHighlighter* highlight = nullptr;
    int histPos = 0;
    QStringList history{QString()};
    Analyzer* analyzer = nullptr;
    bool correct = true;
    QString ans{QStringLiteral("ans")};
    QCompleter* completer = nullptr;
    OperatorsModel* ops = nullptr;
    QStringList examples;
    QTimer* hideHelpTip = nullptr;
    int lineHeight = 0;
    // Shows the simplified value once the cursor has rested for half a second.
    QTimer* simplifyDelay = nullptr;
};

ExpressionEdit::ExpressionEdit(QWidget* parent, AlgebraHighlighter::Mode mode)
    : QPlainTextEdit(parent)
    , d(new ExpressionEditPrivate)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setTabChangesFocus(true);

    d->helptip = new HelpTip(this);
    d->helptip->hide();
    d->hideHelpTip = new QTimer(this);
    d->hideHelpTip->setInterval(500);
    connect(d->hideHelpTip, &QTimer::timeout, d->helptip, &QWidget::hide);
    d->simplifyDelay = new QTimer(this);
    d->simplifyDelay->setSingleShot(true);
    d->simplifyDelay->setInterval(500);
    connect(d->simplifyDelay, &QTimer::timeout, this, &ExpressionEdit::showSimplified);

    d->highlight = new AlgebraHighlighter(document(), d->analyzer);

    d->completer = new QCompleter(this);
    d->completer->setWidget(this);
    d->completer->setCompletionColumn(0);
    d->completer->setCompletionRole(Qt::DisplayRole);
    auto* popup = new QTreeView;
    popup->setRootIsDecorated(false);
    popup->header()->hide();
    popup->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    popup->setMinimumWidth(300);
    d->completer->setPopup(popup);

    d->ops = new OperatorsModel(d->completer);
    d->completer->setModel(d->ops);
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
    connect(d->completer, QOverload<const QString&>::of(&QCompleter::activated), this,
            &ExpressionEdit::completed);

    setMode(mode);

    QFont plain = font();
    plain.setStyleStrategy(QFont::PreferNoShaping);
    setFont(plain);
    d->lineHeight = QFontMetrics(currentCharFormat().font()).height();
    setFixedHeight(d->lineHeight + 15);
    setInputMethodHints(Qt::ImhNoAutoUppercase);
}

ExpressionEdit::~ExpressionEdit() = default;

QString ExpressionEdit::ans() const
{
    return d->ans;
}

void ExpressionEdit::setAns(const QString& ans)
{
    d->ans = ans;
}

void ExpressionEdit::setExamples(const QStringList& examples)
{
    d->examples = examples;
}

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
    return d->correct && Expression::isCompleteExpression(toPlainText(), false);
}

// Colours the background: the palette's own for a correct formula, light yellow for correct
// MathML, light red for a wrong formula.
void ExpressionEdit::setCorrect(bool correct)
{
    QPalette p = QGuiApplication::palette();
    d->correct = correct;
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
    switch (d->highlight->mode()) {
    case AlgebraHighlighter::ExpressionMode: return false;
    case AlgebraHighlighter::MathMLMode: return true;
    default: return Expression::isMathML(toPlainText());
    }
}

AlgebraHighlighter::Mode ExpressionEdit::mode() const
{
    return d->highlight->mode();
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
    d->highlight->setMode(mode);
    d->highlight->rehighlight();
    setCorrect(true);
}

// Gives the editor the analyzer whose variables the highlighter and the help know; null goes
// back to none (help for built-in functions only).
void ExpressionEdit::setZorvan(Analyzer* analyzer)
{
    d->highlight->setAnalyzer(analyzer);
    d->analyzer = analyzer;
    d->ops->setVariables(analyzer ? analyzer->variables() : QSharedPointer<Variables>());
    updateCompleter();
}

void ExpressionEdit::updateCompleter()
{
    d->ops->updateInformation();
}

void ExpressionEdit::insertText(const QString& text)
{
    textCursor().insertText(text);
}

// Replaces the whole text with the formula that contextMenuEvent() stored in the action's data.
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
    QAbstractItemView* popup = d->completer->popup();
    const bool popupShown = popup->isVisible();
    switch (event->key()) {
    case Qt::Key_Asterisk:
    case Qt::Key_Plus:
    case Qt::Key_Slash: {
        // Without an answer's name there is no result to continue: the operator goes in alone.
        const QTextCursor c = textCursor();
        if (!d->ans.isEmpty() && toPlainText().size() == c.position() - c.anchor()) {
            setPlainText(d->ans);
            moveCursor(QTextCursor::End);
        }
        QPlainTextEdit::keyPressEvent(event);
        break;
    }
    case Qt::Key_Escape:
        if (!popupShown)
            selectAll();
        popup->hide();
        d->helptip->hide();
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (popupShown && popup->currentIndex().isValid()) {
            d->completer->setCurrentRow(popup->currentIndex().row());
            completed(d->completer->currentCompletion());
            popup->hide();
        } else {
            if (returnPress())
                QPlainTextEdit::keyPressEvent(event);
            popup->hide();
        }
        break;
    case Qt::Key_Left:
    case Qt::Key_Right:
        d->highlight->rehighlight();
        QPlainTextEdit::keyPressEvent(event);
        break;
    case Qt::Key_Up:
    case Qt::Key_Down:
        if (!popupShown) {
            d->histPos += event->key() == Qt::Key_Up ? -1 : 1;
            d->histPos = qBound(0, d->histPos, d->history.size() - 1);
            setPlainText(d->history.at(d->histPos));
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
        d->history.last() = toPlainText();
        const QString prefix = OperatorsModel::lastWord(textCursor().selectionStart(), toPlainText());
        if (!prefix.isEmpty()) {
            d->completer->setCompletionPrefix(prefix);
            d->completer->complete(QRect());
        } else {
            popup->hide();
        }
        break;
    }
    }

    if (d->completer->completionCount() == 1
        && d->completer->completionPrefix() == d->completer->currentCompletion())
        popup->hide();
    setFixedHeight((toPlainText().count(QLatin1Char('\n')) + 1) * d->lineHeight + 15);
    setCorrect(d->highlight->isCorrect());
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
    d->helptip->hide();
    return lineBreak;
}

void ExpressionEdit::returnP()
{
    if (toPlainText().isEmpty())
        return;
    d->history.last() = toPlainText();
    d->history.append(QString());
    d->histPos = d->history.size() - 1;
}

// Inserts the rest of a completed name, with "(" after a function in plain text.
void ExpressionEdit::completed(const QString& word)
{
    // Only the missing part is inserted, as the prefix is already in the text: for the prefix "si"
    // and the word "sin" that is "n", plus the bracket if the word is an operator.
    const int prefixLength = OperatorsModel::lastWord(textCursor().selectionStart(), toPlainText()).size();
    QString rest = word.mid(prefixLength);
    if (Expression::whatType(word) == Object::Operator && !isMathML())
        rest += QLatin1Char('(');
    insertText(rest);
}

void ExpressionEdit::cursorMov()
{
    d->highlight->setCursorPosition(textCursor().position());
    // The key that moved the cursor has already changed the text: its correctness is the
    // highlighter's now, not the one shown before the key.
    const bool correct = toPlainText().isEmpty() || d->highlight->isCorrect();
    if (correct != d->correct)
        setCorrect(correct);
    const QString help = helpShow(d->highlight->editingName(), d->highlight->editingParameter(),
                                  d->highlight->editingBounds(),
                                  d->analyzer ? d->analyzer->variables().data() : nullptr);
    if (!help.isEmpty())
        helper(help);
    else if (isCorrect())
        d->simplifyDelay->start();
    else
        helper(QString()); // a result shown for the formula before this edit is out of date
}

QString ExpressionEdit::helpShow(const QString& name, int param, bool bounds, const Variables* variables) const
{
    const QModelIndex index = d->ops->indexForOperatorName(name);
    if (index.isValid())
        return d->ops->parameterHelp(index, param, bounds);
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
        if (!d->hideHelpTip->isActive())
            d->hideHelpTip->start();
    } else {
        helper(str, anchor - QPoint(0, 50));
        d->hideHelpTip->stop();
    }
}

// The tip's window may take the activation when it shows: the editor gets back the focus it
// had, without selecting its text, and never takes the focus from another widget.
void ExpressionEdit::helper(const QString& msg, const QPoint& pos)
{
    if (!isVisible())
        return;
    const bool hadFocus = hasFocus();
    d->helptip->setText(msg);
    d->helptip->resize(d->helptip->sizeHint());
    if (d->helptip->isVisible()) {
        auto* animation = new QPropertyAnimation(d->helptip, "pos", this);
        animation->setEndValue(pos);
        animation->start(QAbstractAnimation::DeleteWhenStopped);
    } else {
        d->helptip->move(pos);
        d->helptip->show();
        d->helptip->raise();
    }
    if (hadFocus && !hasFocus())
        setFocus(Qt::ActiveWindowFocusReason);
}

void ExpressionEdit::showSimplified()
{
    // A local analyzer does the work, so the formula is simplified without the variables of
    // m_analyzer. For an incorrect formula the text stays empty and the tip is left to the hide
    // timer.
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
    // The selection is made for an incorrect formula too, whose text stays unchanged; the next
    // typed character replaces everything.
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
    examples->setEnabled(!d->examples.isEmpty());
    for (const QString& example : qAsConst(d->examples)) {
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
    // A mouse click has another reason and is left out, so that it keeps the cursor position it
    // sets.
    if (event->reason() == Qt::TabFocusReason || event->reason() == Qt::OtherFocusReason)
        selectAll();
}

// The help and a result still to come belong to the editor being typed in.
void ExpressionEdit::focusOutEvent(QFocusEvent* event)
{
    d->simplifyDelay->stop();
    d->helptip->hide();
    QPlainTextEdit::focusOutEvent(event);
}

} // namespace Zorvan
