// SPDX-License-Identifier: MIT
#include <Zorvan/expressionstream.h>
#include <lexer.h>

#include <QtTest>

using namespace Zorvan;

// Most tests drain a stream of statements through atEnd() and next(). complete() instead checks
// the separate question of whether a text could end here, which a prompt needs to know before it
// accepts a line.
class TestExpressionStream : public QObject
{
    Q_OBJECT

private slots:
    void statements_data();
    void statements();
    void interrupted();
    void unclosedCommentAtEnd();
    void longStatementScannedOnce();
    void complete_data();
    void complete();
};

// The three lists run in parallel, with one entry per expected statement and an empty string where
// there is no name or comment.
void TestExpressionStream::statements_data()
{
    QTest::addColumn<QString>("input");
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QStringList>("comments"); // the comments of each statement, joined by '|'

    QTest::newRow("lines") << "x^2\nsin(x)\n" << QStringList{"x^2", "sin(x)"} << QStringList{"", ""} << QStringList{"", ""};
    // The second semicolon ends an empty statement, which is skipped.
    QTest::newRow("semicolons") << "f := x->x^2; f(3);;" << QStringList{"f := x->x^2", "f(3)"}
                                << QStringList{"f", ""} << QStringList{"", ""};
    // A line break after a comment does not detach it from the statement below. The closing
    // comment has no statement to belong to, so it yields no third entry.
    QTest::newRow("comments belong to the next statement")
        << "// Parabola //\n// second line //\np := x->x^2\n\n// Circle // x^2+y^2=1\n// trailing //\n"
        << QStringList{"p := x->x^2", "x^2+y^2=1"} << QStringList{"p", ""}
        << QStringList{"Parabola|second line", "Circle"};
    QTest::newRow("open bracket continues") << "vector {t,\n  t^2}\ny" << QStringList{"vector {t, t^2}", "y"}
                                            << QStringList{"", ""} << QStringList{"", ""};
    // A word can hold a statement open just as a sign does: "z and" takes its right side from the
    // next line.
    QTest::newRow("trailing operator continues") << "x +\ny\nz and\nw" << QStringList{"x+y", "z and w"}
                                                 << QStringList{"", ""} << QStringList{"", ""};
    // Opening and closing bars are the same character, so the stream has to work out from context
    // that the first one is still open.
    QTest::newRow("open bar continues") << "|x\n+1|\ny" << QStringList{"abs(x+1)", "y"}
                                        << QStringList{"", ""} << QStringList{"", ""};
    QTest::newRow("comment across lines") << "// a long\ncomment // x" << QStringList{"x"} << QStringList{""}
                                          << QStringList{"a long\ncomment"};
    // The faulty statement still takes up one entry, with empty text, and reading resumes on the
    // next line.
    QTest::newRow("bad statement does not stop the stream") << "x+)\ny" << QStringList{"", "y"}
                                                            << QStringList{"", ""} << QStringList{"", ""};
    QTest::newRow("blank") << "\n\n  \n" << QStringList{} << QStringList{} << QStringList{};
}

void TestExpressionStream::statements()
{
    QFETCH(QString, input);
    QFETCH(QStringList, texts);
    QFETCH(QStringList, names);
    QFETCH(QStringList, comments);
    // The text stream keeps a pointer to the string, so input must outlive it.
    QTextStream stream(&input);
    ExpressionStream s(&stream);
    QStringList gotTexts, gotNames, gotComments;
    // atEnd() has to look past blanks and closed comments. Otherwise next() would be called once
    // more for the trailing ones and add an empty entry.
    while (!s.atEnd()) {
        const Expression e = s.next();
        gotTexts << e.toString();
        gotNames << e.name();
        gotComments << e.comments().join(QLatin1Char('|'));
        // Breaks out if next() stops advancing, which would otherwise loop forever.
        QVERIFY(gotTexts.size() < 100);
    }
    QCOMPARE(gotTexts, texts);
    QCOMPARE(gotNames, names);
    QCOMPARE(gotComments, comments);
    QVERIFY(!s.isInterrupted());
}

void TestExpressionStream::interrupted()
{
    QString input = QStringLiteral("x+1\n(y+\n2");
    QTextStream stream(&input);
    ExpressionStream s(&stream);
    QCOMPARE(s.next().toString(), QStringLiteral("x+1"));
    // The unfinished rest counts as a statement still to come, so the caller gets to see its
    // error.
    QVERIFY(!s.atEnd());
    const Expression cut = s.next();
    QVERIFY(!cut.isCorrect());
    QVERIFY(s.isInterrupted());
    // lastLine() returns the whole pending statement, with both lines and the break between them,
    // so that a caller can show or continue it.
    QCOMPARE(s.lastLine(), QStringLiteral("(y+\n2"));
    // The cut statement has been consumed, so a loop on atEnd() finishes.
    QVERIFY(s.atEnd());
}

