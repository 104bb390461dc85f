/*
 * Exercises RemotableObject, the value holder built from a RemotableClass. The tests cover which
 * members count as stored, how writes mark optional members as specified, how enumeration and
 * numeric values are checked, and how owned objects and shared arrays are released. The fixture's
 * probes push their id into a vector as they are destroyed, so a test reads both what was released
 * and in which order. A refused write throws and leaves the member's value and specified flag as
 * they were.
 */
#include "SoapFixture.h"

#include <gtest/gtest.h>

using namespace soap;

class RemotableObjectTest : public ::testing::Test, protected SoapFixture
{
};

TEST_F(RemotableObjectTest, NewObjectIsEmptyAndStoresOnlyRequiredMembers)
{
    // Only Rotulo and Total lack the Optional flag in the fixture, so only they count as stored on
    // a new object.
    RemotableObject holderObject(*holder);
    EXPECT_EQ(holderObject.value("Nome").toString(), QString());
    EXPECT_EQ(holderObject.value("Numero").toInt(), 0);
    EXPECT_EQ(holderObject.object("Principal"), nullptr);
    EXPECT_EQ(holderObject.objectArray("Itens"), nullptr);
    for (const char *optional : {"Cor", "Data", "Itens", "Nome", "Numero", "Principal", "Tags"})
        EXPECT_FALSE(holderObject.isStored(optional)) << optional;
    EXPECT_TRUE(holderObject.isStored("Rotulo"));
    EXPECT_TRUE(holderObject.isStored("Total"));
}

TEST_F(RemotableObjectTest, WritingAnEmptyValueMarksTheMemberSpecifiedForGood)
{
    RemotableObject holderObject(*holder);
    // An empty string or a zero still counts as written, so the member becomes stored.
    holderObject.setValue("Nome", QString());
    holderObject.setValue("Numero", 0);
    EXPECT_TRUE(holderObject.isStored("Nome"));
    EXPECT_TRUE(holderObject.isStored("Numero"));
    EXPECT_EQ(holderObject.value("Numero").toInt(), 0);

    holderObject.setValue("Numero", 7);
    holderObject.setValue("Numero", 0); // a second write never clears the flag
    EXPECT_TRUE(holderObject.isSpecified("Numero"));
    EXPECT_EQ(holderObject.value("Numero").toInt(), 0);

    // Writing a required member sets no flag: it is stored anyway.
    holderObject.setValue("Rotulo", QStringLiteral("x"));
    EXPECT_FALSE(holderObject.isSpecified("Rotulo"));
}

TEST_F(RemotableObjectTest, EnumerationsTakeCaseSensitiveNamesOrOrdinalsInRange)
{
    RemotableObject holderObject(*holder);
    // "Poupança" is the second name of the fixture's enum, so it is stored as 1. The differently
    // cased name and ordinal 2, which lies past the two names, both throw, and 1 stays.
    holderObject.setValue("Cor", QStringLiteral("Poupança"));
    EXPECT_EQ(holderObject.value("Cor").toInt(), 1);
    EXPECT_THROW(holderObject.setValue("Cor", QStringLiteral("poupança")), std::invalid_argument);
    EXPECT_THROW(holderObject.setValue("Cor", 2), std::invalid_argument);
    EXPECT_EQ(holderObject.value("Cor").toInt(), 1);
}

TEST_F(RemotableObjectTest, MisuseOfAMemberIsRefused)
{
    RemotableObject holderObject(*holder);
    // An unknown member throws out_of_range. A wrong-typed value, a decimal object put in a text
    // or date member, and a Plain object put in the item-typed Principal all throw
    // invalid_argument.
    EXPECT_THROW(holderObject.setValue("Inexistente", 1), std::out_of_range);
    EXPECT_THROW(holderObject.setValue("Numero", QStringLiteral("doze")), std::invalid_argument);
    EXPECT_THROW(holderObject.setObject("Nome", std::make_unique<XsDecimal>()), std::invalid_argument);
    EXPECT_THROW(holderObject.setObject("Data", std::make_unique<XsDecimal>()), std::invalid_argument);
    EXPECT_THROW(holderObject.setObject("Principal", std::make_unique<RemotableObject>(*plain)), std::invalid_argument);
    EXPECT_EQ(holderObject.object("Principal"), nullptr);
    // The XsDecimal constructor itself refuses this comma form of the number.
    EXPECT_THROW(XsDecimal(QStringLiteral("1,5")), std::invalid_argument);
    // None of the refused writes above marked Numero as stored.
    EXPECT_FALSE(holderObject.isStored("Numero"));
}

TEST_F(RemotableObjectTest, ASecondObjectWrittenGoesToTheHolderAndTheFirstBackToTheCaller)
{
    std::vector<int> released;
    auto holderObject = std::make_unique<RemotableObject>(*holder);
    // The slot was empty, so nothing comes back; the second write hands the replaced object back
    // to the caller instead of destroying it.
    EXPECT_EQ(holderObject->setObject("Principal", std::make_unique<ItemProbe>(released, 1, *item)), nullptr);
    std::unique_ptr<Remotable> first = holderObject->setObject("Principal", std::make_unique<ItemProbe>(released, 2, *item));
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(released.empty());

    // The holder releases only object 2, which it still holds; object 1 lives on in first until
    // that is reset.
    holderObject.reset();
    EXPECT_EQ(released, std::vector<int>{2});
    first.reset();
    EXPECT_EQ(released, (std::vector<int>{2, 1}));
}

