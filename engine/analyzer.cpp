#include "analyzer.h"

#include "ast.h"
#include "bulk.h"
#include "compiler.h"
#include "derivative.h"
#include "expression_p.h"
#include "interpreter.h"
#include "simplifier.h"
#include "trigonometry.h"
#include "types.h"

#include <QCoreApplication>
#include <QHash>
#include <QSet>
#include <QVarLengthArray>

#include <cfloat>
#include <cmath>
#include <limits>
#include <utility>
#include <vector>

namespace Zorvan {

using Ast::Kind;
using Ast::Node;

namespace {

const double NaN = std::numeric_limits<double>::quiet_NaN();

} // namespace

class AnalyzerPrivate
{
public:
    QSharedPointer<Variables> variables;
    Expression expression;
    Diagnostics errors;
    bool valid = false; // parsed and typed; evaluation errors do not clear it
    ExpressionType type;
    quint64 typeRevision = 0;

    QVector<Object*> stack;
    Eval::Program program;
    // The store revision the program was compiled at; 0 (no store has it) when the expression
    // or the stack changed since.
    quint64 programRevision = 0;
    // The program's revision while the program is valid, gives a number and checks only real
    // formats, else 0: the one compare (with the format test, for a program that checks formats
    // at all) that lets calculateLambda take its fast path.
    quint64 fastRevision = 0;
    bool checksFormats = false;

    AnalyzerPrivate() { makeNumber(); }

    // The program as steps over blocks of points (see planBlocks), made again when the program
    // or the set of stack entries that take values changes.
    struct BlockPlan
    {
        bool valid = false;
        quint64 generation = 0;               // the program's (see programGeneration)
        QVector<Eval::BlockStep> steps;
        int scratchRows = 0;                  // rows the steps write
        QVector<QPair<int, int>> arguments;   // (row, stack entry)
        QVector<QPair<int, const double*>> constants; // (row, the value read in place)
        QVector<int> results;                 // the row of each result
        int rowCount = 0;
        QVector<const Cn*> bound;             // the entries that took values when made
    };
    BlockPlan blockPlan;
    quint64 programGeneration = 0; // counts the compilations
    std::vector<double> blockRows;
    static const int BlockPoints = 128;

    bool planBlocks(const QVector<const Cn*>& bound);

    // The objects behind the results of calculateLambda, reused while no caller holds them.
    // The number result always exists.
    std::shared_ptr<Node> numberNode;
    Expression numberResult;
    std::shared_ptr<Node> vectorNode;
    std::vector<std::shared_ptr<Node>> components;
    Expression vectorResult;
    Expression otherResult;

    // Each message once.
    void addError(const Diagnostic& error)
    {
        for (const Diagnostic& e : errors) {
            if (e.message == error.message)
                return;
        }
        errors.append(error);
    }

    // The lambda's parameters and body; a plain expression is a body without parameters.
    const Node* body(QStringList* params) const
    {
        const Node* tree = expression.tree().get();
        if (tree && tree->kind == Kind::Lambda && !tree->children.isEmpty()) {
            *params = tree->bvars;
            return tree->children.first().get();
        }
        params->clear();
        return tree;
    }

    void retype()
    {
        errors = expression.diagnostics();
        valid = expression.isCorrect();
        typeRevision = variables->revision();
        type = ExpressionType(ExpressionType::Error);
        if (!valid) {
            if (errors.isEmpty() && !expression.isEmpty())
                errors.append(QCoreApplication::tr("The expression is not correct"));
            return;
        }
        const int before = errors.size();
        type = Types::infer(expression.tree().get(), variables.data(), &errors);
        valid = errors.size() == before && !type.isError();
    }

    void prepareProgram(const void* const* handlers)
    {
        ++programGeneration;
        programRevision = variables->revision();
        fastRevision = 0;
        program.clear();
        if (!valid)
            return;
        QStringList params;
        const Node* b = body(&params);
        QVector<const Cn*> cns;
        cns.reserve(stack.size());
        for (Object* o : stack)
            cns.append(o && o->type() == Object::Value ? static_cast<const Cn*>(o) : nullptr);
        if (!program.compile(b, params, cns, variables.data(), handlers) || program.isVector())
            return;
        if (program.hasRealChecks()) {
            fastRevision = programRevision;
            checksFormats = program.formatCheckCount() > 0;
        }
        // The format of a scalar result is the program's: publishResult writes only the values.
        if (mayReuse(numberResult, numberNode))
            setNumber(numberNode->value, program.scalarFormat());
    }

    bool mayReuse(const Expression& result, const std::shared_ptr<Node>& node) const
    {
        return result.d && result.d->ref.loadRelaxed() == 1 && node.use_count() == 2;
    }

    // Writes a number updated in place: its node and the copy in its expression that toReal()
    // reads.
    static void writeNumber(Node* node, Expression& number, double value, Cn::ValueFormat format)
    {
        node->value = value;
        node->format = format;
        Detail::ExpressionHead* head = number.d.data();
        head->number = value;
        head->format = format;
    }

    void setNumber(double value, Cn::ValueFormat format)
    {
        writeNumber(numberNode.get(), numberResult, value, format);
    }

    // Out of line, which keeps calculateLambda's frame small.
    Q_NEVER_INLINE const Expression& publishNumber(double value, Cn::ValueFormat format)
    {
        if (Q_UNLIKELY(!mayReuse(numberResult, numberNode)))
            makeNumber();
        // Whoever had the tree has let it go.
        numberResult.d->treeHandedOut.storeRelaxed(0);
        setNumber(value, format);
        return numberResult;
    }

    void makeNumber()
    {
        numberNode = std::make_shared<Node>();
        numberNode->kind = Kind::Number;
        numberResult = Expression(std::shared_ptr<const Node>(numberNode));
        numberResult.d->isNumber = true;
    }

