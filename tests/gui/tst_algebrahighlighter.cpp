// SPDX-License-Identifier: MIT
#include <Zorvan/analyzer.h>
#include <Zorvan/variables.h>
#include <ZorvanGui/algebrahighlighter.h>

#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <QtTest>

using Zorvan::AlgebraHighlighter;

namespace {

// The format the highlighter gave the character at `position` of the document.
QTextCharFormat formatAt(const QTextDocument& doc, int position)
{
    // Positions in the document run across lines, while format ranges count from the start of
    // their own block. In "1+\nsqrt(2)" the s is at 3 and its block starts at 3, so it is looked
    // up as 0.
    const QTextBlock block = doc.findBlock(position);
    const int inBlock = position - block.position();
    // The colours are read from the layout's extra ranges, since highlighting is not written into
    // the character formats of the document itself.
    const auto ranges = block.layout()->formats();
    for (const QTextLayout::FormatRange& r : ranges) {
        if (inBlock >= r.start && inBlock < r.start + r.length)
            return r.format;
    }
    // No range covers the character. The default format has no foreground property, which is what
    // unknownCharacters() looks for.
    return QTextCharFormat();
}

// A document with a highlighter, and a store that defines `a`.
struct Fixture
{
    explicit Fixture(const QString& text, AlgebraHighlighter::Mode mode = AlgebraHighlighter::AutodetectMode,
                     bool withStore = false)
        : store(QSharedPointer<Zorvan::Variables>::create())
        , analyzer(store)
        , highlighter(&doc, withStore ? &analyzer : nullptr)
    {
        // The name is defined in every fixture, even when the highlighter gets no analyzer. That
        // lets the "store not given" row show that `a` is then unknown.
        store->modify(QStringLiteral("a"), 3.);
        // The mode is set before the text, so that the text is never read in the wrong mode first.
        highlighter.setMode(mode);
        doc.setPlainText(text);
        // A full pass is run directly, so the formats are in place when the constructor returns
        // and no test has to wait for the event loop.
        highlighter.rehighlight();
    }
    // The order of these members matters. The analyzer is built from the store, and the
    // highlighter takes the addresses of the document and the analyzer, so it is built last and
    // destroyed first, while both still exist.
    QSharedPointer<Zorvan::Variables> store;
    Zorvan::Analyzer analyzer;
    QTextDocument doc;
    AlgebraHighlighter highlighter;
};

} // namespace

// Formats are read back from the layout through formatAt(), and other results are asked of the
// highlighter itself. Expected colours come from tokenFormat(), so a change of palette does not
// break these tests as long as the classes remain distinct.
class TestAlgebraHighlighter : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void tokenClasses_data();
    void tokenClasses();
    void classesLookDifferent();
    void storeChangeRecolours();
    void correctness_data();
    void correctness();
    void errorUnderline_data();
    void errorUnderline();
    void unknownCharacters_data();
    void unknownCharacters();
    void editingCall_data();
    void editingCall();
    void matchingBracket();
};

