#include "ServicesFixture.h"

#include <BindingUnitLoader.h>

#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <map>
#include <numeric>

namespace {

struct UnitSize
{
    const char *unit;
    int interfaces, operations, classes, arrays, enumerations;
    int calls;          // registration calls of the published size table
    int unlistedProps;  // array-item-name calls of contracts whose members are not listed here
};

// The published size of each binding unit. The cargo units' registration calls cannot all be
// reproduced: their contracts' members are known only in part, so the array-item-name calls of
// the unlisted array members are missing from the catalogue; the figure below is that shortfall.
// For the same reason the published totals of optional members (1768 with flag 1, 2994 with flags
// 5) and of classes with a destructor of their own (331) are not reproduced here.
const UnitSize sizes[] = {
    {"WSIntegracaoRavex", 3, 49, 35, 16, 0, 64, 0},
    {"WSIntegracaoSafeTrace", 1, 1, 0, 0, 0, 3, 0},
    {"WS_CEP", 1, 9, 1, 1, 0, 4, 0},
    {"WSCTe", 1, 42, 238, 49, 62, 557, 19},
    {"WSMDFe", 1, 11, 94, 17, 32, 206, 12},
    {"WSNFe", 1, 34, 174, 30, 50, 405, 9},
    {"WSCargas", 1, 101, 468, 89, 91, 1056, 49},
};

class CatalogueCountsTest : public ::testing::TestWithParam<UnitSize>
{
};

TEST_P(CatalogueCountsTest, UnitDeclaresAndRegistersThePublishedSurface)
{
    const UnitSize &size = GetParam();
    soap::SoapRuntime runtime;
    services::registerUnit(runtime, QString::fromLatin1(size.unit));
    const soap::Unit *unit = runtime.unit(QString::fromLatin1(size.unit));
    ASSERT_NE(unit, nullptr);

    EXPECT_EQ(int(unit->interfaces().size()), size.interfaces);
    const int operations = std::accumulate(unit->interfaces().begin(), unit->interfaces().end(), 0,
                                           [](int n, const soap::InterfaceType &i) { return n + int(i.operations().size()); });
    EXPECT_EQ(operations, size.operations);
    EXPECT_EQ(int(unit->classes().size()), size.classes);
    EXPECT_EQ(int(unit->arrays().size()), size.arrays);
    EXPECT_EQ(int(unit->enums().size()), size.enumerations);

    // Every declared type reached the type registry exactly once.
    EXPECT_EQ(int(runtime.types().classes().size()), size.classes);
    EXPECT_EQ(int(runtime.types().infos().size()), size.arrays + size.enumerations);
    EXPECT_EQ(int(runtime.invocation().interfaces().size()), size.interfaces);

    const int calls = runtime.invocation().callCount() + runtime.types().callCount();
    EXPECT_EQ(calls + size.unlistedProps, size.calls);
}

INSTANTIATE_TEST_SUITE_P(Units, CatalogueCountsTest, ::testing::ValuesIn(sizes),
                         [](const auto &info) { return std::string(info.param.unit); });

TEST(RegistrationAtLoadTest, RunsOncePerRunTimeInTheLoadOrderAndSurvivesFinalization)
{
    soap::SoapRuntime runtime;
    services::registerAll(runtime);
    const int calls = runtime.invocation().callCount() + runtime.types().callCount();
    EXPECT_EQ(calls, 64 + 3 + 4 + (557 - 19) + (206 - 12) + (405 - 9) + (1056 - 49));

    services::registerAll(runtime); // initialization entered again
    services::finalizeAll(runtime);
    services::finalizeAll(runtime);
    services::registerAll(runtime); // and once more after finalization
    EXPECT_EQ(runtime.invocation().callCount() + runtime.types().callCount(), calls);
    EXPECT_EQ(runtime.invocation().interfaces().size(), 9u);

    const QStringList expectedOrder = {"WSIntegracaoRavex", "WSIntegracaoSafeTrace", "WS_CEP", "WSCTe", "WSMDFe", "WSNFe", "WSCargas"};
    QStringList order;
    for (const auto &entry : runtime.invocation().interfaces()) {
        if (order.isEmpty() || order.last() != entry->type->unit())
            order << entry->type->unit();
    }
    EXPECT_EQ(order, expectedOrder);
}

// Members without flags, required nillable ones and schema-element references occur only in records
// listed member by member (booking contracts, tracking and postal-code types): their published
// totals are reproducible.
TEST(RegistrationAtLoadTest, RequiredAndReferenceMembersMatchThePublishedTotals)
{
    soap::SoapRuntime runtime;
    services::registerAll(runtime);
    std::map<unsigned, int> byFlags;
    for (const QString &name : services::bindingUnits()) {
        for (const soap::RemotableClass &cls : runtime.unit(name)->classes()) {
            if (cls.base())
                continue; // an element class only rebinds its content class's properties
            for (const soap::MemberInfo &member : cls.members())
                ++byFlags[member.flags];
        }
    }
    EXPECT_EQ(byFlags[soap::NoFlags], 124);
    EXPECT_EQ(byFlags[soap::Nillable], 82);
    EXPECT_EQ(byFlags[soap::ElementRef], 2);
}

TEST(RegistrationAtLoadTest, ARegistrationStoppedHalfWayLeavesNoEntryWithoutItsType)
{
    soap::SoapRuntime runtime;
    const QByteArray broken = R"({"unit":"WSQuebrado","interfaces":[],"types":[
        {"k":"class","name":"Valido","xml":"","ns":"urn:x","members":[{"name":"Nome","kind":"text","flags":1}],"props":[]},
        {"k":"desconhecido","name":"Estranho","ns":"urn:x"}]})";
    const services::ServiceNamespaces namespaces;
    EXPECT_THROW(services::BindingUnitLoader(runtime, namespaces).load(broken), std::runtime_error);
    ASSERT_EQ(runtime.types().classes().size(), 1u);
    const soap::Unit *unit = runtime.unit(QStringLiteral("WSQuebrado"));
    ASSERT_NE(unit, nullptr);
    EXPECT_EQ(runtime.types().classes().front().cls, unit->findClass(QStringLiteral("Valido")));
}

