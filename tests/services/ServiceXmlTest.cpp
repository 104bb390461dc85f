/*
 * Checks the exact XML that XmlObjectWriter produces for objects of the registered service classes
 * by comparing whole strings. Each test creates objects through the fixture, fills some members
 * with setValue, setObject or the array setters, then compares xml() against expected(), which
 * fills in the outer element's namespace declarations. The cases cover which members are left out,
 * written empty, written as nil or given defaults, and the order members follow. They also cover
 * prefixes on items from another namespace, shared ownership of an XML document, and the
 * exceptions a value array raises when an item does not fit its type.
 */
#include "ServicesFixture.h"

#include <XmlObjectWriter.h>

#include <gtest/gtest.h>

using namespace soap;

class ServiceXmlTest : public ::testing::Test, protected ServicesFixture
{
protected:
    // A new writer is built over the runtime's type registry on every call, so each result depends
    // only on the object and the registered types.
    QString xml(const RemotableObject &object) const { return XmlObjectWriter(runtime.types()).toXml(object); }
    // Expected text with {xsi} and {ns} standing for the declarations of the outer element.
    static QString expected(QString text, const QString &ns)
    {
        // Only {decl} is replaced, by the xsi declaration followed by the default namespace, so
        // every expected outer tag must carry them in that order. The arg call fills only this
        // inserted text, which leaves any %1 in the expected text free for the caller's own arg.
        text.replace(QStringLiteral("{decl}"),
                     QStringLiteral("xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" xmlns=\"%1\"").arg(ns));
        return text;
    }
    // The decimal keeps its text as given, so "1250.500" is written with its trailing zeros.
    static std::unique_ptr<XsDecimal> decimal(const char *text) { return std::make_unique<XsDecimal>(QString::fromLatin1(text)); }
    static std::unique_ptr<XsDateTime> at(int day, int hour)
    {
        // Times are whole hours in UTC, so at(2, 8) is written on day 02 ending in T08:00:00Z.
        return std::make_unique<XsDateTime>(QDateTime(QDate(2024, 5, day), QTime(hour, 0), Qt::UTC));
    }
};

TEST_F(ServiceXmlTest, NewViagemWritesItsRequiredValuesOnly)
{
    auto viagem = create("WSIntegracaoRavex", "Viagem");
    // Texts and the Entregas list are optional; numbers and booleans are required; the nillable
    // decimals and dates hold no object and are nil; the plain dates hold none and stay out.
    EXPECT_EQ(xml(*viagem),
              expected("<Viagem {decl}>"
                       "<IdCliente>0</IdCliente><IdEmbarcador>0</IdEmbarcador><IdUnidade>0</IdUnidade>"
                       "<IdCooperativa>0</IdCooperativa><IdTransportadora>0</IdTransportadora>"
                       "<TemperaturaMinima>0</TemperaturaMinima><TemperaturaMaxima>0</TemperaturaMaxima>"
                       "<Peso xsi:nil=\"true\"/><Valor xsi:nil=\"true\"/><Cubagem xsi:nil=\"true\"/>"
                       "<ViagemPrioritaria>0</ViagemPrioritaria><QtdCaixas>0</QtdCaixas>"
                       "<PossuiOrdemEspecial>false</PossuiOrdemEspecial>"
                       "<InicioCarregamento xsi:nil=\"true\"/><FimCarregamento xsi:nil=\"true\"/>"
                       "<InicioPreFrio xsi:nil=\"true\"/></Viagem>",
                       namespaces.ravexServiceNamespace()));
    // Being stored does not mean being written: the two Estimativa dates are stored yet absent
    // from the XML above because they hold no object, while the optional Identificador and
    // Entregas are not stored at all.
    for (const char *required : {"EstimativaInicio", "EstimativaFim", "IdCliente", "Peso", "QtdCaixas", "PossuiOrdemEspecial"})
        EXPECT_TRUE(viagem->isStored(required)) << required;
    EXPECT_FALSE(viagem->isStored("Identificador"));
    EXPECT_FALSE(viagem->isStored("Entregas"));
}

