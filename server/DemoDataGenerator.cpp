/*
 * Fills an SQLite database with repeatable demo data. Companies, carriers, drivers and customers
 * come first; then trip manifests with their orders, invoices, receivable titles, slips, payments,
 * settlements and returns; then a few accounting problems. All randomness comes from one
 * SplitMix64 generator seeded at construction, so a seed and a day give the same rows only while
 * the draws keep their order: adding or moving a draw shifts every value after it. Row ids come
 * from counters in Private, and each statement is prepared once and rebound for each row.
 */
#include "DemoDataGenerator.h"

#include "BmpImage.h"
#include "SqliteHelpers.h"

#include <QStringList>

#include <algorithm>
#include <optional>

namespace kadro::server {

namespace {

// SplitMix64: fixed output for a seed on every platform and library version.
class Random {
public:
    // The whole state is one 64-bit counter, advanced by a fixed constant on every draw.
    explicit Random(quint64 seed) : m_state(seed) {}
    quint64 next()
    {
        quint64 z = (m_state += 0x9e3779b97f4a7c15ULL);
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
        return z ^ (z >> 31);
    }
    // Inclusive at both ends: range(0, 99) takes next() modulo 100. high must not be below low.
    int range(int low, int high) { return low + int(next() % quint64(high - low + 1)); }   // inclusive
    // chance(85) succeeds when range(0, 99) returns 0 to 84. chance(0) never succeeds and
    // chance(100) always does.
    bool chance(int percent) { return range(0, 99) < percent; }
    // Takes the array by reference so that N is its length, with one draw per pick.
    template <typename T, size_t N>
    const T &pick(const T (&items)[N]) { return items[next() % N]; }
private:
    quint64 m_state;
};

// A point in time as the server stores it, counted in seconds from the demo's "today".
struct Moment {
    QDate day;
    int seconds = 0;   // since midnight
    // Formats as "yyyy-MM-dd HH:mm:ss", the form in which every date column here is written.
    QString text() const
    {
        return day.toString(QStringLiteral("yyyy-MM-dd")) + QLatin1Char(' ')
               + QTime::fromMSecsSinceStartOfDay(seconds * 1000).toString(QStringLiteral("HH:mm:ss"));
    }
    Moment plusDays(int days) const { return {day.addDays(days), seconds}; }
    // Carries whole days forward. For example, 18:00 (64800 s) plus 20 hours (72000 s) is 136800
    // s, which is one day later at 50400 s, or 14:00.
    Moment plusSeconds(int more) const
    {
        const int total = seconds + more;
        return {day.addDays(total / 86400), total % 86400};
    }
    // Orders by day first, then by time of day.
    bool operator<(const Moment &o) const { return day < o.day || (day == o.day && seconds < o.seconds); }
};

// A missing moment gives an empty string.
QString text(const std::optional<Moment> &m)
{
    return m ? m->text() : QString();
}

// Amounts are kept in cents and turned into currency units only when bound, so 12345 becomes
// 123.45.
double money(long long cents)
{
    return double(cents) / 100;
}

const char *const firstNames[] = {"José", "João", "Antônio", "Francisco", "Carlos", "Paulo", "Pedro",
                                  "Lucas", "Luiz", "Marcos", "Luís", "Gabriel", "Rafael", "Márcio",
                                  "Sebastião", "Raimundo", "Adriano", "Cícero", "Edson", "Gilberto"};
const char *const lastNames[] = {"da Silva", "dos Santos", "Oliveira", "Souza", "Rodrigues", "Ferreira",
                                 "Alves", "Pereira", "Lima", "Gomes", "Ribeiro", "Carvalho", "Araújo",
                                 "Conceição", "Magalhães", "Gonçalves", "Brandão", "Assunção"};
const char *const shopKinds[] = {"Supermercado", "Mercearia", "Açougue", "Padaria", "Restaurante",
                                 "Mercadinho", "Empório", "Lanchonete", "Churrascaria", "Hortifruti"};
const char *const shopNames[] = {"São João", "Boa Vista", "Bom Preço", "Estrela", "Paraíso", "Central",
                                 "Nossa Senhora Aparecida", "Irmãos Peixoto", "Três Corações", "Santa Luzia",
                                 "Pão de Mel", "Ponto Certo", "União", "Avenida", "Vitória", "Ipê Amarelo"};
const char *const cities[][2] = {{"Goiânia", "GO"}, {"Anápolis", "GO"}, {"Uberlândia", "MG"},
                                 {"Belo Horizonte", "MG"}, {"Campinas", "SP"}, {"Ribeirão Preto", "SP"},
                                 {"Brasília", "DF"}, {"Cuiabá", "MT"}, {"Rio Verde", "GO"}, {"Catalão", "GO"}};
const char *const users[] = {"KADRO", "MARIA.SOUZA", "JOAO.LIMA", "ANA.ALVES"};
const char *const carriers[] = {"Transportes Rodoviários Cerrado Ltda", "Expresso Araguaia S.A.",
                                "Rodonorte Logística Ltda", "Transportadora Irmãos Gonçalves Ltda",
                                "Frota Goiana Transportes Ltda", "TransMinas Cargas Ltda",
                                "Via Brasil Logística S.A.", "Cargas Planalto Ltda"};

// Four draws are formatted as NN.NNN.NNN/0001-NN with zero padding. For example, draws 12, 7, 345
// and 3 give "12.007.345/0001-03".
QString cnpj(Random &r)
{
    return QStringLiteral("%1.%2.%3/0001-%4")
        .arg(r.range(10, 99)).arg(r.range(0, 999), 3, 10, QLatin1Char('0'))
        .arg(r.range(0, 999), 3, 10, QLatin1Char('0')).arg(r.range(0, 99), 2, 10, QLatin1Char('0'));
}

// Three letters, a digit, a letter and two digits, as in "ABC1D23".
QString plate(Random &r)
{
    auto letter = [&] { return QChar(QLatin1Char(char('A' + r.range(0, 25)))); };
    return QString(letter()) + letter() + letter() + QString::number(r.range(0, 9)) + letter()
           + QStringLiteral("%1").arg(r.range(0, 99), 2, 10, QLatin1Char('0'));
}

// The values match the ESPECIE_COBRANCA ids 1 to 4 written by referenceData and are bound directly
// as ID_ESPECIE_COBRANCA.
enum Species { Boleto = 1, Carteira = 2, Cheque = 3, AVista = 4 };

} // namespace

// The id counters start at 1 and are taken with post-increment, so each counter minus 1 is the
// last id written.
struct DemoDataGenerator::Private {
    Private(sqlite3 *db, quint64 seed, QDate today) : db(db), random(seed), today(today) {}

