// SPDX-License-Identifier: MIT
#include "expression.h"
#include "expression_p.h"
#include "expressiontree.h"
#include "mathml.h"
#include "parser.h"
#include "printer.h"
#include "lexer.h"

#include <cmath>
#include <vector>

namespace Zorvan {

using Ast::Kind;
using Ast::Op;
using Ast::Node;

namespace {

ExpressionPrivate* makePrivate(std::shared_ptr<const Ast::Node> tree)
{
    auto p = new ExpressionPrivate;
    p->tree = std::move(tree);
    return p;
}

const std::shared_ptr<const Ast::Node>& nullTree()
{
    static const std::shared_ptr<const Ast::Node> none;
    return none;
}

const std::shared_ptr<const Ast::Node>& own(const Expression& expression)
{
    return ExpressionTrees::own(expression);
}

} // namespace

Expression::Expression() = default;

Expression::Expression(const QString& text, bool isMathML)
{
    if (isMathML)
        setMathML(text);
    else
        setText(text);
}

Expression::Expression(const Cn& number)
    : d(makePrivate(Ast::number(number.value(), number.format())))
{
}

Expression ExpressionTrees::make(std::shared_ptr<const Ast::Node> tree)
{
    Expression expression;
    if (tree)
        expression.d = makePrivate(std::move(tree));
    return expression;
}

Expression::Expression(const Expression& other) = default;
Expression::Expression(Expression&& other) noexcept = default;
Expression& Expression::operator=(const Expression& other) = default;
Expression& Expression::operator=(Expression&& other) noexcept = default;
Expression::~Expression() = default;

// Makes `d` this expression's own, creating it when there is none.
void Expression::detach()
{
    if (!d)
        d = new ExpressionPrivate;
    else
        d.detach();
}

// Parses `text` as one statement. On failure the expression holds no tree and error() lists what
// went wrong; comments are kept either way.
bool Expression::setText(const QString& text)
{
    ParseResult result = parse(text);
    auto p = new ExpressionPrivate;
    p->tree = std::move(result.tree);
    p->diagnostics = std::move(result.diagnostics);
    p->comments = result.comments;
    d = p;
    return isCorrect();
}

bool Expression::setMathML(const QString& mathml)
{
    ParseResult result = parseMathML(mathml);
    auto p = new ExpressionPrivate;
    p->tree = std::move(result.tree);
    p->diagnostics = std::move(result.diagnostics);
    p->comments = result.comments;
    d = p;
    return isCorrect();
}

bool Expression::isCorrect() const
{
    return d && d->tree && d->diagnostics.isEmpty();
}

QStringList Expression::error() const
{
    return d ? messages(d->diagnostics) : QStringList();
}

Diagnostics Expression::diagnostics() const
{
    return d ? d->diagnostics : Diagnostics();
}

bool Expression::isEmpty() const
{
    return !d || !d->tree;
}

// The canonical text; empty when the expression is not correct.
QString Expression::toString() const
{
    return isCorrect() ? print(d->tree.get()) : QString();
}

QString Expression::toMathML() const
{
    return isCorrect() ? Zorvan::toMathML(d->tree.get()) : QString();
}

QStringList Expression::comments() const
{
    return d ? d->comments : QStringList();
}

const std::shared_ptr<const Ast::Node>& ExpressionTrees::own(const Expression& expression)
{
    return expression.d ? expression.d->tree : nullTree();
}

// The tree handed out: a number that the analyzer updates in place is marked, so that it stays
// as the caller got it.
const std::shared_ptr<const Ast::Node>& ExpressionTrees::of(const Expression& expression)
{
    const ExpressionPrivate* d = expression.d.data();
    if (!d)
        return nullTree();
    if (d->isNumber)
        d->treeHandedOut.storeRelaxed(1);
    return d->tree;
}

void Expression::setComments(const QStringList& comments)
{
    detach();
    d->comments = comments;
}

void Expression::addError(const QString& error)
{
    addError(Diagnostic(error));
}

void Expression::addError(const Diagnostic& error)
{
    detach();
    d->diagnostics.append(error);
}

bool Expression::isDeclaration() const
{
    return own(*this) && own(*this)->kind == Kind::Declaration;
}

// The declared name of `name := value`; empty for anything else.
QString Expression::name() const
{
    return isDeclaration() ? own(*this)->name : QString();
}

Expression Expression::declarationValue() const
{
    if (!isDeclaration() || own(*this)->children.isEmpty())
        return Expression();
    return fromTree(own(*this)->children.first());
}

bool Expression::isEquation() const
{
    return own(*this) && own(*this)->kind == Kind::Apply && own(*this)->op == Op::Eq
        && own(*this)->children.size() == 2;
}

// `a = b` becomes `a - b`, also as the body of a lambda; anything else is returned unchanged.
Expression Expression::equationToFunction() const
{
    const auto& t = own(*this);
    if (isEquation())
        return fromTree(Ast::apply(Op::Minus, t->children));
    if (isLambda() && !t->children.isEmpty()) {
        const Expression body = fromTree(t->children.first());
        if (body.isEquation())
            return fromTree(Ast::lambda(t->bvars, own(body.equationToFunction())));
    }
    return *this;
}

Expression Expression::leftSide() const
{
    return isEquation() ? fromTree(own(*this)->children.at(0)) : Expression();
}

Expression Expression::rightSide() const
{
    return isEquation() ? fromTree(own(*this)->children.at(1)) : Expression();
}

namespace {

// Whether the child `index` of `n` is where `n` binds `name`: the body of a lambda over it, or
// the body of a sum, product or derivative over it.
bool binds(const Node* n, int index, const QString& name)
{
    switch (n->kind) {
    case Kind::Lambda: return n->bvars.contains(name);
    case Kind::Sum: case Kind::Product: case Kind::Diff: return index == 0 && n->name == name;
    default: return false;
    }
}

} // namespace

// Walks the tree with a stack of its own, so that a long chain does not recurse; only the
// nodes above a renamed one are copied.
Expression Expression::renamed(const QString& from, const QString& to) const
{
    if (!own(*this))
        return *this;
    struct Frame { Ast::NodePtr node; int next; QVector<Ast::NodePtr> children; bool changed; };
    std::vector<Frame> stack;
    stack.push_back({own(*this), 0, {}, false});
    for (;;) {
        const Node* n = stack.back().node.get();
        const int i = stack.back().next;
        if (i < n->children.size()) {
            ++stack.back().next;
            const Ast::NodePtr& child = n->children.at(i);
            if (binds(n, i, from))
                stack.back().children.append(child);
            else
                stack.push_back({child, 0, {}, false});
            continue;
        }
        Ast::NodePtr result = stack.back().node;
        if (n->kind == Kind::Name && n->name == from) {
            auto copy = std::make_shared<Node>(*n);
            copy->name = to;
            result = copy;
        } else if (stack.back().changed) {
            auto copy = std::make_shared<Node>(*n);
            copy->children = stack.back().children;
            result = copy;
        }
        stack.pop_back();
        if (stack.empty()) {
            Expression out = fromTree(result);
            out.setComments(comments());
            return out;
        }
        Frame& parent = stack.back();
        parent.changed = parent.changed || result != parent.node->children.at(parent.next - 1);
        parent.children.append(result);
    }
}

// Walks the tree with a stack of its own, carrying the names bound above each node.
QStringList Expression::usedNames() const
{
    QStringList names;
    if (!own(*this))
        return names;
    struct Item { const Node* node; QStringList bound; };
    std::vector<Item> stack{{own(*this).get(), {}}};
    while (!stack.empty()) {
        const Item item = stack.back();
        stack.pop_back();
        const Node* n = item.node;
        if ((n->kind == Kind::Name || n->kind == Kind::Call) && !item.bound.contains(n->name)
            && !names.contains(n->name))
            names.append(n->name);
        // Children go on the stack last first, so that names come out in reading order.
        for (int i = n->children.size() - 1; i >= 0; --i) {
            QStringList bound = item.bound;
            if (n->kind == Kind::Lambda)
                bound += n->bvars;
            else if (binds(n, i, n->name))
                bound.append(n->name);
            stack.push_back({n->children.at(i).get(), bound});
        }
    }
    return names;
}

bool Expression::isLambda() const
{
    return own(*this) && own(*this)->kind == Kind::Lambda;
}

// A lambda's parameter names in order; empty for anything else.
QStringList Expression::bvarList() const
{
    return isLambda() ? own(*this)->bvars : QStringList();
}

Expression Expression::lambdaBody() const
{
    if (!isLambda() || own(*this)->children.isEmpty())
        return Expression();
    return fromTree(own(*this)->children.first());
}

bool Expression::isReal() const
{
    const Ast::Node* t = d ? d->tree.get() : nullptr;
    return t && (t->kind == Kind::Number || t->kind == Kind::Constant);
}

bool Expression::isVector() const
{
    return own(*this) && own(*this)->kind == Kind::Vector;
}

bool Expression::isBoolean() const
{
    const Ast::Node* t = d ? d->tree.get() : nullptr;
    if (!t)
        return false;
    if (t->kind == Kind::Number)
        return t->format == Cn::Boolean;
    return t->kind == Kind::Constant && (t->op == Op::True || t->op == Op::False);
}

static_assert(std::is_base_of<Detail::ExpressionHead, ExpressionPrivate>::value,
              "toReal() reads the head of ExpressionPrivate");

// The number this expression holds, with its format; 0 (real) for anything but a number or a
// constant.
Cn Expression::treeToReal() const
{
    const Ast::Node* t = d ? d->tree.get() : nullptr;
    if (!t)
        return Cn(0.);
    switch (t->kind) {
    case Kind::Number:
        return Cn(t->value, t->format);
    case Kind::Constant:
        if (const Language::Constant* c = Ast::constantEntry(t->op))
            return Cn(c->value, c->format);
        return Cn(0.);
    default:
        return Cn(0.);
    }
}

int Expression::vectorSize() const
{
    return isVector() ? own(*this)->children.size() : 0;
}

// The component at `index` of a vector; an empty expression when out of range or no vector.
Expression Expression::elementAt(int index) const
{
    if (d && !d->elements.empty())
        return index >= 0 && size_t(index) < d->elements.size() ? d->elements[index] : Expression();
    if (!isVector() || index < 0 || index >= own(*this)->children.size())
        return Expression();
    return fromTree(own(*this)->children.at(index));
}

bool Expression::operator==(const Expression& other) const
{
    return Ast::equal(own(*this).get(), own(other).get());
}

bool Expression::isMathML(const QString& text)
{
    for (QChar c : text) {
        if (!c.isSpace())
            return c == QLatin1Char('<');
    }
    return false;
}

// What a word is in the language: a built-in function (Operator), a constant (Value), a keyword
// (Container), any other name (Variable), or None for text that is no name.
Object::ObjectType Expression::whatType(const QString& word)
{
    if (Language::findFunction(word))
        return Object::Operator;
    if (Language::findConstant(word))
        return Object::Value;
    if (Language::isKeyword(word))
        return Object::Container;
    const LexResult lexed = lex(word);
    if (lexed.tokens.size() == 2 && lexed.tokens[0].kind == TokenKind::Name
        && lexed.tokens[0].length == word.size())
        return Object::Variable;
    return Object::None;
}

// True when every bracket, absolute-value bar and comment of `text` is closed and, unless
// `justEmpty` is set, the text does not end with an operator. With `justEmpty` only open
// brackets, bars and comments count.
bool Expression::isCompleteExpression(const QString& text, bool justEmpty)
{
    TextEnd state;
    for (int from = 0;;) {
        const int end = statementEnd(text, &state, false, from);
        if (end < 0)
            break;
        from = end + 1;
    }
    if (state.commentOpen || state.depth > 0 || state.bars > 0)
        return false;
    return justEmpty || !state.trailingOperator;
}

} // namespace Zorvan
