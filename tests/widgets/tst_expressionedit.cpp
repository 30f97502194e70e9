// SPDX-License-Identifier: MIT
#include <Zorvan/analyzer.h>
#include <Zorvan/expression.h>
#include <Zorvan/variables.h>
#include <ZorvanWidgets/expressionedit.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QCompleter>
#include <QContextMenuEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QVBoxLayout>
#include <QtTest>

#include <functional>

using Zorvan::AlgebraHighlighter;
using Zorvan::ExpressionEdit;

namespace {

// Background expected while the text is not a correct formula.
const QColor WrongColour(255, 222, 222);
// Background expected for correct MathML.
const QColor MathMLColour(255, 255, 200);

// Asks for the active colour group by name, so the answer does not depend on whether the window is
// active at that moment.
QColor background(const ExpressionEdit& edit)
{
    return edit.palette().color(QPalette::Active, QPalette::Base);
}

// Measured in the font at the cursor, so the expected heights follow the font of the machine.
int lineHeight(const ExpressionEdit& edit)
{
    return QFontMetrics(edit.currentCharFormat().font()).height();
}

// An editor on the screen with the focus, as a person finds it.
struct Editor
{
    explicit Editor(AlgebraHighlighter::Mode mode = AlgebraHighlighter::AutodetectMode)
        : edit(nullptr, mode)
        , returns(&edit, &ExpressionEdit::returnPressed)
    {
        // Fixes the width and keeps the height the editor chose for itself, which
        // returnOnUnfinishedFormula() measures.
        edit.resize(400, edit.height());
        edit.show();
        edit.activateWindow();
        edit.setFocus();
        exposed = QTest::qWaitForWindowExposed(&edit);
    }
    // The label that shows both results and parameter help, found as a child of the editor; null
    // when there is none.
    QLabel* tip() const { return edit.findChild<QLabel*>(); }
    QCompleter* completer() const { return edit.findChild<QCompleter*>(); }
    // Sends the characters one key at a time, so completion and help react as they do to a person.
    // setText() on the editor skips those key events.
    void type(const QString& text) { QTest::keyClicks(&edit, text); }
    void key(Qt::Key key) { QTest::keyClick(&edit, key); }

    // Declared before the spy, which needs a constructed editor to connect to; members are built
    // in this order and destroyed in reverse.
    ExpressionEdit edit;
    // Counts the confirmed formulas: a Return that breaks the line or picks a completion must not
    // add to it.
    QSignalSpy returns;
    bool exposed = false;
};

// Lays `widgets` out one above the other in `window` and shows it active.
bool showActive(QWidget* window, std::initializer_list<QWidget*> widgets)
{
    // The layout makes the widgets children of the window, which deletes them with itself. The
    // tests therefore create them with new and never delete them.
    auto* layout = new QVBoxLayout(window);
    for (QWidget* w : widgets)
        layout->addWidget(w);
    window->show();
    window->activateWindow();
    // Keyboard focus takes effect only in an active window, so the callers check this result
    // before they rely on hasFocus().
    return QTest::qWaitForWindowActive(window);
}

// Opens the editor's context menu and hands it to `inspect` while it runs.
void withContextMenu(ExpressionEdit& edit, const std::function<void(QMenu*)>& inspect)
{
    bool seen = false;
    // Queued before the event is sent: the menu keeps control inside sendEvent(), and the timer
    // fires from the menu's own event loop.
    QTimer::singleShot(0, &edit, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (menu) {
            seen = true;
            inspect(menu);
            // Ends the menu's loop, so that sendEvent() below can return.
            menu->close();
        }
    });
    // A scroll area gets its context menu events through the viewport, so the event goes there,
    // with the same point in local and global coordinates.
    QWidget* area = edit.viewport();
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(5, 5), area->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(area, &event);
    // Still false if no menu was open when the timer fired. A failure is recorded for the running
    // test but returns only from this helper.
    QVERIFY(seen);
}