    sqlite3 *db;
    Random random;
    QDate today;

    // Set by generate before referenceData writes customers 1 to customers; each order draws its
    // customer from that range.
    int customers = 0;
    // Drivers get codes 1001 to 1020, and manifests draw theirs from the same range.
    int drivers = 20;
    long long nextOrder = 1, nextItem = 1, nextInvoice = 1, nextEntry = 1, nextBulletin = 1;
    long long nextSettlement = 1, nextTitle = 1, nextLink = 1, nextSlip = 1, nextPayment = 1;
    // Indexed by company codes 1 to 3, so slot 0 is not used; each company's invoice numbers start
    // at 1.
    long long invoiceNumber[4] = {0, 0, 0, 0};   // per company

    // Prepared once in prepare and reused for every row of their table.
    std::unique_ptr<SqliteStatement> manifest, order, item, invoice, entry, bulletin, reinvoiced,
        settlement, title, link, slip, payment, stub;

    void prepare();
    void referenceData();
    void writeManifest(long long number);
    struct Invoice {
        long long id = 0;
        long long cents = 0;
        int species = 0;
        Moment issued;
    };
    std::optional<Invoice> writeOrder(long long manifestNumber, int company, const Moment &issued,
                                      std::optional<long long> loadedOn, int category);
    void writeTitles(const Invoice &inv, long long orderId, int company, int customer);
    void writeSettlement(long long manifestNumber, const Invoice &inv);
    void writeReturn(long long manifestNumber, int company, long long orderId, const Invoice &inv,
                     const std::optional<Moment> &closed);
    void accountingProblems();

