// SPDX-License-Identifier: MIT
#include "formulascanner.h"

#include <Zorvan/tokens.h>

namespace Zorvan {
namespace FormulaScanner {

namespace {

// Kinds without a case of their own become Operator, so a kind added to the lexer is coloured as
// an operator until it gets a case here.
Lexeme::Kind lexemeKind(TokenKind kind)
{
    switch (kind) {
    case TokenKind::Number: return Lexeme::Number;
    case TokenKind::Name: return Lexeme::Name;
    case TokenKind::LParen: case TokenKind::LBrace: return Lexeme::Open;
    case TokenKind::RParen: case TokenKind::RBrace: return Lexeme::Close;
    case TokenKind::Comma: return Lexeme::Comma;
    case TokenKind::Colon: return Lexeme::Colon;
    case TokenKind::Comment: return Lexeme::Comment;
    case TokenKind::Error: case TokenKind::End: return Lexeme::Error;
    default: return Lexeme::Operator;
    }
}

// Appends the lexemes of text[begin, end), placed in the whole text.
void scan(const QString& text, int begin, int end, QVector<Lexeme>* out)
{
    // A slice is lexed as a text of its own and its tokens count from 0, so `begin` is added back
    // to place them in the whole text.
    const QString part = begin == 0 && end == text.size() ? text : text.mid(begin, end - begin);
    for (const TokenSpan& t : tokenize(part))
        out->append(Lexeme{lexemeKind(t.kind), begin + t.position, t.length});
}

// Expects `(` or `{`, the two shapes lexemeKind() turns into Open.
QChar closerOf(QChar open)
{
    return open == QLatin1Char('(') ? QLatin1Char(')') : QLatin1Char('}');
}

// Pairs each closing bracket with the innermost open one of the same shape; a closing bracket
// of the other shape stays unmatched and leaves the open one waiting.
void matchBrackets(const QString& text, QVector<Lexeme>& lexemes)
{
    // Indexes of the brackets still waiting, innermost last. In "(a})" the `}` is skipped and
    // lexemes 0 and 3 pair; in "{(}" the waiting `(` leaves all three unmatched.
    QVector<int> open;
    for (int i = 0; i < lexemes.size(); ++i) {
        Lexeme& l = lexemes[i];
        if (l.kind == Lexeme::Open) {
            open.append(i);
        } else if (l.kind == Lexeme::Close && !open.isEmpty()) {
            const int o = open.last();
            if (closerOf(text.at(lexemes[o].position)) != text.at(l.position))
                continue;
            open.removeLast();
            l.match = o;
            lexemes[o].match = i;
        }
    }
}

} // namespace

QVector<Lexeme> scanExpression(const QString& text)
{
    QVector<Lexeme> lexemes;
    scan(text, 0, text.size(), &lexemes);
    matchBrackets(text, lexemes);
    return lexemes;
}

// Brackets are not paired here, so every `match` stays -1.
QVector<Lexeme> scanMathML(const QString& text)
{
    QVector<Lexeme> lexemes;
    int pos = 0;
    while (pos < text.size()) {
        const int tag = text.indexOf(QLatin1Char('<'), pos);
        const int textEnd = tag < 0 ? text.size() : tag;
        scan(text, pos, textEnd, &lexemes);
        if (tag < 0)
            break;
        const int close = text.indexOf(QLatin1Char('>'), tag);
        // An unclosed tag runs to the end of the text, which also ends the loop. In "<ci>x</ci>"
        // the first tag spans 0 to 3, `x` is scanned from 4, and the second tag starts at 5.
        pos = close < 0 ? text.size() : close + 1;
        lexemes.append(Lexeme{Lexeme::Tag, tag, pos - tag});
    }
    return lexemes;
}

} // namespace FormulaScanner
} // namespace Zorvan
