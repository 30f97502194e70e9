// SPDX-License-Identifier: MIT
#ifndef ZORVAN_DERIVATIVE_H
#define ZORVAN_DERIVATIVE_H

#include "ast.h"
#include "zorvaninternal.h"

#include <QString>

namespace Zorvan {

// Returns null on failure; `error` may be null, and is overwritten even on success.
ZORVAN_INTERNAL_EXPORT Ast::NodePtr derive(const Ast::NodePtr& body, const QString& var, Diagnostic* error);
// Keeps only the message, without its position; a bare `nullptr` here is ambiguous.
ZORVAN_INTERNAL_EXPORT Ast::NodePtr derive(const Ast::NodePtr& body, const QString& var, QString* error);

} // namespace Zorvan

#endif
