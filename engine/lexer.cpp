// SPDX-License-Identifier: MIT
#include "lexer.h"

#include <QCoreApplication>

#include <algorithm>
#include <cmath>

namespace Zorvan {

namespace {

// Only ASCII digits count; QChar::isDigit() would also accept the decimal digits of other scripts.
bool isDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

bool isNameStart(QChar c)
{
    return c.isLetter() || c == QLatin1Char('_');
}

// The code point at `i` and the number of UTF-16 units it takes: letters beyond the Basic
// Multilingual Plane are two units.
uint codePointAt(const QString& text, int i, int* units)
{
    // A surrogate without its partner comes back as its own value with one unit, so the caller can
    // still step past it.
    const QChar c = text.at(i);
    if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
        *units = 2;
        return QChar::surrogateToUcs4(c, text.at(i + 1));
    }
    *units = 1;
    return c.unicode();
}

bool isNameStart(uint c)
{
    return QChar::isLetter(c) || c == '_';
}

bool isNamePart(uint c)
{
    return QChar::isLetter(c) || (c >= '0' && c <= '9') || c == '_';
}

// The operators of the language table and the punctuation, each with what it spells; the
// lexer reads the longest that matches.
struct Symbol
{
    QString text;
    TokenKind kind;
    // Also holds the code of a postfix operator such as `!`. Punctuation has None both here and in
    // prefix.
    Ast::Op infix;
    Ast::Op prefix;
};

struct Symbols
{
    QVector<Symbol> symbols; // longest first
    QVector<Symbol> words;   // operators that are words: and, or, xor, not

    Symbols()
    {
        static const struct { const char* text; TokenKind kind; } punctuation[] = {
            {":=", TokenKind::Assign}, {"->", TokenKind::Arrow}, {"..", TokenKind::DotDot},
            {"(", TokenKind::LParen}, {")", TokenKind::RParen}, {"{", TokenKind::LBrace},
            {"}", TokenKind::RBrace}, {",", TokenKind::Comma}, {";", TokenKind::Semicolon},
            {"?", TokenKind::Question}, {":", TokenKind::Colon}, {"|", TokenKind::Bar},
        };
        for (const auto& p : punctuation)
            symbols.append({QLatin1String(p.text), p.kind, Ast::Op::None, Ast::Op::None});
        for (const Language::Operator& o : Language::operators()) {
            const Ast::Op op = Ast::opOf(&o);
            for (const char* spelling : {o.spelling, o.alternative}) {
                if (!spelling)
                    continue;
                const QString text = QString::fromUtf8(spelling);
                QVector<Symbol>& list = isNameStart(text.at(0)) ? words : symbols;
                Symbol* s = nullptr;
                for (Symbol& existing : list) {
                    if (existing.text == text)
                        s = &existing;
                }
                if (!s) {
                    list.append({text, TokenKind::Operator, Ast::Op::None, Ast::Op::None});
                    s = &list.last();
                }
                (o.fixity == Language::Fixity::Prefix ? s->prefix : s->infix) = op;
            }
        }
        // Signs of typeset mathematics, read as the operator they stand for.
        static const struct { const char* written; const char* meaning; } typeset[] = {
            {"\xC2\xB7", "*"}, {"\xE2\x8B\x85", "*"}, {"\xC3\x97", "*"}, // · ⋅ ×
            {"\xC3\xB7", "/"}, {"\xE2\x88\x92", "-"},                     // ÷ −
        };
        for (const auto& t : typeset) {
            for (const Symbol& s : QVector<Symbol>(symbols)) {
                if (s.text == QLatin1String(t.meaning))
                    symbols.append({QString::fromUtf8(t.written), s.kind, s.infix, s.prefix});
            }
        }
        std::stable_sort(symbols.begin(), symbols.end(),
                         [](const Symbol& a, const Symbol& b) { return a.text.size() > b.text.size(); });
    }
};

// The digit a superscript character stands for, -1 for the superscript minus, -2 for any
// other character.
int superscriptDigit(QChar c)
{
    switch (c.unicode()) {
    case 0x2070: return 0;
    case 0x00B9: return 1;
    case 0x00B2: return 2;
    case 0x00B3: return 3;
    case 0x207B: return -1;
    default: return c.unicode() >= 0x2074 && c.unicode() <= 0x2079 ? c.unicode() - 0x2070 : -2;
    }
}

const Symbols& symbolTable()
{
    // Built at the first call, which C++ makes thread-safe; afterwards the table is only read.
    static const Symbols table;
    return table;
}

class Lexer
{
public:
    Lexer(const QString& text, LexMode mode, int from = 0)
        : m_text(text), m_mode(mode), m_pos(from), m_scanned(from) {}

