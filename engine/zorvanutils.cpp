// SPDX-License-Identifier: MIT
#include "zorvanutils.h"

namespace Zorvan {
namespace ZorvanUtils {

Expression variantToExpression(const QVariant& value)
{
    // The type id must match exactly, so a variant that could only be converted to an Expression
    // goes on to the text and number cases.
    if (value.canConvert<Expression>() && value.userType() == qMetaTypeId<Expression>())
        return value.value<Expression>();
    if (value.userType() == QMetaType::QString) {
        const QString text = value.toString();
        return Expression(text, Expression::isMathML(text));
    }
    bool ok = false;
    // Integers and booleans convert too, so true becomes 1.
    const double number = value.toDouble(&ok);
    if (ok)
        return Expression(Cn(number));
    return Expression();
}

QVariant expressionToVariant(const Expression& expression)
{
    return QVariant::fromValue(expression);
}

} // namespace ZorvanUtils
} // namespace Zorvan