// The column `from` is where the search for the token starts. It is needed when the same text
// occurs earlier in another role.
void TestAlgebraHighlighter::tokenClasses_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("withStore");
    QTest::addColumn<QString>("token");
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("expected");

    using H = AlgebraHighlighter;
    QTest::newRow("number") << "x+2.5" << false << "2.5" << 0 << int(H::NumberClass);
    // The minus belongs to the number, so all four characters must have the number colour.
    QTest::newRow("number with exponent") << "1e-3*x" << false << "1e-3" << 0 << int(H::NumberClass);
    // No digits follow the e, so the number ends after 2 and e is read on its own.
    QTest::newRow("e after a number is the constant") << "2e" << false << "e" << 0 << int(H::KeywordClass);
    QTest::newRow("function") << "sin(x)" << false << "sin" << 0 << int(H::FunctionClass);
    QTest::newRow("free name") << "sin(x)" << false << "x" << 0 << int(H::UnknownClass);
    QTest::newRow("name the store defines") << "a*x" << true << "a" << 0 << int(H::VariableClass);
    QTest::newRow("free name beside a defined one") << "a*x" << true << "x" << 0 << int(H::UnknownClass);
    QTest::newRow("store not given") << "a*x" << false << "a" << 0 << int(H::UnknownClass);
    QTest::newRow("declared name") << "f := x -> x^2" << false << "f" << 0 << int(H::VariableClass);
    // The x at index 5 declares the parameter. Searching from 7 passes it and finds the use in the
    // body at index 10.
    QTest::newRow("parameter in the body") << "f := x -> x^2" << false << "x" << 7 << int(H::VariableClass);
    QTest::newRow("constant") << "2*pi" << false << "pi" << 0 << int(H::KeywordClass);
    QTest::newRow("keyword") << "vector {1, 2}" << false << "vector" << 0 << int(H::KeywordClass);
    QTest::newRow("word operator") << "x > 0 and y" << false << "and" << 0 << int(H::OperatorClass);
    QTest::newRow("arrow") << "x->x^2" << false << "->" << 0 << int(H::OperatorClass);
    QTest::newRow("assignment") << "b := 1" << false << ":=" << 0 << int(H::OperatorClass);
    QTest::newRow("bracket") << "(x)" << false << ")" << 0 << int(H::OperatorClass);
    QTest::newRow("comment") << "x // the x //" << false << "// the x //" << 0 << int(H::CommentClass);
    QTest::newRow("MathML tag") << "<math><cn>3</cn></math>" << false << "<cn>" << 0 << int(H::TagClass);
    QTest::newRow("MathML number") << "<math><cn>3</cn></math>" << false << "3" << 0 << int(H::NumberClass);
    // Inside markup the element as a whole is a tag, so sin does not get the function colour it
    // has in plain text.
    QTest::newRow("MathML function") << "<math><apply><sin/><ci>x</ci></apply></math>" << false
                                     << "<sin/>" << 0 << int(H::TagClass);
    QTest::newRow("MathML name") << "<math><ci>x</ci></math>" << false << "x" << 0 << int(H::UnknownClass);
    // This letter takes two UTF-16 units, and the loop in tokenClasses() checks both, so a colour
    // that covers half of the pair fails.
    QTest::newRow("letter beyond the BMP") << "2*𝑥+1" << false << "𝑥" << 0 << int(H::UnknownClass);
    QTest::newRow("second line") << "1+\nsqrt(2)" << false << "sqrt" << 0 << int(H::FunctionClass);
    QTest::newRow("name before a superscript") << "x\u00b2+1" << false << "x" << 0 << int(H::UnknownClass);
    QTest::newRow("superscript is a power") << "x\u00b2+1" << false << "\u00b2" << 0 << int(H::OperatorClass);
    QTest::newRow("absolute value bar") << "|x|+1" << false << "|" << 0 << int(H::OperatorClass);
    QTest::newRow("typeset times") << "2\u00d7x" << false << "\u00d7" << 0 << int(H::OperatorClass);
    QTest::newRow("theta") << "1+cos(\u03b8)" << false << "\u03b8" << 0 << int(H::UnknownClass);
    // The search starts at the equals sign, index 4, and so finds the x of the body at index 5 and
    // not the parameter at index 2.
    QTest::newRow("parameter of a definition") << "f(x)=x^2" << false << "x" << 4 << int(H::VariableClass);
    QTest::newRow("defined name") << "f(x)=x^2" << false << "f" << 0 << int(H::VariableClass);
}

