// SPDX-License-Identifier: MIT
#include "parser.h"
#include "lexer.h"

#include <QCoreApplication>

namespace Zorvan {

using Ast::Kind;
using Ast::Node;
using Ast::NodePtr;
using Ast::Op;

namespace {

// An expression parsed at a level (Language::Precedence) holds only operators of that level or
// tighter ones.
using Language::LambdaLevel;
using Language::OrLevel;

// Takes the source position from `at`, which for an infix operator is the operator's token and not
// the left operand. The node is returned non-const so that the caller can still fill in name,
// value and children.
std::shared_ptr<Node> makeNode(Kind kind, Op op, const Token& at)
{
    auto n = std::make_shared<Node>();
    n->kind = kind;
    n->op = op;
    n->column = at.column;
    n->position = at.position;
    n->length = at.length;
    return n;
}

class Parser
{
public:
    Parser(const QString& text, const QVector<Token>& tokens) : m_text(text), m_tokens(tokens) {}

    NodePtr statement();
    Diagnostic error() const { return m_error; }

private:
    // Lookahead past the end keeps returning the last token, so callers can ask for any distance
    // ahead without checking the size.
    const Token& peek(int ahead = 0) const
    {
        return m_tokens.at(qMin(m_pos + ahead, m_tokens.size() - 1));
    }
    // Returns the token it steps over. At the last token the position stays put, so repeated calls
    // there give the same token again and m_pos remains a valid index.
    const Token& advance()
    {
        const Token& t = m_tokens.at(m_pos);
        if (m_pos < m_tokens.size() - 1)
            ++m_pos;
        return t;
    }

    NodePtr fail(const QString& message, int position, int length, int column);
    NodePtr fail(const QString& message, const Token& at)
    {
        return fail(message, at.position, at.length, at.column);
    }
    NodePtr unexpected(const Token& t);
    bool expect(TokenKind kind, const char* text, Op op = Op::None);
    bool deeper();
    QString tokenText(const Token& t) const { return m_text.mid(t.position, t.length); }

    NodePtr expression(int level);
    NodePtr operators(NodePtr left, int level);
    Op infixOp(const Token& t) const;
    NodePtr prefix();
    NodePtr primary();
    NodePtr word(const Token& t);
    bool arguments(QVector<NodePtr>* args);
    NodePtr function(const Token& t, const Language::Function* builtin);
    bool lambdaAhead() const;
    NodePtr lambda();
    bool definitionAhead() const;
    NodePtr definition();
    NodePtr absolute(const Token& open);
    bool parameterName(const Token& t, QString* name);
    NodePtr vector(const Token& t);
    NodePtr piecewise(const Token& t);
    NodePtr series(const Token& t, Kind kind);
    NodePtr diff(const Token& t);

