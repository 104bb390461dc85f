/*
 * Checks the SOAP registries that SoapFixture fills. optionsText and optionValue build and read
 * the bracketed option strings. The type registry maps an XML namespace and name to classes and
 * looks up array item names. The invocation registry stores interfaces, SOAP actions, invoke
 * options, and method and parameter infos. Each TEST_F builds a fresh SoapFixture, so
 * registrations made in one test stay out of the next, and several cases expect std::logic_error
 * for a repeated registration or for one made before the registration it depends on.
 */
#include "SoapFixture.h"

#include <OptionsText.h>

#include <gtest/gtest.h>

using namespace soap;

TEST(OptionsTextTest, SettingsAreBracketedQuotedAndJoinedByCommaAndBlank)
{
    // An empty list gives an empty string rather than "[]".
    EXPECT_EQ(optionsText({}), QString());
    EXPECT_EQ(optionsText({{"ReturnName", "GerarCCeResult"}}), QStringLiteral("[ReturnName=\"GerarCCeResult\"]"));
    const QString both = optionsText({{"Namespace", "http://x/"}, {"ArrayItemName", "TokenNF"}});
    EXPECT_EQ(both, QStringLiteral("[Namespace=\"http://x/\", ArrayItemName=\"TokenNF\"]"));
    EXPECT_EQ(optionValue(both, "ArrayItemName"), QStringLiteral("TokenNF"));
    EXPECT_EQ(optionValue(both, "Namespace"), QStringLiteral("http://x/"));
    // Names match whole, so "XArrayItemName" does not satisfy a lookup of "ArrayItemName" and the
    // result is empty.
    EXPECT_EQ(optionValue(QStringLiteral("[XArrayItemName=\"a\"]"), "ArrayItemName"), QString());
}

// Deriving from SoapFixture gives each test the runtime, unit and class pointers set up in the
// fixture constructor.
class RegistryTest : public ::testing::Test, protected SoapFixture
{
};

TEST_F(RegistryTest, ContentAndElementClassShareOneXmlNameContentFirst)
{
    // Two classes answer to "Holder" in ns: holder, through the external name given with
    // registerXSClass, and holderElement, registered under "Holder" directly; the content class
    // comes first.
    const auto bound = runtime.types().classesFor(ns, QStringLiteral("Holder"));
    ASSERT_EQ(bound.size(), 2u);
    EXPECT_EQ(bound[0]->cls, holder);
    EXPECT_EQ(bound[1]->cls, holderElement);
    EXPECT_EQ(bound[1]->externalName, QString());
    EXPECT_TRUE(runtime.types().classesFor(itemNs, QStringLiteral("Holder")).empty());
}

TEST_F(RegistryTest, ArrayItemNamesAreFoundThroughTheElementClass)
{
    // The item name was registered on holder with registerExternalPropName, yet the element class
    // finds it because it carries holder's members; the non-array member Nome has no item name.
    EXPECT_EQ(runtime.types().arrayItemName(*holderElement, QStringLiteral("Itens")), QStringLiteral("Item"));
    EXPECT_EQ(runtime.types().arrayItemName(*holder, QStringLiteral("Nome")), QString());
}

TEST_F(RegistryTest, ATypeIsRegisteredOnlyOnce)
{
    // The fixture already registered holder and color, so a second registration throws even under
    // a different XML name.
    EXPECT_THROW(runtime.types().registerXSClass(*holder, ns, QStringLiteral("Holder2"), {}), std::logic_error);
    EXPECT_THROW(runtime.types().registerXSInfo(*color, ns, QStringLiteral("Cor"), {}), std::logic_error);
}

TEST_F(RegistryTest, InterfaceActionsOptionsAndParameterInfos)
{
    InterfaceType &intf = unit->addInterface(QStringLiteral("ITeste"), QUuid(QStringLiteral("{34419398-8DEB-8BCA-3692-08ABF2F5E622}")));
    InvocationRegistry &inv = runtime.invocation();
    // A default SOAP action, like a parameter info without its method (221), is refused until the
    // interface itself is registered.
    EXPECT_THROW(inv.registerDefaultSoapAction(intf, QStringLiteral("x")), std::logic_error);
    inv.registerInterface(intf, QStringLiteral("http://tempuri.org/"), QStringLiteral("utf-8"));
    inv.registerDefaultSoapAction(intf, QStringLiteral("http://tempuri.org/ITeste/%operationName%"));
    inv.registerInvokeOptions(intf, ioDocument);
    EXPECT_THROW(inv.registerParamInfo(intf, QStringLiteral("Op"), QStringLiteral("p"), {}, {}, 4), std::logic_error);
    inv.registerMethodInfo(intf, QStringLiteral("Op"), {}, QStringLiteral("[ReturnName=\"OpResult\"]"), 5);
    inv.registerParamInfo(intf, QStringLiteral("Op"), QStringLiteral("OpResult"), {}, {}, 4);
    EXPECT_THROW(inv.registerInterface(intf, {}, {}), std::logic_error);

    const InterfaceEntry *entry = inv.find(intf.guid());
    ASSERT_NE(entry, nullptr);
    // %operationName% in the registered template is replaced by the operation name that is asked
    // for.
    EXPECT_EQ(entry->soapAction(QStringLiteral("BuscarCTes")), QStringLiteral("http://tempuri.org/ITeste/BuscarCTes"));
    EXPECT_EQ(entry->invokeOptions, unsigned(ioDocument));
    ASSERT_NE(entry->method(QStringLiteral("Op")), nullptr);
    EXPECT_EQ(entry->method(QStringLiteral("Op"))->param(QStringLiteral("OpResult"))->flags, 4u);
    // registerInterface, registerDefaultSoapAction, registerInvokeOptions, registerMethodInfo and
    // registerParamInfo make 5; the three calls that threw add nothing.
    EXPECT_EQ(inv.callCount(), 5); // refused calls are not counted
}

TEST_F(RegistryTest, InitializationCounterRegistersOnceAndStepsBack)
{
    // enterInitialization returns true only for the first entry of a name. WSOutro is entered
    // twice and left three times, yet its count ends at 0, not below.
    EXPECT_FALSE(runtime.enterInitialization(QStringLiteral("WSTest"))); // its unit is already adopted
    EXPECT_TRUE(runtime.enterInitialization(QStringLiteral("WSOutro")));
    EXPECT_FALSE(runtime.enterInitialization(QStringLiteral("WSOutro")));
    runtime.leaveInitialization(QStringLiteral("WSOutro"));
    runtime.leaveInitialization(QStringLiteral("WSOutro"));
    runtime.leaveInitialization(QStringLiteral("WSOutro"));
    EXPECT_EQ(runtime.initializationCount(QStringLiteral("WSOutro")), 0);
}
