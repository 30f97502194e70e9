// SPDX-License-Identifier: MIT
#include "algebrahighlighter.h"

#include "formulascanner.h"

#include <Zorvan/analyzer.h>
#include <Zorvan/expression.h>
#include <Zorvan/language.h>
#include <Zorvan/variables.h>

#include <QSet>
#include <QTextBlock>
#include <QTextDocument>

#include <algorithm>

namespace Zorvan {

using FormulaScanner::Lexeme;

namespace {

// Holds as the table size only while CommentClass has the highest value of the enum; a class
// placed after it would index past the end of formats.
const int ClassCount = AlgebraHighlighter::CommentClass + 1;

QTextCharFormat colourFormat(const QColor& colour, bool bold = false, bool italic = false)
{
    QTextCharFormat f;
    f.setForeground(colour);
    if (bold)
        f.setFontWeight(QFont::Bold);
    f.setFontItalic(italic);
    return f;
}

// The call around the cursor. The name is empty when there is none, parameter counts from zero,
// and bounds tells whether a colon was met directly inside the call's brackets before the cursor.
struct EditingCall
{
    QString name;
    int parameter = 0;
    bool bounds = false;
};

} // namespace

// Keeps one analysis of the whole document, shared by all queries and by the colouring of each
// block. analyse() compares its inputs with the remembered ones and, on a change, scans the
// lexemes, checks the text and classifies the names. Positions count from the start of the
// document, so block code has to subtract the block's offset.
class AlgebraHighlighterPrivate
{
public:
    AlgebraHighlighterPrivate()
    {
        formats[AlgebraHighlighter::NumberClass] = colourFormat(QColor(0, 0, 200));
        formats[AlgebraHighlighter::FunctionClass] = colourFormat(QColor(0, 120, 0), true);
        formats[AlgebraHighlighter::KeywordClass] = colourFormat(QColor(140, 0, 140), true);
        formats[AlgebraHighlighter::VariableClass] = colourFormat(QColor(160, 80, 0));
        formats[AlgebraHighlighter::UnknownClass] = colourFormat(QColor(90, 90, 90), false, true);
        formats[AlgebraHighlighter::OperatorClass] = colourFormat(QColor(170, 0, 0));
        formats[AlgebraHighlighter::TagClass] = colourFormat(QColor(0, 110, 170));
        formats[AlgebraHighlighter::CommentClass] = colourFormat(QColor(128, 128, 128), false, true);
        matched.setBackground(QColor(255, 215, 120));
        matched.setFontWeight(QFont::Bold);
    }

    void analyse(const QString& text, bool mathml, const Analyzer* analyzer);
    QSet<QString> check(const QSharedPointer<Variables>& store);
    void classify(const Variables* store, const QSet<QString>& bound);
    AlgebraHighlighter::TokenClass languageClass(const QString& word);
    bool isPair(const QPair<int, int>& pair) const;
    int lexemeAt(int position) const;
    void findError(const Diagnostics& errors);
    EditingCall editingCall(int cursor) const;
    QPair<int, int> bracketPair(int cursor) const;

    // What the analysis was made for.
    bool valid = false;
    QString text;
    bool mathml = false;
    // This pointer and the next are kept only to be compared with those of the next call; nothing
    // reads through them.
    const Analyzer* analyzer = nullptr;
    const Variables* variables = nullptr;
    // 0 stands for no store; the revision counter of the stores starts at 1.
    quint64 revision = 0;

    QVector<Lexeme> lexemes;
    // Runs parallel to lexemes: the same index gives a lexeme and its class, so both must be
    // rebuilt together.
    QVector<AlgebraHighlighter::TokenClass> classes;
    bool correct = true;
    // -1 when there is no error or when no error has a place in the text.
    int errorPosition = -1;
    int errorLength = 0;

    // The cursor for which editing was computed. It is mutable so that the const lookup can
    // remember its result, and analyse() resets it because new lexemes make that result stale.
    mutable int editingCursor = -1;
    mutable EditingCall editing;
    // Document positions of the two marked brackets, the left one first; (-1, -1) when none are
    // marked.
    QPair<int, int> shownPair{-1, -1};

