#ifndef ZORVAN_ZORVANUTILS_H
#define ZORVAN_ZORVANUTILS_H

#include <Zorvan/expression.h>

#include <QVariant>

namespace Zorvan {
namespace ZorvanUtils {

// An Expression from a variant holding an Expression, text (plain or MathML) or a number;
// an empty expression for anything else.
ZORVAN_EXPORT Expression variantToExpression(const QVariant& value);
ZORVAN_EXPORT QVariant expressionToVariant(const Expression& expression);

} // namespace ZorvanUtils
} // namespace Zorvan

#endif
