// SPDX-License-Identifier: MIT
#include "ast.h"
#include <Zorvan/expression.h>
#include "parser.h"
#include "printer.h"
#include <Zorvan/analyzer.h>
#include <Zorvan/tokens.h>
#include <Zorvan/variables.h>
#include "frontend_formulas.h"

#include <QtTest>

using namespace Zorvan;
using Ast::Kind;
using Ast::Node;

namespace {

// Checks the formula language end to end: text to tree, tree to canonical text, and bad text to an
// exact message and place. Most tests are a pair in which the _data slot fills a table and its
// namesake runs once per row. Tree tests turn a parsed Node into a short S-expression through
// shape(), so a whole tree is compared as one string. Later tests go through Expression, which
// must agree with the bare parse() call on errors and diagnostics, and the last group also
// evaluates through an Analyzer. The table below is indexed by the number of an operator, so its
// entries must stay in the order of that enumeration.
const char* const opNames[] = {
    "None", "Pi", "E", "True", "False", "Inf", "NaN", "Plus", "Minus", "Negate", "Times",
    "Divide", "Power", "Factorial", "Eq", "Neq", "Lt", "Leq", "Gt", "Geq", "And", "Or", "Xor",
    "Not", "Sin", "Cos", "Tan", "Cot", "Sec", "Csc", "Asin", "Acos", "Atan", "Sinh", "Cosh",
    "Tanh", "Asinh", "Acosh", "Atanh", "Exp", "Ln", "Log", "Sqrt", "Root", "Abs", "Sign", "Floor",
    "Ceil", "Round", "Min", "Max", "Mod", "FactorialFn"};

// The tree as a compact S-expression: numbers as value with i (integer) or r (real), names as
// themselves, everything else as (Head children...).
QString shape(const Node* n)
{
    // A missing child shows up as a word in the failure output instead of being dereferenced.
    if (!n)
        return QStringLiteral("null");
    QString head;
    // Leaves return at once without parentheses; the other kinds only set the head and go on to
    // the loop over the children.
    switch (n->kind) {
    case Kind::Number:
        // QString::number keeps six significant digits, so two literals that differ only beyond
        // that look the same here. The letter tells 2 from 2.0: the first gives 2i, the second 2r.
        return QString::number(n->value) + QLatin1Char(n->format == Cn::Integer ? 'i' : 'r');
    case Kind::Constant: return QLatin1String(opNames[int(n->op)]);
    case Kind::Name: return n->name;
    case Kind::Apply: head = QLatin1String(opNames[int(n->op)]); break;
    case Kind::Call: head = QStringLiteral("Call:") + n->name; break;
    // Parameters belong to the head, not to the children, so (x, y) -> x yields (Lambda:x,y x).
    case Kind::Lambda: head = QStringLiteral("Lambda:") + n->bvars.join(QLatin1Char(',')); break;
    case Kind::Vector: head = QStringLiteral("Vector"); break;
    case Kind::Piecewise: head = QStringLiteral("Piecewise"); break;
    case Kind::Piece: head = QStringLiteral("Piece"); break;
    case Kind::Otherwise: head = QStringLiteral("Otherwise"); break;
    case Kind::Declaration: head = QStringLiteral("Declare:") + n->name; break;
    case Kind::Sum: head = QStringLiteral("Sum:") + n->name; break;
    case Kind::Product: head = QStringLiteral("Product:") + n->name; break;
    case Kind::Diff: head = QStringLiteral("Diff:") + n->name; break;
    }
    // Recursion follows the depth of the tree, so this helper suits the short rows of tree_data
    // and not the huge inputs of nesting_data.
    for (const auto& c : n->children)
        head += QLatin1Char(' ') + shape(c.get());
    return QLatin1Char('(') + head + QLatin1Char(')');
}

// Repeats both ends around one middle: "(", "x", ")" at depth 2 gives ((x)), and "-(" gives
// -(-(x)). The closing part must therefore match one opening part.
QString nested(const QString& open, const QString& middle, const QString& close, int depth)
{
    return open.repeated(depth) + middle + close.repeated(depth);
}

} // namespace

// Qt Test runs the private slots as tests and pairs each one with the slot of the same name plus
// _data. A renamed test must have its data slot renamed too, or QFETCH finds no columns. The slots
// without such a partner run once.
class TestParser : public QObject
{
    Q_OBJECT

private slots:
    void tree_data();
    void tree();
    void canonical_data();
    void canonical();
    void everyFormulaIsStable();
    void errors_data();
    void errors();
    void errorPositions_data();
    void errorPositions();
    void nesting_data();
    void nesting();
    void limits();
    void columnsAndComments();
    void tolerantTokens_data();
    void tolerantTokens();
    void notations_data();
    void notations();
};