    // The class each name has in the language (UnknownClass for a name it does not know);
    // formulas repeat their names, and the language does not change.
    QHash<QString, AlgebraHighlighter::TokenClass> wordClasses;

    QTextCharFormat formats[ClassCount];
    QTextCharFormat matched;

    AlgebraHighlighter::Mode mode = AlgebraHighlighter::ExpressionMode;
    // The analyzer the host gave, not owned.
    const Analyzer* hostAnalyzer = nullptr;
    int cursorPosition = 0;
};

// Operators are looked up before whatType, so a word that the language lists as an infix or prefix
// operator gets the operator class whatever whatType would say.
AlgebraHighlighter::TokenClass AlgebraHighlighterPrivate::languageClass(const QString& word)
{
    const auto known = wordClasses.constFind(word);
    if (known != wordClasses.constEnd())
        return *known;
    AlgebraHighlighter::TokenClass c = AlgebraHighlighter::UnknownClass;
    if (Language::findOperator(word, Language::Fixity::Infix)
        || Language::findOperator(word, Language::Fixity::Prefix)) {
        c = AlgebraHighlighter::OperatorClass;
    } else {
        switch (Expression::whatType(word)) {
        case Object::Operator: c = AlgebraHighlighter::FunctionClass; break;
        case Object::Value:
        case Object::Container: c = AlgebraHighlighter::KeywordClass; break;
        default: break;
        }
    }
    // Typing produces ever new names; dropping the whole cache past this size bounds its memory,
    // and later lookups fill it again.
    if (wordClasses.size() > 4096)
        wordClasses.clear();
    wordClasses.insert(word, c);
    return c;
}

// Cuts, checks and classifies the text, unless nothing it depends on changed since the last time.
void AlgebraHighlighterPrivate::analyse(const QString& source, bool isMathML, const Analyzer* a)
{
    const QSharedPointer<Variables> store = a ? a->variables() : QSharedPointer<Variables>();
    // The revision shows changes inside the store: when a variable is added, its name must change
    // class although the text stayed the same.
    const quint64 rev = store ? store->revision() : 0;
    if (valid && source == text && isMathML == mathml && a == analyzer && store.data() == variables
        && rev == revision)
        return;
    valid = true;
    text = source;
    mathml = isMathML;
    analyzer = a;
    variables = store.data();
    revision = rev;
    editingCursor = -1;

    lexemes = mathml ? FormulaScanner::scanMathML(text) : FormulaScanner::scanExpression(text);
    // The check comes first because it yields the names the formula binds, which classify() needs
    // to tell variables from unknown names.
    classify(store.data(), check(store));
}

// Parses and types the text against the store; returns the names the formula itself binds
// (the declared name and the parameters of its lambda).
QSet<QString> AlgebraHighlighterPrivate::check(const QSharedPointer<Variables>& store)
{
    correct = true;
    errorPosition = -1;
    errorLength = 0;
    QSet<QString> bound;
    // Blank text counts as correct, so an empty editor shows no error.
    if (text.trimmed().isEmpty())
        return bound;
    const Expression e(text, mathml);
    // Without a tree no names are bound, so while the text does not parse, a parameter is coloured
    // as a variable only if the store has its name.
    if (!e.isCorrect()) {
        correct = false;
        findError(e.diagnostics());
        return bound;
    }
    // A separate analyzer over the same store finds the errors that parsing alone does not show,
    // and leaves the host's analyzer with its own expression.
    Analyzer checker(store);
    checker.setExpression(e);
    correct = checker.isCorrect();
    if (!correct)
        findError(checker.diagnostics());
    if (e.isDeclaration())
        bound.insert(e.name());
    // For a declaration of f as a lambda over x, both f and x end up bound: f from the
    // declaration, x from its value.
    const Expression value = e.isDeclaration() ? e.declarationValue() : e;
    if (value.isLambda()) {
        const QStringList params = value.bvarList();
        bound.unite(QSet<QString>(params.begin(), params.end()));
    }
    return bound;
}

void AlgebraHighlighterPrivate::classify(const Variables* store, const QSet<QString>& bound)
{
    classes.resize(lexemes.size());
    for (int i = 0; i < lexemes.size(); ++i) {
        const Lexeme& l = lexemes.at(i);
        // The kinds not listed below, such as brackets, commas and colons, keep this class. Error
        // lexemes get it too, but highlightBlock() skips them.
        AlgebraHighlighter::TokenClass c = AlgebraHighlighter::OperatorClass;
        switch (l.kind) {
        case Lexeme::Number: c = AlgebraHighlighter::NumberClass; break;
        case Lexeme::Comment: c = AlgebraHighlighter::CommentClass; break;
        case Lexeme::Tag: c = AlgebraHighlighter::TagClass; break;
        case Lexeme::Name: {
            const QString word = text.mid(l.position, l.length);
            c = languageClass(word);
            // Only names unknown to the language are looked up here, so a parameter named like a
            // built-in function keeps the function's colour.
            if (c == AlgebraHighlighter::UnknownClass && (bound.contains(word) || (store && store->contains(word))))
                c = AlgebraHighlighter::VariableClass;
            break;
        }
        default: break;
        }
        classes[i] = c;
    }
}

// The index of the lexeme that covers `position`, or -1.
int AlgebraHighlighterPrivate::lexemeAt(int position) const
{
    // Needs the lexemes sorted by position. The search gives the first one that starts after the
    // position, so the one before it is the only candidate, and it may end too early: with lexemes
    // at 0 (length 3) and 4, position 3 lies in the gap and gives -1.
    auto it = std::upper_bound(lexemes.begin(), lexemes.end(), position,
                               [](int p, const Lexeme& l) { return p < l.position; });
    if (it == lexemes.begin())
        return -1;
    --it;
    return position < it->position + it->length ? int(it - lexemes.begin()) : -1;
}

// Underlines the first error that names a part of the text. A place at the end of the text
// (what is missing there) marks the last visible character, so that it shows.
void AlgebraHighlighterPrivate::findError(const Diagnostics& errors)
{
    for (const Diagnostic& error : errors) {
        if (!error.hasPosition() || text.isEmpty())
            continue;
        // For the text "sin( " and an error at 5, its end, the mark starts at 4, steps back over
        // the space to 3 and underlines the bracket.
        int position = qMin(error.position, text.size());
        int length = qMax(error.length, 1);
        if (position == text.size()) {
            position = text.size() - 1;
            while (position > 0 && text.at(position).isSpace())
                --position;
            length = 1;
        }
        errorPosition = position;
        // Clips the mark to the text, so errorPosition + errorLength never passes its end.
        errorLength = qMin(length, text.size() - position);
        return;
    }
}

// Walks the brackets before the cursor, keeping one frame per open bracket, and reports the
// innermost frame that is a call: a bracket right after a name.
EditingCall AlgebraHighlighterPrivate::editingCall(int cursor) const
{
    // editingName(), editingParameter() and editingBounds() each come here, usually for the same
    // cursor, so the walk is done once.
    if (cursor == editingCursor)
        return editing;
    // name is the index of the lexeme before the bracket, or -1 for a bracket that is not a call.
    struct Frame { int name; int parameter; bool bounds; };
    QVector<Frame> frames;
    // A bracket that starts right at the cursor is not entered yet, so only lexemes that start
    // before it count.
    for (int i = 0; i < lexemes.size() && lexemes.at(i).position < cursor; ++i) {
        switch (lexemes.at(i).kind) {
        case Lexeme::Open: {
            const bool call = i > 0 && lexemes.at(i - 1).kind == Lexeme::Name;
            frames.append(Frame{call ? i - 1 : -1, 0, false});
            break;
        }
        case Lexeme::Close:
            // A closing bracket with no open one before it is ignored, as half-typed text often
            // has such brackets.
            if (!frames.isEmpty())
                frames.removeLast();
            break;
        case Lexeme::Comma:
            if (!frames.isEmpty())
                ++frames.last().parameter;
            break;
        case Lexeme::Colon:
            if (!frames.isEmpty())
                frames.last().bounds = true;
            break;
        default:
            break;
        }
    }
    EditingCall result;
    // Plain brackets are passed over, but their commas stay in their own frame: with the cursor at
    // the end of "g(a,(b,c" the result is g with parameter 1, not 2.
    for (int f = frames.size() - 1; f >= 0; --f) {
        if (frames.at(f).name < 0)
            continue;
        const Lexeme& n = lexemes.at(frames.at(f).name);
        result.name = text.mid(n.position, n.length);
        result.parameter = frames.at(f).parameter;
        result.bounds = frames.at(f).bounds;
        break;
    }
    editingCursor = cursor;
    editing = result;
    return result;
}

// The character positions of the bracket next to the cursor (the one before it first) and of
// its match; (-1, -1) when there is no matched bracket there.
QPair<int, int> AlgebraHighlighterPrivate::bracketPair(int cursor) const
{
    // In "f(x)" with the cursor at 4, position 3 holds the closing bracket, whose match is at 1,
    // giving (1, 3). An unmatched bracket before the cursor does not stop the one after it from
    // being tried. At cursor 0 the first position is -1, which no lexeme covers.
    for (int position : {cursor - 1, cursor}) {
        const int l = lexemeAt(position);
        if (l < 0)
            continue;
        const Lexeme& b = lexemes.at(l);
        if ((b.kind == Lexeme::Open || b.kind == Lexeme::Close) && b.match >= 0)
            return qMakePair(qMin(b.position, lexemes.at(b.match).position),
                             qMax(b.position, lexemes.at(b.match).position));
    }
    return qMakePair(-1, -1);
}

// True when `pair` holds the positions of two brackets that match in the current text.
bool AlgebraHighlighterPrivate::isPair(const QPair<int, int>& pair) const
{
    // The pair may date from before an edit, so both positions must still be the starts of lexemes
    // that match each other; (-1, -1) fails here as well.
    const int open = lexemeAt(pair.first);
    const int close = lexemeAt(pair.second);
    return open >= 0 && close >= 0 && lexemes.at(open).match == close
        && lexemes.at(open).position == pair.first && lexemes.at(close).position == pair.second;
}

// The analyzer is not owned and must live as long as it is set here, since each analysis asks it
// for its variables. Null means that there is no store to look names up in.
AlgebraHighlighter::AlgebraHighlighter(QTextDocument* parent, const Analyzer* analyzer)
    : QSyntaxHighlighter(parent)
    , d(new AlgebraHighlighterPrivate)
{
    d->hostAnalyzer = analyzer;
}

AlgebraHighlighter::~AlgebraHighlighter() = default;

AlgebraHighlighter::Mode AlgebraHighlighter::mode() const
{
    return d->mode;
}

// Only stores the mode. The next query or block sees it through ensureAnalysis(), but colours
// already shown stay until something highlights the blocks again.
void AlgebraHighlighter::setMode(Mode mode)
{
    d->mode = mode;
}

const Analyzer* AlgebraHighlighter::analyzer() const
{
    return d->hostAnalyzer;
}

// As with setMode(), nothing is coloured again here; the next analysis notices the new pointer.
void AlgebraHighlighter::setAnalyzer(const Analyzer* analyzer)
{
    d->hostAnalyzer = analyzer;
}

int AlgebraHighlighter::cursorPosition() const
{
    return d->cursorPosition;
}

bool AlgebraHighlighter::isMathMLText(const QString& text) const
{
    switch (d->mode) {
    case ExpressionMode: return false;
    case MathMLMode: return true;
    default: return Expression::isMathML(text);
    }
}

// Analyses the document again when its text, the mode or the analyzer's variables changed.
void AlgebraHighlighter::ensureAnalysis() const
{
    // The plain text has one character for each block separator, so an index into it is also a
    // document position.
    const QString text = document() ? document()->toPlainText() : QString();
    d->analyse(text, isMathMLText(text), d->hostAnalyzer);
}

bool AlgebraHighlighter::isCorrect() const
{
    ensureAnalysis();
    return d->correct;
}

// Can be -1 although isCorrect() is false, when no diagnostic carries a position.
int AlgebraHighlighter::errorPosition() const
{
    ensureAnalysis();
    return d->errorPosition;
}

int AlgebraHighlighter::errorLength() const
{
    ensureAnalysis();
    return d->errorLength;
}

// MathML has no calls in brackets to follow, so there the name is always empty.
QString AlgebraHighlighter::editingName() const
{
    ensureAnalysis();
    return d->mathml ? QString() : d->editingCall(d->cursorPosition).name;
}

int AlgebraHighlighter::editingParameter() const
{
    ensureAnalysis();
    return d->mathml ? 0 : d->editingCall(d->cursorPosition).parameter;
}

bool AlgebraHighlighter::editingBounds() const
{
    ensureAnalysis();
    return !d->mathml && d->editingCall(d->cursorPosition).bounds;
}

// Stores the cursor position; when that moves the bracket marks, the blocks that hold the old
// and the new marks are coloured again.
void AlgebraHighlighter::setCursorPosition(int position)
{
    d->cursorPosition = position;
    if (!document())
        return;
    // The lexemes must belong to the current text before brackets are looked up in them.
    ensureAnalysis();
    const QPair<int, int> pair = d->mathml ? qMakePair(-1, -1) : d->bracketPair(position);
    if (pair == d->shownPair)
        return;
    const QPair<int, int> old = d->shownPair;
    // Must be set before the blocks are coloured again, because highlightBlock() takes the marks
    // from it.
    d->shownPair = pair;
    QVector<int> blocks;
    for (int p : {old.first, old.second, pair.first, pair.second}) {
        const QTextBlock block = p >= 0 ? document()->findBlock(p) : QTextBlock();
        // An old position may lie past the end after a deletion, which gives an invalid block.
        // Marks that share a block have it coloured once.
        if (block.isValid() && !blocks.contains(block.blockNumber())) {
            blocks.append(block.blockNumber());
            rehighlightBlock(block);
        }
    }
}

QTextCharFormat AlgebraHighlighter::tokenFormat(TokenClass token) const
{
    return d->formats[qBound(0, int(token), ClassCount - 1)];
}

QTextCharFormat AlgebraHighlighter::matchedBracketFormat() const
{
    return d->matched;
}

// Colours in three layers: token classes, then the error underline, then the bracket marks. The
// later layers start from the format already set on a character, so its token colour survives
// them.
void AlgebraHighlighter::highlightBlock(const QString& text)
{
    ensureAnalysis();
    const int offset = currentBlock().position();
    const int end = offset + text.size();
    // Finds the first lexeme that ends after the block's start, which may have begun in an earlier
    // block.
    auto it = std::lower_bound(d->lexemes.cbegin(), d->lexemes.cend(), offset,
                               [](const Lexeme& l, int p) { return l.position + l.length <= p; });
    for (; it != d->lexemes.cend() && it->position < end; ++it) {
        if (it->kind == Lexeme::Error)
            continue; // no colour for what the language does not know
        // Clips a lexeme that spans lines to this block: with the block at 10 and a lexeme from 7
        // to 13, the first three characters are coloured.
        const int from = qMax(it->position, offset);
        const int to = qMin(it->position + it->length, end);
        setFormat(from - offset, to - from, d->formats[d->classes.at(int(it - d->lexemes.cbegin()))]);
    }

    const int errorFrom = qMax(d->errorPosition, offset);
    const int errorTo = qMin(d->errorPosition + d->errorLength, end);
    // Goes character by character because the underlined part may cover tokens of different
    // formats.
    for (int i = errorFrom; d->errorPosition >= 0 && i < errorTo; ++i) {
        QTextCharFormat f = format(i - offset);
        f.setUnderlineStyle(QTextCharFormat::WaveUnderline);
        f.setUnderlineColor(Qt::red);
        setFormat(i - offset, 1, f);
    }

    // The marks stay where setCursorPosition put them; an edit that moved the brackets away
    // drops them until the cursor position comes again.
    if (d->mathml || !d->isPair(d->shownPair))
        d->shownPair = qMakePair(-1, -1);
    // A mark may lie in another block, and a missing one is -1; both fall outside the range and
    // are skipped.
    for (int p : {d->shownPair.first, d->shownPair.second}) {
        if (p < offset || p >= end)
            continue;
        QTextCharFormat f = format(p - offset);
        f.merge(d->matched);
        setFormat(p - offset, 1, f);
    }
}

} // namespace Zorvan
