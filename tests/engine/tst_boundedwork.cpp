// SPDX-License-Identifier: MIT
// Hostile and unlucky inputs: each is either taken or refused with a message, at a cost that
// the engine's own counters (nodes built, evaluation steps) or the bytes allocated bound, and
// without exhausting a worker thread's stack.

#include <analyzer.h>
#include <ast.h>
#include <derivative.h>
#include <expression.h>
#include <interpreter.h>
#include <parser.h>
#include <simplifier.h>
#include <types.h>
#include <variables.h>

#include <QtTest>

#include <atomic>
#include <cstdlib>
#include <functional>
#include <new>

using namespace Zorvan;

// Bytes allocated by this program, the engine's allocations included.
namespace {
std::atomic<qint64> allocatedBytes{0};
}

// Every form of new and delete without alignment is replaced together, so that allocations and
// releases always match.
namespace {
void* counted(std::size_t size)
{
    allocatedBytes.fetch_add(qint64(size), std::memory_order_relaxed);
    return std::malloc(size ? size : 1);
}
} // namespace

void* operator new(std::size_t size)
{
    if (void* p = counted(size))
        return p;
    throw std::bad_alloc();
}

void* operator new[](std::size_t size)
{
    if (void* p = counted(size))
        return p;
    throw std::bad_alloc();
}

void* operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    return counted(size);
}

void* operator new[](std::size_t size, const std::nothrow_t&) noexcept
{
    return counted(size);
}

void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }

namespace {

#if defined(__SANITIZE_ADDRESS__)
const uint StackSize = 8u << 20; // instrumented frames are several times larger
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
const uint StackSize = 8u << 20;
#else
const uint StackSize = 1u << 20;
#endif
#else
const uint StackSize = 1u << 20;
#endif

// Runs `work` on a thread with a worker's small stack.
void onSmallStack(const std::function<void()>& work)
{
    std::unique_ptr<QThread> thread(QThread::create(work));
    thread->setStackSize(StackSize);
    thread->start();
    QVERIFY(thread->wait(600000));
}

// What one entry point gives: the text of its result, or its first error.
struct Outcome
{
    bool ok = false;
    QString text;
};

Outcome simplified(const Expression& e)
{
    Analyzer analyzer;
    analyzer.setExpression(e);
    analyzer.simplify();
    return {analyzer.isCorrect(), analyzer.isCorrect() ? analyzer.expression().toString() : analyzer.errors().value(0)};
}

Outcome typed(const Expression& e)
{
    Analyzer analyzer;
    analyzer.setExpression(e);
    Analyzer lambda(analyzer.variables());
    lambda.setExpression(analyzer.dependenciesToLambda());
    const ExpressionType type = lambda.type();
    return {lambda.isCorrect() && !type.isError(), lambda.isCorrect() ? type.toString() : lambda.errors().value(0)};
}

Outcome derived(const Expression& e)
{
    Analyzer analyzer;
    analyzer.setExpression(e);
    Analyzer lambda(analyzer.variables());
    lambda.setExpression(analyzer.dependenciesToLambda());
    const Expression d = lambda.derivative(lambda.expression().bvarList().value(0, QStringLiteral("x")));
    return {lambda.isCorrect() && d.isCorrect(), lambda.isCorrect() ? d.toString() : lambda.errors().value(0)};
}

// The lambda of the formula's variables sampled once at 0.5, compiled or interpreted.
Outcome sampled(const Expression& e)
{
    Analyzer analyzer;
    analyzer.setExpression(e);
    Analyzer lambda(analyzer.variables());
    lambda.setExpression(analyzer.dependenciesToLambda());
    QVector<Cn> values(lambda.expression().bvarList().size(), Cn(0.5));
    QVector<Object*> stack;
    for (Cn& v : values)
        stack.append(&v);
    lambda.setStack(stack);
    const Expression value = lambda.calculateLambda();
    return {lambda.isCorrect(), lambda.isCorrect() ? value.toString() : lambda.errors().value(0)};
}

QString alternatingSum(int terms)
{
    QString text = QStringLiteral("x");
    for (int i = 1; i < terms; ++i)
        text += (i % 2 ? QStringLiteral("-x^%1") : QStringLiteral("+x^%1")).arg(i % 7 + 1);
    return text;
}

QString alternatingPolynomial(int terms)
{
    QString text;
    for (int i = 1; i <= terms; ++i)
        text += (i % 2 ? QStringLiteral("-x^%1") : QStringLiteral("+x^%1")).arg(i);
    return text.mid(1);
}

QString naryMathML(const char* op, int arguments, const QString& argument)
{
    return QStringLiteral("<math><apply><%1/>").arg(QLatin1String(op)) + argument.repeated(arguments)
        + QStringLiteral("</apply></math>");
}

QString repeatedList(const QString& head, const QString& item, int count, const QString& tail)
{
    QStringList items;
    for (int i = 0; i < count; ++i)
        items << (item.contains(QLatin1String("%1")) ? item.arg(i + 1) : item);
    return head + items.join(QLatin1Char(',')) + tail;
}

} // namespace