// Compares the whole text, ampersands included, and looks only at the menu's own entries, not at
// submenus. Null means absent, which contextMenu() also uses to show that an entry is not offered.
QAction* actionNamed(QMenu* menu, const QString& text)
{
    const auto actions = menu->actions();
    for (QAction* a : actions) {
        if (a->text() == text)
            return a;
    }
    return nullptr;
}

} // namespace

// Drives the editor through key, mouse and menu events and compares its text, colour, selection
// and help label. Each test builds its own editor, so no history or mode carries over from one to
// the next.
class TestExpressionEdit : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void answerContinuation_data();
    void answerContinuation();
    void completion_data();
    void completion();
    void singleExactCompletionCloses();
    void returnOnUnfinishedFormula();
    void returnAndHistory();
    void resultAfterAPause();
    void parameterHelpAtOnce();
    void focus();
    void delayedResultLeavesFocus();
    void simplifyKey();
    void mathMLReturnAlwaysConfirms();
    void modeSwitch();
    void failedModeSwitch_data();
    void failedModeSwitch();
    void contextMenu();
    void analyzerRemoved();
};

// An operator typed into an empty or wholly selected editor continues from the last answer, whose
// name goes in front of it. The anchor and position columns give the selection before the key;
// equal values mean a bare cursor.
void TestExpressionEdit::answerContinuation_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("anchor");
    QTest::addColumn<int>("position");
    QTest::addColumn<char>("key");
    QTest::addColumn<QString>("ans");
    QTest::addColumn<QString>("expected");

    const QString ans = QStringLiteral("ans");
    QTest::newRow("empty, plus") << "" << 0 << 0 << '+' << ans << "ans+";
    QTest::newRow("empty, times") << "" << 0 << 0 << '*' << ans << "ans*";
    QTest::newRow("empty, divided") << "" << 0 << 0 << '/' << ans << "ans/";
    QTest::newRow("all selected") << "2*3" << 0 << 3 << '+' << ans << "ans+";
    // Only the "2" is selected, so the plus simply replaces it and "*3" stays behind.
    QTest::newRow("partial selection") << "2*3" << 0 << 1 << '+' << ans << "+*3";
    QTest::newRow("cursor at the end") << "2*3" << 3 << 3 << '+' << ans << "2*3+";
    // Unlike the other three operators, a minus can open a formula as a sign, so it goes in alone.
    QTest::newRow("minus is no continuation") << "" << 0 << 0 << '-' << ans << "-";
    QTest::newRow("another answer's name") << "" << 0 << 0 << '*' << "last" << "last*";
    QTest::newRow("no answer: empty") << "" << 0 << 0 << '*' << "" << "*";
    QTest::newRow("no answer: all selected") << "2*3" << 0 << 3 << '/' << "" << "/";
}

void TestExpressionEdit::answerContinuation()
{
    QFETCH(QString, text);
    QFETCH(int, anchor);
    QFETCH(int, position);
    QFETCH(char, key);
    QFETCH(QString, ans);
    QFETCH(QString, expected);

    Editor e;
    // The default name is checked here, before the row's own name replaces it.
    QCOMPARE(e.edit.ans(), QStringLiteral("ans"));
    e.edit.setAns(ans);
    e.edit.setText(text);
    QTextCursor c = e.edit.textCursor();
    // The first call moves both ends of the selection, the second only the cursor, so their order
    // matters.
    c.setPosition(anchor);
    c.setPosition(position, QTextCursor::KeepAnchor);
    e.edit.setTextCursor(c);
    QTest::keyClick(&e.edit, key);
    QCOMPARE(e.edit.text(), expected);
    // The cursor must stand right behind the operator: for "ans+" that is 3 + 1 = 4, for "+*3" it
    // is 0 + 1 = 1.
    QCOMPARE(e.edit.textCursor().position(), expected.indexOf(QLatin1Char(key)) + 1);
}

