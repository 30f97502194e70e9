#include "parser.h"
#include "lexer.h"

#include <QCoreApplication>

namespace Zorvan {

using Ast::Kind;
using Ast::Node;
using Ast::NodePtr;
using Ast::Op;

namespace {

// Binding levels, loosest first; an expression parsed at a level holds only operators of that
// level or tighter ones.
enum Level {
    LambdaLevel, OrLevel, AndLevel, NotLevel, CompareLevel, SumLevel, ProductLevel, SignLevel,
    PowerLevel, PostfixLevel
};

QString tr(const char* text)
{
    return QCoreApplication::translate("QCoreApplication", text);
}

std::shared_ptr<Node> makeNode(Kind kind, Op op, const Token& at)
{
    auto n = std::make_shared<Node>();
    n->kind = kind;
    n->op = op;
    n->column = at.position + 1;
    return n;
}

Op compareOp(TokenKind kind)
{
    switch (kind) {
    case TokenKind::Eq: return Op::Eq;
    case TokenKind::Neq: return Op::Neq;
    case TokenKind::Lt: return Op::Lt;
    case TokenKind::Leq: return Op::Leq;
    case TokenKind::Gt: return Op::Gt;
    case TokenKind::Geq: return Op::Geq;
    default: return Op::None;
    }
}

class Parser
{
public:
    Parser(const QString& text, const QVector<Token>& tokens) : m_text(text), m_tokens(tokens) {}

    NodePtr statement();
    QString error() const { return m_error; }

private:
    const Token& peek(int ahead = 0) const
    {
        return m_tokens.at(qMin(m_pos + ahead, m_tokens.size() - 1));
    }
    const Token& advance()
    {
        const Token& t = m_tokens.at(m_pos);
        if (m_pos < m_tokens.size() - 1)
            ++m_pos;
        return t;
    }
    bool isWord(const Token& t, const char* word) const
    {
        return t.kind == TokenKind::Name && t.text == QLatin1String(word);
    }

    NodePtr fail(const QString& message);
    NodePtr unexpected(const Token& t);
    bool expect(TokenKind kind, const char* text);
    bool deeper();
    QString tokenText(const Token& t) const { return m_text.mid(t.position, t.length); }

    NodePtr expression(int level);
    int infixLevel(const Token& t) const;
    NodePtr prefix();
    NodePtr primary();
    NodePtr word(const Token& t);
    bool arguments(QVector<NodePtr>* args);
    NodePtr function(const Token& t, const Ast::Builtin* builtin);
    bool lambdaAhead() const;
    NodePtr lambda();
    bool parameterName(const Token& t, QString* name);
    NodePtr vector(const Token& t);
    NodePtr piecewise(const Token& t);
    NodePtr series(const Token& t, Kind kind);
    NodePtr diff(const Token& t);

