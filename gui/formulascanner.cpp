/*
 * Cuts formula text, plain or MathML, into lexemes in a single left-to-right pass for the editor
 * to colour. A Scanner works on one range of the text and appends to a vector owned by the caller,
 * with positions counted from the start of the whole text. White space yields no lexeme, so
 * neighbours may have gaps between them. Plain text gets a second pass that links brackets by
 * their index in the finished vector; MathML alternates between tags and a fresh Scanner for the
 * text between them, and its brackets keep a match of -1.
 */
#include "formulascanner.h"

namespace Zorvan {
namespace FormulaScanner {

namespace {

// The code point at `i` (a surrogate pair counts as one) and how many UTF-16 units it takes.
uint codePointAt(const QString& text, int i, int end, int* units)
{
    const QChar c = text.at(i);
    // A pair split by `end` is not joined: the high surrogate then counts as one unit by itself.
    if (c.isHighSurrogate() && i + 1 < end && text.at(i + 1).isLowSurrogate()) {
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
    // Wider than isDigit(), which takes decimal digits only: "x²" is one name, while a leading "²"
    // starts neither a number nor a name and ends up as an operator.
    return QChar::isLetterOrNumber(c) || c == '_';
}

class Scanner
{
public:
    Scanner(const QString& text, int begin, int end, QVector<Lexeme>* out)
        : m_text(text), m_pos(begin), m_end(end), m_out(out) {}

    void run()
    {
        // Every branch must advance m_pos by at least one unit, or this loop would not end.
        // Comments are tested before punctuation, which would otherwise take the slashes as an
        // operator.
        while (m_pos < m_end) {
            const QChar c = m_text.at(m_pos);
            if (c.isSpace())
                ++m_pos;
            else if (startsComment(m_pos))
                comment();
            else if (c.isDigit() || (c == QLatin1Char('.') && digitAt(m_pos + 1)))
                number();
            else if (nameStartsAt(m_pos))
                name();
            else
                punctuation(c);
        }
    }

private:
    // Gives a null character from m_end on, so lookahead needs no bounds check and never sees past
    // the range, such as into a following tag.
    QChar at(int i) const { return i < m_end ? m_text.at(i) : QChar(); }
    bool nameStartsAt(int i) const
    {
        int units;
        return i < m_end && isNameStart(codePointAt(m_text, i, m_end, &units));
    }
    // The UTF-16 units of the name character at `i`, 0 when none is there.
    int namePartAt(int i) const
    {
        int units = 0;
        return i < m_end && isNamePart(codePointAt(m_text, i, m_end, &units)) ? units : 0;
    }
    bool digitAt(int i) const { return i < m_end && m_text.at(i).isDigit(); }
    bool startsComment(int i) const { return at(i) == QLatin1Char('/') && at(i + 1) == QLatin1Char('/'); }

    void add(Lexeme::Kind kind, int start)
    {
        // Call this only after m_pos has moved past the lexeme, since the length is taken from it.
        m_out->append(Lexeme{kind, start, m_pos - start});
    }

    // comment: '//' any '//'
    void comment()
    {
        const int start = m_pos;
        // Steps over the opening slashes first, so they can't be taken for the closing ones:
        // "//a//" is one lexeme of length 5.
        m_pos += 2;
        while (m_pos < m_end && !startsComment(m_pos))
            ++m_pos;
        // Without a closing mark m_pos is already m_end, and the clamp keeps the length inside the
        // range.
        m_pos = qMin(m_pos + 2, m_end);
        add(Lexeme::Comment, start);
    }

    // number: digits ['.' digits] [('e'|'E') ['+'|'-'] digits], or '.' digits [...]
    void number()
    {
        const int start = m_pos;
        while (digitAt(m_pos))
            ++m_pos;
        // A second point means a range, so "1..n" gives the number "1", the operator ".." and the
        // name "n". A single point is taken even without digits after it, as in "1.".
        if (at(m_pos) == QLatin1Char('.') && at(m_pos + 1) != QLatin1Char('.')) {
            ++m_pos;
            while (digitAt(m_pos))
                ++m_pos;
        }
        if (at(m_pos) == QLatin1Char('e') || at(m_pos) == QLatin1Char('E')) {
            int i = m_pos + 1;
            if (at(i) == QLatin1Char('+') || at(i) == QLatin1Char('-'))
                ++i;
            // The exponent is consumed only once a digit is certain: "2e-3" is one number, but
            // "2exp" gives "2" and the name "exp".
            if (digitAt(i)) {
                m_pos = i;
                while (digitAt(m_pos))
                    ++m_pos;
            }
        }
        add(Lexeme::Number, start);
    }

    void name()
    {
        const int start = m_pos;
        while (const int units = namePartAt(m_pos))
            m_pos += units;
        add(Lexeme::Name, start);
    }

    bool endsOperator(int i) const
    {
        const QChar c = at(i);
        if (c.isNull() || c.isSpace() || namePartAt(i) || startsComment(i))
            return true;
        if (c == QLatin1Char('.') && digitAt(i + 1))
            return true;
        switch (c.unicode()) {
        case '(': case ')': case '{': case '}': case ',':
            return true;
        case ':':
            // A colon starting ":=" continues the run, any other colon ends it and becomes a
            // lexeme of its own.
            return at(i + 1) != QLatin1Char('=');
        default:
            return false;
        }
    }

    void punctuation(QChar c)
    {
        const int start = m_pos;
        switch (c.unicode()) {
        case '(': case '{':
            ++m_pos;
            add(Lexeme::Open, start);
            return;
        case ')': case '}':
            ++m_pos;
            add(Lexeme::Close, start);
            return;
        case ',':
            ++m_pos;
            add(Lexeme::Comma, start);
            return;
        case ':':
            if (at(m_pos + 1) != QLatin1Char('=')) {
                ++m_pos;
                add(Lexeme::Colon, start);
                return;
            }
            break;
        default:
            break;
        }
        // The first unit is taken untested, which guarantees progress; the rest follow until
        // endsOperator() stops them, so "--" is one operator.
        ++m_pos;
        while (!endsOperator(m_pos))
            ++m_pos;
        add(Lexeme::Operator, start);
    }

    const QString& m_text;
    int m_pos;
    int m_end;
    QVector<Lexeme>* m_out;
};

QChar closerOf(QChar open)
{
    return open == QLatin1Char('(') ? QLatin1Char(')') : QLatin1Char('}');
}

// Pairs each closing bracket with the innermost open one of the same shape; a closing bracket
// of the other shape stays unmatched and leaves the open one waiting.
void matchBrackets(const QString& text, QVector<Lexeme>& lexemes)
{
    // Indexes of the brackets still open, innermost last. In "({)}" the ")" meets "{" and is
    // skipped, then "}" pairs with "{", and "(" stays at -1.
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
            // Both ends are set, so the link can be followed either way; inserting or removing
            // lexemes afterwards would make these indexes stale.
            l.match = o;
            lexemes[o].match = i;
        }
    }
}

} // namespace

QVector<Lexeme> scanExpression(const QString& text)
{
    QVector<Lexeme> lexemes;
    Scanner(text, 0, text.size(), &lexemes).run();
    matchBrackets(text, lexemes);
    return lexemes;
}

QVector<Lexeme> scanMathML(const QString& text)
{
    QVector<Lexeme> lexemes;
    int pos = 0;
    while (pos < text.size()) {
        const int tag = text.indexOf(QLatin1Char('<'), pos);
        const int textEnd = tag < 0 ? text.size() : tag;
        // An empty stretch, as between two adjacent tags, adds nothing. "<ci>x</ci>" gives a tag
        // at 0, a name at 4 and a tag at 5.
        Scanner(text, pos, textEnd, &lexemes).run();
        if (tag < 0)
            break;
        const int close = text.indexOf(QLatin1Char('>'), tag);
        // A tag still missing its ">" takes the rest of the text, which also ends the loop.
        pos = close < 0 ? text.size() : close + 1;
        lexemes.append(Lexeme{Lexeme::Tag, tag, pos - tag});
    }
    return lexemes;
}

} // namespace FormulaScanner
} // namespace Zorvan