    // The reused vector result, with one ready number expression per component (see
    // ExpressionPrivate::elements); all are made again when a caller holds any of them.
    void vectorOf(int size)
    {
        bool reuse = mayReuse(vectorResult, vectorNode) && int(components.size()) == size;
        const std::vector<Expression>* elements = reuse ? &vectorResult.d->elements : nullptr;
        for (int i = 0; reuse && i < size; ++i)
            reuse = components[i].use_count() == 3 && (*elements)[i].d->ref.loadRelaxed() == 1;
        if (reuse)
            return;
        components.resize(size);
        QVector<Ast::NodePtr> children(size);
        std::vector<Expression> ready(size);
        for (int i = 0; i < size; ++i) {
            components[i] = std::make_shared<Node>();
            components[i]->kind = Kind::Number;
            children[i] = components[i];
            ready[i] = Expression(std::shared_ptr<const Node>(components[i]));
            ready[i].d->isNumber = true;
        }
        vectorNode = std::make_shared<Node>();
        vectorNode->kind = Kind::Vector;
        vectorNode->children = children;
        vectorResult = Expression(std::shared_ptr<const Node>(vectorNode));
        vectorResult.d->elements = std::move(ready);
    }

    void setComponent(int i, double value, Cn::ValueFormat format)
    {
        writeNumber(components[i].get(), vectorResult.d->elements[i], value, format);
    }

    // Out of line, which keeps calculateLambda's frame small.
    Q_NEVER_INLINE const Expression& publishProgramVector()
    {
        const int n = program.resultCount();
        vectorOf(n);
        for (int i = 0; i < n; ++i)
            setComponent(i, program.result(i), program.resultFormat(i));
        return vectorResult;
    }

    const Expression& publishValue(const Eval::Value& value)
    {
        if (value.kind == Eval::Value::Number)
            return publishNumber(value.number, value.format);
        bool flat = value.kind == Eval::Value::Vector && !value.elements.isEmpty();
        for (const Eval::Value& e : value.elements)
            flat = flat && e.kind == Eval::Value::Number;
        if (!flat) {
            otherResult = Expression(Eval::Interpreter::toTree(value));
            return otherResult;
        }
        vectorOf(value.elements.size());
        for (int i = 0; i < value.elements.size(); ++i)
            setComponent(i, value.elements.at(i).number, value.elements.at(i).format);
        return vectorResult;
    }

    // Evaluates the lambda with the interpreter, parameters bound to the stack's values.
    bool interpret(const QVector<double>* override, Eval::Value& out, Diagnostic* error)
    {
        QStringList params;
        const Node* b = body(&params);
        if (!valid || !b)
            return false;
        Eval::Interpreter interpreter(variables.data());
        for (int i = 0; i < params.size(); ++i) {
            const Object* o = i < stack.size() ? stack.at(i) : nullptr;
            if (override && i < override->size()) {
                interpreter.bind(params.at(i), Eval::Value(override->at(i), Cn::Real));
            } else if (o && o->type() == Object::Value) {
                const Cn* cn = static_cast<const Cn*>(o);
                interpreter.bind(params.at(i), Eval::Value(cn->value(), cn->format()));
            } else {
                *error = Diagnostic(QCoreApplication::tr("No value for the parameter '%1'").arg(params.at(i)));
                return false;
            }
        }
        if (!interpreter.evaluate(b, out)) {
            *error = interpreter.diagnostic();
            return false;
        }
        return true;
    }

    // Out of line, which keeps calculateLambda's frame small.
    Q_NEVER_INLINE const Expression& interpretLambda()
    {
        Eval::Value value;
        Diagnostic error;
        if (!interpret(nullptr, value, &error)) {
            if (!error.message.isEmpty())
                addError(error);
            return publishNumber(NaN, Cn::Real);
        }
        return publishValue(value);
    }

    // Compiles the program again when the store, the expression, the stack or a format that
    // matters changed; false when the interpreter evaluates the lambda instead.
    Q_NEVER_INLINE bool prepareRun(const void* const* handlers)
    {
        if (programRevision != variables->revision() || (program.isValid() && !program.formatsMatch()))
            prepareProgram(handlers);
        return program.isValid();
    }