TEST_F(ServiceXmlTest, FilledViagemWritesItsDeliveriesUnderTheItemTypeName)
{
    auto viagem = create("WSIntegracaoRavex", "Viagem");
    viagem->setValue("Identificador", QStringLiteral("V-1"));
    (void)viagem->setObject("EstimativaInicio", at(2, 8));
    (void)viagem->setObject("EstimativaFim", at(3, 18));
    // Passing an empty QVariant to a nillable number writes it as nil rather than 0.
    viagem->setValue("IdCliente", QVariant()); // nillable number made nil
    viagem->setValue("Placa", QStringLiteral("ABC1D23"));
    (void)viagem->setObject("Peso", decimal("1250.500"));
    viagem->setValue("QtdCaixas", 40);
    viagem->setValue("PossuiOrdemEspecial", true);
    // The list is held by a shared pointer and the Entrega object is moved into it, so the viagem
    // only shares the list.
    auto entregas = std::make_shared<ObjectArray>();
    auto entrega = create("WSIntegracaoRavex", "Entrega");
    entrega->setValue("Sequencia", 1);
    entrega->setValue("Codigo", QStringLiteral("C9"));
    entregas->items.push_back(std::move(entrega));
    viagem->setObjectArray("Entregas", entregas);

    const QString nil = QStringLiteral(" xsi:nil=\"true\"/>");
    // Elements follow the class's member order, not the order of the calls: Entregas comes between
    // ViagemPrioritaria and QtdCaixas. Each item is written under its type name Entrega with its
    // own zeros and nils.
    EXPECT_EQ(xml(*viagem),
              expected("<Viagem {decl}><Identificador>V-1</Identificador>"
                       "<EstimativaInicio>2024-05-02T08:00:00Z</EstimativaInicio>"
                       "<EstimativaFim>2024-05-03T18:00:00Z</EstimativaFim>"
                       "<IdCliente xsi:nil=\"true\"/><IdEmbarcador>0</IdEmbarcador><IdUnidade>0</IdUnidade>"
                       "<IdCooperativa>0</IdCooperativa><IdTransportadora>0</IdTransportadora>"
                       "<TemperaturaMinima>0</TemperaturaMinima><TemperaturaMaxima>0</TemperaturaMaxima>"
                       "<Placa>ABC1D23</Placa>"
                       "<Peso>1250.500</Peso><Valor xsi:nil=\"true\"/><Cubagem xsi:nil=\"true\"/>"
                       "<ViagemPrioritaria>0</ViagemPrioritaria>"
                       "<Entregas><Entrega><Sequencia>1</Sequencia><Codigo>C9</Codigo>"
                       "<Latitude xsi:nil=\"true\"/><Longitude xsi:nil=\"true\"/>"
                       "<Peso xsi:nil=\"true\"/><Cubagem xsi:nil=\"true\"/><Valor xsi:nil=\"true\"/>"
                       "<QtdCaixas>0</QtdCaixas><TempoEntrega>0</TempoEntrega></Entrega></Entregas>"
                       "<QtdCaixas>40</QtdCaixas><PossuiOrdemEspecial>true</PossuiOrdemEspecial>"
                       "<InicioCarregamento xsi:nil=\"true\"/><FimCarregamento xsi:nil=\"true\"/>"
                       "<InicioPreFrio xsi:nil=\"true\"/></Viagem>",
                       namespaces.ravexServiceNamespace()));
}