    // A day up to maxDaysAgo days back, at a time between 07:00 and 18:00.
    Moment momentBefore(int maxDaysAgo)
    {
        return {today.addDays(-random.range(0, maxDaysAgo)), random.range(7 * 3600, 18 * 3600)};
    }
    // Clamps only the day and keeps the time of day.
    Moment notAfterToday(Moment m) const
    {
        if (today < m.day)
            m.day = today;
        return m;
    }
};

DemoDataGenerator::DemoDataGenerator(sqlite3 *db, quint64 seed, QDate today)
    : d(std::make_unique<Private>(db, seed, today))
{
}

DemoDataGenerator::~DemoDataGenerator() = default;

void DemoDataGenerator::generate(int manifests)
{
    // Twice the manifests, kept between 40 and 5000: 10 manifests give 40 customers, 300 give 600,
    // and 4000 give 5000.
    d->customers = std::clamp(manifests * 2, 40, 5000);
    // Statements and reference rows come first, since manifests refer to companies, carriers,
    // drivers and customers by code.
    d->prepare();
    d->referenceData();
    // Manifests are numbered from 1. With zero manifests, only the reference data and the
    // accounting problems are written.
    for (long long m = 1; m <= manifests; ++m)
        d->writeManifest(m);
    d->accountingProblems();
}

void DemoDataGenerator::Private::prepare()
{
    auto make = [&](const char *sql) { return std::make_unique<SqliteStatement>(db, sql); };
    manifest = make("INSERT INTO \"KADRO_VEN.ROMANEIO\" (SEQUENCIAL_ROMANEIO, CODIGO_EMPRESA, DATA, DATA_SAIDA, "
                    "DATA_RETORNO, DATA_FINANCEIRO, CODIGO_MOTORISTA, SEQUENCIAL_TRANSPORTADORA, PLACA_VEICULO, "
                    "VALOR_FRETE, USUARIO_BAIXA, USUARIO_VISTO_FECHAMENTO, OBSERVACOES) "
                    "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13)");
    order = make("INSERT INTO \"KADRO_VEN.PEDIDO\" (SEQUENCIAL_PEDIDO, CODIGO_EMPRESA, CODIGO_CLIENTE, "
                 "ID_ESPECIE_COBRANCA, SEQUENCIAL_CATEGORIA_PEDIDO, SEQUENCIAL_ROMANEIO, DATA_PEDIDO) "
                 "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7)");
    item = make("INSERT INTO \"KADRO_VEN.ITEM_PEDIDO\" (SEQUENCIAL_ITEM_PEDIDO, SEQUENCIAL_PEDIDO, CODIGO_PRODUTO, "
                "QUANTIDADE, QUANTIDADE_FATURAR, VALOR_UNITARIO) VALUES (?1, ?2, ?3, ?4, ?5, ?6)");
    // SERIE is the literal '1', so from ?3 on each parameter number is one below its column's
    // position: ?3 is CODIGO_EMPRESA and ?10 is ORIGEM.
    invoice = make("INSERT INTO \"KADRO_MAT.NOTA_SAIDA\" (SEQUENCIAL_NOTA_SAIDA, NOTA_SAIDA, SERIE, CODIGO_EMPRESA, "
                   "SEQUENCIAL_PEDIDO, SEQUENCIAL_ROMANEIO, DATA_EMISSAO, VALOR_TOTAL, SITUACAO, DATA_CANCELAMENTO, "
                   "ORIGEM) VALUES (?1, ?2, '1', ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10)");
    entry = make("INSERT INTO \"KADRO_MAT.NOTA_ENTRADA\" (SEQUENCIAL_NOTA_ENTRADA, NOTA_ENTRADA, CODIGO_EMPRESA, "
                 "DATA_ENTRADA, VALOR_TOTAL) VALUES (?1, ?2, ?3, ?4, ?5)");
    bulletin = make("INSERT INTO \"KADRO_VEN.BOLETIM_OCORRENCIA_DEV\" (ID_BOLETIM_OCORRENCIA_DEV, SEQUENCIAL_PEDIDO, "
                    "SEQUENCIAL_NOTA_ENTRADA, DATA_OCORRENCIA, MOTIVO) VALUES (?1, ?2, ?3, ?4, ?5)");
    reinvoiced = make("INSERT INTO \"KADRO_VEN.BOLETIM_PEDIDO_REFATURADO\" (ID_BOLETIM_OCORRENCIA_DEV, "
                      "SEQUENCIAL_PEDIDO) VALUES (?1, ?2)");
    settlement = make("INSERT INTO \"KADRO_VEN.ROMANEIO_ACERTO_PASTA\" (ID_ROMANEIO_ACERTO_PASTA, SEQUENCIAL_ROMANEIO, "
                      "SEQUENCIAL_NOTA_SAIDA, VALOR_ACERTO_BOLETO, VALOR_ACERTO_CARTEIRA, VALOR_ACERTO_CHEQUE, "
                      "VALOR_ACERTO_DINHEIRO, VALOR_SOBRA_DINHEIRO, VALOR_SOBRA_CHEQUE) "
                      "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9)");
    title = make("INSERT INTO \"KADRO_FIN.TITULO_RECEBER\" (SEQUENCIAL_TITULO_RECEBER, CODIGO_EMPRESA, CODIGO_CLIENTE, "
                 "NUMERO_TITULO, DATA_EMISSAO, DATA_VENCIMENTO, VALOR) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7)");
    link = make("INSERT INTO \"KADRO_FIN.RELACIONAMENTO_TITULO_RECEBER\" (ID_RELACIONAMENTO, "
                "SEQUENCIAL_TITULO_RECEBER, SEQUENCIAL_NOTA_SAIDA, SEQUENCIAL_PEDIDO) VALUES (?1, ?2, ?3, ?4)");
    slip = make("INSERT INTO \"KADRO_FIN.TITULO_RECEBER_BOLETO\" (ID_TITULO_RECEBER_BOLETO, SEQUENCIAL_TITULO_RECEBER, "
                "NOSSO_NUMERO, DATA_CRIACAO) VALUES (?1, ?2, ?3, ?4)");
    payment = make("INSERT INTO \"KADRO_FIN.BAIXA_TITULO_RECEBER\" (ID_BAIXA_TITULO_RECEBER, "
                   "SEQUENCIAL_TITULO_RECEBER, DATA_BAIXA, VALOR_BAIXA) VALUES (?1, ?2, ?3, ?4)");
    stub = make("INSERT INTO \"KADRO_MAT.NOTA_SAIDA_CANHOTO\" (SEQUENCIAL_NOTA_SAIDA, DATA_RECEBIMENTO) "
                "VALUES (?1, ?2)");
}

void DemoDataGenerator::Private::referenceData()
{
    {
        SqliteStatement q(db, "INSERT INTO \"KADRO_FIS.EMPRESA\" (CODIGO_EMPRESA, RAZAO_SOCIAL, NOME_FANTASIA, "
                              "CNPJ, CIDADE, UF, LOGOTIPO) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7)");
        struct Company { const char *name, *shortName, *city, *uf; QByteArray logo; };
        // The third company has no logo, so an empty array is bound for it.
        const Company companies[] = {
            {"Frigorífico Boa Vista Ltda", "Boa Vista Carnes", "Goiânia", "GO", makeLogoBmp(96, 48, 0xffffff, 0xb22222)},
            {"Açougue São João Distribuidora S.A.", "São João", "Anápolis", "GO", makeLogoBmp(96, 48, 0xf5f0dc, 0x1e5aa0)},
            {"Laticínios Serra Azul Ltda", "Serra Azul", "Uberlândia", "MG", QByteArray()},
        };
        int code = 1;
        for (const Company &c : companies) {
            q.bind(1, (long long)code++).bind(2, QString::fromUtf8(c.name)).bind(3, QString::fromUtf8(c.shortName))
                .bind(4, cnpj(random)).bind(5, QString::fromUtf8(c.city)).bind(6, QString::fromUtf8(c.uf))
                .bind(7, c.logo);
            q.run();
        }
        // The demo user sees companies 1 and 2, not 3.
        execScript(db, QStringLiteral("INSERT INTO \"KADRO.USUARIO_EMPRESA\" (USUARIO, CODIGO_EMPRESA) VALUES "
                                      "('KADRO', 1), ('KADRO', 2), ('MARIA.SOUZA', 3)"));
    }
    // Categories 1 and 2 are used for loaded orders, and 3 for the reinvoiced orders written by
    // writeReturn.
    execScript(db, QStringLiteral(
        "INSERT INTO \"KADRO_FIN.ESPECIE_COBRANCA\" (ID_ESPECIE_COBRANCA, DESCRICAO, TIPO) VALUES "
        "(1, 'Boleto Bancário', 'CO'), (2, 'Carteira', 'CA'), (3, 'Cheque', 'CH'), (4, 'À Vista', 'AV');"
        "INSERT INTO \"KADRO_VEN.CATEGORIA_PEDIDO\" (SEQUENCIAL_CATEGORIA_PEDIDO, DESCRICAO) VALUES "
        "(1, 'Venda'), (2, 'Bonificação'), (3, 'Refaturamento');"));
    {
        SqliteStatement q(db, "INSERT INTO \"KADRO_VEN.TRANSPORTADORA\" (SEQUENCIAL_TRANSPORTADORA, RAZAO_SOCIAL, CNPJ) "
                              "VALUES (?1, ?2, ?3)");
        // Carrier codes run from 1 to the length of carriers, the same range writeManifest draws
        // from.
        long long code = 1;
        for (const char *name : carriers) {
            q.bind(1, code++).bind(2, QString::fromUtf8(name)).bind(3, cnpj(random));
            q.run();
        }
    }
    {
        SqliteStatement q(db, "INSERT INTO \"KADRO_RH.FUNCIONARIO\" (CODIGO_FUNCIONARIO, NOME, CPF, CNH, DATA_ADMISSAO) "
                              "VALUES (?1, ?2, ?3, ?4, ?5)");
        for (long long code = 1; code <= drivers; ++code) {
            const QString name = QString::fromUtf8(random.pick(firstNames)) + QLatin1Char(' ')
                                 + QString::fromUtf8(random.pick(lastNames));
            // The CNH is eight random digits followed by "123", and the admission date is 200 to
            // 4000 days back at midnight.
            q.bind(1, 1000 + code).bind(2, name.toUpper())
                .bind(3, QStringLiteral("%1.%2.%3-%4").arg(random.range(100, 999)).arg(random.range(100, 999))
                             .arg(random.range(100, 999)).arg(random.range(10, 99)))
                .bind(4, QString::number(random.range(10000000, 99999999)) + QStringLiteral("123"))
                .bind(5, Moment{today.addDays(-random.range(200, 4000)), 0}.text());
            q.run();
        }
    }
    {
        SqliteStatement q(db, "INSERT INTO \"KADRO_FIN.CLIENTE\" (CODIGO_CLIENTE, RAZAO_SOCIAL, CNPJ_CPF, CIDADE, UF) "
                              "VALUES (?1, ?2, ?3, ?4, ?5)");
        for (long long code = 1; code <= customers; ++code) {
            // City and state come from one row of cities, so they always belong together.
            const auto &city = random.pick(cities);
            const QString name = QString::fromUtf8(random.pick(shopKinds)) + QLatin1Char(' ')
                                 + QString::fromUtf8(random.pick(shopNames))
                                 + (random.chance(50) ? QStringLiteral(" Ltda") : QStringLiteral(" ME"));
            q.bind(1, code).bind(2, name).bind(3, cnpj(random)).bind(4, QString::fromUtf8(city[0]))
                .bind(5, QString::fromUtf8(city[1]));
            q.run();
        }
    }
}

void DemoDataGenerator::Private::writeManifest(long long number)
{
    // A roll of 0–49 gives company 1, 50–84 gives 2 and 85–99 gives 3, that is 50, 35 and 15
    // percent.
    const int roll = random.range(0, 99);
    const int company = roll < 50 ? 1 : roll < 85 ? 2 : 3;
    const Moment issued = momentBefore(150);
    // Departure, return and closing follow each other, hours to days apart.
    constexpr int hour = 3600;
    // Departure is 1 to 20 hours after issue.
    const Moment left = issued.plusSeconds(random.range(1 * hour, 20 * hour));
    std::optional<Moment> back, closed;
    const int age = int(issued.day.daysTo(today));
    // Trips at least 8 days old are returned and closed with 85% chance. When that draw fails, or
    // the trip is 3 to 7 days old, a second draw gives a return without closing half the time;
    // younger trips stay out.
    if (age >= 8 && random.chance(85)) {
        back = left.plusSeconds(random.range(6 * hour, 72 * hour));
        closed = back->plusSeconds(random.range(1 * hour, 96 * hour));
    } else if (age >= 3 && random.chance(50)) {
        back = left.plusSeconds(random.range(6 * hour, 30 * hour));
    }
    // The return and closing columns are bound through text(), even when there is no moment.
    manifest->bind(1, number).bind(2, (long long)company).bind(3, issued.text()).bind(4, left.text())
        .bind(5, text(back)).bind(6, text(closed));
    // Driver 95% and carrier 90%; otherwise these parameters are not bound for the row.
    if (random.chance(95))
        manifest->bind(7, (long long)(1000 + random.range(1, drivers)));
    if (random.chance(90))
        manifest->bind(8, (long long)random.range(1, int(std::size(carriers))));
    manifest->bind(9, plate(random)).bind(10, money(random.range(15000, 150000)));
    // Only closed manifests get a closing user, and 70% of them also get a second user.
    if (closed) {
        manifest->bind(11, QString::fromLatin1(random.pick(users)));
        if (random.chance(70))
            manifest->bind(12, QString::fromLatin1(random.pick(users)));
    }
    if (random.chance(80))
        manifest->bind(13, QStringLiteral("Rota %1 - entrega %2").arg(QString::fromUtf8(random.pick(cities)[0]))
                               .arg(random.chance(50) ? QStringLiteral("manhã") : QStringLiteral("tarde")));
    manifest->run();

    // Between 3 and 17 orders, each loaded on this manifest.
    const int orders = random.range(3, 17);
    for (int i = 0; i < orders; ++i) {
        const std::optional<Invoice> inv = writeOrder(number, company, issued, number, random.chance(90) ? 1 : 2);
        // An order left without an invoice gets no settlement, stub or return.
        if (!inv)
            continue;
        // writeOrder advanced nextOrder, so this is the id of the order it just wrote.
        const long long orderId = nextOrder - 1;
        // Settlements are written only on closed manifests, for 88% of the invoices.
        if (closed && random.chance(88)) {
            // Now and then an invoice is settled with the previous trip's papers.
            writeSettlement(number > 1 && random.chance(1) ? number - 1 : number, *inv);
        }
        // A receipt stub dated at the return is written for 75% of the invoices on returned trips.
        if (back && random.chance(75)) {
            stub->bind(1, inv->id).bind(2, back->text());
            stub->run();
        }
        // 8% of the invoices come back.
        if (random.chance(8))
            writeReturn(number, company, orderId, *inv, closed);
    }
}

std::optional<DemoDataGenerator::Private::Invoice>
DemoDataGenerator::Private::writeOrder(long long manifestNumber, int company, const Moment &issued,
                                       std::optional<long long> loadedOn, int category)
{
    // The id is taken before any draw that can leave the order uninvoiced, so the order row is
    // always written.
    const long long orderId = nextOrder++;
    const int customer = random.range(1, customers);
    const int speciesRoll = random.range(0, 99);
    // 0–39 gives Boleto, 40–59 Carteira, 60–74 Cheque and 75–99 À Vista, that is 40, 20, 15 and 25
    // percent.
    const int species = speciesRoll < 40 ? Boleto : speciesRoll < 60 ? Carteira : speciesRoll < 75 ? Cheque : AVista;
    // The order date is 0 to 3 days before the issue day, at midnight. Parameter 6 depends on
    // loadedOn.
    order->bind(1, orderId).bind(2, (long long)company).bind(3, (long long)customer).bind(4, (long long)species)
        .bind(5, (long long)category).bind(7, Moment{issued.day.addDays(-random.range(0, 3)), 0}.text());
    // Reinvoiced orders pass no manifest and leave this parameter unbound.
    if (loadedOn)
        order->bind(6, *loadedOn);
    order->run();

    // Some orders were cut entirely before loading: nothing left to invoice.
    const bool nothingToInvoice = random.chance(4);
    long long cents = 0;
    const int items = random.range(1, 4);
    for (int i = 0; i < items; ++i) {
        const int quantity = random.range(1, 40);
        // One draw cuts the whole order at 4%; otherwise each item is cut on its own at 5%. Only
        // the quantities left to invoice add to cents.
        const int quantityToInvoice = nothingToInvoice || random.chance(5) ? 0 : quantity;
        const long long priceCents = random.range(350, 18000);
        // For example, 10 units at 1250 cents add 12500 cents, which is 125.00.
        cents += quantityToInvoice * priceCents;
        item->bind(1, nextItem++).bind(2, orderId).bind(3, (long long)random.range(100, 999))
            .bind(4, double(quantity)).bind(5, double(quantityToInvoice)).bind(6, money(priceCents));
        item->run();
    }
    // 3% stop here, with the order and its items written but no invoice or titles.
    if (random.chance(3))
        return std::nullopt;   // not invoiced yet
    // Even with every quantity cut, the invoice still gets a value of 10.00 to 500.00.
    if (cents == 0)
        cents = random.range(1000, 50000);   // invoiced before the cut

    Invoice inv{nextInvoice++, cents, species, issued};
    const int statusRoll = random.range(0, 99);
    // A roll of 0–49 gives "G", 50–69 "I", 70–79 none, 80–89 "C" and 90–99 "R". With none,
    // SITUACAO is not bound.
    const char *status = statusRoll < 50 ? "G" : statusRoll < 70 ? "I" : statusRoll < 80 ? nullptr
                       : statusRoll < 90 ? "C" : "R";
    // The pre-increment makes each company's first invoice number 1.
    invoice->bind(1, inv.id).bind(2, ++invoiceNumber[company]).bind(3, (long long)company).bind(4, orderId)
        .bind(6, issued.text()).bind(7, money(cents));
    if (loadedOn)
        invoice->bind(5, manifestNumber);
    if (status) {
        invoice->bind(8, QString::fromLatin1(status));
        // Cancelled and "R" invoices get a date 0 to 12 days after issue, never later than today.
        if (*status == 'C' || *status == 'R')
            invoice->bind(9, notAfterToday(issued.plusDays(random.range(0, 12))).text());
    }
    // The origin is "M" for 3%, "P" for 57% and unbound for the remaining 40%.
    const int originRoll = random.range(0, 99);
    if (originRoll < 3)
        invoice->bind(10, QStringLiteral("M"));
    else if (originRoll < 60)
        invoice->bind(10, QStringLiteral("P"));
    invoice->run();

    // Titles are written after the invoice row, since they link to its id.
    writeTitles(inv, orderId, company, customer);
    return inv;
}

void DemoDataGenerator::Private::writeTitles(const Invoice &inv, long long orderId, int company, int customer)
{
    // Boleto and Carteira always create titles, Cheque does so 20% of the time, and À Vista never.
    const bool hasTitles = inv.species == Boleto || inv.species == Carteira
                           || (inv.species == Cheque && random.chance(20));
    if (!hasTitles)
        return;
    const int installments = random.range(1, 3);
    long long left = inv.cents;
    for (int k = 1; k <= installments; ++k) {
        // Equal parts, with the rounding remainder on the last one: 10000 cents in 3 gives 3333,
        // 3333 and 3334. The parts therefore always sum to the invoice.
        const long long part = k == installments ? left : inv.cents / installments;
        left -= part;
        const long long id = nextTitle++;
        // The title number is "invoiceId/k", due 28 days per installment after the issue day.
        title->bind(1, id).bind(2, (long long)company).bind(3, (long long)customer)
            .bind(4, QStringLiteral("%1/%2").arg(inv.id).arg(k)).bind(5, inv.issued.text())
            .bind(6, Moment{inv.issued.day.addDays(28 * k), 0}.text()).bind(7, money(part));
        title->run();
        // Links the title to its invoice and order; writeReturn finds titles through this table.
        link->bind(1, nextLink++).bind(2, id).bind(3, inv.id).bind(4, orderId);
        link->run();
        if (inv.species == Boleto) {
            // The slip number is the title id zero-padded to 11 digits, so 42 gives "00000000042".
            slip->bind(1, nextSlip++).bind(2, id).bind(3, QStringLiteral("%1").arg(id, 11, 10, QLatin1Char('0')))
                .bind(4, notAfterToday(inv.issued.plusDays(random.range(0, 1))).text());
            slip->run();
        }
        if (random.chance(45)) {
            // Paid in full or in part, some time after the trip.
            const Moment paid = notAfterToday({inv.issued.day.addDays(random.range(2, 60)), random.range(9 * 3600, 17 * 3600)});
            // Half of the payments cover the full part and the others 30 to 70 percent of it,
            // rounded down. For example, 3333 at 45 percent gives 1499 cents.
            const long long amount = random.chance(50) ? part : part * random.range(30, 70) / 100;
            // A zero amount writes no payment.
            if (amount > 0) {
                payment->bind(1, nextPayment++).bind(2, id).bind(3, paid.text()).bind(4, money(amount));
                payment->run();
            }
        }
    }
}

void DemoDataGenerator::Private::writeSettlement(long long manifestNumber, const Invoice &inv)
{
    // 10% of settlements fall short by 1.00 to 50.00, and paid never goes below zero.
    const long long shortBy = random.chance(10) ? random.range(100, 5000) : 0;
    const long long paid = std::max(0LL, inv.cents - shortBy);
    std::optional<long long> slipAmount, accountAmount, chequeAmount, cashAmount;
    // Boleto and Carteira are settled at the full value; only the cheque and cash amounts reflect
    // a shortfall.
    switch (inv.species) {
    case Boleto: slipAmount = inv.cents; break;
    case Carteira: accountAmount = inv.cents; break;
    case Cheque: chequeAmount = paid; break;
    case AVista:
        if (random.chance(15)) {   // part in cash, part by cheque
            // The odd cent goes to the cheque: 10001 gives 5000 in cash and 5001 by cheque.
            cashAmount = paid / 2;
            chequeAmount = paid - paid / 2;
        } else {
            cashAmount = paid;
        }
        break;
    }
    settlement->bind(1, nextSettlement++).bind(2, manifestNumber).bind(3, inv.id);
    // Only the columns matching the species are bound.
    if (slipAmount) settlement->bind(4, money(*slipAmount));
    if (accountAmount) settlement->bind(5, money(*accountAmount));
    if (chequeAmount) settlement->bind(6, money(*chequeAmount));
    if (cashAmount) settlement->bind(7, money(*cashAmount));
    // A surplus of 0.50 to 20.00 in cash or cheque is recorded for 10% of the settlements that
    // have that kind of payment.
    if (cashAmount && random.chance(10))
        settlement->bind(8, money(random.range(50, 2000)));
    if (chequeAmount && random.chance(10))
        settlement->bind(9, money(random.range(50, 2000)));
    settlement->run();
}

void DemoDataGenerator::Private::writeReturn(long long manifestNumber, int company, long long orderId,
                                             const Invoice &inv, const std::optional<Moment> &closed)
{
    std::optional<long long> entryId;
    std::optional<Moment> entered;
    // 90% of returns get an entry invoice.
    if (random.chance(90)) {
        // Entered around the closing: some returns come in after the trip was closed.
        // Entry dates carry no time of day, as the entry screen keeps them.
        entered = closed ? notAfterToday(Moment{closed->day.addDays(random.range(-4, 4)), 0})
                         : notAfterToday(Moment{inv.issued.day.addDays(random.range(1, 5)), 0});
        entryId = nextEntry++;
        // Entry numbers are 500000 plus the entry id, valued at 20 to 100 percent of the invoice.
        entry->bind(1, *entryId).bind(2, 500000 + *entryId).bind(3, (long long)company).bind(4, entered->text())
            .bind(5, money(inv.cents * random.range(20, 100) / 100));
        entry->run();
    }
    const long long bulletinId = nextBulletin++;
    // The bulletin is dated one day after the invoice issue.
    bulletin->bind(1, bulletinId).bind(2, orderId).bind(4, inv.issued.plusDays(1).text())
        .bind(5, random.chance(50) ? QStringLiteral("Cliente recusou a mercadoria")
                                   : QStringLiteral("Avaria no transporte"));
    // Without an entry, the bulletin's entry column stays unbound.
    if (entryId)
        bulletin->bind(3, *entryId);
    bulletin->run();

    // A slip issued again after the goods came back needs no new printing.
    if (entered && inv.species == Boleto && random.chance(30)) {
        // Takes the order's lowest title id; if the order has no title, no slip is written.
        SqliteStatement titles(db, "SELECT SEQUENCIAL_TITULO_RECEBER FROM \"KADRO_FIN.RELACIONAMENTO_TITULO_RECEBER\" "
                                   "WHERE SEQUENCIAL_PEDIDO = ?1 ORDER BY 1 LIMIT 1");
        titles.bind(1, orderId);
        if (titles.step()) {
            const long long slipId = nextSlip++;
            // The "R" prefix keeps reissued slip numbers apart from the zero-padded numbers of the
            // first slips.
            slip->bind(1, slipId).bind(2, titles.intValue(0)).bind(3, QStringLiteral("R%1").arg(slipId))
                .bind(4, notAfterToday(entered->plusDays(1)).text());
            slip->run();
        }
    }

    // Half of the returns are reinvoiced with a new order of category 3, on no manifest, dated 1
    // to 4 days after the issue.
    if (random.chance(50)) {
        const Moment when = notAfterToday(inv.issued.plusDays(random.range(1, 4)));
        const std::optional<Invoice> again = writeOrder(manifestNumber, company, when, std::nullopt, 3);
        // Uses nextOrder minus 1, so the new order is linked even when it got no invoice.
        reinvoiced->bind(1, bulletinId).bind(2, nextOrder - 1);
        reinvoiced->run();
        // Only an invoiced reinvoice on a closed manifest may be settled, 60% of the time, on the
        // original manifest.
        if (again && closed && random.chance(60))
            writeSettlement(manifestNumber, *again);
    }
}

// Writes five fixed problems for companies 1 and 2; company 3 gets none.
void DemoDataGenerator::Private::accountingProblems()
{
    SqliteStatement q(db, "INSERT INTO \"KADRO_FIS.CONTABILIZACAO_PENDENCIA\" (ID_PENDENCIA, CODIGO_EMPRESA, DATA, "
                          "CHAVE, ESPECIE, DOCUMENTO, DESCRICAO_ERRO) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7)");
    struct Problem { int company; const char *kind; const char *text; };
    const Problem problems[] = {
        {1, "NOTA FISCAL SAIDA", "Conta contábil de receita não configurada para o CFOP 5.102."},
        {1, "NOTA FISCAL ENTRADA", "Conta contábil de devolução não configurada para o CFOP 1.202."},
        {1, "TITULO RECEBER", "Histórico padrão não cadastrado para a espécie de cobrança Boleto Bancário."},
        {2, "BAIXA TITULO", "Conta caixa não informada no parâmetro contábil da empresa."},
        {2, "NOTA FISCAL SAIDA",
         "Lançamento não fecha: débitos e créditos diferem em 0,01. Verifique os centros de custo do rateio "
         "da nota, as contas de impostos (ICMS, PIS, COFINS) e a conta do cliente; o lote contábil do dia "
         "ficou bloqueado até a correção, e os demais documentos do mesmo lote aguardam a nova "
         "contabilização, que deve ser feita pela rotina de reprocessamento."},
    };
    long long id = 1;
    for (const Problem &p : problems) {
        // Row n is dated n days before today, with key 7000 plus n and document 10000 plus n.
        q.bind(1, id).bind(2, (long long)p.company).bind(3, Moment{today.addDays(-int(id)), 0}.text())
            .bind(4, 7000 + id).bind(5, QString::fromUtf8(p.kind)).bind(6, QString::number(10000 + id))
            .bind(7, QString::fromUtf8(p.text));
        q.run();
        ++id;
    }
}

} // namespace kadro::server
