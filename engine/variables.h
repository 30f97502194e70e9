// SPDX-License-Identifier: MIT
#ifndef ZORVAN_VARIABLES_H
#define ZORVAN_VARIABLES_H

#include <Zorvan/expression.h>

#include <QHash>
#include <QMetaType>
#include <QSharedPointer>
#include <QStringList>

#include <memory>

namespace Zorvan {

class VariablesPrivate;

/// A table of named values (numbers, vectors and functions). Copies are independent. A store is
/// used from one thread at a time, together with the analyzers that share it; it takes any name
/// and value as given, without checking them.
class ZORVAN_EXPORT Variables
{
public:
    /// An empty store.
    Variables();
    /// A store with the values of `other`, and a revision of its own.
    Variables(const Variables& other);
    /// Takes the values of `other`; the revision changes.
    Variables& operator=(const Variables& other);
    ~Variables();

    /// True when a value is stored under `name`.
    bool contains(const QString& name) const;
    /// The stored value; an empty expression for an unknown name.
    Expression valueExpression(const QString& name) const;
    /// The names of the stored values, sorted.
    QStringList names() const;
    /// The number of stored values.
    int count() const;
    /// True when no value is stored.
    bool isEmpty() const;

    /// Stores `value` under `name`, replacing any value stored there.
    void modify(const QString& name, const Expression& value);
    /// Stores the real number `value` under `name`.
    void modify(const QString& name, double value);
    /// Removes the value of `name`; false when there was nothing to remove.
    bool remove(const QString& name);
    /// Removes every value.
    void clear();

    /// Changes on every modification, so that compiled programs that read the table know when
    /// they are stale.
    quint64 revision() const { return m_revision; }

private:
    std::unique_ptr<VariablesPrivate> d;
    // Beside the private data: compiled programs compare it on every evaluation.
    quint64 m_revision;
};

} // namespace Zorvan

Q_DECLARE_METATYPE(QSharedPointer<Zorvan::Variables>)

#endif