TEST_F(ServiceXmlTest, CepStructAlwaysWritesItsSixTexts)
{
    auto cep = create("WS_CEP", "CepStruct");
    // This unit's namespace is a plain URN, not one made by dc().
    const QString ns = QStringLiteral("urn:ActionWebService");
    // With nothing assigned, each of the six texts is written as an empty open and close pair,
    // neither nil nor left out.
    EXPECT_EQ(xml(*cep), expected("<CepStruct {decl}><cod_munic></cod_munic><cep></cep><endereco></endereco>"
                                  "<uf></uf><nome_munic></nome_munic><bairro></bairro></CepStruct>", ns));
    cep->setValue("cep", QStringLiteral("01001-000"));
    cep->setValue("nome_munic", QStringLiteral("São Paulo"));
    cep->setValue("uf", QStringLiteral("SP"));
    // setValue does not mark cep as specified, yet cep is written below, so this type writes its
    // texts whatever that flag says.
    EXPECT_FALSE(cep->isSpecified("cep"));
    EXPECT_EQ(xml(*cep), expected("<CepStruct {decl}><cod_munic></cod_munic><cep>01001-000</cep><endereco></endereco>"
                                  "<uf>SP</uf><nome_munic>São Paulo</nome_munic><bairro></bairro></CepStruct>", ns));
}

TEST_F(ServiceXmlTest, BookingWritesAllEightMembersAssignedOrNot)
{
    const QString ns = dc("Dominio.ObjetosDeValor.WebService.Carga");
    auto booking = create("WSCargas", "Booking");
    // Unassigned texts and objects are written as nil and the two numbers as 0, so all eight
    // members appear.
    EXPECT_EQ(xml(*booking),
              expected("<Booking {decl}><ProtocolReferenceIntegration xsi:nil=\"true\"/>"
                       "<ClientReference xsi:nil=\"true\"/><Reference xsi:nil=\"true\"/>"
                       "<ModeOfTransport>0</ModeOfTransport><TypeOfTransport>0</TypeOfTransport>"
                       "<Status xsi:nil=\"true\"/><Portage xsi:nil=\"true\"/><Container xsi:nil=\"true\"/></Booking>",
                       ns));

    booking->setValue("Reference", QStringLiteral("BK-7"));
    booking->setValue("ModeOfTransport", 2);
    // Status nests two levels, and inside it the unset StatusAir and the unset texts of
    // StatusMaritme are still written as nil, so nesting keeps the same rules.
    auto status = create("WSCargas", "BookingStatus2");
    status->setValue("ShipmentStatus", 3);
    auto maritme = create("WSCargas", "BookingStatusMaritme2");
    maritme->setValue("StatusCode", QStringLiteral("GTI"));
    (void)maritme->setObject("StatusDateTime", at(9, 14));
    (void)status->setObject("StatusMaritme", std::move(maritme));
    (void)booking->setObject("Status", std::move(status));
    EXPECT_EQ(xml(*booking),
              expected("<Booking {decl}><ProtocolReferenceIntegration xsi:nil=\"true\"/>"
                       "<ClientReference xsi:nil=\"true\"/><Reference>BK-7</Reference>"
                       "<ModeOfTransport>2</ModeOfTransport><TypeOfTransport>0</TypeOfTransport>"
                       "<Status><ShipmentStatus>3</ShipmentStatus><StatusMaritme><StatusCode>GTI</StatusCode>"
                       "<StatusDateTime>2024-05-09T14:00:00Z</StatusDateTime><UTCTimeDifference xsi:nil=\"true\"/>"
                       "<StatusLocation xsi:nil=\"true\"/><StatusRemarks xsi:nil=\"true\"/></StatusMaritme>"
                       "<StatusAir xsi:nil=\"true\"/></Status>"
                       "<Portage xsi:nil=\"true\"/><Container xsi:nil=\"true\"/></Booking>",
                       ns));
}

TEST_F(ServiceXmlTest, EmptyCargaIntegracaoHasNoChildren)
{
    auto carga = create("WSCargas", "CargaIntegracao");
    // With no member assigned, the element closes itself with no children, unlike Booking.
    EXPECT_EQ(xml(*carga), expected("<CargaIntegracao {decl}/>", dc("Dominio.ObjetosDeValor.WebService.Carga")));
    carga->setValue("TipoPedido", QVariant()); // a nillable enumeration: present as nil
    carga->setValue("TipoProbe", QStringLiteral("Termografo"));
    carga->setValue("CFOP", 5102);
    // The members come out as CFOP, TipoPedido, TipoProbe whatever order they were set in, and the
    // enumeration TipoProbe is written as the name given.
    EXPECT_EQ(xml(*carga), expected("<CargaIntegracao {decl}><CFOP>5102</CFOP><TipoPedido xsi:nil=\"true\"/>"
                                    "<TipoProbe>Termografo</TipoProbe></CargaIntegracao>",
                                    dc("Dominio.ObjetosDeValor.WebService.Carga")));
}

