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

// Colours a formula (plain text or MathML) in a text document, marks the bracket that matches
// the one at the cursor and underlines where the formula is wrong. After each change it knows
// whether the whole document is a correct formula and, for the cursor position it is given,
// which call the cursor is in.
class ZORVANGUI_EXPORT AlgebraHighlighter : public QSyntaxHighlighter
{
    Q_OBJECT
public:
    enum Mode {
        ExpressionMode = 0,
        MathMLMode = 1,
        AutodetectMode = 2 // MathML when the text is (Expression::isMathML)
    };

    // The classes of text that get a colour of their own.
    enum TokenClass {
        NumberClass,
        FunctionClass,  // a built-in function
        KeywordClass,   // a keyword or a constant: vector, sum, pi, true
        VariableClass,  // a name the analyzer's variables define, or a parameter of the formula
        UnknownClass,   // any other name
        OperatorClass,  // operators (and, not too), brackets and separators
        TagClass,       // MathML tags
        CommentClass
    };

    explicit AlgebraHighlighter(QTextDocument* parent, const Analyzer* analyzer = nullptr);
    ~AlgebraHighlighter() override;

    Mode mode() const { return m_mode; }
    void setMode(Mode mode) { m_mode = mode; }

    const Analyzer* analyzer() const { return m_analyzer; }
    void setAnalyzer(const Analyzer* analyzer) { m_analyzer = analyzer; }

    int cursorPosition() const { return m_cursorPosition; }
    void setCursorPosition(int position);

    bool isCorrect() const;
    // Where the error that is underlined starts and how many characters it covers; -1 and 0
    // for a correct formula, or when the engine's report names no place.
    int errorPosition() const;
    int errorLength() const;

    // The call that encloses the cursor: the name of the function (empty when the cursor is in
    // no call), the index of the argument the cursor is in, and whether it is in the bounds of
    // a sum, a product or a derivative (after the ':').
    QString editingName() const;
    int editingParameter() const;
    bool editingBounds() const;

    QTextCharFormat tokenFormat(TokenClass token) const;
    QTextCharFormat matchedBracketFormat() const;

protected:
    void highlightBlock(const QString& text) override;

private:
    bool isMathMLText(const QString& text) const;
    void ensureAnalysis() const;

    Mode m_mode = ExpressionMode;
    const Analyzer* m_analyzer = nullptr;
    int m_cursorPosition = 0;
    std::unique_ptr<AlgebraHighlighterPrivate> d;
};

} // namespace Zorvan

#endif
