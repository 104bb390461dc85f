/*
 * Checks the XML that XmlObjectWriter produces for a RemotableObject by comparing whole strings.
 * The xml helper writes through the fixture's type registry. root wraps the expected body in the
 * Holder element with the xsi prefix and the holder namespace, so each case spells out only the
 * members. The cases cover a new object, members set empty, a fully filled object with arrays and
 * nested namespaces, and values that have no XML form.
 */
#include "SoapFixture.h"

#include <XmlObjectWriter.h>

#include <gtest/gtest.h>

using namespace soap;

class XmlObjectWriterTest : public ::testing::Test, protected SoapFixture
{
protected:
    // A new writer is built for each call from the runtime's type registry.
    QString xml(const RemotableObject &object) const { return XmlObjectWriter(runtime.types()).toXml(object); }
    static QString root(const QString &inner)
    {
        return QStringLiteral("<Holder xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
                              "xmlns=\"http://example.org/holder\">")
            + inner + QStringLiteral("</Holder>");
    }
};

TEST_F(XmlObjectWriterTest, NewObjectWritesOnlyRequiredMembers)
{
    // holderElement and holder both come out as a Holder element, one through its registered name
    // and the other through its external name.
    RemotableObject holderObject(*holderElement);
    // Rotulo: required text, written empty; Total: required nillable number, written with its zero.
    EXPECT_EQ(xml(holderObject), root(QStringLiteral("<Rotulo></Rotulo><Total>0</Total>")));
}

TEST_F(XmlObjectWriterTest, SpecifiedEmptyMembersAreNilWhereNillable)
{
    RemotableObject holderObject(*holder);
    holderObject.setValue("Nome", QString());
    holderObject.setValue("Numero", 0);
    (void)holderObject.setObject("Principal", nullptr);
    holderObject.setObjectArray("Itens", nullptr);
    // Setting Principal and Itens to null and Total to an empty value marks them specified, and
    // they are written as nil. Numero is not Nillable, so its 0 is written. Cor, Data and Tags
    // were never written and stay out.
    holderObject.setValue("Total", QVariant());
    EXPECT_EQ(xml(holderObject),
              root(QStringLiteral("<Itens xsi:nil=\"true\"/><Nome xsi:nil=\"true\"/><Numero>0</Numero>"
                                  "<Principal xsi:nil=\"true\"/><Rotulo></Rotulo><Total xsi:nil=\"true\"/>")));
}

TEST_F(XmlObjectWriterTest, FilledObjectWritesEnumNamesArraysAndNestedNamespaces)
{
    RemotableObject holderObject(*holder);
    // Ordinal 1 is written as its enum name.
    holderObject.setValue("Cor", 1);
    (void)holderObject.setObject("Data", std::make_unique<XsDateTime>(QDateTime(QDate(2024, 3, 5), QTime(8, 30), Qt::UTC)));
    auto itemsArray = std::make_shared<ObjectArray>();
    auto first = std::make_unique<RemotableObject>(*item);
    first->setValue("Codigo", QStringLiteral("A&B"));
    itemsArray->items.push_back(std::move(first));
    // A null slot is written as a nil Item element.
    itemsArray->items.push_back(nullptr);
    holderObject.setObjectArray("Itens", itemsArray);
    auto tags = std::make_shared<ValueArray>();
    tags->items = {QStringLiteral("x"), QStringLiteral("y")};
    holderObject.setValueArray("Tags", tags);
    holderObject.setValue("Rotulo", QStringLiteral("r"));
    holderObject.setValue("Total", 12);

    // Each nested element declares its own namespace with a fresh prefix, and the counter keeps
    // rising across the document (n1, n2, then n3, n4); the ampersand is escaped.
    EXPECT_EQ(xml(holderObject),
              root(QStringLiteral("<Cor>Poupança</Cor><Data>2024-03-05T08:30:00Z</Data>"
                                  "<Itens><n1:Item xmlns:n1=\"http://example.org/item\"><n1:Codigo>A&amp;B</n1:Codigo></n1:Item>"
                                  "<n2:Item xmlns:n2=\"http://example.org/item\" xsi:nil=\"true\"/></Itens>"
                                  "<Rotulo>r</Rotulo>"
                                  "<Tags><n3:string xmlns:n3=\"http://example.org/arrays\">x</n3:string>"
                                  "<n4:string xmlns:n4=\"http://example.org/arrays\">y</n4:string></Tags>"
                                  "<Total>12</Total>")));
}

TEST_F(XmlObjectWriterTest, ValuesWithoutAnXmlFormAreRefusedRatherThanChanged)
{
    RemotableObject holderObject(*holder);
    // Control character U+0001 is not allowed in XML 1.0, so writing throws, while a tab is
    // written as is.
    holderObject.setValue("Rotulo", QStringLiteral("a\u0001b"));
    EXPECT_THROW(xml(holderObject), std::invalid_argument);
    holderObject.setValue("Rotulo", QStringLiteral("a\tb"));
    EXPECT_EQ(xml(holderObject), root(QStringLiteral("<Rotulo>a\tb</Rotulo><Total>0</Total>")));

    (void)holderObject.setObject("Data", std::make_unique<XsDateTime>());
    // A date-time with no value has no XML form either, so writing throws again.
    EXPECT_THROW(xml(holderObject), std::invalid_argument);
}