// The prefix is only the word at the cursor, not the whole text: "2+sq" is completed from "sq",
// and the "2+" in front stays.
void TestExpressionEdit::completion_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("prefix");
    QTest::addColumn<QString>("expected");

    QTest::newRow("function gets a bracket") << "2+sq" << "sq" << "2+sqrt(";
    QTest::newRow("keyword gets none") << "vec" << "vec" << "vector";
    QTest::newRow("variable gets none") << "3*zet" << "zet" << "3*zeta";
}

// A fragment opens the popup; Return on the chosen row completes it and confirms nothing.
void TestExpressionEdit::completion()
{
    QFETCH(QString, typed);
    QFETCH(QString, prefix);
    QFETCH(QString, expected);

    auto store = QSharedPointer<Zorvan::Variables>::create();
    // Gives "zet" something to complete to; the name comes from this store, not from the language.
    store->modify(QStringLiteral("zeta"), 1.);
    // Declared before the editor, so it is destroyed after the editor that uses it.
    Zorvan::Analyzer analyzer(store);
    Editor e;
    e.edit.setZorvan(&analyzer);
    e.type(typed);
    QAbstractItemView* popup = e.completer()->popup();
    QVERIFY(popup->isVisible());
    QCOMPARE(e.completer()->completionPrefix(), prefix);
    // The keys go to the popup, which has the keyboard while it is open. Down chooses a row before
    // Return accepts it.
    QTest::keyClick(popup, Qt::Key_Down);
    QTest::keyClick(popup, Qt::Key_Return);
    QCOMPARE(e.edit.text(), expected);
    QVERIFY(!popup->isVisible());
    QCOMPARE(e.returns.count(), 0);
}

// At "sqr" there is still something to add. At "sqrt" the only match is the word itself, so the
// popup closes, and the operator after it must not open it again.
void TestExpressionEdit::singleExactCompletionCloses()
{
    Editor e;
    e.type(QStringLiteral("sqr"));
    QVERIFY(e.completer()->popup()->isVisible());
    e.type(QStringLiteral("t"));
    QVERIFY(!e.completer()->popup()->isVisible());
    e.type(QStringLiteral("+"));
    QVERIFY(!e.completer()->popup()->isVisible());
}

// Return on an unfinished formula breaks the line: nothing confirmed, light red, a line taller.
void TestExpressionEdit::returnOnUnfinishedFormula()
{
    Editor e;
    e.type(QStringLiteral("2+"));
    const int oneLine = e.edit.height();
    // One line of text plus 15 pixels. The second line then adds exactly one line height, from h +
    // 15 to 2h + 15.
    QCOMPARE(oneLine, lineHeight(e.edit) + 15);
    e.key(Qt::Key_Return);
    QCOMPARE(e.edit.text(), QStringLiteral("2+\n"));
    QCOMPARE(e.returns.count(), 0);
    QCOMPARE(background(e.edit), WrongColour);
    QCOMPARE(e.edit.height(), oneLine + lineHeight(e.edit));

    e.type(QStringLiteral("3"));
    // The red goes as soon as the formula is complete, without another Return.
    QVERIFY(background(e.edit) != WrongColour);
    // The Enter key of the keypad confirms like Return, and the line break typed earlier stays in
    // the formula.
    e.key(Qt::Key_Enter);
    QCOMPARE(e.returns.count(), 1);
    QCOMPARE(e.edit.text(), QStringLiteral("2+\n3"));
}

// Confirmed formulas come back with Up and Down; both ends hold.
void TestExpressionEdit::returnAndHistory()
{
    Editor e;
    for (const char* formula : {"1+1", "2+2"}) {
        e.type(QString::fromLatin1(formula));
        e.key(Qt::Key_Return);
        // Confirming leaves the text in place, so it is cleared before the next formula is typed.
        e.edit.setText(QString());
    }
    QCOMPARE(e.returns.count(), 2);
    e.type(QStringLiteral("3"));
    // Up walks back from the newest formula and stays at "1+1", the oldest. Down returns through
    // "2+2" to the unconfirmed "3" and stays there, so the draft survives the walk.
    const QStringList expected{"2+2", "1+1", "1+1", "2+2", "3", "3"};
    const Qt::Key keys[] = {Qt::Key_Up, Qt::Key_Up, Qt::Key_Up, Qt::Key_Down, Qt::Key_Down, Qt::Key_Down};
    for (int i = 0; i < expected.size(); ++i) {
        e.key(keys[i]);
        QCOMPARE(e.edit.text(), expected.at(i));
    }
    // An empty editor confirms nothing into the history.
    e.edit.setText(QString());
    e.key(Qt::Key_Return);
    // One step back reaches "2+2" at once, so neither the empty text nor the unconfirmed "3" was
    // stored.
    e.key(Qt::Key_Up);
    QCOMPARE(e.edit.text(), QStringLiteral("2+2"));
}

