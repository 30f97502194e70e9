// SPDX-License-Identifier: MIT
#include "variables.h"

#include <atomic>

namespace Zorvan {

// Revisions come from one counter for all stores, so that a store assigned from another never
// shows a revision that a compiled program has already seen with other contents.
static quint64 nextRevision()
{
    static std::atomic<quint64> counter{0};
    return ++counter;
}

Variables::Variables()
    : m_revision(nextRevision())
{
}

Variables::Variables(const Variables& other)
    : m_values(other.m_values)
    , m_revision(nextRevision())
{
}

Variables& Variables::operator=(const Variables& other)
{
    if (this != &other) {
        m_values = other.m_values;
        m_revision = nextRevision();
    }
    return *this;
}

Variables::~Variables() = default;

bool Variables::contains(const QString& name) const
{
    return m_values.contains(name);
}

// The stored value; an empty expression for an unknown name.
Expression Variables::valueExpression(const QString& name) const
{
    return m_values.value(name);
}

QStringList Variables::names() const
{
    QStringList result = m_values.keys();
    result.sort();
    return result;
}

void Variables::modify(const QString& name, const Expression& value)
{
    m_values.insert(name, value);
    m_revision = nextRevision();
}

void Variables::modify(const QString& name, double value)
{
    modify(name, Expression(Cn(value)));
}

// False when there was nothing to remove.
bool Variables::remove(const QString& name)
{
    if (!m_values.remove(name))
        return false;
    m_revision = nextRevision();
    return true;
}

void Variables::clear()
{
    m_values.clear();
    m_revision = nextRevision();
}

} // namespace Zorvan
