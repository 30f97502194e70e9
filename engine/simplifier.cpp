// SPDX-License-Identifier: MIT
#include "simplifier.h"

#include "interpreter.h"

#include <QString>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <unordered_map>
#include <vector>

namespace Zorvan {

using Ast::Kind;
using Ast::Node;
using Ast::NodePtr;
using Ast::Op;

namespace {

// Below this bound neighbouring integers have distinct doubles. The bound itself is excluded by
// isIntegral(), because 2^53 + 1 rounds to it.
const double MaxExactInteger = 9007199254740992.; // 2^53

// Accepts literals of any format but not nodes of Kind::Constant, so named constants stay symbolic
// in sums, products and powers.
bool isFiniteNumber(const NodePtr& node)
{
    return node->kind == Kind::Number && std::isfinite(node->value);
}

// Compares the value and ignores the format: 1 and 1.0 both match 1, -0 matches 0, and NaN matches
// nothing.
bool isNumber(const NodePtr& node, double value)
{
    return node->kind == Kind::Number && node->value == value;
}

bool isApply(const NodePtr& node, Op op)
{
    return node->kind == Kind::Apply && node->op == op;
}

// Looks at the value, not the format, so 2.0 passes. Values of 2^53 and above are refused, as
// rounding may already have changed their last digits.
bool isIntegral(double value)
{
    return std::isfinite(value) && std::floor(value) == value && std::fabs(value) < MaxExactInteger;
}

// A real result is folded into a literal only when six significant digits spell it exactly, so
// that 1/3 or sqrt(2) stay as the reader wrote them while 0.25 or sqrt(4) become numbers.
bool isShortNumber(double value)
{
    // 0.25 prints as "0.25" and reads back equal. 1/3 prints as "0.333333", which is another
    // double, and 1234567 prints as 1.23457e+06, so both are refused.
    return std::isfinite(value) && QString::number(value, 'g', 6).toDouble() == value;
}

// The child lists compare by pointer. An unchanged node is returned as it is, which keeps its
// sharing and its cached hash; otherwise a shallow copy gets the new children, because other trees
// may hold the original.
NodePtr withChildren(const NodePtr& node, const QVector<NodePtr>& children)
{
    if (children == node->children)
        return node;
    auto copy = std::make_shared<Node>(*node);
    copy->children = children;
    return copy;
}

// Structural hashes of the nodes met during one simplification, so that collecting terms and
// factors compares unequal subtrees in constant time. The cache keeps its nodes alive.
struct HashCache
{
    std::unordered_map<const Node*, std::pair<NodePtr, size_t>> hashes;
    std::unordered_map<const Node*, std::pair<NodePtr, bool>> totals;
};
// Set by simplify() while it runs and null otherwise. Being per thread, simplifications on
// different threads do not share a cache.
thread_local HashCache* currentCache = nullptr;

// The result depends on the order of the calls, so that a^b and b^a normally hash differently.
size_t combine(size_t seed, size_t value)
{
    return seed ^ (value + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2));
}

// Covers what the node holds itself, including its number of children; hashOf() mixes in the
// children's hashes. Nodes that Ast::equal() accepts as equal must get the same hash here, since
// sameTree() takes different hashes as proof that trees differ.
size_t ownHash(const Node* node)
{
    size_t h = combine(size_t(node->kind), size_t(node->op));
    h = combine(h, qHash(node->name));
    h = combine(h, qHash(node->bvars.join(QLatin1Char(','))));
    if (node->kind == Kind::Number) {
        // Equal values hash equally: 0 and -0, and every NaN.
        quint64 bits = 0;
        const double v = node->value == 0. ? 0. : node->value;
        // NaN leaves the bits at 0, just like zero. Such a clash costs no more than a full
        // comparison in sameTree().
        if (!std::isnan(v))
            std::memcpy(&bits, &v, sizeof bits);
        h = combine(combine(h, size_t(node->format)), size_t(bits));
    }
    return combine(h, size_t(node->children.size()));
}

// Works with its own stack so that deep trees do not recurse. A node stays on the stack until its
// children have hashes and is then combined from them. The cache must be set, as it is used
// without a test.
size_t hashOf(const NodePtr& root)
{
    auto& hashes = currentCache->hashes;
    std::vector<NodePtr> work{root};
    while (!work.empty()) {
        const NodePtr node = work.back();
        // A shared child can be pushed several times before it is hashed; the later entries are
        // dropped here.
        if (hashes.count(node.get())) {
            work.pop_back();
            continue;
        }
        bool ready = true;
        for (const NodePtr& child : node->children) {
            if (!hashes.count(child.get())) {
                work.push_back(child);
                ready = false;
            }
        }
        if (!ready)
            continue;
        size_t h = ownHash(node.get());
        for (const NodePtr& child : node->children)
            h = combine(h, hashes.at(child.get()).second);
        hashes.emplace(node.get(), std::make_pair(node, h));
        work.pop_back();
    }
    return hashes.at(root.get()).second;
}

// Goes from the cheapest test to the dearest: same pointer, different hashes, full comparison. The
// last step is needed because unequal trees can share a hash, and merging them would change the
// expression.
bool sameTree(const NodePtr& a, const NodePtr& b)
{
    if (a == b)
        return true;
    if (currentCache && hashOf(a) != hashOf(b))
        return false;
    return Ast::equal(a, b);
}

NodePtr integer(double value)
{
    return Ast::number(value, Cn::Integer);
}

// ---- domains ----

// A rewrite that drops a sub-expression (0*f, f-f, f/f, f^0, 1^f) must not drop the points where
// that sub-expression is undefined. A node is total when it gives a number for every finite real
// value of its names, apart from isolated poles (1/x, tan x): dropping it then changes the
// formula at single points at most. Whatever the simplifier cannot vouch for (user functions,
// vectors, sums over bounds) counts as partial, which only keeps a guard that was not needed.
bool isTotalFunction(Op op)
{
    switch (op) {
    case Op::Plus: case Op::Minus: case Op::Negate: case Op::Times: case Op::Divide:
    case Op::Eq: case Op::Neq: case Op::Lt: case Op::Leq: case Op::Gt: case Op::Geq:
    case Op::And: case Op::Or: case Op::Xor: case Op::Not:
    case Op::Sin: case Op::Cos: case Op::Tan: case Op::Cot: case Op::Sec: case Op::Csc:
    case Op::Atan: case Op::Sinh: case Op::Cosh: case Op::Tanh: case Op::Asinh: case Op::Exp:
    case Op::Abs: case Op::Sign: case Op::Floor: case Op::Ceil: case Op::Round:
    case Op::Min: case Op::Max: case Op::Mod:
        return true;
    default:
        return false;
    }
}

bool isPositiveConstant(const NodePtr& node)
{
    return (isFiniteNumber(node) && node->value > 0.)
        || (node->kind == Kind::Constant && (node->op == Op::Pi || node->op == Op::E));
}

// base^exponent for total operands: a whole exponent, or a positive base (2^x, e^x).
bool isTotalPower(const NodePtr& base, const NodePtr& exponent)
{
    return (isFiniteNumber(exponent) && std::floor(exponent->value) == exponent->value) || isPositiveConstant(base);
}

// Whether `node` is total when its children are.
bool ownTotality(const NodePtr& node)
{
    switch (node->kind) {
    case Kind::Number:
        return std::isfinite(node->value);
    case Kind::Constant:
        return node->op != Op::Inf && node->op != Op::NaN;
    case Kind::Name:
        return true;
    case Kind::Apply:
        if (node->op == Op::Power)
            return node->children.size() == 2 && isTotalPower(node->children[0], node->children[1]);
        return isTotalFunction(node->op);
    case Kind::Piecewise:
        return !node->children.isEmpty() && node->children.last()->kind == Kind::Otherwise;
    case Kind::Piece:
    case Kind::Otherwise:
        return true;
    default:
        return false;
    }
}

// Whether `root` is total, by a walk with its own stack (trees may be deeper than any recursion
// could take); results are kept for the rest of the simplification.
bool isTotal(const NodePtr& root)
{
    HashCache local;
    auto& totals = (currentCache ? currentCache : &local)->totals;
    std::vector<NodePtr> work{root};
    while (!work.empty()) {
        const NodePtr node = work.back();
        if (totals.count(node.get())) {
            work.pop_back();
            continue;
        }
        bool total = ownTotality(node);
        bool ready = true;
        for (const NodePtr& child : node->children) {
            if (!total)
                break;
            const auto known = totals.find(child.get());
            if (known == totals.end()) {
                work.push_back(child);
                ready = false;
            } else {
                total = known->second.second;
            }
        }
        if (!ready)
            continue;
        totals.emplace(node.get(), std::make_pair(node, total));
        work.pop_back();
    }
    return totals.at(root.get()).second;
}

// `value` with a guard that is NaN where `dropped` is undefined: value + 0*dropped, which the
// sum keeps as it is, since its zero term has a partial factor.
NodePtr sumOf(const QVector<NodePtr>& children);

NodePtr guarded(const NodePtr& value, const NodePtr& dropped)
{
    if (isTotal(dropped))
        return value;
    return sumOf({value, Ast::apply(Op::Times, {integer(0.), dropped})});
}

// Declared early because collecting and building products negate exponents, while negated() is
// itself written with a product.
NodePtr negated(const NodePtr& node);

// A numeric factor kept as an exact fraction num/den while both parts are integers.
struct Coefficient
{
    // The defaults make the fraction 1/1, the neutral value of times(), so a fresh ProductForm
    // stands for 1.
    double num = 1.;
    double den = 1.;
    // Set once a real literal or a numeric divisor has gone in, and carried through times() and
    // plus(). It makes an integral result come out as a real literal.
    bool real = false;