// The result label exists from the start but shows only after typing has paused, so the checks
// that wait for it poll with the QTRY macros, while its absence is checked at once.
void TestExpressionEdit::resultAfterAPause()
{
    Editor e;
    e.type(QStringLiteral("2+3"));
    QLabel* tip = e.tip();
    QVERIFY(tip);
    QVERIFY(!tip->isVisible());
    QTRY_VERIFY(tip->isVisible());
    QCOMPARE(tip->text(), QStringLiteral("Result: 5"));
    // The label hangs from the cursor's left edge at the bottom of the editor, raised by 50
    // pixels.
    const QPoint anchor = e.edit.mapToGlobal(QPoint(e.edit.cursorRect().left(), e.edit.height()));
    QCOMPARE(tip->pos(), anchor - QPoint(0, 50));

    // Escape hides the result and selects the whole formula.
    e.key(Qt::Key_Escape);
    QVERIFY(!tip->isVisible());
    QCOMPARE(e.edit.textCursor().selectedText(), QStringLiteral("2+3"));

    // A result goes once the formula stops being correct, and a new one follows the fix.
    e.key(Qt::Key_Left);
    // With the selection dropped and the cursor behind the 3 again, the next keys append. Moving
    // the cursor is enough to bring the result back.
    e.key(Qt::Key_End);
    QTRY_VERIFY(tip->isVisible());
    // "2+3*" is unfinished, so the old result has to go. The 2 typed next makes it "2+3*2", which
    // is 8.
    e.type(QStringLiteral("*"));
    QTRY_VERIFY(!tip->isVisible());
    e.type(QStringLiteral("2"));
    QTRY_COMPARE(tip->text(), QStringLiteral("Result: 8"));
}

// Tab into an editor selects its text; leaving it takes its help away.
void TestExpressionEdit::focus()
{
    QWidget window;
    auto* first = new ExpressionEdit;
    auto* second = new ExpressionEdit;
    second->setText(QStringLiteral("x^2"));
    QVERIFY(showActive(&window, {first, second}));
    first->setFocus();
    // The open call shows its parameter help at once, which gives the label something to hide when
    // the focus leaves.
    QTest::keyClicks(first, QStringLiteral("sin("));
    auto* tip = first->findChild<QLabel*>();
    QVERIFY(tip->isVisible());

    // Tab moves on even though the formula is unfinished; it is not typed into the text.
    QTest::keyClick(first, Qt::Key_Tab);
    QVERIFY(second->hasFocus());
    QVERIFY(!tip->isVisible());
    QCOMPARE(second->textCursor().selectedText(), QStringLiteral("x^2"));
}

// A click elsewhere before the result shows keeps the focus there, and the editor's text is
// neither selected nor lost.
void TestExpressionEdit::delayedResultLeavesFocus()
{
    QWidget window;
    auto* edit = new ExpressionEdit;
    auto* other = new QLineEdit;
    QVERIFY(showActive(&window, {edit, other}));
    edit->setFocus();
    QTest::keyClicks(edit, QStringLiteral("x^2+1"));
    // Follows the typing directly, while the result is still due.
    QTest::mouseClick(other, Qt::LeftButton);
    QVERIFY(other->hasFocus());
    // Gives a late result time to appear; without the wait the checks below would pass before
    // anything could go wrong.
    QTest::qWait(800);
    QVERIFY(other->hasFocus());
    QVERIFY(!edit->findChild<QLabel*>()->isVisible());
    QTest::keyClick(other, Qt::Key_A);
    QCOMPARE(other->text(), QStringLiteral("a"));
    QCOMPARE(edit->text(), QStringLiteral("x^2+1"));
    QVERIFY(edit->textCursor().selectedText().isEmpty());
}

