#include "Packages.h"

#include "ServerError.h"
#include "SqliteHelpers.h"

#include <QRegularExpression>

#include <memory>
#include <optional>

// Each routine runs its SQL on the connection that calls it, so it sees that session's
// temp tables. Errors are raised as Oracle texts ("ORA-nnnnn: ...").

namespace kadro::server {

namespace {

// Package variables that must survive a rolled-back statement, as Oracle package state does:
// the failed posting is remembered although its own statement is undone.
struct ConnectionState {
    bool postingFailed = false;
    std::optional<double> failedPostingCompany;   // empty: all companies
};

using StatePtr = std::shared_ptr<ConnectionState>;

ConnectionState &stateOf(sqlite3_context *ctx)
{
    return **static_cast<StatePtr *>(sqlite3_user_data(ctx));
}

void resultError(sqlite3_context *ctx, const QString &text)
{
    const QByteArray utf8 = text.toUtf8();
    sqlite3_result_error(ctx, utf8.constData(), int(utf8.size()));
}

void resultText(sqlite3_context *ctx, const QString &text)
{
    const QByteArray utf8 = text.toUtf8();
    sqlite3_result_text(ctx, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
}

QString argText(sqlite3_value *value)
{
    const auto *text = reinterpret_cast<const char *>(sqlite3_value_text(value));
    return text ? QString::fromUtf8(text) : QString();
}

bool isNull(sqlite3_value *value)
{
    return sqlite3_value_type(value) == SQLITE_NULL;
}

// Runs a routine body and turns a failure of its own SQL into the routine's error.
template <typename Body>
void guarded(sqlite3_context *ctx, Body body)
{
    try {
        body();
    } catch (const std::exception &e) {
        resultError(ctx, QString::fromUtf8(e.what()));
    }
}

sqlite3 *dbOf(sqlite3_context *ctx)
{
    return sqlite3_context_db_handle(ctx);
}

// KADRO.PKG_KADRO.GET_EMPRESA
void getEmpresa(sqlite3_context *ctx, int, sqlite3_value **)
{
    guarded(ctx, [&] {
        SqliteStatement q(dbOf(ctx),
                          "SELECT VALUE FROM temp.\"KADRO$PACKAGE_STATE\" WHERE NAME = 'EMPRESA'");
        if (q.step() && !q.isNull(0))
            sqlite3_result_value(ctx, sqlite3_column_value(q.get(), 0));
        else
            sqlite3_result_null(ctx);
    });
}

// KADRO.PKG_KADRO.SET_EMPRESA(company)
void setEmpresa(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    guarded(ctx, [&] {
        SqliteStatement q(dbOf(ctx),
                          "INSERT OR REPLACE INTO temp.\"KADRO$PACKAGE_STATE\" (NAME, VALUE) "
                          "VALUES ('EMPRESA', CAST(?1 AS NUMERIC))");
        q.bindValue(1, argv[0]).run();
        sqlite3_result_null(ctx);
    });
}

// KADRO.SET_NLS_PARAMETERS: the date and number text forms every screen expects.
void setNlsParameters(sqlite3_context *ctx, int, sqlite3_value **)
{
    guarded(ctx, [&] {
        execScript(dbOf(ctx),
                   "INSERT OR REPLACE INTO temp.\"ORA$SESSION\" (NAME, VALUE) VALUES "
                   "('NLS_DATE_FORMAT', 'DD/MM/YYYY'), ('NLS_NUMERIC_CHARACTERS', ',.')");
        sqlite3_result_null(ctx);
    });
}

// KADRO.PERMISSAO_EMPRESA(company): 1 when the session user may see the company.
void permissaoEmpresa(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    guarded(ctx, [&] {
        SqliteStatement q(dbOf(ctx),
                          "SELECT COUNT(*) FROM \"KADRO.USUARIO_EMPRESA\" "
                          " WHERE USUARIO = (SELECT VALUE FROM temp.\"ORA$SESSION\" WHERE NAME = 'USER') "
                          "   AND CODIGO_EMPRESA = ?1");
        q.bindValue(1, argv[0]);
        sqlite3_result_int(ctx, q.step() && q.intValue(0) > 0 ? 1 : 0);
    });
}

// KADRO.PKG_ERRO.MENSAGEM_ERRO(text): the message kept for the first ORA code of the text;
// the raw text when there is none. "%s" in a kept message stands for the error's own words.
void mensagemErro(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    if (isNull(argv[0])) {
        sqlite3_result_null(ctx);
        return;
    }
    guarded(ctx, [&] {
        const QString raw = argText(argv[0]);
        static const QRegularExpression oraCode(QStringLiteral("ORA-(\\d{5}):?\\s*"));
        const QRegularExpressionMatch match = oraCode.match(raw);
        if (!match.hasMatch()) {
            resultText(ctx, raw);
            return;
        }
        SqliteStatement q(dbOf(ctx),
                          "SELECT MENSAGEM FROM \"KADRO.MENSAGEM_ERRO\" WHERE CODIGO_ORA = ?1");
        q.bind(1, match.captured(1).toLongLong());
        if (!q.step() || q.isNull(0)) {
            resultText(ctx, raw);
            return;
        }
        // The error's own words end where the server's call stack lines begin.
        QString ownWords = raw.mid(match.capturedEnd());
        const int nextCode = ownWords.indexOf(QStringLiteral("ORA-"));
        if (nextCode >= 0)
            ownWords.truncate(nextCode);
        QString message = q.textValue(0);
        message.replace(QStringLiteral("%s"), ownWords.trimmed());
        resultText(ctx, message);
    });
}

// Whether the problems of one company (or of all) block the posting.
QString companyCondition(const std::optional<double> &company)
{
    return company ? QStringLiteral(" WHERE CODIGO_EMPRESA = ?1") : QString();
}

// KADRO_FIS.PKG_CONTABILIZACAO.CONTABILIZA(company): posts the company's documents; refuses,
// with the accounting marker in the message, while problems are pending.
void contabiliza(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    guarded(ctx, [&] {
        std::optional<double> company;
        if (!isNull(argv[0]) && sqlite3_value_double(argv[0]) != 0)
            company = sqlite3_value_double(argv[0]);
        const QByteArray sql = (QStringLiteral("SELECT COUNT(*) FROM \"KADRO_FIS.CONTABILIZACAO_PENDENCIA\"")
                                + companyCondition(company)).toUtf8();
        SqliteStatement q(dbOf(ctx), sql.constData());
        if (company)
            q.bind(1, *company);
        const long long pending = q.step() ? q.intValue(0) : 0;
        if (pending == 0) {
            sqlite3_result_null(ctx);
            return;
        }
        ConnectionState &state = stateOf(ctx);
        state.postingFailed = true;
        state.failedPostingCompany = company;
        resultError(ctx, QStringLiteral("ORA-20001: CTB_ONLINE - Contabilização não efetuada: "
                                        "%1 inconsistência(s) encontrada(s).").arg(pending));
    });
}

// KADRO_FIS.PKG_INCONSISTENCIA_CONTABIL.GRAVA_INCONSISTENCIA: records what blocked the last
// failed posting of this session.
void gravaInconsistencia(sqlite3_context *ctx, int, sqlite3_value **)
{
    guarded(ctx, [&] {
        const ConnectionState &state = stateOf(ctx);
        if (state.postingFailed) {
            const QByteArray sql =
                (QStringLiteral("INSERT INTO \"KADRO_FIS.INCONSISTENCIA_CONTABILIZACAO\" "
                                "(CODIGO_EMPRESA, DATA, CHAVE, ESPECIE, DOCUMENTO, DESCRICAO_ERRO) "
                                "SELECT CODIGO_EMPRESA, DATA, CHAVE, ESPECIE, DOCUMENTO, DESCRICAO_ERRO "
                                "FROM \"KADRO_FIS.CONTABILIZACAO_PENDENCIA\"")
                 + companyCondition(state.failedPostingCompany)
                 + QStringLiteral(" ORDER BY ID_PENDENCIA")).toUtf8();
            SqliteStatement q(dbOf(ctx), sql.constData());
            if (state.failedPostingCompany)
                q.bind(1, *state.failedPostingCompany);
            q.run();
        }
        sqlite3_result_null(ctx);
    });
}

// KADRO_FIS.PKG_INCONSISTENCIA_CONTABIL.ZERA_INCONSISTENCIA: forgets the failed posting.
void zeraInconsistencia(sqlite3_context *ctx, int, sqlite3_value **)
{
    stateOf(ctx) = ConnectionState{};
    sqlite3_result_null(ctx);
}

struct Routine {
    const char *name;
    int arguments;
    void (*function)(sqlite3_context *, int, sqlite3_value **);
};

constexpr Routine routines[] = {
    {"kadro_srv_get_empresa", 0, getEmpresa},
    {"kadro_srv_set_empresa", 1, setEmpresa},
    {"kadro_srv_set_nls_parameters", 0, setNlsParameters},
    {"kadro_srv_permissao_empresa", 1, permissaoEmpresa},
    {"kadro_srv_mensagem_erro", 1, mensagemErro},
    {"kadro_srv_contabiliza", 1, contabiliza},
    {"kadro_srv_grava_inconsistencia", 0, gravaInconsistencia},
    {"kadro_srv_zera_inconsistencia", 0, zeraInconsistencia},
};

void deleteState(void *p)
{
    delete static_cast<StatePtr *>(p);
}

} // namespace

void registerPackages(sqlite3 *db)
{
    // SQLite hands each copy back to deleteState, also when a registration fails.
    auto state = std::make_shared<ConnectionState>();
    for (const Routine &r : routines) {
        auto *owner = new StatePtr(state);
        if (sqlite3_create_function_v2(db, r.name, r.arguments, SQLITE_UTF8, owner, r.function,
                                       nullptr, nullptr, deleteState) != SQLITE_OK)
            throw ServerError(QString::fromUtf8(sqlite3_errmsg(db)));
    }
}

} // namespace kadro::server
