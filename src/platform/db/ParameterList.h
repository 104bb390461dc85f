#pragma once

#include "Parameter.h"

#include <QStringList>

#include <vector>

namespace db {

// Distinct ":name" parameters of an SQL text in first-occurrence order, compared without case.
// Colons inside string literals, quoted identifiers and comments are not parameters; ":=" and
// "::" are not either.
QStringList parseParameterNames(QStringView sql);

// The parameters of a query. When the text changes, parameters that remain keep their type and
// value; parameters that are gone are dropped.
class ParameterList {
public:
    void adoptNames(const QStringList &names);

    int count() const { return int(m_params.size()); }
    Parameter &at(int index) { return m_params[size_t(index)]; }
    const Parameter &at(int index) const { return m_params[size_t(index)]; }
    Parameter *find(const QString &name);
    const Parameter *find(const QString &name) const;
    Parameter &byName(const QString &name);   // throws DatabaseError when absent

    auto begin() const { return m_params.begin(); }
    auto end() const { return m_params.end(); }

private:
    std::vector<Parameter> m_params;
};

} // namespace db
