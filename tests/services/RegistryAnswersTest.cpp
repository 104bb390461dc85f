/*
 * Checks what the SOAP registry answers once the fixture has registered the binding units:
 * interface entries looked up by GUID with their namespace, encoding, default action and invoke
 * options; method and parameter infos; class and info entries with XML names and namespaces; and
 * class members and enumeration values. Lookups go through the fixture's runtime, with the local
 * helpers intf and entry resolving an interface or class entry in one step. Expected namespaces
 * are built from the fixture's namespaces object rather than from literal hosts, so the tests hold
 * for whatever hosts that object carries.
 */
#include "ServicesFixture.h"

#include <gtest/gtest.h>

using namespace soap;

class RegistryAnswersTest : public ::testing::Test, protected ServicesFixture
{
protected:
    // Looks the GUID up in the invocation registry. When no interface is registered under it, the
    // helper throws logic_error carrying the GUID text, so the test fails with the GUID as its
    // message.
    const InterfaceEntry &intf(const char *guid) const
    {
        const InterfaceEntry *entry = runtime.invocation().find(QUuid(QString::fromLatin1(guid)));
        if (!entry)
            throw std::logic_error(guid);
        return *entry;
    }
    // Expects the class to have an entry in the type registry, because the pointer from classEntry
    // is dereferenced directly.
    const ClassEntry &entry(const char *unitName, const char *className) const
    {
        return *runtime.types().classEntry(cls(unitName, className));
    }
};

TEST_F(RegistryAnswersTest, NineInterfacesByGuidWithNamespaceEncodingActionAndStyle)
{
    struct Row
    {
        const char *guid, *name, *ns, *encoding, *action;
        bool document;
    };
    const QString target = namespaces.serviceTargetNamespace();
    const QString ravex = namespaces.ravexServiceNamespace();
    // The namespace and action columns use short codes that expand rewrites. For example,
    // "TICTe/%operationName%" becomes the service target namespace followed by
    // "ICTe/%operationName%".
    const Row rows[] = {
        {"{E24CA0A5-92F0-51BF-1AA6-0E95E3A55D99}", "SiviraFullWebServiceSoap", "R", "utf-8", "R/%operationName%", true},
        {"{B967EE7D-5068-8102-A688-E873E4CF59D9}", "SiviraFullWebServiceHttpGet", "R", "utf-8", "", false},
        {"{6C49A10C-1583-6431-6EDC-3E776CC236E0}", "SiviraFullWebServiceHttpPost", "R", "utf-8", "", false},
        {"{A48CE8A4-A109-2C0F-7C19-6F8A7CD753CD}", "LeitorCarnesWS", "S", "UTF-8", "", true},
        {"{FBC15975-7967-BAC4-3087-4AD43087F34B}", "ISDMCep", "urn:U_SDM-ISDMCep", "utf-8", "urn:U_SDM-ISDMCep#%operationName%", false},
        {"{34419398-8DEB-8BCA-3692-08ABF2F5E622}", "ICTe", "T", "utf-8", "TICTe/%operationName%", true},
        {"{5C66A51F-2581-396D-29FE-2EF0CA825275}", "IMDFe", "T", "utf-8", "TIMDFe/%operationName%", true},
        {"{962A44B6-80C1-3A54-84D7-09A893F36BCC}", "INFe", "T", "utf-8", "TINFe/%operationName%", true},
        {"{84AE44A1-D31A-3469-0250-07F89224BC94}", "ICargas", "T", "utf-8", "TICargas/%operationName%", true},
    };
    // A leading 'R' is replaced by the ravex namespace and a leading 'T' by the service target
    // namespace. Only the exact string "S" maps to the safe-trace namespace. Anything else, such
    // as "urn:U_SDM-ISDMCep" or an empty action, is returned unchanged.
    auto expand = [&](QString s) {
        if (s.startsWith('R'))
            return ravex + s.mid(1);
        if (s.startsWith('T'))
            return target + s.mid(1);
        if (s == QLatin1String("S"))
            return namespaces.safeTraceServiceNamespace();
        return s;
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        const InterfaceEntry &e = intf(row.guid);
        EXPECT_EQ(e.type->name(), QString::fromLatin1(row.name));
        EXPECT_EQ(e.ns, expand(QString::fromLatin1(row.ns)));
        EXPECT_EQ(e.wsdlEncoding, QString::fromLatin1(row.encoding));
        EXPECT_TRUE(e.defaultSoapActionRegistered);
        EXPECT_EQ(e.defaultSoapAction, expand(QString::fromLatin1(row.action)));
        // Only document-style interfaces register invoke options. The others leave the registered
        // flag false and the options at ioDefault.
        EXPECT_EQ(e.invokeOptionsRegistered, row.document);
        EXPECT_EQ(e.invokeOptions, row.document ? unsigned(ioDocument) : unsigned(ioDefault));
    }
    // The expected action for one operation is the default action with "%operationName%" replaced
    // by the operation's name.
    EXPECT_EQ(intf("{84AE44A1-D31A-3469-0250-07F89224BC94}").soapAction("GerarEncaixeRetira"),
              target + QStringLiteral("ICargas/GerarEncaixeRetira"));
}