void TestParser::tree_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("tree");

    // Equal operators in a row share one node with three children. The next rows show the limit of
    // this: a change of operator wraps what was read so far, so a-b+c is (a-b)+c.
    QTest::newRow("flat sum") << "a+b+c" << "(Plus a b c)";
    QTest::newRow("minus then plus") << "a-b+c" << "(Plus (Minus a b) c)";
    QTest::newRow("plus then minus") << "a+b-c" << "(Minus (Plus a b) c)";
    // Parentheses leave no node of their own, yet they stop the merging into a flat sum, so the
    // grouping of the input can still be seen in the tree.
    QTest::newRow("parenthesized sum stays nested") << "(a+b)+c" << "(Plus (Plus a b) c)";
    QTest::newRow("flat product") << "a*b*c" << "(Times a b c)";
    QTest::newRow("product then quotient") << "a*b/c" << "(Divide (Times a b) c)";
    // The power binds tighter than the sign, so this means -4 and not 4. A minus directly before a
    // number is folded into the literal only when no power follows, as the next row shows.
    QTest::newRow("negated power") << "-2^2" << "(Negate (Power 2i 2i))";
    QTest::newRow("negative literal") << "-3" << "-3i";
    // The sign binds tighter than the product: the negation covers x alone, not x*y.
    QTest::newRow("sign before product") << "-x*y" << "(Times (Negate x) y)";
    QTest::newRow("negative factor") << "2*-3" << "(Times 2i -3i)";
    QTest::newRow("power is right associative") << "2^3^2" << "(Power 2i (Power 3i 2i))";
    QTest::newRow("signed exponent") << "2^-1" << "(Power 2i -1i)";
    QTest::newRow("star star") << "t**2" << "(Power t 2i)";
    QTest::newRow("implicit after number") << "2 x" << "(Times 2i x)";
    // An unwritten product has the rank of a written one and groups from the left. With x = 4 the
    // result is 2, not 0.125.
    QTest::newRow("implicit binds like times") << "1/2x" << "(Times (Divide 1i 2i) x)";
    QTest::newRow("implicit after power") << "2^2x" << "(Times (Power 2i 2i) x)";
    QTest::newRow("implicit takes a power") << "2x^2" << "(Times 2i (Power x 2i))";
    QTest::newRow("implicit before parenthesis") << "3(x+1)" << "(Times 3i (Plus x 1i))";
    QTest::newRow("implicit before call") << "2sin(x)" << "(Times 2i (Sin x))";
    QTest::newRow("implicit between parentheses") << "(x+1)(x-1)" << "(Times (Plus x 1i) (Minus x 1i))";
    QTest::newRow("negative literal times name") << "-2x" << "(Times -2i x)";
    // An e after digits is an exponent only when digits, with or without a sign, follow it. Here
    // nothing follows, so it is the constant.
    QTest::newRow("2e is 2 times e") << "2e" << "(Times 2i E)";
    // The signs inside 1e+2 and 1e-2 belong to the literals, which leaves three terms and not
    // five. An exponent makes a literal real even when its value is whole.
    QTest::newRow("exponent forms") << "1e+2+1e-2+2e3" << "(Plus 100r 0.01r 2000r)";
    QTest::newRow("trailing dot is real") << "1." << "1r";
    QTest::newRow("leading dot") << ".5" << "0.5r";
    // The longest token wins, so != is read before a factorial can be. The next row needs its
    // parentheses to get the other meaning.
    QTest::newRow("not equal wins over factorial") << "1!=2" << "(Neq 1i 2i)";
    QTest::newRow("factorial then equal") << "(1!)=2" << "(Eq (Factorial 1i) 2i)";
    QTest::newRow("factorial binds tighter than power") << "2^3!" << "(Power 2i (Factorial 3i))";
    // The function form has its own operator, apart from the postfix sign, so that printing can
    // give back the form that was typed.
    QTest::newRow("factorial function") << "factorial(n)" << "(FactorialFn n)";
    QTest::newRow("equation") << "r+p=0" << "(Eq (Plus r p) 0i)";
    QTest::newRow("logic levels") << "not a and b or c" << "(Or (And (Not a) b) c)";
    QTest::newRow("not takes a comparison") << "not x<1" << "(Not (Lt x 1i))";
    // Both operators share one level and group from the left; neither takes its operands before
    // the other.
    QTest::newRow("xor like or") << "a xor b or c" << "(Or (Xor a b) c)";
    QTest::newRow("lambda") << "q->3*sin(q/0.142)" << "(Lambda:q (Times 3i (Sin (Divide q 0.142r))))";
    QTest::newRow("lambda of two") << "(x, y) -> x^2+y" << "(Lambda:x,y (Plus (Power x 2i) y))";
    // The body of a lambda takes in everything to its right, comparison and logic included, so the
    // "or" lands inside the lambda.
    QTest::newRow("lambda body reaches far") << "x->x=1 or y" << "(Lambda:x (Or (Eq x 1i) y))";
    QTest::newRow("curried lambda") << "x->y->x" << "(Lambda:x (Lambda:y x))";
    QTest::newRow("declaration") << "f := x -> x^2" << "(Declare:f (Lambda:x (Power x 2i)))";
    QTest::newRow("vector") << "t->vector {t,t**2}" << "(Lambda:t (Vector t (Power t 2i)))";
    QTest::newRow("user call") << "f(a, b)" << "(Call:f a b)";
    QTest::newRow("alias") << "arcsin(x)+arctan(x)" << "(Plus (Asin x) (Atan x))";
    QTest::newRow("variadic") << "min(1,2,3)" << "(Min 1i 2i 3i)";
    // Both spellings of pi give the same node, so the tree does not remember which one was typed.
    QTest::newRow("constants") << "pi+π+e+true+false+inf+nan" << "(Plus Pi Pi E True False Inf NaN)";
    QTest::newRow("greek names") << "θ*φ" << "(Times θ φ)";
    // A piece holds its condition first and its value second, in the order of the text.
    QTest::newRow("piecewise")
        << "piecewise { x<0 ? -x, ? x }" << "(Piecewise (Piece (Lt x 0i) (Negate x)) (Otherwise x))";
    // The variable goes into the head, and the children are the body, the lower bound and the
    // upper bound. The 1 must come out as an integer: the first dot of the range is not its
    // decimal point.
    QTest::newRow("sum") << "sum(k^2 : k=1..n)" << "(Sum:k (Power k 2i) 1i n)";
    // Three dots and a final one have to be split as 1.5, then the range sign, then 2. with its
    // trailing dot.
    QTest::newRow("product of reals") << "product(k : k=1.5..2.)" << "(Product:k k 1.5r 2r)";
    QTest::newRow("diff") << "diff(x^2 : x)" << "(Diff:x (Power x 2i))";
    // A comment ends at the next double slash, not at the line end, so the text between two
    // comments is still part of the formula.
    QTest::newRow("comments are white space") << "x // a // + // b // 1" << "(Plus x 1i)";
    QTest::newRow("line ends are white space") << "x\n+\n1" << "(Plus x 1i)";
}