    // The next token: End at the end of the text, Comment tokens only in tolerant mode.
    Token next();
    int position() const { return m_pos; }
    QStringList comments;

private:
    QChar at(int i) const { return i < m_text.size() ? m_text.at(i) : QChar(); }
    int column(int position);
    bool commentAhead() const
    {
        return at(m_pos) == QLatin1Char('/') && at(m_pos + 1) == QLatin1Char('/');
    }
    void skipSpace();
    Token comment();
    Token number();
    Token name();
    Token superscript();
    Token symbol();
    Token error(const QString& message) const;

    const QString& m_text;
    const LexMode m_mode;
    int m_pos;
    // Columns count code points: the surrogate pairs between the start and m_scanned.
    int m_scanned;
    int m_pairs = 0;
};

// The 1-based column of `position`, in code points; positions are asked for in order.
int Lexer::column(int position)
{
    // The count goes on from the last call instead of from the start, so all columns together cost
    // one pass. After one letter of two units, position 2 has one pair before it and gives column
    // 2 - 1 + 1 = 2.
    for (; m_scanned < position && m_scanned < m_text.size(); ++m_scanned) {
        if (m_text.at(m_scanned).isLowSurrogate() && m_scanned > 0 && m_text.at(m_scanned - 1).isHighSurrogate())
            ++m_pairs;
    }
    return position - m_pairs + 1;
}

Token Lexer::next()
{
    for (;;) {
        skipSpace();
        if (!commentAhead())
            break;
        Token c = comment();
        if (m_mode == LexMode::Tolerant || c.kind == TokenKind::Error)
            return c;
        comments.append(m_text.mid(c.position + 2, c.length - 4).trimmed());
    }
    const int start = m_pos;
    Token t;
    if (m_pos >= m_text.size()) {
        t.position = m_pos;
    } else {
        const QChar c = m_text.at(m_pos);
        int units = 1;
        if (isDigit(c) || (c == QLatin1Char('.') && isDigit(at(m_pos + 1))))
            t = number();
        else if (isNameStart(codePointAt(m_text, m_pos, &units)))
            t = name();
        else if (superscriptDigit(c) >= 0 || (superscriptDigit(c) == -1 && superscriptDigit(at(m_pos + 1)) >= 0))
            t = superscript();
        else
            t = symbol();
    }
    t.column = column(start);
    return t;
}

// superscript := ['⁻'] superscript-digit { superscript-digit }
// The whole exponent of a power written `x²` or `x⁻¹`.
Token Lexer::superscript()
{
    Token t;
    t.kind = TokenKind::Superscript;
    t.position = m_pos;
    t.integer = true;
    const bool negative = superscriptDigit(at(m_pos)) == -1;
    if (negative)
        ++m_pos;
    for (int digit; (digit = superscriptDigit(at(m_pos))) >= 0; ++m_pos)
        t.value = t.value * 10 + digit;
    if (negative)
        t.value = -t.value;
    t.length = m_pos - t.position;
    return t;
}

void Lexer::skipSpace()
{
    while (m_pos < m_text.size() && m_text.at(m_pos).isSpace())
        ++m_pos;
}

// comment := '//' any '//'
// One left open is an error in strict mode, and a Comment token that carries the error in
// tolerant mode.
Token Lexer::comment()
{
    const int close = m_text.indexOf(QLatin1String("//"), m_pos + 2);
    Token t;
    t.kind = TokenKind::Comment;
    t.position = m_pos;
    t.column = column(m_pos);
    if (close < 0) {
        t.text = QCoreApplication::translate("QCoreApplication", "Unterminated comment at column %1").arg(t.column);
        if (m_mode == LexMode::Strict)
            t.kind = TokenKind::Error;
        t.length = m_text.size() - m_pos;
    } else {
        t.length = close + 2 - m_pos;
    }
    m_pos += t.length;
    return t;
}

// digits [ '.' digits ] [ ('e'|'E') ['+'|'-'] digits ]   or   '.' digits [exponent]
// A '.' followed by another '.' is left for the range operator `..`; an `e` not followed by
// digits is the constant e.
Token Lexer::number()
{
    Token t;
    t.kind = TokenKind::Number;
    t.position = m_pos;
    int i = m_pos;
    bool integer = true;
    while (isDigit(at(i)))
        ++i;
    // In `1..10` a second dot follows, so the number ends at 1 and stays an integer. Digits after
    // a single dot are optional: `2.` is a number too, but not marked as an integer.
    if (at(i) == QLatin1Char('.') && at(i + 1) != QLatin1Char('.')) {
        integer = false;
        ++i;
        while (isDigit(at(i)))
            ++i;
    }
    if (at(i) == QLatin1Char('e') || at(i) == QLatin1Char('E')) {
        int j = i + 1;
        if (at(j) == QLatin1Char('+') || at(j) == QLatin1Char('-'))
            ++j;
        // `2e3` is 2000. In `2e-x` no digit follows the sign, so i stays before the `e`, the
        // number is 2, and the next token is the name `e`.
        if (isDigit(at(j))) {
            integer = false;
            while (isDigit(at(j)))
                ++j;
            i = j;
        }
    }
    t.length = i - m_pos;
    t.integer = integer;
    t.value = m_text.midRef(m_pos, t.length).toDouble();
    m_pos = i;
    return t;
}

Token Lexer::name()
{
    Token t;
    t.kind = TokenKind::Name;
    t.position = m_pos;
    int i = m_pos;
    int units = 1;
    while (i < m_text.size() && isNamePart(codePointAt(m_text, i, &units)))
        i += units;
    t.length = i - m_pos;
    const QStringRef word = m_text.midRef(m_pos, t.length);
    m_pos = i;
    for (const Symbol& w : symbolTable().words) {
        if (w.text == word) {
            t.kind = TokenKind::Operator;
            t.infix = w.infix;
            t.prefix = w.prefix;
        }
    }
    // The parser reads names by their text; the tolerant scan only by their place.
    if (m_mode == LexMode::Strict)
        t.text = word.toString();
    return t;
}

Token Lexer::symbol()
{
    const QChar first = m_text.at(m_pos);
    for (const Symbol& s : symbolTable().symbols) {
        if (s.text.at(0) == first && m_text.midRef(m_pos, s.text.size()) == s.text) {
            Token t;
            t.kind = s.kind;
            t.position = m_pos;
            t.length = s.text.size();
            t.infix = s.infix;
            t.prefix = s.prefix;
            m_pos += t.length;
            return t;
        }
    }
    int units = 1;
    codePointAt(m_text, m_pos, &units);
    Token t = error(QCoreApplication::translate("QCoreApplication",
        "Unexpected character '%1' at column %2").arg(m_text.mid(m_pos, units)).arg(column(m_pos)));
    t.length = units;
    m_pos += units;
    return t;
}

Token Lexer::error(const QString& message) const
{
    Token t;
    t.kind = TokenKind::Error;
    t.position = m_pos;
    t.text = message;
    return t;
}

// True for a token that needs something after it: an infix or prefix operator, a separator, an
// opening bracket.
bool asksForMore(const Token& t)
{
    switch (t.kind) {
    case TokenKind::Operator:
        return t.prefix != Ast::Op::None || Ast::operatorEntry(t.infix)->fixity == Language::Fixity::Infix;
    case TokenKind::Assign: case TokenKind::Arrow: case TokenKind::LParen: case TokenKind::LBrace:
    case TokenKind::Comma: case TokenKind::Question: case TokenKind::Colon: case TokenKind::DotDot:
        return true;
    default:
        return false;
    }
}

thread_local qint64 scannedCharacters = 0;

} // namespace