TEST_F(RegistryAnswersTest, CargoOperationsNameTheirResultElement)
{
    const InterfaceEntry &icte = intf("{34419398-8DEB-8BCA-3692-08ABF2F5E622}");
    // This equals the 42 operations that the size table gives for WSCTe.
    ASSERT_EQ(icte.methods.size(), 42u);
    const MethodInfoEntry *byKey = icte.method("BuscarCTePorChave");
    ASSERT_NE(byKey, nullptr);
    EXPECT_EQ(byKey->options, QStringLiteral("[ReturnName=\"BuscarCTePorChaveResult\"]"));
    EXPECT_EQ(byKey->flags, 5u);
    ASSERT_EQ(byKey->params.size(), 2u); // chaveCTe (text) and the result element
    EXPECT_EQ(byKey->params[0].name, QStringLiteral("chaveCTe"));
    EXPECT_EQ(byKey->params[0].flags, 4u);
    EXPECT_EQ(byKey->params[1].name, QStringLiteral("BuscarCTePorChaveResult"));
    EXPECT_EQ(byKey->params[1].options, QStringLiteral("[Namespace=\"%1\"]").arg(dc("DAZ.WebService")));
    EXPECT_EQ(byKey->params[1].flags, 4u);
    // The loop runs over every method entry of every registered interface. Each one must end with
    // a parameter named after the method plus "Result".
    for (const auto &intfEntry : runtime.invocation().interfaces()) {
        for (const MethodInfoEntry &m : intfEntry->methods) {
            ASSERT_FALSE(m.params.empty());
            EXPECT_EQ(m.params.back().name, m.name + QStringLiteral("Result"));
        }
    }
}

TEST_F(RegistryAnswersTest, ParameterInfosFollowTheParameterTypes)
{
    const InterfaceEntry &infe = intf("{962A44B6-80C1-3A54-84D7-09A893F36BCC}");
    // EnviarImagemCanhoto: texts, numbers and the one nillable date among them.
    const MethodInfoEntry *canhoto = infe.method("EnviarImagemCanhoto");
    QStringList names;
    for (const auto &p : canhoto->params)
        names << p.name;
    // Parameters keep their declared order, with the result element appended last.
    EXPECT_EQ(names, QStringList({"latitude", "longitude", "tokenImagem", "dataEntregaNotaCliente", "chaveNFe",
                                  "cnpjCpfEmissor", "EnviarImagemCanhotoResult"}));
    // An array of contracts names its namespace and item; StreamBody its message namespace.
    EXPECT_EQ(infe.method("IntegrarNotasFiscais")->param("TokensXMLNotasFiscais")->options,
              QStringLiteral("[Namespace=\"%1\", ArrayItemName=\"TokenNF\"]").arg(dc("Dominio.ObjetosDeValor.Embarcador.NFe")));
    const ParamInfoEntry *stream = infe.method("EnviarArquivoXMLNFe")->param("arquivo");
    EXPECT_EQ(stream->options, QStringLiteral("[Namespace=\"%1\"]").arg(namespaces.messageBodyNamespace()));
    EXPECT_EQ(stream->flags, 0u);
    EXPECT_EQ(infe.method("EnvioNFeColeta")->param("listaLacres")->options,
              QStringLiteral("[Namespace=\"%1\", ArrayItemName=\"string\"]").arg(namespaces.serializationArraysNamespace()));

    const InterfaceEntry &icte = intf("{34419398-8DEB-8BCA-3692-08ABF2F5E622}");
    const ParamInfoEntry *kind = icte.method("BuscarCTes")->param("tipoDocumentoRetorno");
    EXPECT_EQ(kind->options, QStringLiteral("[Namespace=\"%1\"]").arg(dc("Dominio.ObjetosDeValor.Embarcador.Enumeradores")));
    EXPECT_EQ(kind->flags, 0u);
    EXPECT_EQ(icte.method("GerarCCe")->param("camposCCe")->options,
              QStringLiteral("[Namespace=\"%1\"]").arg(dc("Dominio.ObjetosDeValor.WebService.CTe")));
    // param returns nullptr when a parameter has no registered info, so not every operation
    // parameter gets one.
    EXPECT_EQ(icte.method("GerarCCe")->param("protocoloCTe"), nullptr);

    // Same parameters, but only the update declares its two decimals nillable.
    const InterfaceEntry &icargas = intf("{84AE44A1-D31A-3469-0250-07F89224BC94}");
    EXPECT_EQ(icargas.method("CriarFaixaTemperatura")->param("faixaInicial"), nullptr);
    ASSERT_NE(icargas.method("AtualizarFaixaTemperatura")->param("faixaInicial"), nullptr);
    EXPECT_EQ(icargas.method("AtualizarFaixaTemperatura")->param("faixaFinal")->flags, 4u);
    EXPECT_EQ(icargas.method("BuscarCargasPorTransportadorV2")->param("naoRetornarCargasComplementares")->flags, 4u);
}