void TestParser::tree()
{
    QFETCH(QString, text);
    QFETCH(QString, tree);
    const ParseResult r = parse(text);
    // Errors are checked first, so a row that fails to parse shows the parser's message rather
    // than a mere difference from "null".
    QVERIFY2(r.errors.isEmpty(), qPrintable(r.errors.join(QLatin1Char('|'))));
    QCOMPARE(shape(r.tree.get()), tree);
}

void TestParser::canonical_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("printed");

    QTest::newRow("vector") << "t->vector {t,t**2}" << "t->vector {t, t^2}";
    QTest::newRow("plot formula") << "y^2*(y^2-10)-x^2*(x^2-9)" << "y^2*(y^2-10)-x^2*(x^2-9)";
    QTest::newRow("implicit products made explicit") << "2x+3(x+1)" << "2*x+3*(x+1)";
    // No parentheses are needed, because a quotient followed by a product already groups from the
    // left as (1/2)*x.
    QTest::newRow("1/2x") << "1/2x" << "1/2*x";
    QTest::newRow("2^2x") << "2^2x" << "2^2*x";
    QTest::newRow("redundant parentheses go") << "((x))+(y*z)-(2^(3))" << "x+y*z-2^3";
    // The pair around a+b does not change the value, but without it the sum would read back flat
    // and the tree would differ from the first one.
    QTest::newRow("needed parentheses stay") << "a-(b-c)+(a+b)+(-x)^2" << "a-(b-c)+(a+b)+(-x)^2";
    // Only the left-hand grouping needs its parentheses: 2^3^2 already means 2^(3^2), that is 512,
    // while (2^3)^2 is 64.
    QTest::newRow("right associative power") << "(2^3)^2+2^(3^2)" << "(2^3)^2+2^3^2";
    QTest::newRow("signed exponent") << "2^(-1)" << "2^-1";
    // This is a negation applied to 3, whereas -3 is a single literal. Dropping the parentheses
    // would read back as a different tree.
    QTest::newRow("negated literal keeps its meaning") << "-(3)" << "-(3)";
    // Two minus signs in a row would read as an option on the command line.
    QTest::newRow("double negation") << "-(-x)" << "-(-x)";
    // The second minus joins the literal and the first stays a negation, hence the printed
    // parentheses around -3.
    QTest::newRow("negated negative literal") << "--3" << "-(-3)";
    QTest::newRow("minus a negation") << "x-(-y)" << "x-(-y)";
    QTest::newRow("minus a negative literal") << "x - -3 - -inf" << "x-(-3)-(-inf)";
    QTest::newRow("negation in a signed exponent") << "2^-(-1)" << "2^-(-1)";
    QTest::newRow("negation of a sum of negations") << "-(-x-y)" << "-(-x-y)";
    // The space keeps the factorial apart from the equals sign. Without it the text would read
    // back as 1 != 2.
    QTest::newRow("factorial before equal") << "(1!)=2" << "1! =2";
    // The .0 must survive printing, or the literal would read back as an integer and the trees
    // would no longer be equal.
    QTest::newRow("real literal") << "2.0*x" << "2.0*x";
    QTest::newRow("shortest forms") << "0.1+1e-5+123456789012" << "0.1+1e-05+123456789012";
    QTest::newRow("exponent form") << "6.02E23" << "6.02e+23";
    QTest::newRow("pi prints as pi") << "π" << "pi";
    QTest::newRow("alias prints canonical name") << "arcsin(x)" << "asin(x)";
    QTest::newRow("declaration") << "f:=x->x^2" << "f := x->x^2";
    QTest::newRow("lambda of two") << "(x,y)->x+y" << "(x, y)->x+y";
    // Without parentheses the +1 would become part of the lambda body.
    QTest::newRow("lambda as operand") << "(x->x)+1" << "(x->x)+1";
    QTest::newRow("not as right operand") << "a = not b" << "a=(not b)";
    QTest::newRow("comparison as operand") << "(a<b)=c" << "(a<b)=c";
    QTest::newRow("logic") << "(a or b) and not c" << "(a or b) and not c";
    QTest::newRow("piecewise") << "piecewise{x<0?-x,?x}" << "piecewise { x<0 ? -x, ? x }";
    QTest::newRow("sum") << "sum( k : k = 1 .. 10 )" << "sum(k : k=1..10)";
    QTest::newRow("comments dropped") << "// c // x" << "x";
}

void TestParser::canonical()
{
    QFETCH(QString, text);
    QFETCH(QString, printed);
    const ParseResult r = parse(text);
    QVERIFY2(r.errors.isEmpty(), qPrintable(r.errors.join(QLatin1Char('|'))));
    QCOMPARE(print(r.tree), printed);
}

