#include "mathml.h"

#include <QCoreApplication>

namespace Zorvan {

QString toMathML(const Ast::Node* node)
{
    Q_UNUSED(node);
    return QString();
}

ParseResult parseMathML(const QString& mathml)
{
    Q_UNUSED(mathml);
    ParseResult result;
    result.errors.append(QCoreApplication::translate("QCoreApplication", "MathML is not supported yet"));
    return result;
}

} // namespace Zorvan