TEST_F(RegistryAnswersTest, OperationsWithoutResultAndTheTwinHttpInterfaces)
{
    const InterfaceEntry &get = intf("{B967EE7D-5068-8102-A688-E873E4CF59D9}");
    const InterfaceEntry &post = intf("{6C49A10C-1583-6431-6EDC-3E776CC236E0}");
    // The HttpGet and HttpPost interfaces are compared operation by operation at the same index.
    // Their declaration order must therefore match, and every GET parameter is typed "text".
    ASSERT_EQ(get.type->operations().size(), post.type->operations().size());
    for (size_t i = 0; i < get.type->operations().size(); ++i) {
        const OperationType &a = get.type->operations()[i];
        const OperationType &b = post.type->operations()[i];
        EXPECT_EQ(a.name, b.name);
        EXPECT_EQ(a.resultType, b.resultType);
        ASSERT_EQ(a.params.size(), b.params.size());
        for (const ParamType &p : a.params)
            EXPECT_EQ(p.typeName, QStringLiteral("text"));
    }
    // Names are collected in registry iteration order, so the expected list also fixes the order
    // in which the interfaces were registered.
    QStringList withoutResult;
    for (const auto &e : runtime.invocation().interfaces()) {
        for (const OperationType &op : e->type->operations()) {
            if (op.resultType.isEmpty())
                withoutResult << e->type->name() + "." + op.name;
        }
    }
    EXPECT_EQ(withoutResult, QStringList({"SiviraFullWebServiceSoap.GravarLog", "SiviraFullWebServiceHttpGet.GravarLog",
                                          "SiviraFullWebServiceHttpPost.GravarLog", "ISDMCep.AS_Execute"}));
    // Operations and parameters are picked by index here, so reordering the ISDMCep declaration
    // would break these checks.
    const OperationType &getRecords = intf("{FBC15975-7967-BAC4-3087-4AD43087F34B}").type->operations()[1];
    EXPECT_EQ(getRecords.params[4].direction, ParamDirection::InOut);
    EXPECT_EQ(getRecords.params[6].direction, ParamDirection::Out);
}

TEST_F(RegistryAnswersTest, CamposCCeAndItsArrayItemName)
{
    // The content class is registered under the contract's XML name, not under its own unit-local
    // name.
    const ClassEntry &campos = entry("WSCTe", "CamposCCe2");
    EXPECT_EQ(campos.xmlName(), QStringLiteral("CamposCCe"));
    EXPECT_EQ(campos.ns, dc("Dominio.ObjetosDeValor.WebService.CTe"));
    EXPECT_EQ(runtime.types().arrayItemName(cls("WSCTe", "CamposCCe"), QStringLiteral("CampoCCe")), QStringLiteral("CampoCCe"));
    // Both the content class and the element class are bound to the same namespace and XML name.
    // classesFor returns them in registration order.
    const auto bound = runtime.types().classesFor(campos.ns, QStringLiteral("CamposCCe"));
    ASSERT_EQ(bound.size(), 2u); // content class first, then the element class
    EXPECT_EQ(bound[0]->cls->name(), QStringLiteral("CamposCCe2"));
    EXPECT_EQ(bound[1]->cls->name(), QStringLiteral("CamposCCe"));
}