class tst_BoundedWork : public QObject
{
    Q_OBJECT

private slots:
    void derivativeSize_data();
    void derivativeSize();
    void flatIsNotDeep_data();
    void flatIsNotDeep();
    void nestingLimitOnSmallStack_data();
    void nestingLimitOnSmallStack();
    void deepMathMLRefused();
    void closureOverLongChain();
    void entityExpansionRefused();
    void stuckCounter_data();
    void stuckCounter();
    void linearPasses_data();
    void linearPasses();
    void manyVariablesTypedInLinearTime();
};

// The derivative is built once per node, so its cost follows the formula's size; one that
// would be too large written out is refused before it is built.
void tst_BoundedWork::derivativeSize_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<qint64>("maxNodes");

    QTest::newRow("alternating polynomial of 1900 terms") << alternatingPolynomial(1900) << true << qint64(200000);
    QTest::newRow("min of 60000 arguments")
        << repeatedList(QStringLiteral("min("), QStringLiteral("x"), 60000, QStringLiteral(")")) << false << qint64(1000000);
    QTest::newRow("product of 5000 sines")
        << repeatedList(QString(), QStringLiteral("sin(%1*x)"), 5000, QString()).replace(QLatin1Char(','), QLatin1Char('*'))
        << false << qint64(400000);
    QTest::newRow("power tower of 300") << QStringLiteral("x^").repeated(300) + QLatin1Char('x') << true << qint64(400000);
    QTest::newRow("power tower of 1100") << QStringLiteral("x^").repeated(1100) + QLatin1Char('x') << false << qint64(400000);
    QTest::newRow("chain of 3000 quotients") << QStringLiteral("x/y/").repeated(1500) + QLatin1Char('x') << true << qint64(200000);
}

void tst_BoundedWork::derivativeSize()
{
    QFETCH(QString, text);
    QFETCH(bool, accepted);
    QFETCH(qint64, maxNodes);
    const Expression e(text);
    QVERIFY2(e.isCorrect(), qPrintable(e.error().value(0)));
    const qint64 before = Ast::nodesBuilt();
    const Outcome outcome = derived(e);
    const qint64 built = Ast::nodesBuilt() - before;
    QCOMPARE(outcome.ok, accepted);
    if (!accepted)
        QVERIFY2(outcome.text.contains(QLatin1String("too large")), qPrintable(outcome.text));
    QVERIFY2(built <= maxNodes, qPrintable(QStringLiteral("%1 nodes built").arg(built)));
}

// Every entry point takes a long flat chain that the parser takes, on a small stack, and its
// work grows with the chain's length, not with its square.
void tst_BoundedWork::flatIsNotDeep_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<qint64>("maxNodes");

    QTest::newRow("alternating sum of 4500 terms") << alternatingSum(4500) << qint64(1000000);
    QTest::newRow("and of 12000 arguments in MathML")
        << naryMathML("and", 12000, QStringLiteral("<apply><lt/><ci>x</ci><cn>1</cn></apply>")) << qint64(1000000);
    QTest::newRow("and of 100000 arguments in MathML")
        << naryMathML("and", 99990, QStringLiteral("<ci>x</ci>")) << qint64(3000000);
    QTest::newRow("and of 150000 arguments in MathML")
        << naryMathML("and", 150000, QStringLiteral("<pi/>")).mid(6).chopped(7) << qint64(3000000);
    QTest::newRow("chain of 20000 quotients") << QStringLiteral("x/y*").repeated(10000) + QLatin1Char('x') << qint64(1000000);
}