// Printing is stable: the printed text reads back to the same tree, and prints the same again.
void TestParser::everyFormulaIsStable()
{
    // Runs inside one test without a data table, so the first formula that fails ends the loop;
    // the messages carry the text to show which one it was.
    for (const QString& text : frontendFormulas()) {
        const Expression first(text);
        QVERIFY2(first.isCorrect(), qPrintable(text + QLatin1String(": ") + first.error().join(QLatin1Char('|'))));
        const Expression second(first.toString());
        QVERIFY2(second.isCorrect(), qPrintable(first.toString()));
        // Compares trees and not texts, because the input may be written in a form that printing
        // does not reproduce, such as 2x for 2*x.
        QVERIFY2(first == second, qPrintable(text + QLatin1String(" -> ") + first.toString()));
        QCOMPARE(second.toString(), first.toString());
    }
}

void TestParser::errors_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("error");

    // Columns in messages start at 1, so the last character of this seven-character text is column
    // 7. What is missing at the end is reported without a column, as in the next row.
    QTest::newRow("extra parenthesis") << "sin(x))" << "Unexpected ')' at column 7";
    QTest::newRow("missing parenthesis") << "(1+2" << "Missing ')' at the end of the formula";
    QTest::newRow("wrong closing bracket") << "(1+2}" << "Unexpected '}' at column 5, expected ')'";
    QTest::newRow("arity") << "atan(1, 2)" << "Wrong number of arguments for 'atan': 2 given, 1 expected";
    QTest::newRow("arity of root") << "root(8)" << "Wrong number of arguments for 'root': 1 given, 2 expected";
    QTest::newRow("two names") << "x y" << "Unexpected 'y' at column 3";
    QTest::newRow("two numbers") << "2 3" << "Unexpected '3' at column 3";
    // An unwritten product may follow a number, as in 2 x, but a number may not follow a name.
    QTest::newRow("number after name") << "x 2" << "Unexpected '2' at column 3";
    // The operator named is the second one, at column 7, since the first comparison is valid by
    // itself.
    QTest::newRow("chained comparison") << "1 < 2 < 3" << "Comparisons cannot be chained: '<' at column 7";
    QTest::newRow("range outside sum") << "1..2" << "Unexpected '..' at column 2";
    QTest::newRow("trailing operator") << "x+" << "Unexpected end of the formula";
    QTest::newRow("empty") << "  " << "The formula is empty";
    QTest::newRow("only a comment") << "// c //" << "The formula is empty";
    QTest::newRow("unterminated comment") << "x // c" << "Unterminated comment at column 3";
    QTest::newRow("bad character") << "x # 2" << "Unexpected character '#' at column 3";
    // The column is the place right after the name, where the parenthesis was expected, and not
    // column 5, where x stands.
    QTest::newRow("function without parentheses") << "sin x" << "Expected '(' after 'sin' at column 4";
    QTest::newRow("empty call") << "f()" << "Unexpected ')' at column 3";
    QTest::newRow("empty vector") << "vector {}" << "Unexpected '}' at column 9";
    QTest::newRow("keyword as operand") << "x + and" << "Unexpected 'and' at column 5";
    QTest::newRow("constant as parameter") << "e -> e" << "'e' cannot be a parameter name (column 1)";
    QTest::newRow("duplicate parameter") << "(x, x) -> x" << "The parameter 'x' appears twice";
    QTest::newRow("declaring a builtin") << "sin := 2" << "'sin' is a reserved word and cannot be declared";
    QTest::newRow("declaration inside") << "1 + f := 2" << "Unexpected ':=' at column 7";
    QTest::newRow("lambda as operand") << "1 + x -> x" << "Unexpected '->' at column 7";
    // The column is that of the early '?' itself, not of the branch that follows it.
    QTest::newRow("otherwise not last") << "piecewise { ? 1, x ? 2 }"
                                        << "The branch '? value' must be the last one of a piecewise (column 13)";
    QTest::newRow("sum without range") << "sum(k : k=1)" << "Unexpected ')' at column 12, expected '..'";
    QTest::newRow("semicolon") << "x; y" << "Unexpected ';' at column 2";
    // After an operand a bar normally closes, but here y and a further bar follow, so two readings
    // are possible. The parser refuses rather than picks one.
    QTest::newRow("bar that could close or open") << "|x|y|"
        << "The '|' at column 3 could close or open an absolute value: write abs(...), or '*' for a product";
    QTest::newRow("bars side by side") << "|x||y|"
        << "The '|' at column 3 could close or open an absolute value: write abs(...), or '*' for a product";
    // The inner pair closes around x, so it is the first bar that remains open at the end.
    QTest::newRow("bar not closed") << "||x|-1" << "Missing '|' at the end of the formula";
    // An operand is expected at both bars, so both of them open an absolute value and the text
    // ends before any operand comes.
    QTest::newRow("empty bars") << "1+||" << "Unexpected end of the formula";
    QTest::newRow("superscript minus alone") << "x\u207b" << "Unexpected character '\u207b' at column 2";
    QTest::newRow("superscript without an operand") << "\u00b2" << "Unexpected '\u00b2' at column 1";
    // A call on the left of an equals sign can be a definition, and its parameters then obey the
    // same rules as those of a lambda.
    QTest::newRow("definition with a repeated parameter") << "f(x, x) = x" << "The parameter 'x' appears twice";
    QTest::newRow("definition with a constant parameter") << "f(pi) = 2" << "'pi' cannot be a parameter name (column 3)";
    QTest::newRow("definition without a body") << "f(x) =" << "Unexpected end of the formula";
    // Columns count code points; a letter beyond the Basic Multilingual Plane is one column
    // and appears in a message as itself.
    QTest::newRow("column after a wide letter") << QString::fromUtf8("\U0001D465 + )") << "Unexpected ')' at column 5";
    QTest::newRow("wide character in a message") << QString::fromUtf8("1 + \U0001D11E") << QString::fromUtf8("Unexpected character '\U0001D11E' at column 5");
    // A character that would end a message or show as nothing is quoted as an escape.
    QTest::newRow("NUL in a message") << QString::fromUtf8("1 + \0 2", 7) << "Unexpected character '\\0' at column 5";
    // The character has no visible form, so the message gives its code point instead of an
    // apparently empty pair of quotes.
    QTest::newRow("zero-width space in a message") << QString::fromUtf8("x\u200B+1") << "Unexpected character 'U+200B' at column 2";
    // The two letters take four UTF-16 units but two columns; with the space after them the
    // comment opens at column 4.
    QTest::newRow("comment after wide letters") << QString::fromUtf8("\U0001D465\U0001D466 // c") << "Unterminated comment at column 4";
    QTest::newRow("call of a wide name without parentheses")
        << QString::fromUtf8("\U0001D465 + sin \U0001D466") << "Expected '(' after 'sin' at column 8";
}