void TestAlgebraHighlighter::tokenClasses()
{
    QFETCH(QString, text);
    QFETCH(bool, withStore);
    QFETCH(QString, token);
    QFETCH(int, from);
    QFETCH(int, expected);

    Fixture f(text, AlgebraHighlighter::AutodetectMode, withStore);
    const int at = text.indexOf(token, from);
    // Guards against a row whose token does not occur in its text; the loop below would otherwise
    // start at -1.
    QVERIFY(at >= 0);
    const QColor want = f.highlighter.tokenFormat(AlgebraHighlighter::TokenClass(expected)).foreground().color();
    for (int i = at; i < at + token.size(); ++i)
        QCOMPARE(formatAt(f.doc, i).foreground().color(), want);
}

// A set drops duplicates, so its size reaches the number of classes only if no two share a colour.
// The count relies on the enumeration starting at 0 with NumberClass and ending with CommentClass;
// a class added after that one would not be covered.
void TestAlgebraHighlighter::classesLookDifferent()
{
    QTextDocument doc;
    AlgebraHighlighter h(&doc);
    QSet<QRgb> colours;
    for (int c = AlgebraHighlighter::NumberClass; c <= AlgebraHighlighter::CommentClass; ++c)
        colours.insert(h.tokenFormat(AlgebraHighlighter::TokenClass(c)).foreground().color().rgb());
    QCOMPARE(colours.size(), AlgebraHighlighter::CommentClass + 1);
}

// A name that the store learns after the text was typed is coloured as defined on the next pass.
void TestAlgebraHighlighter::storeChangeRecolours()
{
    // The fixture's store defines only `a`, so `b` starts out as an unknown name.
    Fixture f(QStringLiteral("b+1"), AlgebraHighlighter::ExpressionMode, true);
    const auto colourOf = [&](AlgebraHighlighter::TokenClass c) {
        return f.highlighter.tokenFormat(c).foreground().color();
    };
    QCOMPARE(formatAt(f.doc, 0).foreground().color(), colourOf(AlgebraHighlighter::UnknownClass));
    f.store->modify(QStringLiteral("b"), 2.);
    // The store was changed behind the highlighter's back and the text did not change, so the test
    // asks for the new pass itself.
    f.highlighter.rehighlight();
    QCOMPARE(formatAt(f.doc, 0).foreground().color(), colourOf(AlgebraHighlighter::VariableClass));
}

void TestAlgebraHighlighter::correctness_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("correct");

    const int autodetect = AlgebraHighlighter::AutodetectMode;
    QTest::newRow("empty") << "" << autodetect << true;
    QTest::newRow("blank") << "  \n " << autodetect << true;
    QTest::newRow("sum") << "2+3" << autodetect << true;
    QTest::newRow("over two lines") << "2+\n3" << autodetect << true;
    QTest::newRow("unfinished") << "2+" << autodetect << false;
    // The text parses, but a vector and a number cannot be added. Correctness therefore covers
    // types as well as syntax.
    QTest::newRow("type error") << "vector {1, 2}+1" << autodetect << false;
    QTest::newRow("unknown function") << "sine(2)" << autodetect << false;
    QTest::newRow("MathML detected") << "<math><cn>1</cn></math>" << autodetect << true;
    QTest::newRow("broken MathML") << "<math><apply>" << autodetect << false;
    // With a fixed mode nothing is detected: the same markup that is correct under autodetection
    // is an error as an expression, and the next row shows the reverse.
    QTest::newRow("MathML in expression mode") << "<math><cn>1</cn></math>"
                                               << int(AlgebraHighlighter::ExpressionMode) << false;
    QTest::newRow("text in MathML mode") << "2+3" << int(AlgebraHighlighter::MathMLMode) << false;
}

void TestAlgebraHighlighter::correctness()
{
    QFETCH(QString, text);
    QFETCH(int, mode);
    QFETCH(bool, correct);
    Fixture f(text, AlgebraHighlighter::Mode(mode));
    QCOMPARE(f.highlighter.isCorrect(), correct);
}

