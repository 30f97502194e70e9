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

namespace Zorvan {

namespace Ast { struct Node; }
class ExpressionPrivate;

namespace Detail {
// The start of an expression's shared data. The numbers that the analyzer updates in place
// (its results) are mirrored here, so that toReal() reads them inline; for every other
// expression isNumber is false.
struct ExpressionHead : public QSharedData
{
    double number = 0.;
    Cn::ValueFormat format = Cn::Real;
    bool isNumber = false;
    // Set when tree() hands out the tree of such a number: the analyzer then no longer updates
    // that expression in place.
    mutable QAtomicInt treeHandedOut;
};
} // namespace Detail

// A formula: a parsed tree, or the errors that parsing reported. Copies are cheap and share the
// tree, which is never modified once built.
class ZORVAN_EXPORT Expression
{
public:
    Expression();
    explicit Expression(const QString& text, bool isMathML = false);
    Expression(const Cn& number);
    explicit Expression(std::shared_ptr<const Ast::Node> tree);
    Expression(const Expression& other);
    Expression(Expression&& other) noexcept;
    Expression& operator=(const Expression& other);
    Expression& operator=(Expression&& other) noexcept;
    ~Expression();

    // Parses `text`, replacing the current content; false (with error()) when it does not parse.
    bool setText(const QString& text);
    bool setMathML(const QString& mathml);

    bool isCorrect() const;
    // The messages of diagnostics(), in order.
    QStringList error() const;
    // The errors with the part of the text each is about.
    Diagnostics diagnostics() const;
    bool isEmpty() const;

    QString toString() const;
    QString toMathML() const;
    QStringList comments() const;

    bool isDeclaration() const;
    QString name() const;
    Expression declarationValue() const;

    bool isEquation() const;
    Expression equationToFunction() const;
    // An equation's sides; an empty expression for anything else.
    Expression leftSide() const;
    Expression rightSide() const;

    // The expression with every free occurrence of the variable `from` named `to`.
    Expression renamed(const QString& from, const QString& to) const;
    // The names the expression reads and does not bind itself, variables and called functions
    // alike, in order of first appearance; a declaration's own name is not among them.
    QStringList usedNames() const;

    bool isLambda() const;
    QStringList bvarList() const;
    Expression lambdaBody() const;

    bool isReal() const;
    bool isVector() const;
    bool isBoolean() const;
    Cn toReal() const
    {
        const auto* head = reinterpret_cast<const Detail::ExpressionHead*>(d.data());
        if (head && head->isNumber)
            return Cn(head->number, head->format);
        return treeToReal();
    }
    int vectorSize() const;
    Expression elementAt(int index) const;

    bool operator==(const Expression& other) const;
    bool operator!=(const Expression& other) const { return !(*this == other); }

    static bool isMathML(const QString& text);
    static Object::ObjectType whatType(const QString& word);
    static bool isCompleteExpression(const QString& text, bool justEmpty = false);

    // The tree; null for an empty or incorrect expression.
    const std::shared_ptr<const Ast::Node>& tree() const;
    void setComments(const QStringList& comments);
    void addError(const QString& error);
    void addError(const Diagnostic& error);

private:
    friend class AnalyzerPrivate;
    // The tree, for the class's own reading: unlike tree() it leaves numbers unmarked.
    const std::shared_ptr<const Ast::Node>& ownTree() const;
    void detach();
    Cn treeToReal() const;
    QExplicitlySharedDataPointer<ExpressionPrivate> d;
};

} // namespace Zorvan

Q_DECLARE_METATYPE(Zorvan::Expression)

#endif