void tst_BoundedWork::flatIsNotDeep()
{
    QFETCH(QString, text);
    QFETCH(qint64, maxNodes);
    qint64 built = 0;
    onSmallStack([&] {
        const qint64 start = Ast::nodesBuilt();
        {
            const Expression e(text, Expression::isMathML(text));
            QVERIFY2(e.isCorrect(), qPrintable(e.error().value(0)));
            const QString printed = e.toString();
            QVERIFY(printed.size() > MaxFormulaLength || Expression(printed) == e);
            QVERIFY(e.toMathML().startsWith(QLatin1String("<math>")));
            // Taken, or refused for what it is (a logical value has no derivative), never for
            // its length.
            for (const Outcome& o : {simplified(e), typed(e), derived(e), sampled(e)})
                QVERIFY2(o.ok || (!o.text.isEmpty() && !o.text.contains(QLatin1String("nested"))),
                         qPrintable(o.text.left(200)));
        }
        built = Ast::nodesBuilt() - start;
    });
    QVERIFY2(built <= maxNodes, qPrintable(QStringLiteral("%1 nodes built").arg(built)));
}

// At the nesting limit every entry point holds on a worker's 1 MB stack.
void tst_BoundedWork::nestingLimitOnSmallStack_data()
{
    QTest::addColumn<QString>("text");

    const int n = MaxNesting - 2;
    QTest::newRow("parentheses") << QStringLiteral("(").repeated(n) + QLatin1Char('x') + QStringLiteral(")").repeated(n);
    QTest::newRow("calls") << QStringLiteral("sin(").repeated(n - 1) + QLatin1Char('x') + QStringLiteral(")").repeated(n - 1);
    QTest::newRow("powers") << QStringLiteral("x^").repeated(n / 2) + QLatin1Char('x');
    QTest::newRow("signs") << QStringLiteral("-").repeated(n - 1) + QLatin1Char('x');
    QTest::newRow("differences in parentheses")
        << QStringLiteral("(1-").repeated(n / 2) + QLatin1Char('x') + QStringLiteral(")").repeated(n / 2);
    QTest::newRow("piecewise") << QStringLiteral("piecewise{x<0?").repeated(n / 3) + QLatin1Char('x')
            + QStringLiteral(",?1}").repeated(n / 3);
    QTest::newRow("MathML calls") << QStringLiteral("<math>") + QStringLiteral("<apply><sin/>").repeated(n - 1)
            + QStringLiteral("<ci>x</ci>") + QStringLiteral("</apply>").repeated(n - 1) + QStringLiteral("</math>");
}

void tst_BoundedWork::nestingLimitOnSmallStack()
{
    QFETCH(QString, text);
    onSmallStack([&] {
        const Expression e(text, Expression::isMathML(text));
        QVERIFY2(e.isCorrect(), qPrintable(e.error().value(0)));
        QVERIFY(Expression(e.toString()) == e);
        QVERIFY(Expression(e.toMathML(), true) == e);
        // Each is taken or refused with a message; none may overflow the stack.
        for (const Outcome& o : {simplified(e), typed(e), derived(e), sampled(e)})
            QVERIFY(o.ok || !o.text.isEmpty());
    });
}

// A MathML document nested within the XML limit but deeper than a formula may be is refused.
void tst_BoundedWork::deepMathMLRefused()
{
    const int n = 1800;
    const QString text = QStringLiteral("<math>") + QStringLiteral("<apply><sin/>").repeated(n)
        + QStringLiteral("<ci>x</ci>") + QStringLiteral("</apply>").repeated(n) + QStringLiteral("</math>");
    const Expression e(text, true);
    QVERIFY(!e.isCorrect());
    QVERIFY2(e.error().value(0).contains(QLatin1String("too deeply nested")), qPrintable(e.error().value(0)));
}

// A function made inside another keeps the values it saw all along a long chain, on a small
// stack (the names beyond a fixed depth used to stay unreplaced).
void tst_BoundedWork::closureOverLongChain()
{
    onSmallStack([] {
        auto variables = QSharedPointer<Variables>::create();
        const QString chain = QStringLiteral("x-y+").repeated(3000) + QLatin1Char('x');
        const QStringList statements{QStringLiteral("f := x -> (y -> %1)").arg(chain), QStringLiteral("g := f(2)"),
                                     QStringLiteral("g(1)")};
        Expression value;
        for (const QString& statement : statements) {
            Analyzer analyzer(variables);
            analyzer.setExpression(Expression(statement));
            QVERIFY2(analyzer.isCorrect(), qPrintable(analyzer.errors().value(0)));
            value = analyzer.calculate();
            QVERIFY2(analyzer.isCorrect(), qPrintable(analyzer.errors().value(0)));
        }
        QCOMPARE(value.toReal().value(), 3000. * (2 - 1) + 2);
    });
}

