/*
 * Helper routines on the data module's database: the company's name, logo and code, the server's
 * date and time, the key/value rows of CLAUSULA_IN, and the session parameters the host hands
 * over. Each builds its own query on the database from dataBase, which throws once the data module
 * is released. Values written as text follow the module's regional settings, or default ones when
 * no module application exists.
 */
#include "Rotinas.h"

#include "U_Datamodule_Library.h"

#include "platform/db/Query.h"
#include "platform/ui/Abort.h"
#include "platform/ui/ModuleApplication.h"

#include <QBuffer>

namespace Rotinas {
namespace {

db::Database &dataBase()
{
    // After LibExit the variable is null, so every routine here fails with this error.
    if (!DataModule_Library)
        throw ui::Error(QStringLiteral("Data_Base is not available"));
    return *DataModule_Library->Database1;
}

// Only a to z are raised: accented letters keep their case.
QString upperAsciiLetters(QString text)
{
    for (QChar &c : text) {
        // Example: "ação" becomes "AçãO".
        if (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
            c = QChar(c.unicode() - ('a' - 'A'));
    }
    return text;
}

const ui::RegionalSettings &regionalSettings()
{
    static const ui::RegionalSettings fallback;
    const auto *app = ui::ModuleApplication::current();
    return app ? app->regionalSettings() : fallback;
}

enum class Column { Numero, Data, Caracter, Invalid };

// The value's type picks the CLAUSULA_IN column: integer and floating types go to NUMERO, dates to
// DATA, byte arrays and strings to CARACTER; anything else, such as long long or bool, is invalid.
Column columnFor(const QVariant &valor)
{
    switch (valor.typeId()) {
    case QMetaType::Short:
    case QMetaType::Int:
    case QMetaType::Float:
    case QMetaType::Double:
    case QMetaType::UChar:
        return Column::Numero;
    case QMetaType::QDate:
    case QMetaType::QDateTime:
        return Column::Data;
    case QMetaType::QByteArray:
    case QMetaType::QString:
        return Column::Caracter;
    default:
        return Column::Invalid;
    }
}

QString textOf(const QVariant &valor, Column column)
{
    const ui::RegionalSettings &settings = regionalSettings();
    switch (column) {
    case Column::Numero:
        // Floating values use the decimal separator, e.g. 2.5 gives "2,5"; integers are written as
        // plain digits.
        return valor.typeId() == QMetaType::Float || valor.typeId() == QMetaType::Double
                   ? settings.numberToText(valor.toDouble())
                   : QString::number(valor.toLongLong());
    case Column::Data:
        // A date-time at midnight is written as the date alone.
        return valor.typeId() == QMetaType::QDate ? settings.dateToText(valor.toDate())
                                                  : settings.dateTimeToText(valor.toDateTime());
    case Column::Caracter:
        // Byte arrays are decoded with the local 8-bit encoding.
        return valor.typeId() == QMetaType::QByteArray ? QString::fromLocal8Bit(valor.toByteArray())
                                                       : valor.toString();
    case Column::Invalid:
        break;
    }
    return {};
}

} // namespace

QString NomeEmpresa(double codigo_empresa)
{
    // Zero or a negative code stands for all companies and needs no query.
    if (codigo_empresa <= 0)
        return QStringLiteral("<Todas>");
    db::Query query(dataBase());
    query.setText(QStringLiteral(
        "select RAZAO_SOCIAL NOME from KADRO_FIS.EMPRESA WHERE Codigo_Empresa=:empresa"));
    query.paramByName(QStringLiteral("empresa")).setAsFloat(codigo_empresa);
    query.open();
    return upperAsciiLetters(query.fieldByName(QStringLiteral("NOME")).asString());
}

std::unique_ptr<QImage> LogotipoEmpresa()
{
    try {
        db::Query query(dataBase());
        query.setSql({QStringLiteral("SELECT LOGOTIPO FROM KADRO_FIS.EMPRESA"),
                      QStringLiteral(" WHERE CODIGO_EMPRESA = KADRO.PKG_KADRO.GET_EMPRESA")});
        query.open();
        // No row or a null logo gives no image, and so do bytes that do not decode as BMP.
        if (query.eof() || query.fieldByName(QStringLiteral("LOGOTIPO")).isNull())
            return nullptr;
        auto image = std::make_unique<QImage>();
        if (!image->loadFromData(query.fieldByName(QStringLiteral("LOGOTIPO")).value().toByteArray(), "BMP"))
            return nullptr;
        return image;
    } catch (const std::exception &) {
        return nullptr;   // no logo is better than no report
    }
}

QVariant EmpresaAtual()
{
    db::Query query(dataBase());
    query.setText(QStringLiteral("select KADRO.PKG_KADRO.Get_Empresa EMPRESA from dual"));
    query.open();
    // Returned as an int variant, so InsereClausulaIn stores the code under NUMERO.
    return QVariant(int(query.fieldByName(QStringLiteral("EMPRESA")).asInteger()));
}

QDateTime DataHoraServidor()
{
    db::Query query(dataBase());
    // The server's clock, which openSettlementWindow compares with the workstation's through
    // clocksAgree.
    query.setText(QStringLiteral("SELECT SYSDATE \"Data\" FROM DUAL"));
    query.open();
    const QDateTime value = query.fieldByName(QStringLiteral("Data")).asDateTime();
    query.close();
    return value;
}

void ApagaClausulaIn(int chave)
{
    db::Query query(dataBase());
    query.setText(QStringLiteral("DELETE KADRO.CLAUSULA_IN WHERE CHAVE = :Chave"));
    query.paramByName(QStringLiteral("Chave")).setAsInteger(chave);
    query.execSql();
}

void InsereClausulaIn(int chave, const QVariant &valor)
{
    const Column column = columnFor(valor);
    QString columnLine;
    switch (column) {
    case Column::Numero: columnLine = QStringLiteral("NUMERO ) "); break;
    case Column::Data: columnLine = QStringLiteral("DATA )"); break;
    case Column::Caracter: columnLine = QStringLiteral("CARACTER ) "); break;
    // Checked before any query, so an invalid value writes nothing.
    case Column::Invalid: throw ui::Error(QStringLiteral("Tipo de dado inválido!"));
    }
    db::Query query(dataBase());
    query.setSql({QStringLiteral("INSERT INTO KADRO.CLAUSULA_IN ( CHAVE , "), columnLine,
                  QStringLiteral("VALUES ( :CHAVE , :DADOS )")});
    query.paramByName(QStringLiteral("CHAVE")).setAsInteger(chave);
    query.paramByName(QStringLiteral("DADOS")).setAsString(textOf(valor, column));
    query.execSql();
}

QString LeParametrosSessao()
{
    db::Query query(dataBase());
    query.setText(QStringLiteral(
        "select * from kadro.kadro_session where name like '*BDE*%' order by n_value"));
    query.open();
    QString text;
    for (query.first(); !query.eof(); query.next()) {
        QString name = query.fieldByName(QStringLiteral("name")).asString();
        // Example: a row named "*BDE*LANGUAGE" with value 3 becomes the line "LANGUAGE=3\r\n";
        // lines follow n_value order.
        name.remove(QStringLiteral("*BDE*"), Qt::CaseSensitive);
        text += name + QLatin1Char('=') + query.fieldByName(QStringLiteral("c_value")).asString()
                + QStringLiteral("\r\n");
    }
    // The rows are deleted after reading, so a second call returns only rows added since.
    query.setText(QStringLiteral("delete kadro.kadro_session where name like '*BDE*%'"));
    query.execSql();
    return text;
}

} // namespace Rotinas