// Positions count from 0 over the whole document, line breaks included. A correct text has
// position -1 and length 0.
void TestAlgebraHighlighter::errorUnderline_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("position");
    QTest::addColumn<int>("length");

    QTest::newRow("correct") << "sin(2)" << -1 << 0;
    QTest::newRow("closing bracket too many") << "sin(2))" << 6 << 1;
    QTest::newRow("two names") << "x y" << 2 << 1;
    // The error is at the end of the text, where there is no character to underline, so the last
    // one is marked instead.
    QTest::newRow("ends with an operator") << "2+" << 1 << 1;
    QTest::newRow("bracket left open") << "(1" << 1 << 1;
    // Trailing blanks are passed over, and the mark lands on the star at index 1 and not on a
    // blank.
    QTest::newRow("blanks after the end") << "2*  " << 1 << 1;
    // The line break at index 2 counts, which puts the bracket at 4 although it is the second
    // character of its line.
    QTest::newRow("on the second line") << "1+\n2)" << 4 << 1;
    QTest::newRow("unknown function") << "1+sine(2)" << 2 << 4;
    // For a type error the operator is marked, here the plus at index 13, and not one of its
    // operands.
    QTest::newRow("type error") << "vector {1, 2}+1" << 13 << 1;
    // A wrong argument count marks the whole call, all 10 characters from the name to the closing
    // bracket.
    QTest::newRow("wrong number of arguments") << "atan(1, 2)" << 0 << 10;
    QTest::newRow("unfinished MathML") << "<math><apply>" << 12 << 1;
}

void TestAlgebraHighlighter::errorUnderline()
{
    QFETCH(QString, text);
    QFETCH(int, position);
    QFETCH(int, length);
    Fixture f(text);
    QCOMPARE(f.highlighter.errorPosition(), position);
    QCOMPARE(f.highlighter.errorLength(), length);
    for (int i = 0; i < text.size(); ++i) {
        // A line break separates blocks and belongs to the text of neither, so it has no format to
        // check.
        if (text.at(i) == QLatin1Char('\n'))
            continue;
        const bool underlined = formatAt(f.doc, i).underlineStyle() == QTextCharFormat::WaveUnderline;
        // Every character is compared, so an underline that reaches too far fails as well. With
        // position -1 and length 0 the condition is false for each i, and nothing may be
        // underlined.
        QVERIFY2(underlined == (i >= position && i < position + length),
                 qPrintable(QStringLiteral("column %1").arg(i + 1)));
    }
}

void TestAlgebraHighlighter::unknownCharacters_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("position");

    // Unicode counts this character as a decimal digit, so a check based on QChar::isDigit() would
    // wrongly colour it as a number.
    QTest::newRow("digit of another script") << QStringLiteral("\u0663+1") << 0;
    QTest::newRow("superscript minus without digits") << QStringLiteral("x\u207b") << 1;
}

// A character the engine does not read is coloured as nothing it could be (a number, a part of
// the name before it) and underlined where the engine stops.
void TestAlgebraHighlighter::unknownCharacters()
{
    QFETCH(QString, text);
    QFETCH(int, position);
    Fixture f(text);
    const QTextCharFormat format = formatAt(f.doc, position);
    // Asks whether a colour was set at all; comparing colours could not tell an unset one from one
    // that equals the default.
    QVERIFY(!format.hasProperty(QTextFormat::ForegroundBrush));
    QCOMPARE(format.underlineStyle(), QTextCharFormat::WaveUnderline);
    QCOMPARE(f.highlighter.errorPosition(), position);
    // Where something stands before the character, as the x does in the second row, it must keep
    // its own colour as a name.
    if (position > 0) {
        const QColor name = f.highlighter.tokenFormat(AlgebraHighlighter::UnknownClass).foreground().color();
        QCOMPARE(formatAt(f.doc, 0).foreground().color(), name);
    }
}