    // Fails after an overflow to infinity, a NaN or a zero denominator; callers then keep the
    // expression as written.
    bool isValid() const { return std::isfinite(num) && std::isfinite(den) && den != 0.; }
};

// Euclid's algorithm on doubles, which works because fmod is exact. Both arguments must be finite
// integers; signs are ignored, and gcd(12, 18) goes through (18, 12) and (12, 6) to 6.
double gcd(double a, double b)
{
    a = std::fabs(a);
    b = std::fabs(b);
    while (b != 0.) {
        const double r = std::fmod(a, b);
        a = b;
        b = r;
    }
    return a;
}

// Brings a valid fraction to one form: positive denominator, zero as 0/1, integers in lowest
// terms. buildProduct() relies on this when it reads the sign from the numerator alone. An invalid
// fraction passes through unchanged so that the caller can still detect it.
Coefficient normalized(Coefficient c)
{
    if (!c.isValid())
        return c;
    if (c.den < 0.) {
        c.num = -c.num;
        c.den = -c.den;
    }
    if (c.num == 0.) {
        c.den = 1.;
    } else if (isIntegral(c.num) && isIntegral(c.den)) {
        // The numerator is not zero here and the denominator is not zero either, so the divisor is
        // at least 1. For 10/24 it is 2, giving 5/12.
        const double g = gcd(c.num, c.den);
        c.num /= g;
        // With a part that is no integer, the division is done when its result is short: 0.5/0.25
        // becomes 2/1, while 1/0.3 stays a fraction.
        c.den /= g;
    } else if (c.den != 1. && isShortNumber(c.num / c.den)) {
        c.num /= c.den;
        c.den = 1.;
    }
    return c;
}

Coefficient times(const Coefficient& a, const Coefficient& b)
{
    return normalized({a.num * b.num, a.den * b.den, a.real || b.real});
}

Coefficient plus(const Coefficient& a, const Coefficient& b)
{
    // Equal denominators are added directly, which keeps the numbers small. Otherwise the
    // fractions are cross-multiplied: 1/6 + 1/4 is (4 + 6)/24, reduced to 5/12.
    if (a.den == b.den)
        return normalized({a.num + b.num, a.den, a.real || b.real});
    return normalized({a.num * b.den + b.num * a.den, a.den * b.den, a.real || b.real});
}

NodePtr coefficientNumber(double value, bool real)
{
    return Ast::number(value, real ? Cn::Real : Cn::Integer);
}

// ---- powers ----

NodePtr power(const NodePtr& base, const NodePtr& exponent)
{
    if (isNumber(exponent, 0.))
        return guarded(integer(1.), base);
    if (isNumber(exponent, 1.))
        return base;
    if (isNumber(base, 1.))
        return guarded(base, exponent);
    if (isFiniteNumber(base) && isFiniteNumber(exponent)) {
        const double result = std::pow(base->value, exponent->value);
        const bool integral = base->format != Cn::Real && exponent->format != Cn::Real
            && exponent->value >= 0. && isIntegral(result);
        if (integral)
            return integer(result);
        if (isShortNumber(result))
            return Ast::number(result, Cn::Real);
    }
    if (isApply(base, Op::Power) && isFiniteNumber(exponent) && isIntegral(exponent->value)
        && isFiniteNumber(base->children[1]) && isIntegral(base->children[1]->value)) {
        const NodePtr& inner = base->children[1];
        const bool real = inner->format == Cn::Real || exponent->format == Cn::Real;
        return power(base->children[0], coefficientNumber(inner->value * exponent->value, real));
    }
    return Ast::apply(Op::Power, {base, exponent});
}

// ---- products ----

struct Factor
{
    // The exponent is a node and not a double, because it may be symbolic as in x^n.
    NodePtr base;
    NodePtr exponent;
};

// Stands for the coefficient times each base raised to its exponent. addFactor() keeps the bases
// distinct, and the positions in `index` stay valid because factors are appended and not removed.
// A form made with an empty index, as in termRest(), is for building and must not receive more
// factors.
struct ProductForm
{
    Coefficient coefficient;
    QVector<Factor> factors;
    std::unordered_multimap<size_t, int> index; // hash of a base -> its factor
};

bool isTotal(const Factor& factor)
{
    return isTotal(factor.base) && isTotal(factor.exponent) && isTotalPower(factor.base, factor.exponent);
}

bool hasPartialFactor(const ProductForm& form)
{
    return std::any_of(form.factors.begin(), form.factors.end(), [](const Factor& f) { return !isTotal(f); });
}

// x^2 * x^3 adds up to the literal 5, while x^n * x goes through the sum code and gives n + 1.
NodePtr addExponents(const NodePtr& a, const NodePtr& b)
{
    if (isFiniteNumber(a) && isFiniteNumber(b)) {
        const bool real = a->format == Cn::Real || b->format == Cn::Real;
        return coefficientNumber(a->value + b->value, real);
    }
    return sumOf({a, b});
}

// Judges by shape, not by value: a negative literal or a negation counts, while n - m does not. An
// exponent such as -2*n is caught because signedNode() writes it as a negation around 2*n.
bool isNegativeExponent(const NodePtr& exponent)
{
    return (exponent->kind == Kind::Number && exponent->value < 0.) || isApply(exponent, Op::Negate);
}

// x * x^2 ends as one factor x with exponent 3. Exponents that cancel leave a factor with exponent
// 0, which buildProduct() skips. The cache must be set, because the base is hashed first.
void addFactor(ProductForm& form, const NodePtr& base, const NodePtr& exponent)
{
    const size_t h = hashOf(base);
    const auto range = form.index.equal_range(h);
    for (auto it = range.first; it != range.second; ++it) {
        Factor& factor = form.factors[it->second];
        // Entries found by hash are only candidates; the comparison keeps different bases with the
        // same hash apart.
        if (sameTree(factor.base, base)) {
            factor.exponent = addExponents(factor.exponent, exponent);
            return;
        }
    }
    form.index.emplace(h, form.factors.size());
    form.factors.append({base, exponent});
}

// Splits a product, quotient or negation of already simplified nodes into a numeric coefficient
// and factors with exponents, in order of first appearance. False when a number divides by zero
// or the coefficient leaves the finite range: such products are left as written.
bool collectFactors(std::vector<std::pair<NodePtr, bool>> work, ProductForm& form)
{
    // The stack is read from its end, so reversing puts the leftmost item first and keeps the
    // order of first appearance.
    std::reverse(work.begin(), work.end());
    while (!work.empty()) {
        const NodePtr current = work.back().first;
        const bool inverse = work.back().second;
        work.pop_back();
        if (isApply(current, Op::Times)) {
            for (int i = current->children.size() - 1; i >= 0; --i)
                work.emplace_back(current->children[i], inverse);
        } else if (isApply(current, Op::Divide)) {
            // The divisor is pushed first so that the dividend is handled first. The flag is
            // flipped rather than set: in a/(b/c), b ends below the bar and c above it.
            work.emplace_back(current->children[1], !inverse);
            work.emplace_back(current->children[0], inverse);
        } else if (isApply(current, Op::Negate)) {
            // The sign moves to the coefficient whichever side of the bar it is on, since 1/(-x)
            // equals -(1/x).
            form.coefficient.num = -form.coefficient.num;
            work.emplace_back(current->children[0], inverse);
        } else if (isFiniteNumber(current)) {
            if (inverse && current->value == 0.)
                return false;
            // A numeric divisor makes the coefficient real: 6/3 reduces to 2/1 and is written 2.0,
            // not 2.
            const bool real = current->format == Cn::Real || inverse;
            const Coefficient c = inverse ? Coefficient{1., current->value, real}
                                          : Coefficient{current->value, 1., real};
            form.coefficient = times(form.coefficient, c);
        } else if (isApply(current, Op::Power) && isNumber(current->children[1], -1.)
                   && current->children[0]->kind == Kind::Apply
                   && (current->children[0]->op == Op::Times || current->children[0]->op == Op::Divide
                       || current->children[0]->op == Op::Negate)) {
            // The inverse of a product is opened up, so that (a*b)^-1 yields a^-1 and b^-1, which
            // can cancel against an a elsewhere.
            work.emplace_back(current->children[0], !inverse);
        } else if (isApply(current, Op::Power)) {
            const NodePtr& exponent = current->children[1];
            // Below the bar the exponent changes sign, so x^2 / x^2 meets as 2 and -2 and adds up
            // to 0.
            addFactor(form, current->children[0], inverse ? negated(exponent) : exponent);
        } else {
            // What cannot be split, such as a name, a call or a sum, becomes a base with exponent
            // 1, or -1 below the bar.
            addFactor(form, current, integer(inverse ? -1. : 1.));
        }
    }
    return form.coefficient.isValid();
}

bool collectFactors(const NodePtr& node, ProductForm& form)
{
    return collectFactors({{node, false}}, form);
}

// An empty list is the neutral 1, which gives 1/x its numerator. A single item is returned bare,
// so that no product with one operand arises.
NodePtr productOfList(const QVector<NodePtr>& items)
{
    if (items.isEmpty())
        return integer(1.);
    if (items.size() == 1)
        return items.first();
    return Ast::apply(Op::Times, items);
}

// Builds the product of a form whose coefficient is made positive; *negative tells the sign.
// A zero coefficient keeps the factors that are undefined somewhere (0*ln(x) stays), and a factor
// whose exponents cancel stays as f/f where f is.
NodePtr buildProduct(const ProductForm& form, bool* negative)
{
    const Coefficient& c = form.coefficient;
    *negative = c.num < 0.;
    const bool zero = c.num == 0.;
    if (zero && !hasPartialFactor(form))
        return coefficientNumber(0., c.real);
    QVector<NodePtr> numerator;
    QVector<NodePtr> denominator;
    // Beside a denominator the quotient is real anyway, so integral parts are written as integers.
    const bool realParts = c.real && (c.den == 1. || !isIntegral(c.num) || !isIntegral(c.den));
    if (zero)
        numerator.append(coefficientNumber(0., c.real));
    else if (std::fabs(c.num) != 1. || (realParts && form.factors.isEmpty()))
        numerator.append(coefficientNumber(std::fabs(c.num), realParts));
    if (c.den != 1.)
        denominator.append(coefficientNumber(c.den, realParts));
    for (const Factor& factor : form.factors) {
        const bool total = isTotal(factor);
        if (zero && total)
            continue;
        if (isNumber(factor.exponent, 0.)) {
            if (!total) {
                numerator.append(factor.base);
                denominator.append(factor.base);
            }
            continue;
        }
        if (isNegativeExponent(factor.exponent))
            denominator.append(power(factor.base, negated(factor.exponent)));
        else
            numerator.append(power(factor.base, factor.exponent));
    }
    if (denominator.isEmpty())
        return numerator.isEmpty() ? coefficientNumber(1., c.real) : productOfList(numerator);
    return Ast::apply(Op::Divide, {productOfList(numerator), productOfList(denominator)});
}

// A literal carries its own sign, so 3 becomes the number -3, and other nodes are wrapped in a
// negation.
NodePtr signedNode(const NodePtr& node, bool negative)
{
    if (!negative)
        return node;
    if (node->kind == Kind::Number)
        return Ast::number(-node->value, node->format);
    return Ast::apply(Op::Negate, {node});
}

// The product of factors (a factor and whether it divides), negated when `negate` is set;
// `fallback` when the factors do not combine.
NodePtr productOfFactors(const std::vector<std::pair<NodePtr, bool>>& factors, bool negate, const NodePtr& fallback)
{
    ProductForm form;
    // Seeds the coefficient with -1 before factors are collected, so the sign takes part in the
    // arithmetic like a number.
    if (negate)
        form.coefficient.num = -1.;
    if (!collectFactors(factors, form))
        return fallback;
    bool negative = false;
    const NodePtr result = buildProduct(form, &negative);
    return signedNode(result, negative);
}

// Expects a node whose children are already simplified, and returns that node when its numbers do
// not combine.
NodePtr product(const NodePtr& node)
{
    return productOfFactors({{node, false}}, false, node);
}

// Goes through product() so that signs cancel: negating -n flips the coefficient twice and gives
// n.
NodePtr negated(const NodePtr& node)
{
    if (node->kind == Kind::Number)
        return Ast::number(-node->value, node->format);
    return product(Ast::apply(Op::Negate, {node}));
}

// ---- sums ----

struct Term
{
    // Terms with the same `rest` are like terms: 2*x and x/3 both have the rest x and differ in
    // the coefficient.
    ProductForm form;
    NodePtr rest; // the term without its coefficient; null for a number
};

// Builds the factors with a coefficient of 1, so the sign out of buildProduct() cannot be negative
// and is ignored.
NodePtr termRest(const ProductForm& form)
{
    if (form.factors.isEmpty())
        return nullptr;
    ProductForm unit{Coefficient{}, form.factors, {}};
    bool negative = false;
    return buildProduct(unit, &negative);
}

void addTerm(QVector<Term>& terms, std::unordered_multimap<size_t, int>& index, const NodePtr& node, double sign)
{
    ProductForm form;
    if (!collectFactors(node, form)) {
        // A term that cannot be split, such as 1/0, is carried whole as one factor. The form is
        // reset first because collecting may have stopped halfway.
        form = ProductForm{};
        form.factors.append({node, integer(1.)});
    }
    form.coefficient.num *= sign;
    const NodePtr rest = termRest(form);
    // Numbers share the key 0. A rest may hash to 0 as well, so the test below also checks which
    // side is null.
    const size_t h = rest ? hashOf(rest) : 0;
    const auto range = index.equal_range(h);
    for (auto it = range.first; it != range.second; ++it) {
        Term& term = terms[it->second];
        const bool same = rest ? (term.rest && sameTree(term.rest, rest)) : !term.rest;
        if (same) {
            // For 2*x + y + 3*x the second x term raises the first coefficient to 5, and the term
            // keeps its place before y.
            term.form.coefficient = plus(term.form.coefficient, form.coefficient);
            return;
        }
    }
    index.emplace(h, terms.size());
    terms.append({form, rest});
}

// The sum of signed terms; `fallback` when the coefficients leave the finite range.
NodePtr sumOfTerms(std::vector<std::pair<NodePtr, double>> work, const NodePtr& fallback)
{
    QVector<Term> terms;
    std::unordered_multimap<size_t, int> index;
    std::reverse(work.begin(), work.end());
    while (!work.empty()) {
        const NodePtr current = work.back().first;
        const double sign = work.back().second;
        work.pop_back();
        if (isApply(current, Op::Plus)) {
            for (int i = current->children.size() - 1; i >= 0; --i)
                work.emplace_back(current->children[i], sign);
        } else if (isApply(current, Op::Minus) && current->children.size() == 2) {
            work.emplace_back(current->children[1], -sign);
            work.emplace_back(current->children[0], sign);
        } else if (isApply(current, Op::Negate) && current->children.size() == 1
                   && (isApply(current->children[0], Op::Plus) || isApply(current->children[0], Op::Minus))) {
            work.emplace_back(current->children[0], -sign);
        } else {
            addTerm(terms, index, current, sign);
        }
    }

    bool real = false;
    NodePtr result;
    // The sum that `result` is while positive terms follow: it takes them in place, so that a
    // long sum is built in linear time.
    std::shared_ptr<Node> open;
    for (const Term& term : terms) {
        real = real || term.form.coefficient.real;
        if (!term.form.coefficient.isValid())
            return fallback;
        if (term.form.coefficient.num == 0. && !hasPartialFactor(term.form))
            continue;
        bool negative = false;
        const NodePtr built = buildProduct(term.form, &negative);
        if (!result) {
            result = signedNode(built, negative);
        } else if (negative) {
            result = Ast::apply(Op::Minus, {result, built});
            open.reset();
        } else if (open) {
            open->children.append(built);
        } else {
            open = std::const_pointer_cast<Node>(Ast::apply(Op::Plus, {result, built}));
            result = open;
        }
    }
    return result ? result : coefficientNumber(0., real);
}

NodePtr sum(const NodePtr& node)
{
    return sumOfTerms({{node, 1.}}, node);
}

NodePtr sumOf(const QVector<NodePtr>& children)
{
    return sum(Ast::apply(Op::Plus, children));
}

// ---- functions, comparisons and logic on numbers ----

bool numericValue(const NodePtr& node, double* value, bool withConstants)
{
    if (isFiniteNumber(node)) {
        *value = node->value;
        return true;
    }
    // A constant whose value is infinite or NaN is refused, which stops the folding around it.
    const Language::Constant* c = node->kind == Kind::Constant ? Ast::constantEntry(node->op) : nullptr;
    if (!c || !std::isfinite(c->value))
        return false;
    *value = c->value;
    // Truth values count as numbers in either mode, other constants just when the caller asks for
    // them.
    return c->format == Cn::Boolean || withConstants;
}

// Expects a literal or a constant, which function() has checked through numericValue(). Constants
// other than true and false count as real.
bool isIntegerFormat(const NodePtr& node)
{
    return node->kind == Kind::Constant ? (node->op == Op::True || node->op == Op::False)
                                        : node->format != Cn::Real;
}

// The value of a built-in applied to numbers, computed by the interpreter's own functions so
// that a folded call is exactly what evaluation gives; false when it is not folded here. A
// divisor or degree of 0 (mod, root) is left to evaluation.
bool evaluateFunction(Op op, const QVector<double>& a, double* r)
{
    const Language::Function* f = Ast::functionEntry(op);
    // A call with an unsuitable number of arguments is not folded. A negative maximum means there
    // is no upper limit.
    if (!f || a.size() < f->minArguments || (f->maxArguments >= 0 && a.size() > f->maxArguments))
        return false;
    if (const Eval::UnaryFunction unary = Eval::unaryFunction(op)) {
        *r = unary(a[0]);
        return true;
    }
    const Eval::BinaryFunction binary = Eval::binaryFunction(op);
    if (!binary || (f->maxArguments == 2 && a[1] == 0.))
        return false;
    *r = a[0];
    // Further arguments are folded from the left, so f(a, b, c) is f(f(a, b), c); a single
    // argument comes back unchanged.
    for (int i = 1; i < a.size(); ++i)
        *r = binary(*r, a[i]);
    return true;
}

// Whether evaluation gives the call an integer format, from its arguments' formats.
bool integerResult(Op op, const QVector<NodePtr>& children)
{
    QVector<Cn::ValueFormat> formats;
    for (const NodePtr& child : children)
        formats.append(isIntegerFormat(child) ? Cn::Integer : Cn::Real);
    return Eval::resultFormat(op, formats.constData(), formats.size(), 0.) == Cn::Integer;
}

// Folds the call when every argument has a numeric value and the result can be written without
// loss. Otherwise the call stays with its simplified arguments: sqrt(2) is kept because its value
// is not short.
NodePtr function(const NodePtr& node, const QVector<NodePtr>& children)
{
    QVector<double> args;
    for (const NodePtr& child : children) {
        double v = 0.;
        if (!numericValue(child, &v, true))
            return withChildren(node, children);
        args.append(v);
    }
    double r = 0.;
    if (!evaluateFunction(node->op, args, &r) || !std::isfinite(r))
        return withChildren(node, children);
    // Both conditions matter: the format keeps the literal's type as evaluation gives it, and the
    // bound of 2^53 keeps its digits exact.
    if (integerResult(node->op, children) && isIntegral(r))
        return integer(r);
    if (isShortNumber(r))
        return Ast::number(r, Cn::Real);
    return withChildren(node, children);
}

NodePtr boolean(bool value)
{
    return Ast::constant(value ? Op::True : Op::False);
}

// Folds comparisons and logic once the operands have numeric values; one symbolic operand leaves
// the node as it is, even where the other would decide the answer.
NodePtr logic(const NodePtr& node, const QVector<NodePtr>& children)
{
    QVector<double> v;
    for (const NodePtr& child : children) {
        double x = 0.;
        if (!numericValue(child, &x, true))
            return withChildren(node, children);
        v.append(x);
    }
    // value() gives 0 for an absent operand, so the one-operand Not can share this code.
    const double a = v.value(0);
    const double b = v.value(1);
    switch (node->op) {
    case Op::Eq: return boolean(a == b);
    case Op::Neq: return boolean(a != b);
    case Op::Lt: return boolean(a < b);
    case Op::Leq: return boolean(a <= b);
    case Op::Gt: return boolean(a > b);
    case Op::Geq: return boolean(a >= b);
    case Op::And: return boolean(a != 0. && b != 0.);
    case Op::Or: return boolean(a != 0. || b != 0.);
    case Op::Xor: return boolean((a != 0.) != (b != 0.));
    case Op::Not: return boolean(a == 0.);
    default: return withChildren(node, children);
    }
}

// A nonzero literal counts as true. A NaN literal is neither true here nor false in
// isFalseCondition(), so its branch is kept.
bool isTrueCondition(const NodePtr& node)
{
    return (node->kind == Kind::Constant && node->op == Op::True)
        || (isFiniteNumber(node) && node->value != 0.);
}

bool isFalseCondition(const NodePtr& node)
{
    return (node->kind == Kind::Constant && node->op == Op::False) || isNumber(node, 0.);
}

// Drops branches that can never be taken and stops at the first one that always is.
NodePtr piecewise(const NodePtr& node, const QVector<NodePtr>& children)
{
    QVector<NodePtr> kept;
    for (const NodePtr& child : children) {
        // An unknown kind expects -1 children, which no node has, so an irregular branch leaves
        // the whole piecewise in place.
        const int expected = child->kind == Kind::Piece ? 2 : (child->kind == Kind::Otherwise ? 1 : -1);
        if (child->children.size() != expected)
            return withChildren(node, children);
        if (child->kind == Kind::Piece && isFalseCondition(child->children[0]))
            continue;
        // Branches are tried in order, so those after an always true one are unreachable: {x > 0 ?
        // 1, true ? 2, y ? 3} becomes {x > 0 ? 1, ? 2}.
        if (child->kind == Kind::Piece && isTrueCondition(child->children[0])) {
            auto otherwise = std::make_shared<Node>();
            otherwise->kind = Kind::Otherwise;
            otherwise->children = {child->children[1]};
            kept.append(otherwise);
            break;
        }
        kept.append(child);
        if (child->kind == Kind::Otherwise)
            break;
    }
    // With no branch left to take, the value is NaN.
    if (kept.isEmpty())
        return Ast::constant(Op::NaN);
    // A default in first place applies unconditionally, so its value replaces the piecewise.
    if (kept.first()->kind == Kind::Otherwise)
        return kept.first()->children[0];
    return withChildren(node, kept);
}

// The fixed indexes for Power rely on rewrite() having checked the number of children first.
NodePtr applyRule(const NodePtr& node, const QVector<NodePtr>& children)
{
    switch (node->op) {
    case Op::Plus:
    case Op::Minus:
        return sum(withChildren(node, children));
    case Op::Times:
    case Op::Divide:
    case Op::Negate:
        return product(withChildren(node, children));
    case Op::Power:
        return power(children[0], children[1]);
    case Op::Factorial:
    case Op::FactorialFn:
        // Factorials are not folded, even on literals: 3! stays 3!.
        return withChildren(node, children);
    case Op::Eq: case Op::Neq: case Op::Lt: case Op::Leq: case Op::Gt: case Op::Geq:
    case Op::And: case Op::Or: case Op::Xor: case Op::Not:
        return logic(node, children);
    default:
        return function(node, children);
    }
}

// Guards the rules that index their operands directly; a node with another count keeps its shape.
bool hasExpectedChildren(const NodePtr& node, const QVector<NodePtr>& children)
{
    if (node->kind != Kind::Apply)
        return true;
    switch (node->op) {
    case Op::Minus: case Op::Divide: case Op::Power:
        return children.size() == 2;
    case Op::Negate:
        return children.size() == 1;
    default:
        return true;
    }
}

// Rewrites one node whose children are already simplified.
NodePtr rewrite(const NodePtr& node, const QVector<NodePtr>& children)
{
    if (!hasExpectedChildren(node, children))
        return withChildren(node, children);
    switch (node->kind) {
    case Kind::Number:
    case Kind::Constant:
    case Kind::Name:
        return node;
    case Kind::Apply:
        return applyRule(node, children);
    case Kind::Piecewise:
        return piecewise(node, children);
    default:
        return withChildren(node, children);
    }
}

// ---- regions ----

// A sum region is a tree of sums, differences and negated sums; a product region one of
// products, quotients and negations. Each region is simplified as a whole from its leaves, so
// that a chain `a - b + c - ...` is collected once instead of once per link.
enum class Region { None, Sum, Product };

// Nodes with None go through rewrite(). The operand counts are checked here because regionLeaves()
// reads children 0 and 1 without a test.
Region regionOf(const NodePtr& node)
{
    if (node->kind != Kind::Apply)
        return Region::None;
    switch (node->op) {
    case Op::Plus:
        return Region::Sum;
    case Op::Minus:
        return node->children.size() == 2 ? Region::Sum : Region::None;
    case Op::Negate:
        return node->children.size() == 1 ? Region::Product : Region::None;
    case Op::Times:
        return Region::Product;
    case Op::Divide:
        return node->children.size() == 2 ? Region::Product : Region::None;
    default:
        return Region::None;
    }
}

// Whether `node`, met inside a region, belongs to it: a negated sum continues a sum, which
// otherwise starts a product region of its own.
bool continuesRegion(const NodePtr& node, Region region)
{
    // In a - -(b + c) the negation continues the sum and the leaves are a, b and c, all positive.
    // In a - -x it is a leaf, simplified as a product first.
    if (region == Region::Sum && isApply(node, Op::Negate) && node->children.size() == 1) {
        const NodePtr& child = node->children[0];
        return isApply(child, Op::Plus) || (isApply(child, Op::Minus) && child->children.size() == 2);
    }
    return regionOf(node) == region;
}

// The leaves of the region at `root`, left to right: for a sum with their signs, for a product
// with -1 for a divisor and 1 for a factor; *negate tells whether the product is negated.
std::vector<std::pair<NodePtr, double>> regionLeaves(const NodePtr& root, Region region, bool* negate)
{
    std::vector<std::pair<NodePtr, double>> leaves;
    std::vector<std::pair<NodePtr, double>> work{{root, 1.}};
    *negate = false;
    while (!work.empty()) {
        const NodePtr node = work.back().first;
        const double mark = work.back().second;
        work.pop_back();
        // The root is always opened, even when it is a negation that would not continue the
        // region.
        if (node != root && !continuesRegion(node, region)) {
            leaves.emplace_back(node, mark);
            continue;
        }
        switch (node->op) {
        case Op::Plus: case Op::Times:
            // Pushed from right to left so that the leaves come off the stack in reading order.
            for (int i = node->children.size() - 1; i >= 0; --i)
                work.emplace_back(node->children[i], mark);
            break;
        case Op::Minus:
            work.emplace_back(node->children[1], -mark);
            work.emplace_back(node->children[0], mark);
            break;
        case Op::Divide:
            // The mark flips as signs do in a sum: a/(b/c) gives the marks 1, -1 and 1.
            work.emplace_back(node->children[1], -mark);
            work.emplace_back(node->children[0], mark);
            break;
        case Op::Negate:
            // In a product the mark already tells divisors from factors, so the sign is gathered
            // separately, and two negations cancel.
            if (region == Region::Product)
                *negate = !*negate;
            work.emplace_back(node->children[0], region == Region::Sum ? -mark : mark);
            break;
        default:
            leaves.emplace_back(node, mark);
            break;
        }
    }
    return leaves;
}

// The region at `root` written again with its leaves simplified, for the rare sum or product
// whose numbers do not combine.
NodePtr rebuildRegion(const NodePtr& root, Region region,
                      const std::unordered_map<const Node*, NodePtr>& simplifiedLeaves)
{
    std::unordered_map<const Node*, NodePtr> rebuilt;
    // The flag tells whether the node's children have been pushed. On the first visit they are,
    // and on the second the node is put together from their rebuilt copies.
    std::vector<std::pair<NodePtr, bool>> work{{root, false}};
    while (!work.empty()) {
        const NodePtr node = work.back().first;
        const bool expanded = work.back().second;
        work.pop_back();
        // A subtree shared within the region is rebuilt once.
        if (rebuilt.count(node.get()))
            continue;
        const auto leaf = simplifiedLeaves.find(node.get());
        if (node != root && (!continuesRegion(node, region) || leaf != simplifiedLeaves.end())) {
            rebuilt.emplace(node.get(), leaf != simplifiedLeaves.end() ? leaf->second : node);
            continue;
        }
        if (!expanded) {
            work.emplace_back(node, true);
            for (const NodePtr& child : node->children)
                work.emplace_back(child, false);
            continue;
        }
        QVector<NodePtr> children;
        for (const NodePtr& child : node->children)
            children.append(rebuilt.at(child.get()));
        rebuilt.emplace(node.get(), withChildren(node, children));
    }
    return rebuilt.at(root.get());
}

// Takes the leaves and their simplified forms as parallel lists. A null fallback signals that the
// numbers do not combine, as for x/0, and the region is then rebuilt in its old shape.
NodePtr rewriteRegion(const NodePtr& root, Region region, bool negate,
                      const std::vector<std::pair<NodePtr, double>>& leaves, const QVector<NodePtr>& simplified)
{
    std::vector<std::pair<NodePtr, double>> terms;
    std::vector<std::pair<NodePtr, bool>> factors;
    std::unordered_map<const Node*, NodePtr> byLeaf;
    for (size_t i = 0; i < leaves.size(); ++i) {
        // A leaf that occurs twice keeps its first entry, which loses nothing because simplify()
        // gives both the same result.
        byLeaf.emplace(leaves[i].first.get(), simplified[int(i)]);
        if (region == Region::Sum)
            terms.emplace_back(simplified[int(i)], leaves[i].second);
        else
            factors.emplace_back(simplified[int(i)], leaves[i].second < 0.);
    }
    // The region written again only when its numbers do not combine, which is rare.
    const NodePtr result = region == Region::Sum ? sumOfTerms(terms, nullptr)
                                                 : productOfFactors(factors, negate, nullptr);
    return result ? result : rebuildRegion(root, region, byLeaf);
}

} // namespace