TEST_F(RegistryAnswersTest, UnidadeMedidaIsAnEnumerationBesideAContract)
{
    // In each of these units, an enumeration and a contract class share the XML name
    // UnidadeMedida. Their unit-local names differ by suffix, and their namespaces keep them apart
    // in XML.
    for (const char *unitName : {"WSCTe", "WSCargas"}) {
        SCOPED_TRACE(unitName);
        const EnumType *unidade = unit(unitName).findEnum(QStringLiteral("UnidadeMedida2"));
        ASSERT_NE(unidade, nullptr);
        const InfoEntry *info = runtime.types().infoEntry(*unidade);
        EXPECT_EQ(info->xmlName(), QStringLiteral("UnidadeMedida"));
        EXPECT_EQ(info->ns, dc("Dominio.Enumeradores"));
        EXPECT_EQ(unidade->values(), QStringList({"M3", "KG", "TON", "UN", "LT", "MMBTU", "M3_ST"}));
        const ClassEntry &contract = entry(unitName, "UnidadeMedida3");
        EXPECT_EQ(contract.xmlName(), QStringLiteral("UnidadeMedida"));
        EXPECT_EQ(contract.ns, dc("Dominio.ObjetosDeValor.Embarcador.CTe"));
    }
    // In WSMDFe the enumeration is found under the unsuffixed name.
    EXPECT_NE(unit("WSMDFe").findEnum(QStringLiteral("UnidadeMedida")), nullptr);
}

TEST_F(RegistryAnswersTest, ThreeMotoristaContractsEachUnderItsOwnNamespace)
{
    struct Row
    {
        const char *unit, *content, *element, *clr;
    };
    const Row rows[] = {
        {"WSCargas", "Motorista5", "Motorista2", "Dominio.ObjetosDeValor"},
        {"WSCargas", "Motorista6", "Motorista3", "Dominio.ObjetosDeValor.Embarcador.Carga"},
        {"WSCargas", "Motorista4", "Motorista", "Dominio.ObjetosDeValor.WebService.Rest"},
        {"WSCTe", "Motorista3", "Motorista", "Dominio.ObjetosDeValor"},
        {"WSCTe", "Motorista4", "Motorista2", "Dominio.ObjetosDeValor.Embarcador.Carga"},
    };
    // Each element class must take its base's namespace and derive from the content class of the
    // same row.
    for (const Row &row : rows) {
        SCOPED_TRACE(std::string(row.unit) + "." + row.content);
        const ClassEntry &content = entry(row.unit, row.content);
        EXPECT_EQ(content.xmlName(), QStringLiteral("Motorista"));
        EXPECT_EQ(content.ns, dc(row.clr));
        EXPECT_EQ(entry(row.unit, row.element).ns, content.ns);
        EXPECT_EQ(cls(row.unit, row.element).base(), &cls(row.unit, row.content));
    }
    // The driver record of the cargo contracts has the same 30 members wherever it is bound.
    const char *drivers[][2] = {{"WSCTe", "Motorista4"}, {"WSMDFe", "Motorista2"}, {"WSNFe", "Motorista2"}, {"WSCargas", "Motorista6"}};
    for (const auto &d : drivers) {
        const auto &members = cls(d[0], d[1]).members();
        ASSERT_EQ(members.size(), 30u) << d[0];
        EXPECT_EQ(members.front().name, QStringLiteral("Ativo"));
        EXPECT_EQ(members.front().flags, 5u);
        EXPECT_EQ(members.back().name, QStringLiteral("tipoMotorista"));
        EXPECT_EQ(members.back().flags, 1u);
    }
}