void TestParser::errors()
{
    QFETCH(QString, text);
    QFETCH(QString, error);
    const ParseResult r = parse(text);
    QVERIFY(!r.tree);
    // The whole list is compared, so one mistake must give exactly one message and no follow-up
    // errors.
    QCOMPARE(r.errors, QStringList{error});
    const Expression e(text);
    QVERIFY(!e.isCorrect());
    // An incorrect expression prints as nothing; no part of the rejected text comes back.
    QVERIFY(e.toString().isEmpty());
    QCOMPARE(e.error(), QStringList{error});
}

// Where each error is: the token it is about, or the end of the text (the position just after
// its last character, length 0) for what is missing there.
void TestParser::errorPositions_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("position");
    QTest::addColumn<int>("length");

    // Positions start at 0, so column 7 in the message is position 6 here.
    QTest::newRow("extra parenthesis") << "sin(x))" << 6 << 1;
    QTest::newRow("wrong closing bracket") << "(1+2}" << 4 << 1;
    QTest::newRow("operator at an operand") << "2 +* 3" << 3 << 1;
    QTest::newRow("two-character token") << "1 + ->" << 4 << 2;
    QTest::newRow("word operator") << "x + and" << 4 << 3;
    QTest::newRow("chained comparison") << "1 < 2 <= 3" << 6 << 2;
    QTest::newRow("bad character") << "x # 2" << 2 << 1;
    // An open comment is marked from its slashes to the end of the text, four characters in this
    // row.
    QTest::newRow("unterminated comment, to the end") << "x // c" << 2 << 4;
    // A wrong argument count concerns the call as a whole, so the mark runs from the name through
    // the closing parenthesis: ten characters here, and seven for root(8) in the next row.
    QTest::newRow("wrong count: the whole call") << "atan(1, 2)" << 0 << 10;
    QTest::newRow("wrong count inside") << "1 + root(8) * 2" << 4 << 7;
    // Length 0 marks a gap and not a token: the place between the name and the space where '('
    // should stand.
    QTest::newRow("function without parentheses") << "sin x" << 3 << 0;
    QTest::newRow("reserved word declared") << "pi := 3" << 0 << 2;
    QTest::newRow("constant as parameter") << "(x, e) -> e" << 4 << 1;
    QTest::newRow("duplicate parameter") << "(x, x) -> x" << 4 << 1;
    QTest::newRow("otherwise not last") << "piecewise { ? 1, x ? 2 }" << 12 << 1;
    QTest::newRow("semicolon") << "x; y" << 1 << 1;
    QTest::newRow("ambiguous bar") << "1+|x|y|" << 4 << 1;
    QTest::newRow("ambiguous bar in a call") << "sin(|2|x||)" << 6 << 1;
    QTest::newRow("repeated parameter of a definition") << "f(x, x)=1" << 5 << 1;
    // Positions count UTF-16 units, columns code points.
    QTest::newRow("after a wide letter") << QString::fromUtf8("\U0001D465 + )") << 5 << 1;
    // One visible character, but a surrogate pair in the string, hence length 2.
    QTest::newRow("wide character") << QString::fromUtf8("1 + \U0001D11E") << 4 << 2;
    // The end of the text.
    QTest::newRow("end: trailing operator") << "x+" << 2 << 0;
    // The end is that of the text with its trailing spaces, not the place after the last token.
    QTest::newRow("end: trailing space") << "x +  " << 5 << 0;
    QTest::newRow("end: missing parenthesis") << "(1+2" << 4 << 0;
    QTest::newRow("end: missing brace") << "vector {1, 2" << 12 << 0;
    QTest::newRow("end: missing range") << "sum(k : k=1" << 11 << 0;
    QTest::newRow("end: empty") << "" << 0 << 0;
    QTest::newRow("end: blank") << "   " << 3 << 0;
    QTest::newRow("end: after a comment") << "1 + // c //" << 11 << 0;
}

