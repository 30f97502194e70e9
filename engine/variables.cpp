// SPDX-License-Identifier: MIT
#include "variables.h"

#include <QHash>

#include <atomic>

namespace Zorvan {

// Revisions come from one counter for all stores, so that a store assigned from another never
// shows a revision that a compiled program has already seen with other contents.
static quint64 nextRevision()
{
    static std::atomic<quint64> counter{0};
    return ++counter;
}

class VariablesPrivate
{
public:
    QHash<QString, Expression> values;
};

Variables::Variables()
    : d(new VariablesPrivate)
    , m_revision(nextRevision())
{
}

Variables::Variables(const Variables& other)
    : d(new VariablesPrivate(*other.d))
    , m_revision(nextRevision())
{
}

Variables& Variables::operator=(const Variables& other)
{
    if (this != &other) {
        *d = *other.d;
        m_revision = nextRevision();
    }
    return *this;
}

Variables::~Variables() = default;

int Variables::count() const
{
    return d->values.count();
}

bool Variables::isEmpty() const
{
    return d->values.isEmpty();
}

bool Variables::contains(const QString& name) const
{
    return d->values.contains(name);
}

// The stored value; an empty expression for an unknown name.
Expression Variables::valueExpression(const QString& name) const
{
    return d->values.value(name);
}

QStringList Variables::names() const
{
    QStringList result = d->values.keys();
    result.sort();
    return result;
}

void Variables::modify(const QString& name, const Expression& value)
{
    d->values.insert(name, value);
    m_revision = nextRevision();
}

void Variables::modify(const QString& name, double value)
{
    modify(name, Expression(Cn(value)));
}

// False when there was nothing to remove.
bool Variables::remove(const QString& name)
{
    if (!d->values.remove(name))
        return false;
    m_revision = nextRevision();
    return true;
}

void Variables::clear()
{
    d->values.clear();
    m_revision = nextRevision();
}

} // namespace Zorvan
