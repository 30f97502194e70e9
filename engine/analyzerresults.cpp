// SPDX-License-Identifier: MIT
#include "analyzer_p.h"

#include <utility>

namespace Zorvan {

using Ast::Kind;
using Ast::Node;

// Publishes evaluation results as Expression objects, recycling the nodes and expressions of the
// previous result where no caller still holds them. A number goes into one reused node, a flat
// vector into one node per component, and other values get a new tree. Storage is made ready
// first, by makeNumber or vectorOf, and the values are written into it afterwards. The returned
// references are to members that a later publish may overwrite or replace.
const Expression& AnalyzerPrivate::publishNumber(double value, Cn::ValueFormat format)
{
    if (Q_UNLIKELY(!mayReuse(numberResult, numberNode)))
        makeNumber();
    // Whoever had the tree has let it go.
    numberResult.d->treeHandedOut.storeRelaxed(0);
    setNumber(value, format);
    return numberResult;
}

void AnalyzerPrivate::makeNumber()
{
    numberNode = std::make_shared<Node>();
    numberNode->kind = Kind::Number;
    // numberNode stays a writable handle to the node that the expression sees as const.
    numberResult = fromTree(std::shared_ptr<const Node>(numberNode));
    numberResult.d->isNumber = true;
}

// The reused vector result, with one ready number expression per component (see
// ExpressionPrivate::elements); all are made again when a caller holds any of them.
void AnalyzerPrivate::vectorOf(int size)
{
    bool reuse = mayReuse(vectorResult, vectorNode) && int(components.size()) == size;
    const std::vector<Expression>* elements = reuse ? &vectorResult.d->elements : nullptr;
    // An untouched component node has three owners: components, the vector node's children and its
    // own ready expression. A fourth means a caller holds it, and overwriting would change that
    // caller's value.
    for (int i = 0; reuse && i < size; ++i)
        reuse = components[i].use_count() == 3 && (*elements)[i].d->ref.loadRelaxed() == 1;
    if (reuse)
        return;
    components.resize(size);
    QVector<Ast::NodePtr> children(size);
    std::vector<Expression> ready(size);
    for (int i = 0; i < size; ++i) {
        components[i] = std::make_shared<Node>();
        components[i]->kind = Kind::Number;
        children[i] = components[i];
        ready[i] = fromTree(std::shared_ptr<const Node>(components[i]));
        ready[i].d->isNumber = true;
    }
    vectorNode = std::make_shared<Node>();
    vectorNode->kind = Kind::Vector;
    vectorNode->children = children;
    vectorResult = fromTree(std::shared_ptr<const Node>(vectorNode));
    vectorResult.d->elements = std::move(ready);
}

void AnalyzerPrivate::setComponent(int i, double value, Cn::ValueFormat format)
{
    // Call vectorOf first, since i must lie within the size it prepared.
    writeNumber(components[i].get(), vectorResult.d->elements[i], value, format);
}

const Expression& AnalyzerPrivate::publishProgramVector()
{
    const int n = program.resultCount();
    vectorOf(n);
    for (int i = 0; i < n; ++i)
        setComponent(i, program.result(i), program.resultFormat(i));
    return vectorResult;
}

const Expression& AnalyzerPrivate::publishValue(const Eval::Value& value)
{
    if (value.kind == Eval::Value::Number)
        return publishNumber(value.number, value.format);
    // An empty vector, or one with a nested vector such as [1, [2, 3]], is not flat and takes the
    // tree path.
    bool flat = value.kind == Eval::Value::Vector && !value.elements.isEmpty();
    for (const Eval::Value& e : value.elements)
        flat = flat && e.kind == Eval::Value::Number;
    if (!flat) {
        otherResult = fromTree(Eval::Interpreter::toTree(value));
        return otherResult;
    }
    vectorOf(value.elements.size());
    for (int i = 0; i < value.elements.size(); ++i)
        setComponent(i, value.elements.at(i).number, value.elements.at(i).format);
    return vectorResult;
}

} // namespace Zorvan