// The parameters of the call being typed show at once, the argument being typed in bold.
void TestExpressionEdit::parameterHelpAtOnce()
{
    Editor e;
    // The comma puts the cursor in the second argument, so n is bold and not x.
    e.type(QStringLiteral("1+root(2,"));
    QLabel* tip = e.tip();
    // Checked without polling, as this help does not wait for a pause the way a result does.
    QVERIFY(tip->isVisible());
    QVERIFY2(tip->text().startsWith(QStringLiteral("root(x, <b>n</b>)")), qPrintable(tip->text()));
    // Confirming the formula takes the help away.
    e.type(QStringLiteral("3)"));
    e.key(Qt::Key_Return);
    QVERIFY(!tip->isVisible());
}

// F2 replaces "2*3+x" by its simplified form and selects it. The expected text is printed by the
// library, so the test does not depend on its spacing.
void TestExpressionEdit::simplifyKey()
{
    Editor e;
    e.type(QStringLiteral("2*3+x"));
    e.key(Qt::Key_F2);
    QCOMPARE(e.edit.text(), Zorvan::Expression(QStringLiteral("6+x")).toString());
    QCOMPARE(e.edit.textCursor().selectedText(), e.edit.text());
}

void TestExpressionEdit::mathMLReturnAlwaysConfirms()
{
    Editor e(AlgebraHighlighter::MathMLMode);
    QVERIFY(e.edit.isMathML());
    e.edit.setText(QStringLiteral("<math><cn>1</cn></math>"));
    // setText() need not leave the cursor at the end, where a wrongly inserted line break would
    // show.
    e.edit.moveCursor(QTextCursor::End);
    e.key(Qt::Key_Return);
    QCOMPARE(e.returns.count(), 1);
    QCOMPARE(e.edit.text(), QStringLiteral("<math><cn>1</cn></math>"));
    QCOMPARE(background(e.edit), MathMLColour);

    // The same kind of unfinished text that breaks the line in formula mode is confirmed here
    // without a line break; only the colour marks it as wrong.
    e.edit.setText(QStringLiteral("<math><apply>"));
    e.edit.moveCursor(QTextCursor::End);
    e.key(Qt::Key_Return);
    QCOMPARE(e.returns.count(), 2);
    QVERIFY(!e.edit.text().contains(QLatin1Char('\n')));
    QCOMPARE(background(e.edit), WrongColour);
}

// Switching the mode converts the text: "x+1" becomes MathML and returns as "x+1", with the
// background following the mode.
void TestExpressionEdit::modeSwitch()
{
    Editor e(AlgebraHighlighter::ExpressionMode);
    e.type(QStringLiteral("x+1"));
    e.edit.setMode(AlgebraHighlighter::MathMLMode);
    QCOMPARE(e.edit.mode(), AlgebraHighlighter::MathMLMode);
    QCOMPARE(e.edit.text(), Zorvan::Expression(QStringLiteral("x+1")).toMathML());
    QCOMPARE(background(e.edit), MathMLColour);
    QVERIFY(e.edit.expression().isCorrect());

    e.edit.setMode(AlgebraHighlighter::ExpressionMode);
    QCOMPARE(e.edit.mode(), AlgebraHighlighter::ExpressionMode);
    QCOMPARE(e.edit.text(), QStringLiteral("x+1"));
    QVERIFY(background(e.edit) != MathMLColour && background(e.edit) != WrongColour);
}

