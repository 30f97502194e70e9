// SPDX-License-Identifier: MIT
#ifndef ZORVAN_OPERATORSMODEL_H
#define ZORVAN_OPERATORSMODEL_H

#include <ZorvanGui/zorvanguiexport.h>

#include <QAbstractTableModel>
#include <QHash>
#include <QSharedPointer>
#include <QStringList>
#include <QVector>

#include <memory>

namespace Zorvan {

class OperatorsModelPrivate;
class Variables;

/**
 * The catalogue of what a formula can name, for completion and help in formula editors: every
 * built-in function, operator, keyword and constant of the language, the notations read as
 * them, then the variables of a store, by name. Texts are in the user's language where
 * translations are installed.
 *
 * A flat, read-only table model, used on the GUI thread. It shares the store of variables and
 * only reads it; it does not follow changes of the store until updateInformation(). Invalid
 * indexes give empty results.
 */
class ZORVANGUI_EXPORT OperatorsModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    /// The columns of the table.
    enum Column {
        NameColumn = 0,    //!< the name to complete
        DescriptionColumn, //!< a one-line description; a variable's value
        ParametersColumn,  //!< the call's signature: "root(x, n)"; empty for what is not called
        ExampleColumn,     //!< a formula that uses the entry
        ColumnCount        //!< the number of columns
    };
    /// What a row names.
    enum Kind {
        FunctionKind, //!< a built-in function
        OperatorKind, //!< an operator
        KeywordKind,  //!< a keyword
        ConstantKind, //!< a constant
        VariableKind, //!< a variable of the store
        NotationKind  //!< another way to write a form of the language (|x|, x², θ, ×)
    };
    /// The data role of the row's Kind (an int), for every column.
    static const int KindRole = Qt::UserRole + 1;

    /// A catalogue of the language's entries, without variables.
    explicit OperatorsModel(QObject* parent = nullptr);
    ~OperatorsModel() override;

    /// The number of entries; 0 under a valid parent.
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    /// ColumnCount; 0 under a valid parent.
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    /// The text of a cell for Qt::DisplayRole and Qt::EditRole, the Kind for KindRole; an empty
    /// variant for other roles and invalid indexes.
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    /// The translated titles of the columns.
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    /// The store whose variables the catalogue lists; may be null.
    QSharedPointer<Variables> variables() const;
    /// Takes the store whose variables the catalogue lists after the language (null for none);
    /// updateInformation() shows them.
    void setVariables(const QSharedPointer<Variables>& variables);
    /// Rebuilds the rows, as a model reset: the language's entries, then the store's variables
    /// by name.
    void updateInformation();

    /// The row of a built-in function, keyword, operator or constant, in NameColumn; an invalid
    /// index for any other name.
    QModelIndex indexForOperatorName(const QString& name) const;
    /// Rich text helping with a call of the row's function while argument `param` (from 0) is
    /// typed, in the bounds when `inbounds`: its signature with that argument in bold, then the
    /// description. Rows that are not called give their description; variables that are not
    /// functions and invalid indexes give an empty text.
    QString parameterHelp(const QModelIndex& index, int param, bool inbounds) const;

    /// Rich text helping with a call of a user function `name` of `paramcount` parameters,
    /// named par1, par2..., with argument `param` in bold; `isbounded` adds the bounds of a sum,
    /// marked when `inbounds`.
    static QString standardFunctionCallHelp(const QString& name, int param, int paramcount,
                                            bool inbounds, bool isbounded);
    /// The name fragment of `text` that ends at `pos`: letters, digits and '_' that start with a
    /// letter or '_' (so "2x" ends in "x"); empty when none ends there. `pos` is clamped to the
    /// text.
    static QString lastWord(int pos, const QString& text);

private:
    friend class OperatorsModelPrivate;
    struct Entry;
    static QVector<Entry> languageEntries();
    static QString signature(const Entry& entry, int param, bool inbounds, bool marked);

    std::unique_ptr<OperatorsModelPrivate> d;
};

} // namespace Zorvan

#endif
