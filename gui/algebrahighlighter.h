// SPDX-License-Identifier: MIT
#ifndef ZORVAN_ALGEBRAHIGHLIGHTER_H
#define ZORVAN_ALGEBRAHIGHLIGHTER_H

#include <ZorvanGui/zorvanguiexport.h>

#include <QString>
#include <QSyntaxHighlighter>
#include <QTextCharFormat>

#include <memory>

namespace Zorvan {

class Analyzer;
class AlgebraHighlighterPrivate;

/**
 * Colours a formula (plain text or MathML) in a text document, marks the bracket that matches
 * the one at the cursor and underlines where the formula is wrong. After each change it knows
 * whether the whole document is a correct formula and, for the cursor position it is given,
 * which call the cursor is in.
 *
 * The document is the parent and owner, as for any QSyntaxHighlighter; the analyzer, whose
 * variables tell defined names from unknown ones, stays the caller's and must outlive its use
 * here. Use it on the document's thread (the GUI thread). Any text is accepted: what the
 * language does not know is left uncoloured and the first error is underlined.
 */
class ZORVANGUI_EXPORT AlgebraHighlighter : public QSyntaxHighlighter
{
    Q_OBJECT
public:
    /// How the document's text is read.
    enum Mode {
        ExpressionMode = 0, //!< always as a formula in the plain language
        MathMLMode = 1,     //!< always as MathML
        AutodetectMode = 2  //!< as MathML when the text is (Expression::isMathML())
    };

    /// The classes of text that get a colour of their own.
    enum TokenClass {
        NumberClass,    //!< a number
        FunctionClass,  //!< a built-in function
        KeywordClass,   //!< a keyword or a constant: vector, sum, pi, true
        VariableClass,  //!< a name the analyzer's variables define, or a parameter of the formula
        UnknownClass,   //!< any other name
        OperatorClass,  //!< operators (and, not too), brackets and separators
        TagClass,       //!< MathML tags
        CommentClass    //!< a comment
    };

    /// Highlights `parent`, which owns the highlighter; `analyzer` (not owned, may be null)
    /// gives the variables that count as defined.
    explicit AlgebraHighlighter(QTextDocument* parent, const Analyzer* analyzer = nullptr);
    ~AlgebraHighlighter() override;

    /// How the text is read; ExpressionMode at first.
    Mode mode() const;
    /// Sets how the text is read; call rehighlight() to colour the document again.
    void setMode(Mode mode);

    /// The analyzer whose variables count as defined; may be null.
    const Analyzer* analyzer() const;
    /// Sets the analyzer (not owned; null for none); call rehighlight() to colour again.
    void setAnalyzer(const Analyzer* analyzer);

    /// The cursor position last given to setCursorPosition().
    int cursorPosition() const;
    /// Stores the cursor position, a character index in the document; when that moves the
    /// bracket marks, the blocks that hold the old and the new marks are coloured again.
    void setCursorPosition(int position);

    /// True when the whole document is a correct formula.
    bool isCorrect() const;
    /// Where the error that is underlined starts; -1 for a correct formula, or when the
    /// engine's report names no place.
    int errorPosition() const;
    /// How many characters the underlined error covers; 0 when there is none.
    int errorLength() const;

    /// The name of the function whose call encloses the cursor; empty when the cursor is in no
    /// call, and for MathML.
    QString editingName() const;
    /// The index, from 0, of the argument of that call the cursor is in.
    int editingParameter() const;
    /// True when the cursor is in the bounds of a sum, a product or a derivative (after the ':').
    bool editingBounds() const;

    /// The format of a class of text; an out-of-range value is taken as the nearest class.
    QTextCharFormat tokenFormat(TokenClass token) const;
    /// The format of the bracket at the cursor and of its match.
    QTextCharFormat matchedBracketFormat() const;

protected:
    /// Colours one block of the document from the analysis of the whole text.
    void highlightBlock(const QString& text) override;

private:
    bool isMathMLText(const QString& text) const;
    void ensureAnalysis() const;

    std::unique_ptr<AlgebraHighlighterPrivate> d;
};

} // namespace Zorvan

#endif