// Entities that expand to a billion names are refused while reading, at the cost of the text.
void tst_BoundedWork::entityExpansionRefused()
{
    QString declarations = QStringLiteral("<!ENTITY e0 \"<ci>x</ci>\">");
    for (int i = 1; i <= 9; ++i)
        declarations += QStringLiteral("<!ENTITY e%1 \"%2\">").arg(i).arg(QStringLiteral("&e%1;").arg(i - 1).repeated(10));
    const QString text = QStringLiteral("<!DOCTYPE math [") + declarations
        + QStringLiteral("]><math><apply><max/>&e9;</apply></math>");
    const qint64 before = allocatedBytes.load();
    const Expression e(text, true);
    QVERIFY(!e.isCorrect());
    QVERIFY(!e.error().isEmpty());
    QVERIFY(allocatedBytes.load() - before < 16 << 20);
}

// A sum or product whose counter cannot advance by 1 is an error before its first step.
void tst_BoundedWork::stuckCounter_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("accepted");

    QTest::newRow("sum above 2^53") << "sum(k : k=1e17..1e17+5)" << false;
    QTest::newRow("product below -2^53") << "product(1 : k=-1e17-5..-1e17)" << false;
    QTest::newRow("upper bound just above 2^53") << "sum(1 : k=9007199254740990..9007199254740994)" << false;
    QTest::newRow("just below 2^53") << "sum(1 : k=9007199254740985..9007199254740991)" << true;
    QTest::newRow("empty range above 2^53") << "sum(k : k=1e17+100..1e17)" << true;
}

void tst_BoundedWork::stuckCounter()
{
    QFETCH(QString, text);
    QFETCH(bool, accepted);
    Analyzer analyzer;
    analyzer.setExpression(Expression(text));
    QVERIFY(analyzer.isCorrect());
    const qint64 before = Eval::stepsTaken();
    const Expression value = analyzer.calculate();
    QVERIFY(Eval::stepsTaken() - before <= 50);
    QCOMPARE(analyzer.isCorrect(), accepted);
    if (!accepted)
        QVERIFY2(analyzer.errors().value(0).contains(QLatin1String("counter")), qPrintable(analyzer.errors().value(0)));
}

// Long sums and many variables: the bytes allocated grow with the input, not with its square.
void tst_BoundedWork::linearPasses_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<qint64>("maxBytesPerCharacter");

    QTest::newRow("sum of 120000 distinct terms")
        << repeatedList(QString(), QStringLiteral("x^%1"), 120000, QString()).replace(QLatin1Char(','), QLatin1Char('+'))
        << qint64(400);
    QTest::newRow("alternating sum of 60000 terms") << alternatingPolynomial(60000) << qint64(400);
    QTest::newRow("chain of 60000 quotients") << QStringLiteral("x/y*").repeated(30000) + QLatin1Char('z') << qint64(400);
}

void tst_BoundedWork::linearPasses()
{
    QFETCH(QString, text);
    QFETCH(qint64, maxBytesPerCharacter);
    const Expression e(text);
    QVERIFY(e.isCorrect());
    const qint64 before = allocatedBytes.load();
    const Outcome outcome = simplified(e);
    const qint64 bytes = allocatedBytes.load() - before;
    QVERIFY(outcome.ok);
    QVERIFY2(bytes <= maxBytesPerCharacter * text.size(), qPrintable(QStringLiteral("%1 bytes for %2 characters").arg(bytes).arg(text.size())));
}

// A formula of many variables becomes a lambda of as many parameters, each looked up once when
// the body is typed.
void tst_BoundedWork::manyVariablesTypedInLinearTime()
{
    const int n = 130600;
    QStringList names;
    for (int i = 0; i < n; ++i)
        names << QStringLiteral("v%1").arg(i, 0, 36);
    const Expression e(names.join(QLatin1Char('+')));
    QVERIFY(e.isCorrect());
    const qint64 before = Types::stepsTaken();
    const Outcome outcome = typed(e);
    QVERIFY(outcome.ok);
    QVERIFY(outcome.text.endsWith(QLatin1String("-> real")));
    const qint64 steps = Types::stepsTaken() - before;
    QVERIFY2(steps <= 10 * n, qPrintable(QString::number(steps)));
}

QTEST_GUILESS_MAIN(tst_BoundedWork)
#include "tst_boundedwork.moc"