LexResult lex(const QString& text, LexMode mode)
{
    LexResult result;
    Lexer lexer(text, mode);
    for (;;) {
        result.tokens.append(lexer.next());
        const TokenKind kind = result.tokens.last().kind;
        if (kind == TokenKind::End || (kind == TokenKind::Error && mode == LexMode::Strict))
            break;
    }
    result.comments = lexer.comments;
    return result;
}

QVector<TokenSpan> tokenize(const QString& text)
{
    QVector<TokenSpan> spans;
    Lexer lexer(text, LexMode::Tolerant);
    for (Token t = lexer.next(); t.kind != TokenKind::End; t = lexer.next())
        spans.append({t.kind, t.position, t.length, t.text});
    return spans;
}

qint64 charactersScanned()
{
    return scannedCharacters;
}

// Reads the tokens of the tolerant lexer, so that a statement ends where the parser's tokens
// say: at a ';' outside brackets, or at a line end outside brackets after a token that asks
// for nothing more.
int statementEnd(const QString& text, TextEnd* state, bool resume, int from)
{
    TextEnd s = resume ? *state : TextEnd();
    int start = resume ? s.scanned : from;
    if (resume) {
        s.depth = s.depthBefore;
        s.bars = s.barsBefore;
        s.trailingOperator = s.trailingBefore;
        s.hasContent = s.contentBefore;
    }
    int reached = start;
    struct Count { int start; const int* at; ~Count() { scannedCharacters += *at - start; } };
    const Count count{start, &reached};
    if (resume && s.commentOpen) {
        // The comment's closing '//' may straddle the old end of the text.
        const int close = text.indexOf(QLatin1String("//"), start);
        if (close < 0) {
            reached = text.size();
            s.scanned = qMax(start, text.size() - 1);
            *state = s;
            return -1;
        }
        s.commentOpen = false;
        start = close + 2;
    }
    Lexer lexer(text, LexMode::Tolerant, start);
    int gap = start;        // where the white space before the next token starts
    bool lengthens = false; // more text could lengthen the last token
    for (;;) {
        const TextEnd before = s;
        const Token t = lexer.next();
        reached = lexer.position();
        if (s.depth <= 0 && s.bars <= 0 && s.hasContent && !s.trailingOperator) {
            for (int i = gap; i < t.position; ++i) {
                if (text.at(i) == QLatin1Char('\n')) {
                    reached = i;
                    *state = s;
                    return i;
                }
            }
        }
        if (t.kind == TokenKind::End) {
            if (!lengthens) {
                s.scanned = text.size();
                s.depthBefore = s.depth;
                s.barsBefore = s.bars;
                s.trailingBefore = s.trailingOperator;
                s.contentBefore = s.hasContent;
            }
            break;
        }
        gap = t.position + t.length;
        lengthens = false;
        // A bar where an operand is awaited opens an absolute value, one after an operand
        // closes the innermost open one; any other bar is the parser's to refuse.
        bool opensBar = false;
        switch (t.kind) {
        case TokenKind::Bar:
            if (!s.hasContent || s.trailingOperator) {
                ++s.bars;
                opensBar = true;
            } else if (s.bars > 0) {
                --s.bars;
            }
            break;
        case TokenKind::Comment:
            if (!t.text.isEmpty()) {
                s.commentOpen = true;
                s.scanned = qMax(t.position + 2, text.size() - 1);
                s.depthBefore = s.depth;
                s.barsBefore = s.bars;
                s.trailingBefore = s.trailingOperator;
                s.contentBefore = s.hasContent;
                *state = s;
                return -1;
            }
            continue;
        case TokenKind::Semicolon:
            if (s.depth <= 0) {
                if (!s.hasContent)
                    continue; // an empty statement
                reached = t.position;
                *state = s;
                return t.position;
            }
            break;
        case TokenKind::LParen: case TokenKind::LBrace:
            ++s.depth;
            break;
        case TokenKind::RParen: case TokenKind::RBrace:
            --s.depth;
            break;
        default:
            break;
        }
        s.hasContent = true;
        s.trailingOperator = opensBar || asksForMore(t);
        if (gap == text.size()) {
            // A later scan starts again at the last token.
            lengthens = true;
            s.scanned = t.position;
            s.depthBefore = before.depth;
            s.barsBefore = before.bars;
            s.trailingBefore = before.trailingOperator;
            s.contentBefore = before.hasContent;
        }
    }
    *state = s;
    return -1;
}

} // namespace Zorvan