TEST(RegistrationAtLoadTest, NamespaceHostsAreConfiguration)
{
    services::NamespaceHosts hosts;
    hosts.serviceTarget = QStringLiteral("ws.cargas.example");
    hosts.dataContract = QStringLiteral("contracts.example");
    const services::ServiceNamespaces namespaces(hosts);
    soap::SoapRuntime runtime;
    services::registerUnit(runtime, QStringLiteral("WSCTe"), namespaces);
    const soap::InterfaceEntry *icte = runtime.invocation().find(QUuid(QStringLiteral("{34419398-8DEB-8BCA-3692-08ABF2F5E622}")));
    ASSERT_NE(icte, nullptr);
    EXPECT_EQ(icte->ns, QStringLiteral("http://ws.cargas.example/"));
    EXPECT_EQ(icte->soapAction(QStringLiteral("BuscarCTes")), QStringLiteral("http://ws.cargas.example/ICTe/BuscarCTes"));
    const auto &cce = *runtime.unit(QStringLiteral("WSCTe"))->findClass(QStringLiteral("CamposCCe2"));
    EXPECT_EQ(runtime.types().classEntry(cce)->ns,
              QStringLiteral("http://contracts.example/2004/07/Dominio.ObjetosDeValor.WebService.CTe"));
}

TEST(RegistrationAtLoadTest, NamespaceHostsComeFromSettingsWithDefaultsForTheRest)
{
    QTemporaryDir dir;
    QSettings settings(dir.filePath(QStringLiteral("kadro.ini")), QSettings::IniFormat);
    settings.setValue(QStringLiteral("ServiceNamespaces/RavexServiceHost"), QStringLiteral("rastreio.example:8080"));
    settings.setValue(QStringLiteral("ServiceNamespaces/ServiceTargetHost"), QStringLiteral("  "));
    const services::ServiceNamespaces namespaces(services::NamespaceHosts::fromSettings(settings));
    EXPECT_EQ(namespaces.ravexServiceNamespace(), QStringLiteral("http://rastreio.example:8080/sivirafull/Service.asmx"));
    EXPECT_EQ(namespaces.serviceTargetNamespace(), QStringLiteral("http://tempuri.org/"));
    EXPECT_EQ(namespaces.dataContract(QStringLiteral("DAZ.WebService")),
              QStringLiteral("http://schemas.datacontract.org/2004/07/DAZ.WebService"));
    EXPECT_EQ(namespaces.serializationArraysNamespace(),
              QStringLiteral("http://schemas.microsoft.com/2003/10/Serialization/Arrays"));
    EXPECT_EQ(namespaces.messageBodyNamespace(), QStringLiteral("http://schemas.microsoft.com/Message"));
}

} // namespace