    const QString& m_text;
    const QVector<Token>& m_tokens;
    int m_pos = 0;
    int m_depth = 0;
    QString m_error;
};

// Keeps the first error only: later ones are usually its consequences.
NodePtr Parser::fail(const QString& message)
{
    if (m_error.isEmpty())
        m_error = message;
    return nullptr;
}

NodePtr Parser::unexpected(const Token& t)
{
    if (t.kind == TokenKind::Error)
        return fail(t.text);
    if (t.kind == TokenKind::End)
        return fail(tr("Unexpected end of the formula"));
    return fail(tr("Unexpected '%1' at column %2").arg(tokenText(t)).arg(t.position + 1));
}

bool Parser::expect(TokenKind kind, const char* text)
{
    const Token& t = peek();
    if (t.kind == kind) {
        advance();
        return true;
    }
    if (t.kind == TokenKind::Error)
        fail(t.text);
    else if (t.kind == TokenKind::End)
        fail(tr("Missing '%1' at the end of the formula").arg(QLatin1String(text)));
    else
        fail(tr("Unexpected '%1' at column %2, expected '%3'")
                 .arg(tokenText(t)).arg(t.position + 1).arg(QLatin1String(text)));
    return false;
}

bool Parser::deeper()
{
    if (++m_depth <= MaxNesting)
        return true;
    fail(tr("The formula is too deeply nested (more than %1 levels)").arg(MaxNesting));
    return false;
}

// statement := name ':=' expression | expression
NodePtr Parser::statement()
{
    if (peek().kind == TokenKind::End)
        return fail(tr("The formula is empty"));
    NodePtr result;
    if (peek().kind == TokenKind::Name && peek(1).kind == TokenKind::Assign) {
        const Token& name = advance();
        if (isReservedWord(name.text))
            return fail(tr("'%1' is a reserved word and cannot be declared").arg(name.text));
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

// The level of the infix or postfix operator at `t`, or -1. A name or '(' right after a number
// or a ')' is an implicit product.
int Parser::infixLevel(const Token& t) const
{
    switch (t.kind) {
    case TokenKind::Eq: case TokenKind::Neq: case TokenKind::Lt:
    case TokenKind::Leq: case TokenKind::Gt: case TokenKind::Geq:
        return CompareLevel;
    case TokenKind::Plus: case TokenKind::Minus:
        return SumLevel;
    case TokenKind::Star: case TokenKind::Slash:
        return ProductLevel;
    case TokenKind::Caret:
        return PowerLevel;
    case TokenKind::Bang:
        return PostfixLevel;
    case TokenKind::Name:
        if (isWord(t, "or") || isWord(t, "xor"))
            return OrLevel;
        if (isWord(t, "and"))
            return AndLevel;
        if (isWord(t, "not"))
            return -1;
        Q_FALLTHROUGH();
    case TokenKind::LParen: {
        const TokenKind before = m_pos > 0 ? m_tokens.at(m_pos - 1).kind : TokenKind::End;
        return before == TokenKind::Number || before == TokenKind::RParen ? ProductLevel : -1;
    }
    default:
        return -1;
    }
}

// expression(level) := prefix { infix-operator-of-level->=level operand }
// Sums and products of one loop are gathered into one n-ary node; every other operator wraps the
// left operand and counts as one level of nesting.
NodePtr Parser::expression(int level)
{
    const int savedDepth = m_depth;
    struct Restore { int& depth; int saved; ~Restore() { depth = saved; } } restore{m_depth, savedDepth};
    if (!deeper())
        return nullptr;
    if (level == LambdaLevel && lambdaAhead())
        return lambda();

    NodePtr left = prefix();
    std::shared_ptr<Node> open; // the n-ary sum or product that may take more operands
    while (left) {
        const Token& t = peek();
        const int opLevel = infixLevel(t);
        if (opLevel < level)
            break;
        const bool implicitProduct = opLevel == ProductLevel
            && (t.kind == TokenKind::Name || t.kind == TokenKind::LParen);
        if (!implicitProduct)
            advance();
        Op op = Op::None;
        NodePtr right;
        switch (opLevel) {
        case OrLevel: op = isWord(t, "or") ? Op::Or : Op::Xor; right = expression(AndLevel); break;
        case AndLevel: op = Op::And; right = expression(NotLevel); break;
        case CompareLevel: op = compareOp(t.kind); right = expression(SumLevel); break;
        case SumLevel: op = t.kind == TokenKind::Plus ? Op::Plus : Op::Minus; right = expression(ProductLevel); break;
        case ProductLevel: op = t.kind == TokenKind::Slash ? Op::Divide : Op::Times; right = expression(SignLevel); break;
        case PowerLevel: op = Op::Power; right = expression(SignLevel); break;
        case PostfixLevel: op = Op::Factorial; break;
        }
        if (op != Op::Factorial && !right)
            return nullptr;
        if ((op == Op::Plus || op == Op::Times) && open && open->op == op) {
            open->children.append(right);
            continue;
        }
        if (!deeper())
            return nullptr;
        auto node = makeNode(Kind::Apply, op, t);
        node->children.append(left);
        if (right)
            node->children.append(right);
        open = (op == Op::Plus || op == Op::Times) ? node : nullptr;
        left = node;
        if (opLevel == CompareLevel && infixLevel(peek()) == CompareLevel)
            return fail(tr("Comparisons cannot be chained: '%1' at column %2")
                            .arg(tokenText(peek())).arg(peek().position + 1));
    }
    return left;
}

// prefix := ('-' | '+') expression(power) | 'not' expression(not) | primary
// A minus sign directly before a number literal makes a negative number.
NodePtr Parser::prefix()
{
    const Token& t = peek();
    if (t.kind == TokenKind::Minus || t.kind == TokenKind::Plus) {
        advance();
        const bool literal = peek().kind == TokenKind::Number;
        NodePtr operand = expression(PowerLevel);
        if (!operand || t.kind == TokenKind::Plus)
            return operand;
        if (literal && operand->kind == Kind::Number) {
            auto n = std::make_shared<Node>(*operand);
            n->value = -n->value;
            n->column = t.position + 1;
            return n;
        }
        auto n = makeNode(Kind::Apply, Op::Negate, t);
        n->children.append(operand);
        return n;
    }
    if (isWord(t, "not")) {
        advance();
        NodePtr operand = expression(NotLevel);
        if (!operand)
            return nullptr;
        auto n = makeNode(Kind::Apply, Op::Not, t);
        n->children.append(operand);
        return n;
    }
    return primary();
}

// primary := number | '(' expression ')' | word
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
        NodePtr inner = expression(LambdaLevel);
        if (!inner || !expect(TokenKind::RParen, ")"))
            return nullptr;
        return inner;
    }
    case TokenKind::Name:
        return word(t);
    default:
        return unexpected(t);
    }
}

// word := constant | vector | piecewise | sum | product | diff | function '(' args ')' | name
NodePtr Parser::word(const Token& t)
{
    const Op constant = constantByName(t.text);
    if (constant != Op::None) {
        auto n = std::const_pointer_cast<Node>(Ast::constant(constant));
        n->column = t.position + 1;
        return n;
    }
    if (t.text == QLatin1String("vector"))
        return vector(t);
    if (t.text == QLatin1String("piecewise"))
        return piecewise(t);
    if (t.text == QLatin1String("sum"))
        return series(t, Kind::Sum);
    if (t.text == QLatin1String("product"))
        return series(t, Kind::Product);
    if (t.text == QLatin1String("diff"))
        return diff(t);
    if (isKeyword(t.text))
        return unexpected(t);
    if (const Ast::Builtin* builtin = Ast::builtinByName(t.text))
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
NodePtr Parser::function(const Token& t, const Ast::Builtin* builtin)
{
    if (peek().kind != TokenKind::LParen)
        return fail(tr("Expected '(' after '%1' at column %2").arg(t.text).arg(t.position + t.length + 1));
    advance();
    auto n = makeNode(builtin ? Kind::Apply : Kind::Call, builtin ? builtin->op : Op::None, t);
    if (!arguments(&n->children))
        return nullptr;
    if (!builtin) {
        n->name = t.text;
        return n;
    }
    const int given = n->children.size();
    if (builtin->arity > 0 && given != builtin->arity)
        return fail(tr("Wrong number of arguments for '%1': %2 given, %3 expected")
                        .arg(t.text).arg(given).arg(builtin->arity));
    return n;
}

// True at `name ->` and at `( name {, name} ) ->`.
bool Parser::lambdaAhead() const
{
    if (peek().kind == TokenKind::Name)
        return peek(1).kind == TokenKind::Arrow;
    if (peek().kind != TokenKind::LParen)
        return false;
    for (int i = 1;; i += 2) {
        if (peek(i).kind != TokenKind::Name)
            return false;
        if (peek(i + 1).kind == TokenKind::RParen)
            return peek(i + 2).kind == TokenKind::Arrow;
        if (peek(i + 1).kind != TokenKind::Comma)
            return false;
    }
}

bool Parser::parameterName(const Token& t, QString* name)
{
    if (t.kind != TokenKind::Name) {
        unexpected(t);
        return false;
    }
    if (isReservedWord(t.text)) {
        fail(tr("'%1' cannot be a parameter name (column %2)").arg(t.text).arg(t.position + 1));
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
    while (peek().kind != TokenKind::Arrow) {
        const Token& t = advance();
        if (t.kind != TokenKind::Name)
            continue; // ',' and ')', already checked by lambdaAhead()
        QString name;
        if (!parameterName(t, &name))
            return nullptr;
        if (n->bvars.contains(name))
            return fail(tr("The parameter '%1' appears twice").arg(name));
        n->bvars.append(name);
    }
    advance();
    NodePtr body = expression(LambdaLevel);
    if (!body)
        return nullptr;
    n->children.append(body);
    return n;
}

// vector := 'vector' '{' expression {',' expression} '}'
NodePtr Parser::vector(const Token& t)
{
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
            return fail(tr("The branch '? value' must be the last one of a piecewise (column %1)")
                            .arg(start.position + 1));
        advance();
    }
    if (!expect(TokenKind::RBrace, "}"))
        return nullptr;
    return n;
}

// series := ('sum' | 'product') '(' expression ':' name '=' expression '..' expression ')'
NodePtr Parser::series(const Token& t, Kind kind)
{
    if (!expect(TokenKind::LParen, "("))
        return nullptr;
    auto n = makeNode(kind, Op::None, t);
    NodePtr body = expression(LambdaLevel);
    if (!body || !expect(TokenKind::Colon, ":") || !parameterName(advance(), &n->name)
        || !expect(TokenKind::Eq, "="))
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

bool isKeyword(const QString& word)
{
    static const char* const keywords[] = {"vector", "piecewise", "sum", "product", "diff",
                                           "and", "or", "xor", "not"};
    for (const char* k : keywords) {
        if (word == QLatin1String(k))
            return true;
    }
    return false;
}

Op constantByName(const QString& word)
{
    if (word == QStringLiteral("\u03C0"))
        return Op::Pi;
    for (Op op : {Op::Pi, Op::E, Op::True, Op::False, Op::Inf, Op::NaN}) {
        if (word == QLatin1String(Ast::constantName(op)))
            return op;
    }
    return Op::None;
}

bool isReservedWord(const QString& word)
{
    return isKeyword(word) || constantByName(word) != Op::None || Ast::builtinByName(word);
}

// Parses one statement. On failure the tree is null and `errors` says what went wrong and where;
// comments are collected either way.
ParseResult parse(const QString& text)
{
    ParseResult result;
    if (text.size() > MaxFormulaLength) {
        result.errors.append(tr("The formula is too long (more than %1 characters)").arg(MaxFormulaLength));
        return result;
    }
    const LexResult lexed = lex(text);
    result.comments = lexed.comments;
    Parser parser(text, lexed.tokens);
    result.tree = parser.statement();
    if (!result.tree)
        result.errors.append(parser.error());
    return result;
}

} // namespace Zorvan