void TestParser::errorPositions()
{
    QFETCH(QString, text);
    QFETCH(int, position);
    QFETCH(int, length);
    const Expression e(text);
    QVERIFY(!e.isCorrect());
    const Diagnostics d = e.diagnostics();
    // Exactly one record is required before first() is used on the list.
    QCOMPARE(d.size(), 1);
    QCOMPARE(d.first().message, e.error().first());
    QCOMPARE(d.first().position, position);
    QCOMPARE(d.first().length, length);
    // An editor can mark the range without running past the text; position may equal the size only
    // when the length is 0.
    QVERIFY(position + length <= text.size());
    // A column the message names is the record's.
    const QRegularExpressionMatch column = QRegularExpression(QStringLiteral("column (\\d+)")).match(d.first().message);
    // Some messages name no column, for instance "Missing ')' at the end of the formula". For
    // "sin(x))" both numbers are 7, although the position is 6.
    if (column.hasMatch())
        QCOMPARE(column.captured(1).toInt(), d.first().column());
    QCOMPARE(parse(text).diagnostics, d);
}

void TestParser::nesting_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("accepted");

    // The accepted rows set a floor for the nesting limit: lowering it below what 1000 levels need
    // would break them.
    QTest::newRow("1000 parentheses") << nested(QStringLiteral("("), QStringLiteral("x"), QStringLiteral(")"), 1000) << true;
    QTest::newRow("1000 calls") << nested(QStringLiteral("sin("), QStringLiteral("x"), QStringLiteral(")"), 1000) << true;
    QTest::newRow("1000 powers") << QStringLiteral("2^").repeated(1000) + QLatin1Char('2') << true;
    QTest::newRow("1000 signs") << QStringLiteral("-").repeated(1000) + QLatin1Char('x') << true;
    QTest::newRow("1000 lambdas") << QStringLiteral("x->").repeated(1000) + QLatin1Char('x') << true;
    // A long sum is one node with 100001 children, so its length adds no depth.
    QTest::newRow("long flat sum") << QStringLiteral("x+").repeated(100000) + QLatin1Char('x') << true;
    QTest::newRow("parentheses over the limit") << nested(QStringLiteral("("), QStringLiteral("x"), QStringLiteral(")"), 5000) << false;
    // Either refusal will do in this row: the nesting limit or the missing parenthesis, whichever
    // the parser reports.
    QTest::newRow("unclosed parentheses") << QStringLiteral("(").repeated(200000) << false;
    QTest::newRow("vectors over the limit") << nested(QStringLiteral("vector{"), QStringLiteral("1"), QStringLiteral("}"), 5000) << false;
    QTest::newRow("long chain of differences") << QStringLiteral("x-").repeated(100000) + QLatin1Char('x') << true;
    // Each change between minus and plus wraps the tree once more, so the result is about 200000
    // levels deep although the text has no brackets. Such chains must be accepted, which means
    // that code walking a tree cannot rely on plain recursion.
    QTest::newRow("long alternating sum") << QStringLiteral("x-x+").repeated(100000) + QLatin1Char('x') << true;
    QTest::newRow("long chain of quotients") << QStringLiteral("x/y*").repeated(100000) + QLatin1Char('x') << true;
    QTest::newRow("long chain of conjunctions") << QStringLiteral("x<1 and ").repeated(50000) + QStringLiteral("x<2") << true;
    // Unlike the chains of binary operators above, a run of postfix signs is held to the nesting
    // limit.
    QTest::newRow("long chain of factorials") << QLatin1Char('x') + QStringLiteral("!").repeated(100000) << false;
    QTest::newRow("1000 signs in parentheses") << nested(QStringLiteral("-("), QStringLiteral("x"), QStringLiteral(")"), 1000) << true;
    QTest::newRow("signs in parentheses over the limit") << nested(QStringLiteral("-("), QStringLiteral("x"), QStringLiteral(")"), 5000) << false;
    QTest::newRow("signs over the limit") << QStringLiteral("-").repeated(100000) + QLatin1Char('x') << false;
}

// Deep input is either read or refused with a message; it never exhausts the stack, neither in
// the parser nor when the tree is printed, compared and destroyed.
void TestParser::nesting()
{
    QFETCH(QString, text);
    QFETCH(bool, accepted);
    const Expression e(text);
    QCOMPARE(e.isCorrect(), accepted);
    if (accepted) {
        // This one line prints the deep tree, parses the text again and compares the two trees;
        // both are destroyed by the end of the test.
        QVERIFY(Expression(e.toString()) == e);
    } else {
        QCOMPARE(e.error().size(), 1);
        QVERIFY2(e.error().first().contains(QLatin1String("too deeply nested"))
                         || e.error().first().startsWith(QLatin1String("Missing")),
                     qPrintable(e.error().first()));
    }
}

void TestParser::limits()
{
    // Half the limit times two characters, plus one digit, is one character over an even limit.
    // The formula is valid otherwise, so only its length can be the cause of the refusal.
    const Expression tooLong(QStringLiteral("1+").repeated(MaxFormulaLength / 2) + QLatin1Char('1'));
    // The number is written out in this message, so a change of MaxFormulaLength needs a change
    // here, while the nesting message below takes its number from MaxNesting.
    QCOMPARE(tooLong.error(), QStringList{QStringLiteral("The formula is too long (more than 1000000 characters)")});
    // One level more than allowed, which pins the limit exactly, unlike the rows with 5000 levels.
    const QString deep = nested(QStringLiteral("("), QStringLiteral("x"), QStringLiteral(")"), MaxNesting + 1);
    QCOMPARE(Expression(deep).error(),
             QStringList{QStringLiteral("The formula is too deeply nested (more than %1 levels)").arg(MaxNesting)});
    // Both have a place in the text: where the text goes over the limit, and the bracket that
    // goes too deep.
    QCOMPARE(tooLong.diagnostics().first().position, MaxFormulaLength);
    const Diagnostic tooDeep = Expression(deep).diagnostics().first();
    // Only a place strictly inside the text is required, not the exact bracket.
    QVERIFY(tooDeep.position > 0 && tooDeep.position < deep.size());
}

