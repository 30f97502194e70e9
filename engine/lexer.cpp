/*
 * Splits formula text into tokens and, separately, finds where one statement ends in a longer
 * text. Both jobs use one symbol list, built once from the language table, so an operator added
 * there reaches both. lex() runs a Lexer once: its loop skips space and comments, chooses a
 * number, name or symbol by the next characters, and stops after an End or Error token.
 * statementEnd() makes no tokens; it walks the characters and keeps its state in a TextEnd, from
 * which a later call can go on after a result of -1.
 */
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

bool isNamePart(QChar c)
{
    return c.isLetter() || isDigit(c) || c == QLatin1Char('_');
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

    // Each spelling of an operator gets its own symbol, so `^` and `**` are two symbols with the
    // same code.
    Symbols()
    {
        static const struct { const char* text; TokenKind kind; } punctuation[] = {
            {":=", TokenKind::Assign}, {"->", TokenKind::Arrow}, {"..", TokenKind::DotDot},
            {"(", TokenKind::LParen}, {")", TokenKind::RParen}, {"{", TokenKind::LBrace},
            {"}", TokenKind::RBrace}, {",", TokenKind::Comma}, {";", TokenKind::Semicolon},
            {"?", TokenKind::Question}, {":", TokenKind::Colon},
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
                // `-` is in the table twice, as Minus and as Negate. The second entry finds the
                // symbol made for the first and fills its other field, leaving one symbol with
                // both codes.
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
        // symbol() takes the first match, so `<=` has to stand before `<`; otherwise `x <= 1`
        // would give `<` and then `=`. The words need no order because name() compares them whole.
        std::stable_sort(symbols.begin(), symbols.end(),
                         [](const Symbol& a, const Symbol& b) { return a.text.size() > b.text.size(); });
    }
};

const Symbols& symbolTable()
{
    // Built at the first call, which C++ makes thread-safe; afterwards the table is only read.
    static const Symbols table;
    return table;
}

class Lexer
{
public:
    explicit Lexer(const QString& text) : m_text(text) {}

    LexResult run();

private:
    // Past the end this gives the null character, which is no digit, dot or sign, so look-ahead
    // needs no bounds check of its own.
    QChar at(int i) const { return i < m_text.size() ? m_text.at(i) : QChar(); }
    int column(int position);
    bool skipSpaceAndComments();
    Token number();
    Token name();
    Token symbol();
    Token error(const QString& message) const;

    // A reference, not a copy: the string must outlive the Lexer. The positions below only move
    // forward, so a Lexer serves for one run.
    const QString& m_text;
    int m_pos = 0;
    LexResult m_result;
    // Columns count code points: the surrogate pairs before m_scanned.
    int m_scanned = 0;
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

LexResult Lexer::run()
{
    for (;;) {
        // The error token for the open comment is already in the list, so no End token follows it.
        if (!skipSpaceAndComments())
            break;
        if (m_pos >= m_text.size()) {
            Token end;
            end.position = m_pos;
            end.column = column(m_pos);
            m_result.tokens.append(end);
            break;
        }
        const QChar c = m_text.at(m_pos);
        int units = 1;
        const int start = m_pos;
        Token t;
        // The character after the dot tells `.5`, a number, from the `..` of a range, which goes
        // to symbol().
        if (isDigit(c) || (c == QLatin1Char('.') && isDigit(at(m_pos + 1))))
            t = number();
        else if (isNameStart(codePointAt(m_text, m_pos, &units)))
            t = name();
        else
            t = symbol();
        t.column = column(start);
        m_result.tokens.append(t);
        // An unexpected character leaves m_pos where it was, so without this break the loop would
        // read it again forever.
        if (t.kind == TokenKind::Error)
            break;
    }
    return m_result;
}

// White space, and comments `// text //`. False (after appending an error token) when a
// comment is not closed.
bool Lexer::skipSpaceAndComments()
{
    while (m_pos < m_text.size()) {
        const QChar c = m_text.at(m_pos);
        // Line breaks are plain space here; only statementEnd() gives them a meaning.
        if (c.isSpace()) {
            ++m_pos;
        } else if (c == QLatin1Char('/') && at(m_pos + 1) == QLatin1Char('/')) {
            // The search starts behind the opening pair, so that pair cannot close itself. `////`
            // is an empty comment, and a comment may run over several lines.
            const int close = m_text.indexOf(QLatin1String("//"), m_pos + 2);
            if (close < 0) {
                Token t = error(QCoreApplication::translate("QCoreApplication",
                    "Unterminated comment at column %1").arg(column(m_pos)));
                t.length = m_text.size() - m_pos;
                m_result.tokens.append(t);
                return false;
            }
            m_result.comments.append(m_text.mid(m_pos + 2, close - m_pos - 2).trimmed());
            m_pos = close + 2;
        } else {
            break;
        }
    }
    return true;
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
    t.text = m_text.mid(m_pos, t.length);
    m_pos = i;
    // Comparing whole words keeps `android` a name. Keywords and functions such as `sum` and `sin`
    // stay Name tokens as well.
    for (const Symbol& w : symbolTable().words) {
        if (w.text == t.text) {
            t.kind = TokenKind::Operator;
            t.infix = w.infix;
            t.prefix = w.prefix;
        }
    }
    return t;
}

Token Lexer::symbol()
{
    for (const Symbol& s : symbolTable().symbols) {
        // Near the end of the text midRef() gives a shorter piece, which cannot equal a longer
        // symbol.
        if (m_text.midRef(m_pos, s.text.size()) == s.text) {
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
    // Measuring the code point keeps a surrogate pair whole in the message and in the token's
    // length.
    int units = 1;
    codePointAt(m_text, m_pos, &units);
    Token t = error(QCoreApplication::translate("QCoreApplication",
        "Unexpected character '%1' at column %2").arg(m_text.mid(m_pos, units)).arg(column(m_pos)));
    t.length = units;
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

bool isOperatorWord(const QString& word)
{
    for (const Symbol& w : symbolTable().words) {
        if (w.text == word)
            return true;
    }
    return false;
}

// The characters that end an operator wanting a right-hand side, or a punctuation mark that
// opens or continues a list.
bool endsOperator(QChar c)
{
    static const QString characters = [] {
        QString text = QStringLiteral(",?:(=>"); // lists, piecewise, bounds, calls, :=, ->
        // A postfix operator is left out, so a line ending in `n!` is complete. operatorEntry() is
        // asked only when there is no prefix code, and then infix is set.
        for (const Symbol& s : symbolTable().symbols) {
            if (s.kind == TokenKind::Operator && (s.prefix != Ast::Op::None
                || Ast::operatorEntry(s.infix)->fixity == Language::Fixity::Infix)
                && !text.contains(s.text.back()))
                text += s.text.back();
        }
        return text;
    }();
    return characters.contains(c);
}

} // namespace

LexResult lex(const QString& text)
{
    return Lexer(text).run();
}

// A character scan that knows just enough of the language to find statement ends: brackets,
// comments, and whether the last token is one that needs a right-hand side.
namespace {
thread_local qint64 scannedCharacters = 0;
}

qint64 charactersScanned()
{
    return scannedCharacters;
}

int statementEnd(const QString& text, TextEnd* state, bool resume, int from)
{
    TextEnd s = resume ? *state : TextEnd();
    QString word = s.word;
    // When resuming, `from` is ignored.
    const int start = resume ? s.scanned : from;
    // The destructor adds the distance covered on every return path. It reads i through a pointer,
    // so i must be declared before count.
    struct Count { int start; const int* at; ~Count() { scannedCharacters += *at - start; } };
    int i = start;
    const Count count{start, &i};
    for (; i < text.size(); ++i) {
        const QChar c = text.at(i);
        // Comment text leaves trailingOperator and hasContent alone, so after `x + // note //` a
        // line break still does not end the statement.
        if (s.commentOpen) {
            if (c == QLatin1Char('/') && i + 1 < text.size() && text.at(i + 1) == QLatin1Char('/')) {
                s.commentOpen = false;
                ++i;
            }
            continue;
        }
        if (c == QLatin1Char('/') && i + 1 < text.size() && text.at(i + 1) == QLatin1Char('/')) {
            s.commentOpen = true;
            word.clear();
            ++i;
            continue;
        }
        // A semicolon ends the statement even after a trailing operator, unlike a line break. A
        // surplus closing bracket makes depth negative, which counts as no open bracket.
        if (c == QLatin1Char(';') && s.depth <= 0) {
            if (!s.hasContent)
                continue; // an empty statement
            *state = s;
            return i;
        }
        if (c == QLatin1Char('\n') && s.depth <= 0 && s.hasContent && !s.trailingOperator) {
            *state = s;
            return i;
        }
        if (c.isSpace()) {
            word.clear();
            continue;
        }
        s.hasContent = true;
        if (isNamePart(c)) {
            word.append(c);
            // Tested again after each character: `an` gives false, `and` true, `andy` false.
            // Spaces clear the word but keep this flag.
            s.trailingOperator = isOperatorWord(word);
            continue;
        }
        word.clear();
        if (c == QLatin1Char('(') || c == QLatin1Char('{'))
            ++s.depth;
        else if (c == QLatin1Char(')') || c == QLatin1Char('}'))
            --s.depth;
        // One dot may end a number such as `2.`, but a second dot makes a range that still needs
        // its upper bound.
        s.trailingOperator = endsOperator(c)
            || (c == QLatin1Char('.') && i > 0 && text.at(i - 1) == QLatin1Char('.'));
    }
    // scanned and word are stored only here, so resuming is valid only after -1. If the text
    // stopped at `x > 0 an`, an appended `d` completes `and`.
    s.scanned = text.size();
    s.word = word;
    *state = s;
    return -1;
}

} // namespace Zorvan