TEST_F(ServiceXmlTest, ValueWrapperNeverWritesANilObjeto)
{
    const QString ns = dc("DAZ.WebService");
    auto flag = create("WSCargas", "RetornoOfboolean");
    // An empty QVariant for Objeto is written as false, not nil, while the empty Mensagem text
    // becomes nil.
    flag->setValue("Objeto", QVariant());
    flag->setValue("Mensagem", QString());
    EXPECT_EQ(xml(*flag), expected("<RetornoOfboolean {decl}><Mensagem xsi:nil=\"true\"/><Objeto>false</Objeto>"
                                   "</RetornoOfboolean>", ns));
    // Here an empty string for Objeto is written as nil, so whether Objeto can be nil depends on
    // its type: text can be nil where the boolean cannot.
    auto text = create("WSCTe", "RetornoOfstring");
    text->setValue("Objeto", QString());
    EXPECT_EQ(xml(*text), expected("<RetornoOfstring {decl}><Objeto xsi:nil=\"true\"/></RetornoOfstring>", ns));
}

TEST_F(ServiceXmlTest, PageItemsUseTheirItemElementInTheContractNamespace)
{
    // The element name written differs from the name used to find the class, so lookup and output
    // use separate names.
    auto page = create("WSNFe", "PaginacaoOfProtocolosVQbIXuKl2");
    auto itens = std::make_shared<ObjectArray>();
    auto protocolo = create("WSNFe", "Protocolos4");
    protocolo->setValue("protocoloIntegracaoCarga", 17);
    itens->items.push_back(std::move(protocolo));
    page->setObjectArray("Itens", itens);
    page->setValue("NumeroTotalDeRegistro", 1);
    const QString carga = dc("Dominio.ObjetosDeValor.WebService.Carga");
    // The item's type lives in another namespace, so it gets a generated n1 prefix declared on the
    // item itself, and its members carry the same prefix.
    EXPECT_EQ(xml(*page),
              expected("<PaginacaoOfProtocolosVQbIXuKl {decl}><Itens>"
                       "<n1:Protocolos xmlns:n1=\"%1\"><n1:protocoloIntegracaoCarga>17</n1:protocoloIntegracaoCarga>"
                       "</n1:Protocolos></Itens><NumeroTotalDeRegistro>1</NumeroTotalDeRegistro>"
                       "</PaginacaoOfProtocolosVQbIXuKl>",
                       dc("DAZ.WebService"))
                  .arg(carga));
}

TEST_F(ServiceXmlTest, DataSetDropsItsSchemaReferenceAndWritesTheSchemaInPlace)
{
    // The shared pointer lets the test count the owners of the schema document.
    auto schema = std::make_shared<const XmlDocument>(QStringLiteral("<xs:schema xmlns:xs=\"http://www.w3.org/2001/XMLSchema\"/>"));
    {
        auto result = create("WSIntegracaoRavex", "sgrAdicionarProgramacaoResult");
        auto dataset = create("WSIntegracaoRavex", "ReturnDataset");
        dataset->setXmlDocument("schema", schema);
        // The dataset now holds a second reference to the same document.
        EXPECT_EQ(schema.use_count(), 2);
        // The schema's prefix is declared on the open parent tag: the same XML, prefix kept.
        EXPECT_EQ(xml(*dataset), expected("<ReturnDataset {decl} xmlns:xs=\"http://www.w3.org/2001/XMLSchema\"><xs:schema/>"
                                          "</ReturnDataset>", namespaces.ravexServiceNamespace()));
        (void)result->setObject("ReturnDataset", std::move(dataset));
    }
    // Moving the dataset into result and letting result go out of scope releases the dataset's
    // reference, leaving the test's pointer as the only owner.
    EXPECT_EQ(schema.use_count(), 1);
}