    // The result of a compiled run. A reused number already has the program's format (set when
    // it was compiled, or by publishNumber), so only the values are written. Its tree is only
    // reachable through tree(), which marks it, or through a copy of the expression.
    const Expression& publishResult(double value)
    {
        const Detail::ExpressionHead* head = numberResult.d.data();
        if (Q_LIKELY(head->ref.loadRelaxed() == 1 && head->treeHandedOut.loadRelaxed() == 0)) {
            numberNode->value = value;
            numberResult.d->number = value;
            return numberResult;
        }
        return publishNumber(value, program.scalarFormat());
    }
};

// Turns the compiled program into steps over blocks of points, with one result row for a
// scalar and one per component for a vector. Straight programs only: a program with a jump,
// or one that reads a register before an instruction writes it, runs point by point. `bound`
// is the stack entries that take values.
bool AnalyzerPrivate::planBlocks(const QVector<const Cn*>& bound)
{
    using P = Eval::Program;
    using S = Eval::BlockStep;
    BlockPlan plan;
    plan.generation = programGeneration;
    plan.bound = bound;
    blockPlan = plan;
    const P::Instruction* in = program.code();
    if (in->code == P::Jump)
        in = in->target;
    const int limit = program.instructionCount();
    // Every location an instruction writes, for the check of reads before writes.
    QSet<const double*> writtenAnywhere;
    for (int i = 0; i < limit; ++i) {
        const P::Instruction& w = in[i];
        if (P::hasValue(w.code) && w.kind == P::Plain) {
            writtenAnywhere.insert(w.d);
            if (w.code == P::SinCos || w.code == P::SinCosA || w.code == P::CosSin || w.code == P::CosSinA)
                writtenAnywhere.insert(w.d2);
        }
        if (!P::hasValue(w.code) || w.kind == P::Final)
            break;
    }
    QHash<const double*, int> rowOf; // written locations and read parameters and constants
    int rows = 0;
    bool ok = true;
    auto read = [&](const double* where) {
        auto found = rowOf.constFind(where);
        if (found != rowOf.constEnd())
            return found.value();
        if (writtenAnywhere.contains(where)) {
            ok = false;
            return 0;
        }
        const int row = rows++;
        rowOf.insert(where, row);
        for (int e = 0; e < bound.size(); ++e) {
            const char* cn = reinterpret_cast<const char*>(bound[e]);
            const char* at = reinterpret_cast<const char*>(where);
            if (bound[e] && at >= cn && at < cn + sizeof(Cn)) {
                plan.arguments.append({row, e});
                return row;
            }
        }
        plan.constants.append({row, where});
        return row;
    };
    int acc = -1;
    auto accumulator = [&]() {
        if (acc < 0)
            ok = false;
        return acc < 0 ? 0 : acc;
    };
    for (int i = 0; ok && i <= limit; ++i) {
        if (i == limit)
            return false;
        const P::Instruction& w = in[i];
        if (w.code == P::Stop) {
            plan.results = {read(w.a)};
            break;
        }
        if (w.code == P::StopA) {
            plan.results = {accumulator()};
            break;
        }
        if (w.code == P::StopVector) {
            for (int r = 0; r < program.resultCount(); ++r)
                plan.results.append(read(program.resultAddress(r)));
            break;
        }
        if (!P::hasValue(w.code))
            return false;
        S st;
        st.n = w.code == P::PowInt || w.code == P::PowIntA ? w.n : 0;
        st.fn = w.fn;
        switch (w.code) {
        case P::Move: st.op = S::Copy; st.a = read(w.a); break;
        case P::MoveA: st.op = S::Copy; st.a = accumulator(); break;
        case P::Add: st.op = S::Add; st.a = read(w.a); st.b = read(w.b); break;
        case P::AddA: st.op = S::Add; st.a = accumulator(); st.b = read(w.b); break;
        case P::Sub: st.op = S::Sub; st.a = read(w.a); st.b = read(w.b); break;
        case P::SubA: st.op = S::Sub; st.a = accumulator(); st.b = read(w.b); break;
        case P::SubB: st.op = S::Sub; st.a = read(w.a); st.b = accumulator(); break;
        case P::Mul: st.op = S::Mul; st.a = read(w.a); st.b = read(w.b); break;
        case P::MulA: st.op = S::Mul; st.a = accumulator(); st.b = read(w.b); break;
        case P::Div: st.op = S::Div; st.a = read(w.a); st.b = read(w.b); break;
        case P::DivA: st.op = S::Div; st.a = accumulator(); st.b = read(w.b); break;
        case P::DivB: st.op = S::Div; st.a = read(w.a); st.b = accumulator(); break;
        case P::Neg: st.op = S::Neg; st.a = read(w.a); break;
        case P::NegA: st.op = S::Neg; st.a = accumulator(); break;
        case P::MulAdd: st.op = S::MulAdd; st.a = read(w.a); st.b = read(w.b); st.c = read(w.c); break;
        case P::MulAddA: st.op = S::MulAdd; st.a = accumulator(); st.b = read(w.b); st.c = read(w.c); break;
        case P::MulAddC: st.op = S::MulAdd; st.a = read(w.a); st.b = read(w.b); st.c = accumulator(); break;
        case P::SubMul: st.op = S::SubMul; st.a = read(w.a); st.b = read(w.b); st.c = read(w.c); break;
        case P::SubMulA: st.op = S::SubMul; st.a = accumulator(); st.b = read(w.b); st.c = read(w.c); break;
        case P::SubMulC: st.op = S::SubMul; st.a = read(w.a); st.b = read(w.b); st.c = accumulator(); break;
        case P::MulSub: st.op = S::MulSub; st.a = read(w.a); st.b = read(w.b); st.c = read(w.c); break;
        case P::MulSubA: st.op = S::MulSub; st.a = accumulator(); st.b = read(w.b); st.c = read(w.c); break;
        case P::MulSubC: st.op = S::MulSub; st.a = read(w.a); st.b = read(w.b); st.c = accumulator(); break;
        case P::Square: st.op = S::Square; st.a = read(w.a); break;
        case P::SquareA: st.op = S::Square; st.a = accumulator(); break;
        case P::Cube: st.op = S::Cube; st.a = read(w.a); break;
        case P::CubeA: st.op = S::Cube; st.a = accumulator(); break;
        case P::PowInt: st.op = S::PowInt; st.a = read(w.a); break;
        case P::PowIntA: st.op = S::PowInt; st.a = accumulator(); break;
        case P::Pow: st.op = S::Pow; st.a = read(w.a); st.b = read(w.b); break;
        case P::Sin: case P::Cos: case P::Call1: st.op = S::Call1; st.fn = w.f1; st.a = read(w.a); break;
        case P::SinA: case P::CosA: case P::Call1A: st.op = S::Call1; st.fn = w.f1; st.a = accumulator(); break;
        case P::Call2: st.op = S::Call2; st.f2 = w.f2; st.a = read(w.a); st.b = read(w.b); break;
        case P::SinCos: case P::CosSin: st.op = S::SinCos; st.sincos = w.sincos; st.a = read(w.a); break;
        case P::SinCosA: case P::CosSinA: st.op = S::SinCos; st.sincos = w.sincos; st.a = accumulator(); break;
        case P::CallMulAdd: st.op = S::CallMulAdd; st.a = read(w.a); st.b = read(w.b); st.c = read(w.c); break;
        case P::CallAMulAdd: st.op = S::CallMulAdd; st.a = accumulator(); st.b = read(w.b); st.c = read(w.c); break;
        case P::CallMul: st.op = S::CallMul; st.a = read(w.a); st.b = read(w.b); break;
        case P::CallAMul: st.op = S::CallMul; st.a = accumulator(); st.b = read(w.b); break;
        case P::AddCall: st.op = S::AddCall; st.a = read(w.a); st.b = read(w.b); break;
        case P::SubCall: st.op = S::SubCall; st.a = read(w.a); st.b = read(w.b); break;
        case P::MulCall: st.op = S::MulCall; st.a = read(w.a); st.b = read(w.b); break;
        case P::DivCall: st.op = S::DivCall; st.a = read(w.a); st.b = read(w.b); break;
        case P::AddCallMul: st.op = S::AddCallMul; st.a = read(w.a); st.b = read(w.b); st.c = read(w.c); break;
        case P::SubCallMul: st.op = S::SubCallMul; st.a = read(w.a); st.b = read(w.b); st.c = read(w.c); break;
        case P::MulCallMul: st.op = S::MulCallMul; st.a = read(w.a); st.b = read(w.b); st.c = read(w.c); break;
        case P::DivCallMul: st.op = S::DivCallMul; st.a = read(w.a); st.b = read(w.b); st.c = read(w.c); break;
        case P::MulAddCAdd: st.op = S::MulAddCAdd; st.x = accumulator(); st.a = read(w.a); st.b = read(w.b); st.c = read(w.c); break;
        case P::MulAddCSub: st.op = S::MulAddCSub; st.x = accumulator(); st.a = read(w.a); st.b = read(w.b); st.c = read(w.c); break;
        case P::SubMulCAdd: st.op = S::SubMulCAdd; st.x = accumulator(); st.a = read(w.a); st.b = read(w.b); st.c = read(w.c); break;
        case P::SubMulCSub: st.op = S::SubMulCSub; st.x = accumulator(); st.a = read(w.a); st.b = read(w.b); st.c = read(w.c); break;
        case P::MulSubCAdd: st.op = S::MulSubCAdd; st.x = accumulator(); st.a = read(w.a); st.b = read(w.b); st.c = read(w.c); break;
        case P::MulSubCSub: st.op = S::MulSubCSub; st.x = accumulator(); st.a = read(w.a); st.b = read(w.b); st.c = read(w.c); break;
        case P::SquareMulAdd: st.op = S::SquareMulAdd; st.a = read(w.a); st.b = read(w.b); st.c = read(w.c); break;
        case P::SquareMulSub: st.op = S::SquareMulSub; st.a = read(w.a); st.b = read(w.b); st.c = read(w.c); break;
        default:
            return false;
        }
        if (!ok)
            return false;
        // The engine's sine and cosine run over whole rows; a fused form computes its inner
        // value into a row of its own first.
        const Eval::Trigonometry& trig = Eval::trigonometry();
        const Eval::UnaryFunction f = st.fn;
        if (st.op == S::SinCos && st.sincos == trig.sinCos) {
            st.sinCosBlock = trig.sinCosBlock;
        } else if ((st.op == S::Call1 || (st.op >= S::CallMulAdd && st.op <= S::DivCallMul))
                   && (f == trig.sin || f == trig.cos)) {
            st.block = f == trig.sin ? trig.sinBlock : trig.cosBlock;
            if (st.op != S::Call1)
                st.x = rows++;
        }
        // The value's own row; sincos writes the cosine (for CosSin the sine) to a second one.
        const bool twoRows = st.op == S::SinCos;
        st.d = rows++;
        if (twoRows)
            st.d2 = rows++;
        // The step writes the sine to d and the cosine to d2; the instruction's d holds the
        // cosine for CosSin, and the accumulator holds what its d holds.
        const bool cosineFirst = w.code == P::CosSin || w.code == P::CosSinA;
        const int first = cosineFirst ? st.d2 : st.d;
        const int second = cosineFirst ? st.d : st.d2;
        plan.steps.append(st);
        acc = first;
        if (w.kind == P::Final) {
            plan.results = {acc};
            break;
        }
        if (w.kind == P::Plain) {
            rowOf.insert(w.d, first);
            if (twoRows)
                rowOf.insert(w.d2, second);
        }
    }
    if (!ok || plan.results.isEmpty())
        return false;
    plan.rowCount = rows;
    plan.valid = true;
    blockPlan = plan;
    blockRows.assign(size_t(rows) * BlockPoints, 0.);
    return true;
}

Analyzer::Analyzer()
    : Analyzer(QSharedPointer<Variables>())
{
}

// The store stays the caller's: the analyzer neither copies nor deletes it.
Analyzer::Analyzer(Variables* variables)
    : d(new AnalyzerPrivate)
{
    if (variables)
        d->variables = QSharedPointer<Variables>(variables, [](Variables*) {});
    else
        d->variables = QSharedPointer<Variables>::create();
    d->retype();
}

Analyzer::Analyzer(const QSharedPointer<Variables>& variables)
    : d(new AnalyzerPrivate)
{
    d->variables = variables ? variables : QSharedPointer<Variables>::create();
    d->retype();
}

Analyzer::~Analyzer() = default;

// Replaces the expression; its parse errors and type errors become the analyzer's errors.
void Analyzer::setExpression(const Expression& expression)
{
    d->expression = expression;
    d->retype();
    d->programRevision = d->fastRevision = 0;
}

const Expression& Analyzer::expression() const
{
    return d->expression;
}

bool Analyzer::isCorrect() const
{
    return d->valid && d->errors.isEmpty();
}

QStringList Analyzer::errors() const
{
    return messages(d->errors);
}

Diagnostics Analyzer::diagnostics() const
{
    return d->errors;
}

void Analyzer::flushErrors()
{
    d->errors.clear();
}

QSharedPointer<Variables> Analyzer::variables() const
{
    return d->variables;
}

// The expression's type, typed again when the store changed since; Error when not correct.
ExpressionType Analyzer::type() const
{
    if (d->expression.isCorrect() && d->typeRevision != d->variables->revision()) {
        Diagnostics ignored;
        d->type = Types::infer(d->expression.tree().get(), d->variables.data(), &ignored);
        d->typeRevision = d->variables->revision();
    }
    return d->type;
}

// The value of the expression; an empty expression (with errors()) when it is not correct or
// does not evaluate. A declaration stores its value (a function as it is written) in the store.
Expression Analyzer::calculate()
{
    if (!isCorrect())
        return Expression();
    const Ast::NodePtr& tree = d->expression.tree();
    const bool declaration = tree->kind == Kind::Declaration && !tree->children.isEmpty();
    const Ast::NodePtr& value = declaration ? tree->children.first() : tree;
    if (declaration && value->kind == Kind::Lambda) {
        Expression function(value);
        d->variables->modify(tree->name, function);
        return function;
    }
    Eval::Interpreter interpreter(d->variables.data());
    Eval::Value result;
    if (!interpreter.evaluate(value.get(), result)) {
        d->addError(interpreter.diagnostic());
        return Expression();
    }
    Expression out(Eval::Interpreter::toTree(result));
    if (declaration)
        d->variables->modify(tree->name, out);
    return out;
}

void Analyzer::setStack(const QVector<Object*>& stack)
{
    d->stack = stack;
    d->programRevision = d->fastRevision = 0;
}

QVector<Object*> Analyzer::runStack() const
{
    return d->stack;
}

namespace {

// The number entries of the stack that take values: each with its array, and the entry list
// with null where an entry keeps its own value.
struct BoundEntries
{
    QVarLengthArray<std::pair<Cn*, const double*>, 8> bound;
    QVector<const Cn*> entries;

