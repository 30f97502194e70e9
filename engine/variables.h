#ifndef ZORVAN_VARIABLES_H
#define ZORVAN_VARIABLES_H

#include <Zorvan/expression.h>

#include <QHash>
#include <QMetaType>
#include <QSharedPointer>
#include <QStringList>

namespace Zorvan {

// A table of named values (numbers, vectors and functions). Copies are independent.
class ZORVAN_EXPORT Variables
{
public:
    Variables();
    Variables(const Variables& other);
    Variables& operator=(const Variables& other);
    ~Variables();

    bool contains(const QString& name) const;
    Expression valueExpression(const QString& name) const;
    QStringList names() const;
    int count() const { return m_values.count(); }
    bool isEmpty() const { return m_values.isEmpty(); }

    void modify(const QString& name, const Expression& value);
    void modify(const QString& name, double value);
    bool remove(const QString& name);
    void clear();

    // Changes on every modification, so that compiled programs that read the table know when
    // they are stale.
    quint64 revision() const { return m_revision; }

private:
    QHash<QString, Expression> m_values;
    quint64 m_revision;
};

} // namespace Zorvan

Q_DECLARE_METATYPE(QSharedPointer<Zorvan::Variables>)

#endif
