#ifndef ZORVAN_OPERATORSMODEL_H
#define ZORVAN_OPERATORSMODEL_H

#include <ZorvanGui/zorvanguiexport.h>

#include <QAbstractTableModel>
#include <QHash>
#include <QSharedPointer>
#include <QStringList>
#include <QVector>

namespace Zorvan {

class Variables;

// The catalogue of what a formula can name: every built-in function, operator, keyword and
// constant of the language, the notations read as them, then the variables of a store. Column 0 is the name to complete,
// column 1 a one-line description, column 2 the parameters (the call's signature), column 3 an
// example.
class ZORVANGUI_EXPORT OperatorsModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    enum Column { NameColumn = 0, DescriptionColumn, ParametersColumn, ExampleColumn, ColumnCount };
    // NotationKind: another way to write a form of the language (|x|, x², θ, ×).
    enum Kind { FunctionKind, OperatorKind, KeywordKind, ConstantKind, VariableKind, NotationKind };
    // The row's Kind, for every column.
    static const int KindRole = Qt::UserRole + 1;

    explicit OperatorsModel(QObject* parent = nullptr);
    ~OperatorsModel() override;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    QSharedPointer<Variables> variables() const { return m_variables; }
    void setVariables(const QSharedPointer<Variables>& variables);
    void updateInformation();

    QModelIndex indexForOperatorName(const QString& name) const;
    QString parameterHelp(const QModelIndex& index, int param, bool inbounds) const;

    static QString standardFunctionCallHelp(const QString& name, int param, int paramcount,
                                            bool inbounds, bool isbounded);
    static QString lastWord(int pos, const QString& text);

private:
    struct Entry
    {
        Entry(Kind k, const QString& n, const QString& d, const QStringList& p = {},
              const QString& b = {}, const QString& x = {})
            : kind(k), name(n), description(d), parameters(p), bounds(b), example(x) {}
        Kind kind;
        QString name;
        QString description;
        QStringList parameters; // a variadic function ends with "..."
        QString bounds;         // sum, product, diff: what follows the ':'
        QString example;
        QString before;         // the text up to the parameters, when not "name("
        QString after;          // the text after them, when not ")"
        int parameterCount = 0; // user functions
    };
    static QVector<Entry> languageEntries();
    static QString signature(const Entry& entry, int param, bool inbounds, bool marked);

    QVector<Entry> m_entries;
    QHash<QString, int> m_builtins; // name -> row, language entries only
    QSharedPointer<Variables> m_variables;
};

} // namespace Zorvan

#endif
