// SPDX-License-Identifier: MIT
#ifndef ZORVAN_ZORVANUTILS_H
#define ZORVAN_ZORVANUTILS_H

#include <Zorvan/expression.h>

#include <QVariant>

namespace Zorvan {
/// Conversions between expressions and QVariant, for models and settings. Any thread may call
/// them.
namespace ZorvanUtils {

/// An Expression from a variant holding an Expression, text (plain or MathML, parsed as
/// Expression does) or a number; an empty expression for anything else.
ZORVAN_EXPORT Expression variantToExpression(const QVariant& value);
/// A variant that holds `expression`.
ZORVAN_EXPORT QVariant expressionToVariant(const Expression& expression);

} // namespace ZorvanUtils
} // namespace Zorvan

#endif