TEST_F(ServiceXmlTest, OneContractWritesTheSameFromEveryUnitThatBindsIt)
{
    // Four units bind one contract under different class names; each pair is a unit and its class.
    const char *drivers[][2] = {{"WSCTe", "Motorista4"}, {"WSMDFe", "Motorista2"}, {"WSNFe", "Motorista2"}, {"WSCargas", "Motorista6"}};
    QStringList written;
    for (const auto &d : drivers) {
        auto driver = create(d[0], d[1]);
        driver->setValue("Nome", QStringLiteral("José"));
        driver->setValue("Escolaridade", QStringLiteral("EnsinoMedio"));
        driver->setValue("OrgaoEmissorRG", QVariant());
        driver->setValue("Codigo", 12);
        written << xml(*driver);
    }
    // The first unit writes the element Motorista with members in alphabetical order regardless of
    // the order of the setValue calls, and the empty QVariant gives a nil OrgaoEmissorRG.
    EXPECT_EQ(written[0],
              expected("<Motorista {decl}><Codigo>12</Codigo><Escolaridade>EnsinoMedio</Escolaridade>"
                       "<Nome>José</Nome><OrgaoEmissorRG xsi:nil=\"true\"/></Motorista>",
                       dc("Dominio.ObjetosDeValor.Embarcador.Carga")));
    // Every other output must match the first exactly, so a unit that binds the contract
    // differently fails here.
    for (const QString &other : written)
        EXPECT_EQ(other, written[0]);
}

TEST_F(ServiceXmlTest, ValueArraysWriteTheirItemsOrRefuseWhatTheItemTypeCannotHold)
{
    auto carga = create("WSCargas", "CargaIntegracao");
    auto dias = std::make_shared<ValueArray>();
    // The ordinal 1 is written as the name Segunda and the name Sabado as itself. Each item
    // declares its own prefix for the enumeration namespace, n1 and then n2.
    dias->items = {1, QStringLiteral("Sabado")}; // an ordinal and a name
    carga->setValueArray("DiasRestricaoEntrega", dias);
    EXPECT_EQ(xml(*carga),
              expected("<CargaIntegracao {decl}><DiasRestricaoEntrega>"
                       "<n1:DiaSemana xmlns:n1=\"%1\">Segunda</n1:DiaSemana>"
                       "<n2:DiaSemana xmlns:n2=\"%1\">Sabado</n2:DiaSemana>"
                       "</DiasRestricaoEntrega></CargaIntegracao>",
                       dc("Dominio.ObjetosDeValor.WebService.Carga"))
                  .arg(dc("Dominio.ObjetosDeValor.Embarcador.Enumeradores")));
    // A name the enumeration does not hold makes the whole write throw out_of_range.
    dias->items = {QStringLiteral("Segunda-feira")};
    EXPECT_THROW(xml(*carga), std::out_of_range);

    auto page = create("WSCTe", "PaginacaoOfint");
    auto itens = std::make_shared<ValueArray>();
    // 5000000000 is outside the int item type's range, so the write throws invalid_argument even
    // though 7 would fit.
    itens->items = {7, qint64(5000000000LL)};
    page->setValueArray("Itens", itens);
    EXPECT_THROW(xml(*page), std::invalid_argument);
    itens->items = {7};
    // Plain int items go under the serialization arrays namespace rather than the contract's.
    EXPECT_EQ(xml(*page), expected("<PaginacaoOfint {decl}><Itens><n1:int xmlns:n1=\"%1\">7</n1:int></Itens>"
                                   "</PaginacaoOfint>",
                                   dc("DAZ.WebService"))
                              .arg(namespaces.serializationArraysNamespace()));
}