// The cursor stands between characters: position n has n characters before it. Parameters count
// from 0, and `bounds` tells whether the cursor is past the colon of a sum.
void TestAlgebraHighlighter::editingCall_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("cursor");
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("parameter");
    QTest::addColumn<bool>("bounds");

    QTest::newRow("after the bracket") << "sin(x" << 4 << "sin" << 0 << false;
    QTest::newRow("before the bracket") << "sin(x)" << 3 << "" << 0 << false;
    QTest::newRow("after the call") << "sin(x)+1" << 8 << "" << 0 << false;
    QTest::newRow("second argument") << "root(2, 3)" << 8 << "root" << 1 << false;
    QTest::newRow("inner call") << "root(2, sin(3), 4)" << 12 << "sin" << 0 << false;
    // The inner call closed just before position 14. The comma at index 14 is not passed yet, so
    // this is still the second argument of root.
    QTest::newRow("back in the outer call") << "root(2, sin(3), 4)" << 14 << "root" << 1 << false;
    QTest::newRow("third argument") << "max(1, sin(3), 4)" << 16 << "max" << 2 << false;
    // Brackets without a name in front group terms and open no call, so the cursor still belongs
    // to the second argument of max.
    QTest::newRow("inside plain brackets") << "max(1, (2+3" << 11 << "max" << 1 << false;
    QTest::newRow("comma of an inner call") << "max(root(8, 3" << 13 << "root" << 1 << false;
    QTest::newRow("sum body") << "sum(k^2 : k=1..n)" << 6 << "sum" << 0 << false;
    QTest::newRow("sum bounds") << "sum(k^2 : k=1..n)" << 12 << "sum" << 0 << true;
    QTest::newRow("call in a sum body") << "sum(sin(k) : k=1..3)" << 8 << "sin" << 0 << false;
    // The colon at index 11 follows the closed sin call, so it belongs to sum and the cursor at 14
    // is in its bounds.
    QTest::newRow("bounds after an inner call") << "sum(sin(k) : k=1..3)" << 14 << "sum" << 0 << true;
    QTest::newRow("no call") << "2+3" << 2 << "" << 0 << false;
    QTest::newRow("call on the second line") << "1+\nmod(7," << 9 << "mod" << 1 << false;
}

void TestAlgebraHighlighter::editingCall()
{
    QFETCH(QString, text);
    QFETCH(int, cursor);
    QFETCH(QString, name);
    QFETCH(int, parameter);
    QFETCH(bool, bounds);
    Fixture f(text, AlgebraHighlighter::ExpressionMode);
    f.highlighter.setCursorPosition(cursor);
    QCOMPARE(f.highlighter.editingName(), name);
    // Outside a call only the empty name is checked; the parameter and bounds in those rows are
    // fillers.
    if (!name.isEmpty()) {
        QCOMPARE(f.highlighter.editingParameter(), parameter);
        QCOMPARE(f.highlighter.editingBounds(), bounds);
    }
}

// The pair around the cursor is marked, and the marks leave with the cursor.
void TestAlgebraHighlighter::matchingBracket()
{
    Fixture f(QStringLiteral("(1+(2))"), AlgebraHighlighter::ExpressionMode);
    const QBrush mark = f.highlighter.matchedBracketFormat().background();
    const auto marked = [&](int i) { return formatAt(f.doc, i).background() == mark; };

    // The cursor is at the end, right after the outer closing bracket at 6, whose partner is at 0.
    f.highlighter.setCursorPosition(7);
    QVERIFY(marked(0) && marked(6));
    QVERIFY(!marked(3) && !marked(5));

    // Now it follows the inner opening bracket at 3. The outer marks must be gone, so moving the
    // cursor has to clear them.
    f.highlighter.setCursorPosition(4);
    QVERIFY(marked(3) && marked(5));
    QVERIFY(!marked(0) && !marked(6));

    // Position 2 lies inside the outer pair but touches no bracket, and that is not enough to mark
    // one.
    f.highlighter.setCursorPosition(2);
    for (int i = 0; i < 7; ++i)
        QVERIFY(!marked(i));
}

QTEST_MAIN(TestAlgebraHighlighter)
#include "tst_algebrahighlighter.moc"