void TestExpressionEdit::failedModeSwitch_data()
{
    // The modes travel as plain integers, which a data column takes without declaring the
    // enumeration to Qt's type system.
    QTest::addColumn<int>("from");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("to");

    QTest::newRow("to MathML") << int(AlgebraHighlighter::ExpressionMode) << "2+" << int(AlgebraHighlighter::MathMLMode);
    QTest::newRow("to expression") << int(AlgebraHighlighter::MathMLMode) << "<math><apply>"
                                   << int(AlgebraHighlighter::ExpressionMode);
}

// A text that does not convert keeps its text and mode, and is marked wrong.
void TestExpressionEdit::failedModeSwitch()
{
    QFETCH(int, from);
    QFETCH(QString, text);
    QFETCH(int, to);
    // Braces are needed: with round brackets the line would declare a function with a parameter
    // named `from`.
    Editor e{AlgebraHighlighter::Mode(from)};
    e.edit.setText(text);
    e.edit.setMode(AlgebraHighlighter::Mode(to));
    QCOMPARE(int(e.edit.mode()), from);
    QCOMPARE(e.edit.text(), text);
    QCOMPARE(background(e.edit), WrongColour);
}

// Opens the menu twice, first on a formula without examples, then on the MathML the first round
// left behind, so the second half depends on the first.
void TestExpressionEdit::contextMenu()
{
    Editor e;
    e.edit.setText(QStringLiteral("x+1"));
    withContextMenu(e.edit, [](QMenu* menu) {
        QAction* examples = actionNamed(menu, QStringLiteral("Examples"));
        QVERIFY(examples && examples->menu());
        // Without examples the entry and its submenu are still there, only disabled.
        QVERIFY(!examples->isEnabled());
        QVERIFY(actionNamed(menu, QStringLiteral("Simplify")));
        QVERIFY(!actionNamed(menu, QStringLiteral("To Expression")));
        // Switches the mode while the menu is open; the effect is checked after the menu has
        // closed.
        actionNamed(menu, QStringLiteral("To MathML"))->trigger();
    });
    QVERIFY(e.edit.isMathML());
    QCOMPARE(e.edit.text(), Zorvan::Expression(QStringLiteral("x+1")).toMathML());

    e.edit.setExamples({QStringLiteral("x^2"), QStringLiteral("sin(x)")});
    withContextMenu(e.edit, [](QMenu* menu) {
        QVERIFY(actionNamed(menu, QStringLiteral("To Expression")));
        QMenu* examples = actionNamed(menu, QStringLiteral("Examples"))->menu();
        QVERIFY(examples->isEnabled());
        QCOMPARE(examples->actions().size(), 2);
        // Index 1 is the second example, so "sin(x)" replaces the whole MathML text.
        examples->actions().at(1)->trigger();
    });
    QCOMPARE(e.edit.text(), QStringLiteral("sin(x)"));
}

// Taking the analyzer away turns off the help for user functions and keeps the built-in help.
void TestExpressionEdit::analyzerRemoved()
{
    auto store = QSharedPointer<Zorvan::Variables>::create();
    // A stored function of one parameter; the help calls that parameter "par1" and not x.
    store->modify(QStringLiteral("f"), Zorvan::Expression(QStringLiteral("x->x^2")));
    Zorvan::Analyzer analyzer(store);
    Editor e;
    e.edit.setZorvan(&analyzer);
    e.type(QStringLiteral("f("));
    QCOMPARE(e.tip()->text(), QStringLiteral("f(<b>par1</b>)"));

    e.edit.setZorvan(nullptr);
    e.key(Qt::Key_Escape);
    e.type(QStringLiteral("f("));
    QVERIFY(!e.tip()->isVisible());
    // The text now ends in a built-in call inside the unknown one, and the help follows the
    // innermost call.
    e.type(QStringLiteral("sin("));
    QVERIFY(e.tip()->isVisible());
    QVERIFY(e.tip()->text().startsWith(QStringLiteral("sin(<b>x</b>)")));
}

// Widgets need a full QApplication, which this main function creates.
QTEST_MAIN(TestExpressionEdit)
#include "tst_expressionedit.moc"
