#pragma once
// The module's small database routines. Each runs one statement on a temporary query of
// Database1 and destroys the query before it returns.
#include <QDateTime>
#include <QImage>
#include <QString>
#include <QVariant>

#include <memory>

namespace Rotinas {

// The company's name in upper case (a to z only); "<Todas>" for a code of 0 or less.
QString NomeEmpresa(double codigo_empresa);
// The current company's logo; none when there is no row, no picture or any error.
std::unique_ptr<QImage> LogotipoEmpresa();
// The session's current company, an int; 0 when the server has none.
QVariant EmpresaAtual();
// The server's date and time, to the second.
QDateTime DataHoraServidor();
void ApagaClausulaIn(int chave);
// Adds one value under the key, in the column that suits its kind; other kinds are refused
// with "Tipo de dado inválido!".
void InsereClausulaIn(int chave, const QVariant &valor);
// The host's hand-over rows as "name=value" lines, each ending in CR LF; deletes them.
QString LeParametrosSessao();

} // namespace Rotinas