// A comment left open after the last statement is an error, not text to drop.
void TestExpressionStream::unclosedCommentAtEnd()
{
    QString input = QStringLiteral("1; // unterminated");
    QTextStream stream(&input);
    ExpressionStream s(&stream);
    QCOMPARE(s.next().toString(), QStringLiteral("1"));
    // Unlike a closed trailing comment, this one must not be skipped by atEnd().
    QVERIFY(!s.atEnd());
    const Expression open = s.next();
    QVERIFY(!open.isCorrect());
    // value(0) gives an empty string if there are no errors, so the test fails with a message
    // instead of stopping on a bad index.
    QVERIFY2(open.error().value(0).contains(QLatin1String("Unterminated comment")), qPrintable(open.error().value(0)));
    QVERIFY(s.isInterrupted());
    QVERIFY(s.atEnd());
}

// A statement of many lines is scanned once, not once more for each line it gains.
void TestExpressionStream::longStatementScannedOnce()
{
    QStringList lines;
    for (int i = 0; i < 20000; ++i)
        lines << QString::number(i);
    QString input = QStringLiteral("vector {") + lines.join(QStringLiteral(",\n")) + QStringLiteral("}\nx");
    // The counter is a running total, so the work of this stream is the difference of two
    // readings.
    const qint64 before = charactersScanned();
    QTextStream stream(&input);
    ExpressionStream s(&stream);
    QStringList texts;
    while (!s.atEnd())
        texts << s.next().toString().left(10);
    // Ten characters are just enough for "vector {0," and keep a failure message short.
    QCOMPARE(texts, (QStringList{QStringLiteral("vector {0,"), QStringLiteral("x")}));
    const qint64 scanned = charactersScanned() - before;
    // The input has about 129,000 characters, so the limit is near 1.3 million. Scanning again
    // from the start for each added line would take over a billion.
    QVERIFY2(scanned < 10 * input.size(), qPrintable(QStringLiteral("%1 characters scanned for %2").arg(scanned).arg(input.size())));
}

// With justEmpty set, a trailing operator no longer counts as unfinished; open brackets, bars and
// comments still do.
void TestExpressionStream::complete_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("complete");
    QTest::addColumn<bool>("closed"); // the answer with justEmpty set

    QTest::newRow("formula") << "x+1" << true << true;
    QTest::newRow("factorial") << "n!" << true << true;
    QTest::newRow("empty") << "" << true << true;
    QTest::newRow("open parenthesis") << "sin(x" << false << false;
    QTest::newRow("open brace") << "vector {1," << false << false;
    QTest::newRow("open comment") << "x // note" << false << false;
    QTest::newRow("closed comment") << "x // note //" << true << true;
    QTest::newRow("trailing plus") << "x+" << false << true;
    QTest::newRow("trailing arrow") << "x->" << false << true;
    QTest::newRow("trailing declaration") << "f :=" << false << true;
    QTest::newRow("trailing and") << "a and" << false << true;
    // The keyword has to be a whole word; the last three letters of a name do not continue the
    // statement.
    QTest::newRow("name ending in and") << "band" << true << true;
    // The open parenthesis makes this unfinished in both modes, not just the trailing dots.
    QTest::newRow("trailing range") << "sum(k : k=1.." << false << false;
    // One dot ends a real number, whereas two dots start the upper bound of a range.
    QTest::newRow("real with dot") << "1." << true << true;
    QTest::newRow("several lines") << "x+\n1" << true << true;
    // More input could not repair this, so it counts as complete and the parser is left to report
    // it.
    QTest::newRow("extra closing bracket") << "x)" << true << true;
    QTest::newRow("open bar") << "|x" << false << false;
    QTest::newRow("closed bars") << "|x|+1" << true << true;
    // A bar opens where an operand is expected and closes after one. The first two open, the one
    // after x closes the inner pair, and the last closes the outer.
    QTest::newRow("nested bars") << "||x|-1|" << true << true;
    QTest::newRow("inner bar open") << "||x|-1" << false << false;
    QTest::newRow("bar after an operator") << "2*|x-1" << false << false;
    // The factorial sign ends an operand, so the bar after it closes, unlike the one after "*" in
    // the row above.
    QTest::newRow("bar of a factorial") << "|n!|" << true << true;
}

void TestExpressionStream::complete()
{
    QFETCH(QString, text);
    QFETCH(bool, complete);
    QFETCH(bool, closed);
    QCOMPARE(Expression::isCompleteExpression(text, false), complete);
    QCOMPARE(Expression::isCompleteExpression(text, true), closed);
}

QTEST_GUILESS_MAIN(TestExpressionStream)
#include "tst_expressionstream.moc"