// Returns an equivalent tree in the canonical form that toString() shows: numbers folded (exactly:
// 1/3 stays a quotient), equal terms and factors collected, neutral elements dropped, lambda
// parameters kept. The walk keeps its own stack, so the depth of the tree does not matter; a
// null node gives null.
Ast::NodePtr simplify(const Ast::NodePtr& node)
{
    if (!node)
        return node;
    // One node in progress: `next` is the operand to visit next and `done` holds the results so
    // far in operand order.
    struct Frame
    {
        NodePtr node;
        int next = 0;
        QVector<NodePtr> done;
        // A region's leaves take the place of the children.
        Region region = Region::None;
        bool negate = false;
        std::vector<std::pair<NodePtr, double>> leaves;

        explicit Frame(const NodePtr& n) : node(n), region(regionOf(n))
        {
            if (region != Region::None)
                leaves = regionLeaves(n, region, &negate);
        }
        int operandCount() const { return region != Region::None ? int(leaves.size()) : node->children.size(); }
        const NodePtr& operand(int i) const { return region != Region::None ? leaves[i].first : node->children[i]; }
    };
    HashCache cache;
    // Kept so that a simplification entered while another runs on this thread gives the outer one
    // its cache back.
    HashCache* const outerCache = currentCache;
    currentCache = &cache;
    // Shared subtrees (a derivative repeats its inner functions) are simplified once.
    std::unordered_map<const Node*, NodePtr> done;
    std::vector<Frame> stack;
    stack.emplace_back(node);
    NodePtr result;
    while (!stack.empty()) {
        Frame& frame = stack.back();
        if (frame.next < frame.operandCount()) {
            // A copy, not a reference: pushing a frame can move the stack's storage, which
            // invalidates `frame` and what it refers to. The loop therefore fetches the frame
            // again on each pass.
            NodePtr child = frame.operand(frame.next++);
            const auto known = done.find(child.get());
            if (known != done.end())
                frame.done.append(known->second);
            else
                stack.emplace_back(child);
            continue;
        }
        // For x + 2*x - 3 the root is one sum region with the leaves x, 2*x and 3, marked 1, 1 and
        // -1. The x terms add up to the coefficient 3, and the result is 3*x - 3.
        NodePtr rewritten = frame.region != Region::None
            ? rewriteRegion(frame.node, frame.region, frame.negate, frame.leaves, frame.done)
            : rewrite(frame.node, frame.done);
        // Keyed by input nodes, which `node` keeps alive throughout. This must come before the
        // pop, which destroys the frame.
        done.emplace(frame.node.get(), rewritten);
        stack.pop_back();
        if (stack.empty())
            result = rewritten;
        else
            stack.back().done.append(rewritten);
    }
    // Restored before the local cache goes out of scope, as the pointer would otherwise dangle.
    currentCache = outerCache;
    return result;
}

} // namespace Zorvan