    BoundEntries(const QVector<Object*>& stack, const double* const* arguments, int argumentCount)
        : entries(qMin(argumentCount, int(stack.size())), nullptr)
    {
        for (int p = 0; p < entries.size(); ++p) {
            Object* o = stack[p];
            if (arguments[p] && o && o->type() == Object::Value) {
                bound.append({ static_cast<Cn*>(o), arguments[p] });
                entries[p] = static_cast<Cn*>(o);
            }
        }
    }

    void set(int n) const
    {
        for (const auto& entry : bound)
            entry.first->setValue(entry.second[n]);
    }
};

// The points one by one from the first, each set in its bound entries and evaluated by
// calculateLambda(); an error is flushed when the analyzer had none before, so that it costs
// that point only. keep(n, result, error) takes each outcome; after a first point without an
// error, blocks() may run all the others (true when it did).
template<typename Keep, typename Blocks>
void evaluatePoints(Analyzer& analyzer, const BoundEntries& bound, int count, bool* failed,
                    Keep keep, Blocks blocks)
{
    for (int n = 0; n < count; ++n) {
        bound.set(n);
        const bool correct = analyzer.isCorrect();
        const Expression& result = analyzer.calculateLambda();
        const bool error = !analyzer.isCorrect();
        if (error && correct)
            analyzer.flushErrors();
        keep(n, result, error);
        if (failed)
            failed[n] = error;
        if (n == 0 && count > 1 && !error && blocks())
            break;
    }
}

} // namespace

void Analyzer::calculateLambdaBulk(const double* const* arguments, int argumentCount, int count,
                                   double* results, bool* failed, Cn::ValueFormat* formats)
{
    const BoundEntries bound(d->stack, arguments, argumentCount);
    // After the first point, which compiles the program when needed, a compiled scalar
    // program that checks no other formats than those of real parameters (which the values
    // keep) runs the remaining points in blocks, where it reports no errors.
    evaluatePoints(*this, bound, count, failed,
        [&](int n, const Expression& result, bool error) {
            if (error) {
                results[n] = std::numeric_limits<double>::quiet_NaN();
                if (formats)
                    formats[n] = Cn::Real;
            } else {
                const Cn value = result.toReal();
                results[n] = value.value();
                if (formats)
                    formats[n] = value.format();
            }
        },
        [&] { return runBlocks(bound.entries, arguments, count, 0, &results, failed, formats); });
}

void Analyzer::calculateLambdaBulk(const double* const* arguments, int argumentCount, int count,
                                   int components, double* const* results, bool* failed)
{
    const BoundEntries bound(d->stack, arguments, argumentCount);
    // As for a scalar, the rest in blocks when the program is a compiled vector without jumps.
    evaluatePoints(*this, bound, count, failed,
        [&](int n, const Expression& result, bool error) {
            for (int i = 0; i < components; ++i)
                results[i][n] = error ? std::numeric_limits<double>::quiet_NaN()
                                      : result.elementAt(i).toReal().value();
        },
        [&] {
            return components > 0
                && runBlocks(bound.entries, arguments, count, components, results, failed, nullptr);
        });
}

// Runs points 1 to count - 1 in blocks when the program allows it (see calculateLambdaBulk):
// a scalar program on its fast path when components is 0, else a vector program of at least
// that many components, compiled for the formats the stack has.
bool Analyzer::runBlocks(const QVector<const Cn*>& boundEntries, const double* const* arguments,
                         int count, int components, double* const* results, bool* failed,
                         Cn::ValueFormat* formats)
{
    AnalyzerPrivate& p = *d;
    const bool vector = components > 0;
    bool compiled = isCorrect();
    if (vector)
        compiled = compiled && p.program.isValid() && p.program.isVector()
            && p.programRevision == p.variables->revision() && p.program.formatsMatch()
            && p.program.resultCount() >= components;
    else
        compiled = compiled && p.fastRevision != 0 && p.fastRevision == p.variables->revision()
            && (!p.checksFormats || p.program.realFormatsMatch());
    if (!compiled)
        return false;
    if (p.blockPlan.generation != p.programGeneration || p.blockPlan.bound != boundEntries)
        p.planBlocks(boundEntries);
    if (!p.blockPlan.valid)
        return false;
    const AnalyzerPrivate::BlockPlan& plan = p.blockPlan;
    const int outputs = vector ? components : 1;
    if (plan.results.size() < outputs)
        return false;
    const int B = AnalyzerPrivate::BlockPoints;
    QVarLengthArray<double*, 64> rows(plan.rowCount);
    for (int r = 0; r < plan.rowCount; ++r)
        rows[r] = p.blockRows.data() + size_t(r) * B;
    for (const auto& c : plan.constants)
        std::fill(rows[c.first], rows[c.first] + B, *c.second);
    for (int start = 1; start < count; start += B) {
        const int n = qMin(B, count - start);
        for (const auto& a : plan.arguments)
            rows[a.first] = const_cast<double*>(arguments[a.second] + start);
        Eval::runBlock(plan.steps.constData(), plan.steps.size(), rows.data(), n);
        for (int i = 0; i < outputs; ++i) {
            const double* row = rows[plan.results[i]];
            std::copy(row, row + n, results[i] + start);
        }
    }
    if (failed)
        std::fill(failed + 1, failed + count, false);
    // A compiled scalar has the program's format at every point.
    if (formats)
        std::fill(formats + 1, formats + count, p.program.scalarFormat());
    // The entries and the result as the last point leaves them.
    for (int e = 0; e < boundEntries.size(); ++e) {
        if (boundEntries[e])
            const_cast<Cn*>(boundEntries[e])->setValue(arguments[e][count - 1]);
    }
    calculateLambda();
    return true;
}

// The body of the lambda at the run stack's values. The returned expression shares an object
// that the next call overwrites unless the caller still holds it. A value that does not
// evaluate is NaN, with the reason in errors().
//
// The program runs here, with threaded dispatch where the compiler takes label addresses (one
// indirect jump per instruction, straight to the next handler) and a switch elsewhere. This
// function is never inlined or copied (it stores label addresses), so the handler addresses
// that the compiled instructions hold are its own.
#if defined(__GNUC__) && !defined(ZORVAN_NO_THREADED_DISPATCH)
#define ZORVAN_THREADED_DISPATCH 1
#endif
// A code of the instruction set without its handler, or a handler of no code, is an error.
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic error "-Wswitch"
#pragma GCC diagnostic error "-Wunused-label"
#endif
const Expression& Analyzer::calculateLambda()
{
    using P = Eval::Program;
#if defined(ZORVAN_THREADED_DISPATCH)
    // Plain handlers, then those that keep the value in the accumulator only, then those that
    // end the run; codes without a value have their plain handler in all three.
    // One entry per code and handler kind, from the list of the instruction set: a code
    // without its handler does not compile (its label is not defined), nor does a handler the
    // list does not name (its label is unused, an error here).
#define ZORVAN_PLAIN(name) &&name,
#define ZORVAN_PASS(name) &&name##Pass,
#define ZORVAN_FINAL(name) &&name##Final,
    static const void* const handlers[] = {
        ZORVAN_INSTRUCTIONS(ZORVAN_PLAIN, ZORVAN_PLAIN)
        ZORVAN_INSTRUCTIONS(ZORVAN_PASS, ZORVAN_PLAIN)
        ZORVAN_INSTRUCTIONS(ZORVAN_FINAL, ZORVAN_PLAIN)};
#undef ZORVAN_PLAIN
#undef ZORVAN_PASS
#undef ZORVAN_FINAL
    static_assert(sizeof handlers / sizeof *handlers == size_t(P::CodeCount) * P::HandlerKinds,
                  "one handler per code and kind");
#else
    static const void* const* const handlers = nullptr;
#endif
    AnalyzerPrivate& p = *d;
    if (Q_UNLIKELY(p.fastRevision != p.variables->revision()
                   || (p.checksFormats && !p.program.realFormatsMatch()))) {
        if (!p.prepareRun(handlers))
            return p.interpretLambda();
    }
    const P::Instruction* in = p.program.code();
    double acc = 0.;
#if defined(ZORVAN_THREADED_DISPATCH)
#define ZORVAN_NEXT ++in; goto *in->handler
#define ZORVAN_JUMP in = in->target; goto *in->handler
    // A code computing `value`: its three handlers.
#define ZORVAN_OP(name, value) \
    name: acc = (value); *in->d = acc; ZORVAN_NEXT; \
    name##Pass: acc = (value); ZORVAN_NEXT; \
    name##Final: acc = (value); goto done;
    // A code that writes its register itself: the same three handlers without the store.
#define ZORVAN_STORED(name, value) \
    name: acc = (value); ZORVAN_NEXT; \
    name##Pass: acc = (value); ZORVAN_NEXT; \
    name##Final: acc = (value); goto done;
#define ZORVAN_CASE(name) name:
    goto *in->handler;
#else
#define ZORVAN_NEXT ++in; continue
#define ZORVAN_JUMP in = in->target; continue
#define ZORVAN_OP(name, value) case P::name: acc = (value); *in->d = acc; ZORVAN_NEXT;
#define ZORVAN_STORED(name, value) case P::name: acc = (value); ZORVAN_NEXT;
#define ZORVAN_CASE(name) case P::name:
    for (;;) {
        switch (in->code) {
#endif
    ZORVAN_OP(Move, *in->a)
    ZORVAN_OP(MoveA, acc)
    ZORVAN_OP(Add, *in->a + *in->b)
    ZORVAN_OP(AddA, acc + *in->b)
    ZORVAN_OP(Sub, *in->a - *in->b)
    ZORVAN_OP(SubA, acc - *in->b)
    ZORVAN_OP(SubB, *in->a - acc)
    ZORVAN_OP(Mul, *in->a * *in->b)
    ZORVAN_OP(MulA, acc * *in->b)
    ZORVAN_OP(Div, *in->a / *in->b)
    ZORVAN_OP(DivA, acc / *in->b)
    ZORVAN_OP(DivB, *in->a / acc)
    ZORVAN_OP(Neg, -*in->a)
    ZORVAN_OP(NegA, -acc)
    ZORVAN_OP(MulAdd, *in->c + *in->a * *in->b)
    ZORVAN_OP(MulAddA, *in->c + acc * *in->b)
    ZORVAN_OP(MulAddC, acc + *in->a * *in->b)
    ZORVAN_OP(SubMul, *in->c - *in->a * *in->b)
    ZORVAN_OP(SubMulA, *in->c - acc * *in->b)
    ZORVAN_OP(SubMulC, acc - *in->a * *in->b)
    ZORVAN_OP(MulSub, *in->a * *in->b - *in->c)
    ZORVAN_OP(MulSubA, acc * *in->b - *in->c)
    ZORVAN_OP(MulSubC, *in->a * *in->b - acc)
    ZORVAN_OP(Square, *in->a * *in->a)
    ZORVAN_OP(SquareA, acc * acc)
    ZORVAN_OP(Cube, *in->a * (*in->a * *in->a))
    ZORVAN_OP(CubeA, acc * (acc * acc))
    ZORVAN_OP(PowInt, Eval::powIntSigned(*in->a, in->n))
    ZORVAN_OP(PowIntA, Eval::powIntSigned(acc, in->n))
    ZORVAN_OP(Pow, Eval::power(*in->a, *in->b))
    // Sin and Cos call the library's functions, SinCos and CosSin its sincos (or an
    // equivalent), through the instruction.
    ZORVAN_OP(Sin, in->f1(*in->a))
    ZORVAN_OP(SinA, in->f1(acc))
    ZORVAN_OP(Cos, in->f1(*in->a))
    ZORVAN_OP(CosA, in->f1(acc))
    // sincos writes both registers itself.
    ZORVAN_STORED(SinCos, (in->sincos(*in->a, in->d, in->d2), *in->d))
    ZORVAN_STORED(SinCosA, (in->sincos(acc, in->d, in->d2), *in->d))
    ZORVAN_STORED(CosSin, (in->sincos(*in->a, in->d2, in->d), *in->d))
    ZORVAN_STORED(CosSinA, (in->sincos(acc, in->d2, in->d), *in->d))
    ZORVAN_OP(Call1, in->f1(*in->a))
    ZORVAN_OP(Call1A, in->f1(acc))
    ZORVAN_OP(Call2, in->f2(*in->a, *in->b))
    // The call comes first, so that no operand is held across it.
    ZORVAN_OP(CallMulAdd, (acc = in->fn(*in->a), *in->c + acc * *in->b))
    ZORVAN_OP(CallAMulAdd, (acc = in->fn(acc), *in->c + acc * *in->b))
    ZORVAN_OP(CallMul, (acc = in->fn(*in->a), acc * *in->b))
    ZORVAN_OP(CallAMul, (acc = in->fn(acc), acc * *in->b))
    ZORVAN_OP(AddCall, in->fn(*in->a + *in->b))
    ZORVAN_OP(SubCall, in->fn(*in->a - *in->b))
    ZORVAN_OP(MulCall, in->fn(*in->a * *in->b))
    ZORVAN_OP(DivCall, in->fn(*in->a / *in->b))
    ZORVAN_OP(AddCallMul, (acc = in->fn(*in->a + *in->b), acc * *in->c))
    ZORVAN_OP(SubCallMul, (acc = in->fn(*in->a - *in->b), acc * *in->c))
    ZORVAN_OP(MulCallMul, (acc = in->fn(*in->a * *in->b), acc * *in->c))
    ZORVAN_OP(DivCallMul, (acc = in->fn(*in->a / *in->b), acc * *in->c))
    ZORVAN_OP(MulAddCAdd, (acc + *in->a * *in->b) + *in->c)
    ZORVAN_OP(MulAddCSub, (acc + *in->a * *in->b) - *in->c)
    ZORVAN_OP(SubMulCAdd, (acc - *in->a * *in->b) + *in->c)
    ZORVAN_OP(SubMulCSub, (acc - *in->a * *in->b) - *in->c)
    ZORVAN_OP(MulSubCAdd, (*in->a * *in->b - acc) + *in->c)
    ZORVAN_OP(MulSubCSub, (*in->a * *in->b - acc) - *in->c)
    ZORVAN_OP(SquareMulAdd, *in->a * *in->a + *in->b * *in->c)
    ZORVAN_OP(SquareMulSub, *in->b * *in->c - *in->a * *in->a)
    ZORVAN_CASE(JumpIfFalse)
        if (*in->a == 0.) {
            ZORVAN_JUMP;
        }
        ZORVAN_NEXT;
    ZORVAN_CASE(Jump) ZORVAN_JUMP;
    ZORVAN_CASE(Stop) return p.publishResult(*in->a);
    ZORVAN_CASE(StopA)
#if defined(ZORVAN_THREADED_DISPATCH)
    done:
#endif
        return p.publishResult(acc);
    ZORVAN_CASE(StopVector) return p.publishProgramVector();
#if !defined(ZORVAN_THREADED_DISPATCH)
        case P::CodeCount:
            break;
        }
        return p.publishProgramVector();
    }
#endif
#undef ZORVAN_OP
#undef ZORVAN_STORED
#undef ZORVAN_CASE
#undef ZORVAN_NEXT
#undef ZORVAN_JUMP
}
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

// Folds constants and applies algebraic identities; a lambda keeps all its parameters.
void Analyzer::simplify()
{
    if (!d->valid)
        return;
    const Ast::NodePtr tree = d->expression.tree();
    Ast::NodePtr simplified;
    if ((tree->kind == Kind::Lambda || tree->kind == Kind::Declaration) && !tree->children.isEmpty()) {
        Ast::NodePtr inner = Zorvan::simplify(tree->children.first());
        if (!inner)
            return;
        auto copy = std::make_shared<Node>(*tree);
        copy->children[0] = inner;
        simplified = copy;
    } else {
        simplified = Zorvan::simplify(tree);
    }
    if (!simplified)
        return;
    Expression result(simplified);
    result.setComments(d->expression.comments());
    setExpression(result);
}

namespace {

// The free names of `root` in order of first appearance, in one walk that keeps its own stack:
// names bound by a lambda, or by a sum, product or derivative inside its body, are skipped.
QStringList freeNames(const Node* root, const Variables* variables)
{
    enum Action { Visit, Bind, Unbind };
    struct Item
    {
        Action action;
        const Node* node;
    };
    QStringList out;
    QSet<QString> seen;
    QHash<QString, int> bound;
    auto names = [](const Node* n) {
        return n->kind == Kind::Lambda ? n->bvars : QStringList(n->name);
    };
    std::vector<Item> work{{Visit, root}};
    while (!work.empty()) {
        const Item item = work.back();
        work.pop_back();
        const Node* node = item.node;
        if (item.action != Visit) {
            for (const QString& name : names(node)) {
                if (item.action == Bind)
                    ++bound[name];
                else if (--bound[name] == 0)
                    bound.remove(name);
            }
            continue;
        }
        if (!node)
            continue;
        if (node->kind == Kind::Name) {
            if (!bound.contains(node->name) && !seen.contains(node->name)
                && !(variables && variables->contains(node->name))) {
                seen.insert(node->name);
                out.append(node->name);
            }
            continue;
        }
        const bool binds = node->kind == Kind::Sum || node->kind == Kind::Product || node->kind == Kind::Diff;
        for (int i = node->children.size() - 1; i >= 0; --i) {
            // A sum's bounds lie outside its bound variable.
            const bool inside = (binds && i == 0) || node->kind == Kind::Lambda;
            if (inside)
                work.push_back({Unbind, node});
            work.push_back({Visit, node->children.at(i).get()});
            if (inside)
                work.push_back({Bind, node});
        }
    }
    return out;
}

} // namespace

// The expression as a function of its free variables, in order of first appearance. A lambda,
// a declaration and an expression without free variables are returned as they are.
Expression Analyzer::dependenciesToLambda() const
{
    const Ast::NodePtr& tree = d->expression.tree();
    if (!d->expression.isCorrect() || tree->kind == Kind::Lambda || tree->kind == Kind::Declaration)
        return d->expression;
    const QStringList names = freeNames(tree.get(), d->variables.data());
    if (names.isEmpty())
        return d->expression;
    Expression result(Ast::lambda(names, tree));
    result.setComments(d->expression.comments());
    return result;
}

// The simplified derivative by `var`, as a lambda over the same parameters (over `var` for a
// plain expression); an empty expression, with errors(), when it cannot be built.
Expression Analyzer::derivative(const QString& var)
{
    if (!d->valid)
        return Expression();
    const Ast::NodePtr& tree = d->expression.tree();
    const bool lambda = tree->kind == Kind::Lambda && !tree->children.isEmpty();
    Diagnostic error;
    Ast::NodePtr derived = derive(lambda ? tree->children.first() : tree, var, &error);
    if (!derived || !error.message.isEmpty()) {
        d->addError(error.message.isEmpty() ? Diagnostic(QCoreApplication::tr("Cannot derive the expression by '%1'").arg(var)) : error);
        return Expression();
    }
    derived = Zorvan::simplify(derived);
    if (!derived)
        return Expression();
    return Expression(Ast::lambda(lambda ? tree->bvars : QStringList(var), derived));
}

// Central difference by the first parameter at the given point, with a step scaled to the
// point; NaN when the lambda does not evaluate there.
double Analyzer::derivative(const QVector<Object*>& values)
{
    if (!d->valid || values.isEmpty() || !values.first() || values.first()->type() != Object::Value)
        return NaN;
    QVector<double> point;
    for (Object* o : values)
        point.append(o && o->type() == Object::Value ? static_cast<const Cn*>(o)->value() : NaN);
    const double x = point.first();
    const double h = std::cbrt(DBL_EPSILON) * std::max(1., std::fabs(x));
    volatile double up = x + h;
    volatile double down = x - h;
    Eval::Value a, b;
    Diagnostic error;
    point[0] = up;
    if (!d->interpret(&point, a, &error) || a.kind != Eval::Value::Number)
        return NaN;
    point[0] = down;
    if (!d->interpret(&point, b, &error) || b.kind != Eval::Value::Number)
        return NaN;
    return (a.number - b.number) / (up - down);
}

void Analyzer::insertVariable(const QString& name, const Expression& value)
{
    d->variables->modify(name, value);
}

} // namespace Zorvan