TEST_F(RegistryAnswersTest, ContractMembersFollowTheFlagConventions)
{
    const RemotableClass &protocolos = cls("WSCargas", "Protocolos4");
    QStringList names;
    for (const auto &m : protocolos.members())
        names << m.name;
    // Ordinal order: lower-case names after every upper-case one.
    EXPECT_EQ(names, QStringList({"Destinatario", "ParametroIdentificacaoCliente", "RastreamentoPedido", "Remetente",
                                  "protocoloIntegracaoCarga", "protocoloIntegracaoPedido"}));
    const RemotableClass &carga = cls("WSCargas", "CargaIntegracao2");
    ASSERT_EQ(carga.members().size(), 269u);
    // Counts nillable members whose kind is a value kind other than Text; 12 of the 269 members
    // qualify.
    int nillableValues = 0;
    for (const auto &m : carga.members()) {
        if (isValueKind(m.kind) && m.kind != MemberKind::Text && m.isNillable())
            ++nillableValues;
    }
    EXPECT_EQ(nillableValues, 12);
    EXPECT_EQ(carga.member("ExecaoCab").flags, 5u);
    EXPECT_EQ(carga.member("CFOP").flags, 1u);
    EXPECT_EQ(carga.member("Averbacao").flags, 5u);
    EXPECT_EQ(carga.member("DiasRestricaoEntrega").arrayType->enumType()->name(), QStringLiteral("DiaSemana"));
    // The array of DiaSemana values gets its own info entry, under the enumerations namespace.
    EXPECT_EQ(runtime.types().infoEntry(*unit("WSCargas").findArray("ArrayOfDiaSemana"))->ns,
              dc("Dominio.ObjetosDeValor.Embarcador.Enumeradores"));
    // Booking contracts: all required, references nillable, values without flags.
    const RemotableClass &booking = cls("WSCargas", "Booking2");
    EXPECT_EQ(booking.member("Reference").flags, 4u);
    EXPECT_EQ(booking.member("ModeOfTransport").flags, 0u);
    EXPECT_EQ(booking.member("Status").flags, 4u);
    EXPECT_EQ(cls("WSCargas", "BookingStatusMaritme2").member("StatusDateTime").flags, 0u);
}

TEST_F(RegistryAnswersTest, WrappersWhoseObjectIsAValueAreNotNillable)
{
    const struct
    {
        const char *unit, *wrapper;
        MemberKind kind;
        unsigned flags;
    } rows[] = {
        {"WSCargas", "RetornoOfboolean2", MemberKind::Bool, 1},
        {"WSNFe", "RetornoOfint2", MemberKind::Int32, 1},
        {"WSMDFe", "RetornoOfStatusMDFeCgwIm_SdB2", MemberKind::Enumeration, 1},
        {"WSCargas", "RetornoOfRetornoSolicitacaoCancelamentoTRAZTvlX2", MemberKind::Enumeration, 1},
        {"WSCTe", "RetornoOfstring2", MemberKind::Text, 5},
        {"WSCTe", "RetornoOfCTe_S2VakUsz2", MemberKind::Object, 5},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.wrapper);
        const RemotableClass &wrapper = cls(row.unit, row.wrapper);
        // In every wrapper, Objeto is the fourth of five members. Its flags are 1 when it holds a
        // bool, integer or enumeration, and 5 when it holds text or an object.
        ASSERT_EQ(wrapper.members().size(), 5u);
        EXPECT_EQ(wrapper.members()[3].name, QStringLiteral("Objeto"));
        EXPECT_EQ(wrapper.members()[3].kind, row.kind);
        EXPECT_EQ(wrapper.members()[3].flags, row.flags);
        EXPECT_EQ(entry(row.unit, row.wrapper).ns, dc("DAZ.WebService"));
    }
    // An object-typed Objeto points at the contract class it carries.
    EXPECT_EQ(cls("WSCTe", "RetornoOfCTe_S2VakUsz2").members()[3].classType, &cls("WSCTe", "CTe3"));
}