void TestParser::columnsAndComments()
{
    const ParseResult r = parse(QStringLiteral("// first // x + sin(y) // second //"));
    // The tree is dereferenced below, so a failed parse has to stop the test here.
    QVERIFY(r.tree);
    // Comments are kept beside the tree in the order of the text, without their slashes and outer
    // spaces.
    QCOMPARE(r.comments, (QStringList{QStringLiteral("first"), QStringLiteral("second")}));
    // An operator node is placed at its sign and a call at its name. Columns count from the start
    // of the text, so the leading comment is included: its 11 characters and a space put x at 13.
    QCOMPARE(r.tree->column, 15);                // the '+'
    QCOMPARE(r.tree->children[0]->column, 13);   // x
    QCOMPARE(r.tree->children[1]->column, 17);   // sin
    QCOMPARE(r.tree->children[1]->children[0]->column, 21);
}

void TestParser::tolerantTokens_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("tokens"); // kind:text, kinds as in kindName below

    // Brackets, arrows and the declaration sign have no prefix in this notation; they appear as
    // their bare text.
    QTest::newRow("formula") << "f := x->x^2+sin(x)" << "name:f := name:x -> name:x op:^ num:2 op:+ name:sin ( name:x )";
    QTest::newRow("words and symbols") << "1!=2 and not b" << "num:1 op:!= num:2 op:and op:not name:b";
    // Words such as piecewise and sum are plain names to the lexer, while "and" and "not" in the
    // row above are operators.
    QTest::newRow("range and piecewise") << "piecewise{1<2?-5,?0};sum(k:k=1..3)"
        << "name:piecewise { num:1 op:< num:2 ? op:- num:5 , ? num:0 } ; name:sum ( name:k : name:k op:= num:1 .. num:3 )";
    // Two bad characters give two error tokens with the plus between them intact: the lexer goes
    // on where the parser gives up.
    QTest::newRow("goes on after an unknown character") << "x\u207b+\u0663" << "name:x error:\u207b op:+ error:\u0663";
    // A superscript minus starts a new token, so the three raised characters after y come out as
    // two tokens, the square and the exponent -1.
    QTest::newRow("notations") << "|x|\u00b7y\u00b2\u207b\u00b9\u00d72\u00f7\u03b8"
        << "| name:x | op:\u00b7 name:y sup:\u00b2 sup:\u207b\u00b9 op:\u00d7 num:2 op:\u00f7 name:\u03b8";
    // The exclamation mark stands for a comment that was never closed. Unlike the comments in a
    // ParseResult, these tokens include their slashes.
    QTest::newRow("comments are tokens") << "x // a // + 1 // open" << "name:x comment:// a // op:+ num:1 comment!:// open";
    QTest::newRow("letter beyond the BMP") << "2*\U0001d465" << "num:2 op:* name:\U0001d465";
}

// The tolerant lexer cuts every character into the tokens the parser reads, and an error token
// carries the parser's own message.
void TestParser::tolerantTokens()
{
    QFETCH(QString, text);
    QFETCH(QString, tokens);
    const auto kindName = [](TokenKind k) -> QString {
        switch (k) {
        case TokenKind::Number: return QStringLiteral("num:");
        case TokenKind::Name: return QStringLiteral("name:");
        case TokenKind::Operator: return QStringLiteral("op:");
        case TokenKind::Error: return QStringLiteral("error:");
        case TokenKind::Comment: return QStringLiteral("comment:");
        case TokenKind::Superscript: return QStringLiteral("sup:");
        // Every other kind is recognisable from its text alone, so it gets no prefix.
        default: return QString();
        }
    };
    QStringList got;
    QString firstError;
    for (const TokenSpan& t : tokenize(text)) {
        QString kind = kindName(t.kind);
        // Puts the mark before the colon, turning "comment:" into "comment!:", when the token
        // carries a message.
        if (t.kind == TokenKind::Comment && !t.message.isEmpty())
            kind.insert(kind.size() - 1, QLatin1Char('!'));
        // A message must be present on error tokens and absent on numbers, names, operators and
        // the like; a comment may go either way, as marked above.
        QCOMPARE(t.message.isEmpty(), t.kind != TokenKind::Error && kind != QLatin1String("comment!:"));
        if (firstError.isEmpty())
            firstError = t.message;
        // Positions and lengths are in UTF-16 units, which is what mid() counts, so a wide letter
        // is cut out whole.
        got << kind + text.mid(t.position, t.length);
    }
    QCOMPARE(got.join(QLatin1Char(' ')), tokens);
    // The parser reports a single error, so only the first message of the lexer has a counterpart.
    // value(0) gives an empty string if there is none, and the comparison then fails without an
    // index error.
    if (!firstError.isEmpty())
        QCOMPARE(parse(text).errors.value(0), firstError);
}