    const QString& m_text;
    const QVector<Token>& m_tokens;
    int m_pos = 0;
    int m_depth = 0;
    int m_bars = 0; // absolute values open in the current bracket
    Diagnostic m_error;
};

// Brackets start afresh: a '|' inside `(...)` never closes a bar opened outside them.
struct BarsReset
{
    explicit BarsReset(int& bars) : bars(bars), saved(bars) { bars = 0; }
    ~BarsReset() { bars = saved; }
    int& bars;
    int saved;
};

// Keeps the first error only: later ones are usually its consequences.
NodePtr Parser::fail(const QString& message, int position, int length, int column)
{
    if (m_error.message.isEmpty())
        m_error = Diagnostic(message, position, length, column);
    return nullptr;
}

// An error token carries the lexer's message in its text, which is more precise than calling the
// token unexpected.
NodePtr Parser::unexpected(const Token& t)
{
    if (t.kind == TokenKind::Error)
        return fail(t.text, t);
    if (t.kind == TokenKind::End)
        return fail(QCoreApplication::tr("Unexpected end of the formula"), t);
    return fail(QCoreApplication::tr("Unexpected '%1' at column %2").arg(tokenText(t)).arg(t.column), t);
}

// Consumes the token only on a match. `text` serves the message alone; `op` narrows the match to
// one operator, as series() needs for its equals sign.
bool Parser::expect(TokenKind kind, const char* text, Op op)
{
    const Token& t = peek();
    if (t.kind == kind && (op == Op::None || t.infix == op)) {
        advance();
        return true;
    }
    if (t.kind == TokenKind::Error)
        fail(t.text, t);
    else if (t.kind == TokenKind::End)
        fail(QCoreApplication::tr("Missing '%1' at the end of the formula").arg(QLatin1String(text)), t);
    else
        fail(QCoreApplication::tr("Unexpected '%1' at column %2, expected '%3'")
                 .arg(tokenText(t)).arg(t.column).arg(QLatin1String(text)), t);
    return false;
}

// Only counts up. expression() puts the counter back when it returns, so call this from within it.
bool Parser::deeper()
{
    if (++m_depth <= MaxNesting)
        return true;
    fail(QCoreApplication::tr("The formula is too deeply nested (more than %1 levels)").arg(MaxNesting), peek());
    return false;
}

// statement := name ':=' expression | definition | expression
NodePtr Parser::statement()
{
    if (peek().kind == TokenKind::End)
        return fail(QCoreApplication::tr("The formula is empty"), peek());
    NodePtr result;
    if (definitionAhead()) {
        result = definition();
    } else if (peek().kind == TokenKind::Name && peek(1).kind == TokenKind::Assign) {
        const Token& name = advance();
        if (Language::isReservedWord(name.text))
            return fail(QCoreApplication::tr("'%1' is a reserved word and cannot be declared").arg(name.text), name);
        advance();
        NodePtr value = expression(LambdaLevel);
        if (!value)
            return nullptr;
        auto declaration = makeNode(Kind::Declaration, Op::None, name);
        declaration->name = name.text;
        declaration->children.append(value);
        result = declaration;
    } else {
        result = expression(LambdaLevel);
    }
    if (result && peek().kind != TokenKind::End)
        return unexpected(peek());
    return result;
}

// The infix or postfix operator at `t`, or Op::None. A name or '(' right after a number or a
// ')' is an implicit product.
Op Parser::infixOp(const Token& t) const
{
    if (t.kind == TokenKind::Operator)
        return t.infix;
    // A '|' after an operand closes an absolute value when one is open, and starts one
    // (a product: 2|x|) when none is.
    const bool opensBar = t.kind == TokenKind::Bar && m_bars == 0;
    if (t.kind != TokenKind::Name && t.kind != TokenKind::LParen && !opensBar)
        return Op::None;
    const TokenKind before = m_pos > 0 ? m_tokens.at(m_pos - 1).kind : TokenKind::End;
    return before == TokenKind::Number || before == TokenKind::RParen || before == TokenKind::Superscript
        ? Op::Times : Op::None;
}

// expression(level) := prefix { operator-of-level->=level [operand] }
// A left-associative or non-chaining operator takes a right operand that binds tighter than
// itself, a right-associative one an operand of its own level. Chains of an operator that
// gathers are one n-ary node; every other operator wraps the left operand and counts as one
// level of nesting.
NodePtr Parser::expression(int level)
{
    const int savedDepth = m_depth;
    struct Restore { int& depth; int saved; ~Restore() { depth = saved; } } restore{m_depth, savedDepth};
    if (!deeper())
        return nullptr;
    if (level == LambdaLevel && lambdaAhead())
        return lambda();
    return operators(prefix(), level);
}

// The operators of `level` or tighter that follow the operand `left`.
NodePtr Parser::operators(NodePtr left, int level)
{
    std::shared_ptr<Node> open; // the n-ary node that may take more operands
    while (left) {
        const Token& t = peek();
        if (t.kind == TokenKind::Superscript) {
            // x² is x^2, binding as a power does.
            if (Language::PowerLevel < level)
                break;
            advance();
            if (!deeper())
                return nullptr;
            auto exponent = makeNode(Kind::Number, Op::None, t);
            exponent->value = t.value;
            exponent->format = Cn::Integer;
            auto power = makeNode(Kind::Apply, Op::Power, t);
            power->children = {left, exponent};
            left = power;
            open = nullptr;
            continue;
        }
        const Op op = infixOp(t);
        const Language::Operator* info = Ast::operatorEntry(op);
        if (!info || info->precedence < level)
            break;
        if (t.kind == TokenKind::Operator)
            advance(); // an implicit product has no token of its own
        NodePtr right;
        if (info->fixity == Language::Fixity::Infix) {
            const bool rightAssociative = info->associativity == Language::Associativity::Right;
            right = expression(rightAssociative ? info->precedence : info->precedence + 1);
            if (!right)
                return nullptr;
        }
        if (info->gathers && open && open->op == op) {
            open->children.append(right);
            continue;
        }
        // A link of a left-leaning chain (a-b+c, a/b*c, a and b) adds no nesting: the passes
        // walk such chains along their first operands without recursing.
        const bool link = info->fixity == Language::Fixity::Infix
            && info->associativity == Language::Associativity::Left;
        if (!link && !deeper())
            return nullptr;
        auto node = makeNode(Kind::Apply, op, t);
        node->children.append(left);
        if (right)
            node->children.append(right);
        open = info->gathers ? node : nullptr;
        left = node;
        if (info->associativity == Language::Associativity::None) {
            const Language::Operator* next = Ast::operatorEntry(infixOp(peek()));
            if (next && next->precedence == info->precedence)
                return fail(QCoreApplication::tr("Comparisons cannot be chained: '%1' at column %2")
                                .arg(tokenText(peek())).arg(peek().column), peek());
        }
    }
    return left;
}

// prefix := prefix-operator expression(tighter than it) | primary
// A prefix '+' is dropped; a minus sign directly before a number literal makes a negative
// number.
NodePtr Parser::prefix()
{
    const Token& t = peek();
    const bool plus = t.kind == TokenKind::Operator && t.prefix == Op::None && t.infix == Op::Plus;
    if (t.kind != TokenKind::Operator || (t.prefix == Op::None && !plus))
        return primary();
    const Op op = plus ? Op::Negate : t.prefix;
    advance();
    const bool literal = peek().kind == TokenKind::Number;
    const int level = Ast::operatorEntry(op)->precedence + 1;
    NodePtr operand;
    if (peek().kind == TokenKind::LParen) {
        // A group right after a sign, as the printer writes `-(-x)`, is read here: one level
        // of nesting and of recursion less than through primary(), so that the printed text
        // of a deep chain of signs reads back within the limit.
        const int savedDepth = m_depth;
        advance();
        NodePtr inner;
        {
            const BarsReset reset(m_bars);
            inner = expression(LambdaLevel);
        }
        if (inner && expect(TokenKind::RParen, ")"))
            operand = operators(inner, level);
        m_depth = savedDepth;
    } else {
        operand = expression(level);
    }
    if (!operand || plus)
        return operand;
    if (op == Op::Negate && literal && operand->kind == Kind::Number) {
        auto n = std::make_shared<Node>(*operand);
        n->value = -n->value;
        n->length = operand->position + operand->length - t.position;
        n->column = t.column;
        n->position = t.position;
        return n;
    }
    auto n = makeNode(Kind::Apply, op, t);
    n->children.append(operand);
    return n;
}

// primary := number | '(' expression ')' | '|' expression '|' | word
NodePtr Parser::primary()
{
    const Token& t = advance();
    switch (t.kind) {
    case TokenKind::Number: {
        auto n = makeNode(Kind::Number, Op::None, t);
        n->value = t.value;
        n->format = t.integer ? Cn::Integer : Cn::Real;
        return n;
    }
    case TokenKind::LParen: {
        const BarsReset reset(m_bars);
        NodePtr inner = expression(LambdaLevel);
        if (!inner || !expect(TokenKind::RParen, ")"))
            return nullptr;
        return inner;
    }
    case TokenKind::Bar:
        return absolute(t);
    case TokenKind::Name:
        return word(t);
    default:
        return unexpected(t);
    }
}

// word := constant | vector | piecewise | sum | product | diff | function '(' args ')' | name
NodePtr Parser::word(const Token& t)
{
    // The order of the lookups decides what a word means: constant, keyword, built-in function,
    // call of a user function, and last a plain name.
    const Op constant = Ast::constantByName(t.text);
    if (constant != Op::None) {
        // The cast allows the source position to be written into the constant's node. This relies
        // on Ast::constant() handing out a new node for each call.
        auto n = std::const_pointer_cast<Node>(Ast::constant(constant));
        n->column = t.column;
        n->position = t.position;
        n->length = t.length;
        return n;
    }
    Kind keyword;
    if (Ast::keywordByName(t.text, &keyword)) {
        switch (keyword) {
        case Kind::Vector: return vector(t);
        case Kind::Piecewise: return piecewise(t);
        case Kind::Sum: case Kind::Product: return series(t, keyword);
        case Kind::Diff: return diff(t);
        default: return unexpected(t);
        }
    }
    if (const Language::Function* builtin = Language::findFunction(t.text))
        return function(t, builtin);
    if (peek().kind == TokenKind::LParen)
        return function(t, nullptr);
    auto n = makeNode(Kind::Name, Op::None, t);
    n->name = t.text;
    return n;
}

// args := expression { ',' expression } ')'
bool Parser::arguments(QVector<NodePtr>* args)
{
    const BarsReset reset(m_bars);
    for (;;) {
        NodePtr arg = expression(LambdaLevel);
        if (!arg)
            return false;
        args->append(arg);
        if (peek().kind != TokenKind::Comma)
            return expect(TokenKind::RParen, ")");
        advance();
    }
}

// A call of a built-in function (checked for its number of arguments) or of a user function.
NodePtr Parser::function(const Token& t, const Language::Function* builtin)
{
    if (peek().kind != TokenKind::LParen)
    {
        // The column counts code points, while positions and lengths count the units of QString.
        // The two differ for names with characters outside the basic plane, hence toUcs4(). Length
        // 0 marks the spot where '(' is missing.
        const int column = t.column + t.text.toUcs4().size();
        return fail(QCoreApplication::tr("Expected '(' after '%1' at column %2").arg(t.text).arg(column),
                    t.position + t.length, 0, column);
    }
    advance();
    auto n = makeNode(builtin ? Kind::Apply : Kind::Call, builtin ? Ast::opOf(builtin) : Op::None, t);
    if (!arguments(&n->children))
        return nullptr;
    if (!builtin) {
        n->name = t.text;
        return n;
    }
    const QString count = argumentCountError(t.text, *builtin, n->children.size());
    if (!count.isEmpty()) {
        const Token& close = m_tokens.at(m_pos - 1); // the call's ')'
        // Marks the whole call. For "sin(1, 2)" at position 0 the ')' stands at 8, so the length
        // is 8 + 1 - 0 = 9.
        return fail(count, t.position, close.position + close.length - t.position, t.column);
    }
    return n;
}

// True at `name ->` and at `( name {, name} ) ->`.
bool Parser::lambdaAhead() const
{
    if (peek().kind == TokenKind::Name)
        return peek(1).kind == TokenKind::Arrow;
    if (peek().kind != TokenKind::LParen)
        return false;
    // `i` steps over the names and i + 1 over the separators. In "(x, y) ->" the names are at 1
    // and 3, the ')' at 4 and the arrow at 5. Nothing is consumed, so a plain parenthesised
    // expression can still be parsed from its start.
    for (int i = 1;; i += 2) {
        if (peek(i).kind != TokenKind::Name)
            return false;
        if (peek(i + 1).kind == TokenKind::RParen)
            return peek(i + 2).kind == TokenKind::Arrow;
        if (peek(i + 1).kind != TokenKind::Comma)
            return false;
    }
}

// Sets *name on success only. Reserved words are refused because word() would give them their
// fixed meaning in the body, and the parameter could not be reached.
bool Parser::parameterName(const Token& t, QString* name)
{
    if (t.kind != TokenKind::Name) {
        unexpected(t);
        return false;
    }
    if (Language::isReservedWord(t.text)) {
        fail(QCoreApplication::tr("'%1' cannot be a parameter name (column %2)").arg(t.text).arg(t.column), t);
        return false;
    }
    *name = t.text;
    return true;
}

// lambda := name '->' expression | '(' name {',' name} ')' '->' expression
NodePtr Parser::lambda()
{
    auto n = makeNode(Kind::Lambda, Op::None, peek());
    const bool list = peek().kind == TokenKind::LParen;
    if (list)
        advance();
    // Ends because lambda() is entered only after lambdaAhead() has seen the arrow.
    while (peek().kind != TokenKind::Arrow) {
        const Token& t = advance();
        if (t.kind != TokenKind::Name)
            continue; // ',' and ')', already checked by lambdaAhead()
        QString name;
        if (!parameterName(t, &name))
            return nullptr;
        if (n->bvars.contains(name))
            return fail(QCoreApplication::tr("The parameter '%1' appears twice").arg(name), t);
        n->bvars.append(name);
    }
    advance();
    // The body is read at lambda level, so x -> y -> x+y nests to the right.
    NodePtr body = expression(LambdaLevel);
    if (!body)
        return nullptr;
    n->children.append(body);
    return n;
}

// absolute := '|' expression '|'
// An operand right after the closing bar is refused: in `|x|y|` that bar could as well open a
// second absolute value, and the parser does not guess.
NodePtr Parser::absolute(const Token& open)
{
    ++m_bars;
    NodePtr inner = expression(LambdaLevel);
    --m_bars;
    if (!inner || !expect(TokenKind::Bar, "|"))
        return nullptr;
    const Token& close = m_tokens.at(m_pos - 1);
    switch (peek().kind) {
    case TokenKind::Name: case TokenKind::Number: case TokenKind::LParen: case TokenKind::Bar:
        return fail(QCoreApplication::tr("The '|' at column %1 could close or open an absolute value: "
                                         "write abs(...), or '*' for a product").arg(close.column), close);
    default:
        break;
    }
    auto n = makeNode(Kind::Apply, Op::Abs, open);
    n->length = close.position + close.length - open.position;
    n->children.append(inner);
    return n;
}

// True at `name ( name {, name} ) =` and `... ) :=` where the name is no built-in function or
// other word of the language.
bool Parser::definitionAhead() const
{
    if (peek().kind != TokenKind::Name || peek(1).kind != TokenKind::LParen
        || Language::isReservedWord(peek().text))
        return false;
    for (int i = 2;; i += 2) {
        if (peek(i).kind != TokenKind::Name)
            return false;
        if (peek(i + 1).kind == TokenKind::RParen) {
            const Token& after = peek(i + 2);
            return after.kind == TokenKind::Assign || (after.kind == TokenKind::Operator && after.infix == Op::Eq);
        }
        if (peek(i + 1).kind != TokenKind::Comma)
            return false;
    }
}

// definition := name '(' name {',' name} ')' ('=' | ':=') expression
// `f(x) = x^2` declares f := x->x^2.
NodePtr Parser::definition()
{
    const Token& name = advance();
    auto lambda = makeNode(Kind::Lambda, Op::None, peek());
    advance(); // '('
    while (peek().kind != TokenKind::RParen) {
        const Token& t = advance();
        if (t.kind != TokenKind::Name)
            continue; // ',', already checked by definitionAhead()
        QString parameter;
        if (!parameterName(t, &parameter))
            return nullptr;
        if (lambda->bvars.contains(parameter))
            return fail(QCoreApplication::tr("The parameter '%1' appears twice").arg(parameter), t);
        lambda->bvars.append(parameter);
    }
    advance(); // ')'
    advance(); // '=' or ':='
    NodePtr body = expression(LambdaLevel);
    if (!body)
        return nullptr;
    lambda->children.append(body);
    auto declaration = makeNode(Kind::Declaration, Op::None, name);
    declaration->name = name.text;
    declaration->children.append(lambda);
    return declaration;
}

// vector := 'vector' '{' expression {',' expression} '}'
NodePtr Parser::vector(const Token& t)
{
    const BarsReset reset(m_bars);
    if (!expect(TokenKind::LBrace, "{"))
        return nullptr;
    auto n = makeNode(Kind::Vector, Op::None, t);
    for (;;) {
        NodePtr element = expression(LambdaLevel);
        if (!element)
            return nullptr;
        n->children.append(element);
        if (peek().kind != TokenKind::Comma)
            break;
        advance();
    }
    if (!expect(TokenKind::RBrace, "}"))
        return nullptr;
    return n;
}

// piecewise := 'piecewise' '{' piece {',' piece} [',' '?' expression] '}'
// piece := condition '?' expression
NodePtr Parser::piecewise(const Token& t)
{
    const BarsReset reset(m_bars);
    if (!expect(TokenKind::LBrace, "{"))
        return nullptr;
    auto n = makeNode(Kind::Piecewise, Op::None, t);
    for (;;) {
        const Token& start = peek();
        std::shared_ptr<Node> piece;
        if (start.kind == TokenKind::Question) {
            advance();
            piece = makeNode(Kind::Otherwise, Op::None, start);
        } else {
            piece = makeNode(Kind::Piece, Op::None, start);
            NodePtr condition = expression(OrLevel);
            if (!condition || !expect(TokenKind::Question, "?"))
                return nullptr;
            piece->children.append(condition);
        }
        NodePtr value = expression(LambdaLevel);
        if (!value)
            return nullptr;
        piece->children.append(value);
        n->children.append(piece);
        if (peek().kind != TokenKind::Comma)
            break;
        if (piece->kind == Kind::Otherwise)
            return fail(QCoreApplication::tr("The branch '? value' must be the last one of a piecewise (column %1)")
                            .arg(start.column), start);
        advance();
    }
    if (!expect(TokenKind::RBrace, "}"))
        return nullptr;
    return n;
}

// series := ('sum' | 'product') '(' expression ':' name '=' expression '..' expression ')'
NodePtr Parser::series(const Token& t, Kind kind)
{
    const BarsReset reset(m_bars);
    if (!expect(TokenKind::LParen, "("))
        return nullptr;
    auto n = makeNode(kind, Op::None, t);
    NodePtr body = expression(LambdaLevel);
    if (!body || !expect(TokenKind::Colon, ":") || !parameterName(advance(), &n->name)
        || !expect(TokenKind::Operator, Ast::operatorEntry(Op::Eq)->spelling, Op::Eq))
        return nullptr;
    NodePtr low = expression(OrLevel);
    if (!low || !expect(TokenKind::DotDot, ".."))
        return nullptr;
    NodePtr high = expression(OrLevel);
    if (!high || !expect(TokenKind::RParen, ")"))
        return nullptr;
    n->children = {body, low, high};
    return n;
}

// diff := 'diff' '(' expression ':' name ')'
NodePtr Parser::diff(const Token& t)
{
    const BarsReset reset(m_bars);
    if (!expect(TokenKind::LParen, "("))
        return nullptr;
    auto n = makeNode(Kind::Diff, Op::None, t);
    NodePtr body = expression(LambdaLevel);
    if (!body || !expect(TokenKind::Colon, ":") || !parameterName(advance(), &n->name)
        || !expect(TokenKind::RParen, ")"))
        return nullptr;
    n->children.append(body);
    return n;
}

} // namespace

// Empty when `given` arguments suit the built-in function, else the error.
QString argumentCountError(const QString& name, const Language::Function& f, int given)
{
    if (given >= f.minArguments && (f.maxArguments < 0 || given <= f.maxArguments))
        return QString();
    // Gives "2" for a fixed count, "at least 1" without an upper limit and "1 to 2" for a range.
    const QString expected = f.minArguments == f.maxArguments ? QString::number(f.minArguments)
        : f.maxArguments < 0 ? QCoreApplication::tr("at least %1").arg(f.minArguments)
                             : QCoreApplication::tr("%1 to %2").arg(f.minArguments).arg(f.maxArguments);
    return QCoreApplication::tr("Wrong number of arguments for '%1': %2 given, %3 expected").arg(name).arg(given).arg(expected);
}

// Parses one statement. On failure the tree is null and `errors` says what went wrong and where;
// comments are collected either way.
ParseResult parse(const QString& text)
{
    ParseResult result;
    // Checked before lexing, so oversized input costs no work. The marked range is the part beyond
    // the limit.
    if (text.size() > MaxFormulaLength) {
        result.add(Diagnostic(QCoreApplication::tr("The formula is too long (more than %1 characters)").arg(MaxFormulaLength),
                              MaxFormulaLength, text.size() - MaxFormulaLength));
        return result;
    }
    // Must stay a named variable: the parser refers to its tokens until statement() returns.
    const LexResult lexed = lex(text);
    result.comments = lexed.comments;
    Parser parser(text, lexed.tokens);
    result.tree = parser.statement();
    if (!result.tree)
        result.add(parser.error());
    return result;
}

} // namespace Zorvan