TEST_F(RegistryAnswersTest, EnumerationValuesKeepTheirSpellingAndCount)
{
    const Unit &cargas = unit("WSCargas");
    // Values keep their exact spelling, including accented letters, and their declaration order.
    // ordinal returns a value's position, so "LançamentoDeLinhas" sits at 50 of 56.
    EXPECT_EQ(cargas.findEnum("TipoEmbarcacao")->values().size(), 56);
    EXPECT_EQ(cargas.findEnum("TipoEmbarcacao")->ordinal(QStringLiteral("LançamentoDeLinhas")), 50);
    EXPECT_EQ(cargas.findEnum("TipoIntegracao")->values().size(), 117);
    EXPECT_EQ(cargas.findEnum("TipoIntegracao")->values().last(), QStringLiteral("Deca"));
    EXPECT_EQ(cargas.findEnum("TipoContaBanco")->ordinal(QStringLiteral("Poupança")), 2);
    const EnumType *formula = cargas.findEnum("ParametroRateioFormula");
    // ordinal matches case-sensitively: "peso" is at 1, while "Peso" is not a value and yields -1.
    EXPECT_EQ(formula->ordinal(QStringLiteral("peso")), 1);
    EXPECT_EQ(formula->ordinal(QStringLiteral("Peso")), -1);
}

TEST_F(RegistryAnswersTest, RavexTypesAndTheirSixArrayItemNames)
{
    const Unit &ravex = unit("WSIntegracaoRavex");
    EXPECT_EQ(runtime.types().classEntry(cls("WSIntegracaoRavex", "Retorno2"))->xmlName(), QStringLiteral("Retorno"));
    const ArrayType *anomalias = ravex.findArray("ArrayOfAnomalia2");
    EXPECT_EQ(runtime.types().infoEntry(*anomalias)->xmlName(), QStringLiteral("ArrayOfAnomalia"));
    EXPECT_EQ(anomalias->elementClass(), &cls("WSIntegracaoRavex", "Anomalia"));
    EXPECT_EQ(ravex.findArray("ArrayOfTable1")->elementClass(), &cls("WSIntegracaoRavex", "Table1"));
    int itemNames = 0;
    // Counts the external properties whose class belongs to the Ravex unit; each match adds 1 to
    // the total.
    for (const auto &p : runtime.types().externalProps())
        itemNames += p.cls->unit() == QLatin1String("WSIntegracaoRavex");
    EXPECT_EQ(itemNames, 6);
    // A property without a registered item name yields an empty QString.
    EXPECT_EQ(runtime.types().arrayItemName(cls("WSIntegracaoRavex", "Viagem"), QStringLiteral("Entregas")), QString());
    EXPECT_EQ(cls("WSIntegracaoRavex", "CoordenadaRoteiro").member("Orderm").kind, MemberKind::Int32);
    // Member kinds are set per class: Sequencia is UInt8 in Item but Int16 in Entrega.
    EXPECT_EQ(cls("WSIntegracaoRavex", "Item").member("Sequencia").kind, MemberKind::UInt8);
    EXPECT_EQ(cls("WSIntegracaoRavex", "Entrega").member("Sequencia").kind, MemberKind::Int16);
    EXPECT_EQ(cls("WSIntegracaoRavex", "ReturnDataset").member("schema").flags, 128u);
}

TEST_F(RegistryAnswersTest, TypesAreRegisteredAsDeclaredEachElementClassRightAfterItsContentClass)
{
    const auto &classes = runtime.types().classes();
    QStringList ravex;
    for (const ClassEntry &e : classes) {
        if (e.cls->unit() == QLatin1String("WSIntegracaoRavex"))
            ravex << e.cls->name();
    }
    // Registration follows declaration order. Each content class is followed by its element class,
    // as in sgrRetornaReservasClienteResult2 and then sgrRetornaReservasClienteResult.
    EXPECT_EQ(ravex.mid(0, 8), QStringList({"sgrRetornaReservasClienteResult2", "sgrRetornaReservasClienteResult",
                                            "ReturnDataset", "ReturnDataset2", "sgrRetornaReservasCliente",
                                            "sgrAdicionarProgramacaoResult", "Retorno2", "Retorno"}));
    for (size_t i = 0; i < classes.size(); ++i) {
        if (!classes[i].cls->base())
            continue;
        // An element class can never come first. This check also keeps classes[i - 1] from being
        // read with i at 0.
        ASSERT_GT(i, 0u);
        EXPECT_EQ(classes[i - 1].cls, classes[i].cls->base()) << classes[i].cls->name().toStdString();
        EXPECT_EQ(classes[i].ns, classes[i - 1].ns);
        // The element class repeats its content class's namespace and XML name, which is why
        // classesFor returns both.
        EXPECT_EQ(classes[i].xmlName(), classes[i - 1].xmlName());
    }
}