void TestParser::notations_data()
{
    QTest::addColumn<QString>("text");    // statements separated by ';', the last one printed
    QTest::addColumn<QString>("printed");
    QTest::addColumn<QString>("value");   // of the last statement, x being -2

    QTest::newRow("bars") << "|x|" << "abs(x)" << "2";
    // With x = -2 the inner bars give 2, and |2-3| is 1.
    QTest::newRow("nested bars") << "||x|-3|" << "abs(abs(x)-3)" << "1";
    QTest::newRow("bars around a sign") << "|-x-1|" << "abs(-x-1)" << "1";
    QTest::newRow("number before bars") << "2|x-1|" << "2*abs(x-1)" << "6";
    QTest::newRow("bars in a call in bars") << "|max(|x|, 1)|^2" << "abs(max(abs(x), 1))^2" << "4";
    // An opening parenthesis hides the outer bar, so the bar after the 2 opens a new absolute
    // value instead of closing the first.
    QTest::newRow("bar inside brackets starts afresh") << "|(2|x|)|" << "abs(2*abs(x))" << "4";
    QTest::newRow("square") << "x\u00b2" << "x^2" << "4";
    QTest::newRow("cube after a number") << "3x\u00b3" << "3*x^3" << "-24";
    // As with a written power, the sign is applied last: -(4), not (-2)^2.
    QTest::newRow("sign looser than a superscript") << "-x\u00b2" << "-x^2" << "-4";
    // The superscript belongs to x alone, so this is 2^4 = 16 and not (2^-2)^2.
    QTest::newRow("superscript in an exponent") << "2^x\u00b2" << "2^x^2" << "16";
    QTest::newRow("negative superscript") << "x\u207b\u00b9" << "x^-1" << "-0.5";
    // Neighbouring raised digits form one number: (-2/2)^10 is 1.
    QTest::newRow("two digits") << "(x/2)\u00b9\u2070" << "(x/2)^10" << "1";
    QTest::newRow("product after a superscript") << "x\u00b2x" << "x^2*x" << "-8";
    // The signs print in their plain forms. The value is 3*4*(-2)/6 = -4, minus 2, which gives -6.
    QTest::newRow("typeset signs") << "3\u00b74\u00d7x\u00f76\u2212\u2212x" << "3*4*x/6-(-x)" << "-6";
    // Seventeen digits let the double survive the trip through text unchanged.
    QTest::newRow("pi") << "\u03c0\u00b7x" << "pi*x" << QString::number(-2 * M_PI, 'g', 17);
    // A null string as the value means that the result is not checked, only the printed form.
    QTest::newRow("theta is a name") << "1+cos(\u03b8)" << "1+cos(\u03b8)" << QString();
    QTest::newRow("definition") << "f(x)=x^2+1; f(3)" << "f(3)" << "10";
    QTest::newRow("definition printed") << "f(x)=x^2+1" << "f := x->x^2+1" << QString();
    QTest::newRow("definition of two") << "g(a, b) := a*b; g(x, 3)" << "g(x, 3)" << "-6";
    // A reserved name cannot be defined, so the same shape that defines f stays a comparison here;
    // in the next row the argument x+1 is no parameter name, with the same effect.
    QTest::newRow("built-in stays an equation") << "sin(x)=0.5" << "sin(x)=0.5" << QString();
    QTest::newRow("call with an expression stays an equation") << "f(x+1)=2" << "f(x+1)=2" << QString();
    // The body finds f by name when it is called, so recursion works: 4+3+2+1+0 = 10.
    QTest::newRow("recursive definition") << "f(n)=piecewise{n<1?0,?n+f(n-1)}; f(4)" << "f(4)" << "10";
    // A value that is not a number is the expected error message.
    QTest::newRow("definition that never ends") << "f(n)=f(n)+1; f(1)" << "f(1)" << "recursion too deep";
    QTest::newRow("name that refers to itself") << "a := a+1" << "a := a+1" << "The variable 'a' has no value";
}

// The notations of typed and typeset mathematics read as the language's own forms, print as
// those forms and give their values.
void TestParser::notations()
{
    QFETCH(QString, text);
    QFETCH(QString, printed);
    QFETCH(QString, value);
    // One store serves all statements of a row, so a definition made by the first is known to the
    // next, although each gets an analyzer of its own.
    const auto store = QSharedPointer<Variables>::create();
    store->modify(QStringLiteral("x"), -2.);
    // The split is made before parsing, so a row cannot use a semicolon for anything else. The
    // space left at the front of a statement is skipped by the parser.
    const QStringList statements = text.split(QLatin1Char(';'));
    Expression last;
    Expression result;
    QString error;
    for (const QString& statement : statements) {
        last = Expression(statement);
        QVERIFY2(last.isCorrect(), qPrintable(statement + QLatin1String(": ") + last.error().join(QLatin1Char('|'))));
        Analyzer analyzer(store);
        analyzer.setExpression(last);
        result = analyzer.calculate();
        // Overwritten on each pass: what is compared below is the outcome of the last statement.
        // value(0) yields a null string when there was no error.
        error = analyzer.errors().value(0);
    }
    QCOMPARE(last.toString(), printed);
    QVERIFY(Expression(printed) == last);
    bool number = false;
    const double expected = value.toDouble(&number);
    // Tells the three uses of the column apart: a number is compared with the result, other text
    // with the error, and a null string with nothing.
    if (number)
        QCOMPARE(result.toReal().value(), expected);
    else if (!value.isNull())
        QCOMPARE(error, value);
}

// Provides a main() with a core application and no GUI. The include after it is needed because the
// class with Q_OBJECT is defined in a source file and not in a header.
QTEST_GUILESS_MAIN(TestParser)
#include "tst_parser.moc"
