// SPDX-License-Identifier: MIT
#ifndef ZORVAN_EXPRESSION_H
#define ZORVAN_EXPRESSION_H

#include <Zorvan/cn.h>
#include <Zorvan/diagnostic.h>
#include <Zorvan/object.h>

#include <QExplicitlySharedDataPointer>
#include <QMetaType>
#include <QSharedData>
#include <QString>
#include <QStringList>

#include <memory>

/// The toolkit's classes and functions: the expression engine, the editors' helpers, plots,
/// plotters and views.
namespace Zorvan {

class ExpressionPrivate;
struct ExpressionTrees;

/// \cond
namespace Detail {
// The start of an expression's shared data. The numbers that the analyzer updates in place
// (its results) are mirrored here, so that toReal() reads them inline; for every other
// expression isNumber is false.
struct ExpressionHead : public QSharedData
{
    double number = 0.;
    Cn::ValueFormat format = Cn::Real;
    bool isNumber = false;
    // Set when the engine hands out the tree of such a number: the analyzer then no longer updates
    // that expression in place.
    mutable QAtomicInt treeHandedOut;
};
} // namespace Detail
/// \endcond

/**
 * A formula: a parsed tree, or the errors that parsing reported. Copies are cheap and share the
 * tree, which is never modified once built, so copies may be read on several threads at once;
 * one object is changed (setText(), addError()) from one thread at a time. Text that does not
 * parse gives an expression that is not correct and lists why in diagnostics(); every query on
 * it answers as for an empty expression.
 */
class ZORVAN_EXPORT Expression
{
public:
    /// An empty expression: no tree and no errors; not correct.
    Expression();
    /// Parses `text`, as MathML when `isMathML` is set (see setText()).
    explicit Expression(const QString& text, bool isMathML = false);
    /// The number `number`, with its format.
    Expression(const Cn& number);
    /// Shares the tree of `other`.
    Expression(const Expression& other);
    /// Takes the content of `other`, which is left empty.
    Expression(Expression&& other) noexcept;
    /// Shares the tree of `other`.
    Expression& operator=(const Expression& other);
    /// Takes the content of `other`.
    Expression& operator=(Expression&& other) noexcept;
    ~Expression();

    /// Parses `text` as one statement, replacing the current content; false (with error()) when
    /// it does not parse. Comments are kept either way.
    bool setText(const QString& text);
    /// Parses content MathML, as setText() parses text.
    bool setMathML(const QString& mathml);

    /// True when the expression holds a tree and no error.
    bool isCorrect() const;
    /// The messages of diagnostics(), in order.
    QStringList error() const;
    /// The errors with the part of the text each is about.
    Diagnostics diagnostics() const;
    /// True when there is no tree (an empty text, or one that did not parse).
    bool isEmpty() const;

    /// The canonical text; empty when the expression is not correct.
    QString toString() const;
    /// The content MathML; empty when the expression is not correct.
    QString toMathML() const;
    /// The comments written with the formula, without their delimiters.
    QStringList comments() const;

    /// True for a declaration `name := value`.
    bool isDeclaration() const;
    /// The declared name of a declaration; empty for anything else.
    QString name() const;
    /// The value of a declaration; an empty expression for anything else.
    Expression declarationValue() const;

    /// True for an equation `a = b`.
    bool isEquation() const;
    /// `a = b` becomes `a - b`, also as the body of a lambda; anything else is returned unchanged.
    Expression equationToFunction() const;
    /// The left side of an equation; an empty expression for anything else.
    Expression leftSide() const;
    /// The right side of an equation; an empty expression for anything else.
    Expression rightSide() const;

    /// The expression with every free occurrence of the variable `from` named `to`.
    Expression renamed(const QString& from, const QString& to) const;
    /// The names the expression reads and does not bind itself, variables and called functions
    /// alike, in order of first appearance; a declaration's own name is not among them.
    QStringList usedNames() const;

    /// True for a lambda `(x, y) -> body`.
    bool isLambda() const;
    /// A lambda's parameter names in order; empty for anything else.
    QStringList bvarList() const;
    /// The body of a lambda; an empty expression for anything else.
    Expression lambdaBody() const;

    /// True for a number or a constant (pi, true, ...).
    bool isReal() const;
    /// True for a vector.
    bool isVector() const;
    /// True for a boolean number or the constants true and false.
    bool isBoolean() const;
    /// The number this expression holds, with its format; 0 (real) for anything but a number or
    /// a constant.
    Cn toReal() const
    {
        const auto* head = reinterpret_cast<const Detail::ExpressionHead*>(d.data());
        if (head && head->isNumber)
            return Cn(head->number, head->format);
        return treeToReal();
    }
    /// The number of components of a vector; 0 for anything else.
    int vectorSize() const;
    /// The component at `index` of a vector; an empty expression when out of range or no vector.
    Expression elementAt(int index) const;

    /// True when both trees are the same (two empty expressions are equal); errors and
    /// comments do not count.
    bool operator==(const Expression& other) const;
    /// The negation of operator==().
    bool operator!=(const Expression& other) const { return !(*this == other); }

    /// True when the first character that is not a space is '<'.
    static bool isMathML(const QString& text);
    /// What a word is in the language: a built-in function (Object::Operator), a constant
    /// (Object::Value), a keyword (Object::Container), any other name (Object::Variable), or
    /// Object::None for text that is no name.
    static Object::ObjectType whatType(const QString& word);
    /// True when every bracket and comment of `text` is closed and, unless `justEmpty` is set,
    /// the text does not end with an operator. With `justEmpty` only open brackets and comments
    /// count.
    static bool isCompleteExpression(const QString& text, bool justEmpty = false);

    /// Replaces the comments; the tree stays as it is.
    void setComments(const QStringList& comments);
    /// Adds an error without a position; the expression is no longer correct.
    void addError(const QString& error);
    /// Adds an error; the expression is no longer correct.
    void addError(const Diagnostic& error);

private:
    friend class AnalyzerPrivate;
    // The engine's own access to the tree (expressiontree.h).
    friend struct ExpressionTrees;
    void detach();
    Cn treeToReal() const;
    QExplicitlySharedDataPointer<ExpressionPrivate> d;
};

} // namespace Zorvan

Q_DECLARE_METATYPE(Zorvan::Expression)

#endif