TEST_F(RemotableObjectTest, TwoHoldersOfOneSharedArrayReleaseEachElementOnce)
{
    std::vector<int> released;
    auto shared = std::make_shared<ObjectArray>();
    for (int id : {1, 2, 3})
        shared->items.push_back(std::make_unique<ItemProbe>(released, id, *item));
    shared->items.push_back(nullptr); // an empty slot releases nothing

    auto first = std::make_unique<RemotableObject>(*holder);
    auto second = std::make_unique<RemotableObject>(*holder);
    first->setObjectArray("Itens", shared);
    second->setObjectArray("Itens", shared);
    EXPECT_EQ(first->objectArray("Itens").get(), shared.get()); // shared, not copied

    // The first holder to go releases 1, 2 and 3 and leaves the four slots null, so when the
    // second holder goes it finds nothing left to release and the count stays 3.
    first.reset();
    EXPECT_EQ(released, (std::vector<int>{1, 2, 3}));
    ASSERT_EQ(shared->items.size(), 4u);
    for (const auto &slot : shared->items)
        EXPECT_EQ(slot, nullptr);

    second.reset();
    EXPECT_EQ(released.size(), 3u);
}

TEST_F(RemotableObjectTest, DestructorReleasesArraysFirstThenObjectsInMemberOrder)
{
    std::vector<int> released;
    auto holderObject = std::make_unique<RemotableObject>(*holder);
    (void)holderObject->setObject("Principal", std::make_unique<ItemProbe>(released, 30, *item));
    (void)holderObject->setObject("Data", std::make_unique<DateProbe>(released, 20));
    auto shared = std::make_shared<ObjectArray>();
    shared->items.push_back(std::make_unique<ItemProbe>(released, 10, *item));
    shared->items.push_back(std::make_unique<ItemProbe>(released, 11, *item));
    holderObject->setObjectArray("Itens", shared);

    // The Itens array goes first (10, 11), then objects in member order: Data (20) comes before
    // Principal (30), even though Principal was assigned first.
    holderObject.reset();
    EXPECT_EQ(released, (std::vector<int>{10, 11, 20, 30}));
}

TEST_F(RemotableObjectTest, HoldersWithNothingAssignedAreDestroyedQuietly)
{
    // holder has object and array members and holderElement carries the same members, while plain
    // has a single text member.
    EXPECT_TRUE(holder->ownsObjects());
    EXPECT_TRUE(holderElement->ownsObjects());
    EXPECT_FALSE(plain->ownsObjects());
    EXPECT_NO_THROW({
        RemotableObject empty(*holder);
        RemotableObject element(*holderElement);
        RemotableObject valueOnly(*plain);
    });
}

TEST_F(RemotableObjectTest, ElementClassCarriesItsContentClassMembers)
{
    RemotableObject element(*holderElement);
    element.setValue("Nome", QStringLiteral("a"));
    EXPECT_TRUE(element.isStored("Nome"));
    EXPECT_EQ(holderElement->members().size(), holder->members().size());
    // The element class's member list is fixed by its content class, so adding a member throws;
    // const_cast is needed only because the fixture keeps const pointers.
    EXPECT_THROW(const_cast<RemotableClass *>(holderElement)->addMember({QStringLiteral("X")}), std::logic_error);
}

TEST(RemotableValueTest, NumbersAndBooleansMustFitTheMemberExactly)
{
    // A standalone class, not added to any unit, is enough to test value conversion.
    RemotableClass numbers(QStringLiteral("WSTest"), QStringLiteral("Numeros"));
    numbers.addMember({QStringLiteral("Byte"), MemberKind::UInt8, Optional});
    numbers.addMember({QStringLiteral("Short"), MemberKind::Int16, Optional});
    numbers.addMember({QStringLiteral("Int"), MemberKind::Int32, Optional});
    numbers.addMember({QStringLiteral("Long"), MemberKind::Int64, Optional});
    numbers.addMember({QStringLiteral("Flag"), MemberKind::Bool, Optional});
    // An invalid expected value: the write is refused and the member stays unspecified.
    const struct
    {
        const char *member;
        QVariant written, stored;
    } cases[] = {
        {"Byte", 255, 255u},
        {"Byte", -1, {}},
        {"Byte", 256, {}},
        {"Short", -32768, -32768},
        {"Short", 70000, {}},
        {"Int", QStringLiteral(" 12 "), 12},
        {"Int", 3.0, 3},
        {"Int", 1.7, {}},
        {"Int", qint64(5000000000LL), {}},
        {"Int", QStringLiteral("99999999999"), {}},
        {"Long", qint64(5000000000LL), qint64(5000000000LL)},
        {"Long", 1e19, {}},
        {"Flag", QStringLiteral("false"), false},
        {"Flag", 1, true},
        {"Flag", QStringLiteral("no"), {}},
        {"Flag", 2, {}},
    };
    // Byte takes 0..255, so -1 and 256 are refused. Int trims " 12 " and takes 3.0, but refuses
    // 1.7 and values beyond 32 bits. Flag takes "false" and 1 but not "no" or 2.
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.member) + " <- " + c.written.toString().toStdString());
        // Each case gets a new object, so a refused write is compared with an untouched default.
        RemotableObject object(numbers);
        const QVariant before = object.value(c.member);
        if (c.stored.isValid()) {
            object.setValue(c.member, c.written);
            EXPECT_EQ(object.value(c.member), c.stored);
            EXPECT_TRUE(object.isSpecified(c.member));
        } else {
            EXPECT_THROW(object.setValue(c.member, c.written), std::invalid_argument);
            EXPECT_EQ(object.value(c.member), before);
            EXPECT_FALSE(object.isSpecified(c.member));
        }
    }
}
