// SPDX-License-Identifier: MIT
#include "ast.h"

#include <cmath>
#include <algorithm>
#include <cstring>
#include <vector>

namespace Zorvan {
namespace Ast {

namespace {

thread_local qint64 builtNodes = 0;

// Takes the children that only `list` holds into `work`, and empties `list`: what others share
// is only released, so nothing is destroyed recursively here.
void takeChildren(QVector<NodePtr>& list, std::vector<NodePtr>& work)
{
    if (list.isEmpty())
        return;
    if (list.isDetached()) {
        for (NodePtr& child : list) {
            if (child.use_count() == 1)
                work.push_back(std::move(child));
        }
    }
    list = QVector<NodePtr>();
}

} // namespace

Node::Node()
{
    ++builtNodes;
}

Node::Node(const Node& other)
    : kind(other.kind), op(other.op), format(other.format), value(other.value), name(other.name),
      bvars(other.bvars), children(other.children), column(other.column),
      position(other.position), length(other.length)
{
    ++builtNodes;
}

// Releases the subtrees only this node holds one by one: each is emptied before it is destroyed,
// so that destroying it does not recurse.
Node::~Node()
{
    if (children.isEmpty())
        return;
    std::vector<NodePtr> work;
    takeChildren(children, work);
    while (!work.empty()) {
        NodePtr last = std::move(work.back());
        work.pop_back();
        takeChildren(const_cast<Node*>(last.get())->children, work);
    }
}

qint64 nodesBuilt()
{
    return builtNodes;
}

bool isChainLink(const Node* node)
{
    if (node->kind != Kind::Apply || node->children.isEmpty())
        return false;
    const Language::Operator* info = operatorEntry(node->op);
    if (!info || info->fixity != Language::Fixity::Infix || info->associativity != Language::Associativity::Left)
        return false;
    return info->gathers || node->children.size() == 2;
}

int nestingDepth(const Node* root)
{
    if (!root)
        return 0;
    int deepest = 0;
    std::vector<std::pair<const Node*, int>> work{{root, 1}};
    while (!work.empty()) {
        const Node* node = work.back().first;
        const int depth = work.back().second;
        work.pop_back();
        deepest = std::max(deepest, depth);
        const bool chain = isChainLink(node);
        for (int i = 0; i < node->children.size(); ++i)
            work.emplace_back(node->children[i].get(), chain && i == 0 ? depth : depth + 1);
    }
    return deepest;
}


NodePtr number(double value, Cn::ValueFormat format)
{
    auto n = std::make_shared<Node>();
    n->kind = Kind::Number;
    n->value = value;
    n->format = format;
    return n;
}

// A constant node also carries its value and format, so that readers need not look them up.
NodePtr constant(Op op)
{
    auto n = std::make_shared<Node>();
    n->kind = Kind::Constant;
    n->op = op;
    if (const Language::Constant* c = constantEntry(op)) {
        n->value = c->value;
        n->format = c->format;
    }
    return n;
}

NodePtr variable(const QString& name)
{
    auto n = std::make_shared<Node>();
    n->kind = Kind::Name;
    n->name = name;
    return n;
}

NodePtr apply(Op op, QVector<NodePtr> children)
{
    auto n = std::make_shared<Node>();
    n->kind = Kind::Apply;
    n->op = op;
    n->children = std::move(children);
    return n;
}

NodePtr call(const QString& name, QVector<NodePtr> children)
{
    auto n = std::make_shared<Node>();
    n->kind = Kind::Call;
    n->name = name;
    n->children = std::move(children);
    return n;
}

NodePtr lambda(const QStringList& bvars, NodePtr body)
{
    auto n = std::make_shared<Node>();
    n->kind = Kind::Lambda;
    n->bvars = bvars;
    n->children.append(std::move(body));
    return n;
}

NodePtr vector(QVector<NodePtr> components)
{
    auto n = std::make_shared<Node>();
    n->kind = Kind::Vector;
    n->children = std::move(components);
    return n;
}

// Structural equality, ignoring columns. Numbers are equal when value and format are; NaN equals
// NaN. Two null trees are equal.
bool equal(const Node* a, const Node* b)
{
    std::vector<std::pair<const Node*, const Node*>> work{{a, b}};
    while (!work.empty()) {
        const Node* x = work.back().first;
        const Node* y = work.back().second;
        work.pop_back();
        if (x == y)
            continue;
        if (!x || !y)
            return false;
        if (x->kind != y->kind || x->op != y->op || x->name != y->name || x->bvars != y->bvars
            || x->children.size() != y->children.size())
            return false;
        if (x->kind == Kind::Number) {
            if (x->format != y->format)
                return false;
            if (!(x->value == y->value || (std::isnan(x->value) && std::isnan(y->value))))
                return false;
        }
        for (int i = x->children.size() - 1; i >= 0; --i)
            work.emplace_back(x->children[i].get(), y->children[i].get());
    }
    return true;
}

} // namespace Ast
} // namespace Zorvan
