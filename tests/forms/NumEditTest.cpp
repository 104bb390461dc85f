#include "FormsTestSupport.h"

#include "NumEdit.h"

#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

namespace {

class NumEditTest : public ::testing::Test
{
protected:
    void SetUp() override { formstest::ensureApplication(); }
};

struct KeyCase
{
    const char *text;
    int caret;
    int selectionLength; // selected from the caret on
    int decimals;
    QChar key; // '\b' Backspace, 3 Ctrl+C
    const char *expectedText;
    int expectedCaret;
    bool beep;
};

void press(TNumEdit &edit, QChar key)
{
    if (key == u'\b')
        QTest::keyClick(&edit, Qt::Key_Backspace);
    else if (key == QChar(3))
        QTest::keyClick(&edit, Qt::Key_C, Qt::ControlModifier);
    else
        QTest::keyClick(&edit, key.toLatin1());
}

TEST_F(NumEditTest, KeyFilterAcceptsOnlyAWellFormedNumber)
{
    const KeyCase cases[] = {
        {"12,55", 5, 0, 2, u'7', "12,55", 5, true},   // decimal part full, caret at the end
        {"12,55", 4, 0, 2, u'7', "12,57", 5, false},  // last decimal pushed out
        {"1234", 1, 0, 2, u',', "1,23", 2, false},    // cut to caret + decimals, separator in
        {"1234", 4, 0, 2, u'.', "1234,", 5, false},   // full stop typed as the comma
        {"12,5", 1, 0, 2, u',', "12,5", 3, false},    // caret jumps past the existing separator
        {"12", 2, 0, 0, u',', "12", 2, true},         // no decimals, no separator
        {"12", 2, 0, 2, u'a', "12", 2, true},         // not a number key
        {"0,00", 0, 4, 2, u'-', "-", 1, false},       // everything selected: minus replaces it
        {"0,00", 1, 0, 2, u'-', "0,00", 1, false},    // zero keeps no sign
        {"12,5", 2, 0, 2, u'-', "-12,5", 3, false},   // sign toggled in place
        {"-12,5", 3, 0, 2, u'-', "12,5", 2, false},
        {"-5", 0, 0, 2, u'-', "5", 0, false},
        {"-12,5", 0, 0, 2, u'5', "-12,5", 0, true},   // nothing in front of the minus
        {"12,34", 3, 2, 2, u'9', "12,9", 4, false},   // typing over a selected decimal part
        {"12,55", 5, 0, 2, u'\b', "12,5", 4, false},  // Backspace at the end of a full part
        {"12,55", 4, 0, 2, u'\b', "12,5", 3, false},  // removes one character, not two
        {"12,55", 4, 0, 2, QChar(3), "12,55", 4, false}, // copying changes nothing
        {"", 0, 0, 2, u'-', "-", 1, false},
        {"-12", 0, 3, 2, u'5', "5", 1, false},        // all selected: the minus is no obstacle
        {"-12", 0, 0, 2, u',', "-12", 0, true},       // nor a separator in front of the minus
        {"12,5", 0, 4, 2, u',', ",", 1, false},       // all selected: the separator replaces it
        {"12,5", 0, 2, 2, u',', "12,5", 3, false},    // part selected: caret past the separator
        {"123", 1, 0, 2, u',', "1,23", 2, false},     // exactly the decimals follow: nothing cut
        {"12,55", 3, 0, 2, u'7', "12,75", 4, false},  // caret right after the separator
        {"12,55", 1, 0, 2, u'3', "132,55", 2, false}, // the whole part is free to grow
        {"-12,5", 5, 0, 2, u'-', "12,5", 4, false},
        {"12,5", 1, 2, 2, u'-', "-12,5", 2, false},   // part selected: toggled, not replaced
        {"12", 2, 0, 2, u' ', "12", 2, true},
    };
    for (const KeyCase &c : cases) {
        TNumEdit edit;
        edit.setDecimals(c.decimals);
        edit.setText(c.text);
        if (c.selectionLength > 0)
            edit.setSelection(c.caret, c.selectionLength);
        else
            edit.setCursorPosition(c.caret);
        QSignalSpy beeps(&edit, &TNumEdit::beeped);
        press(edit, c.key);
        const std::string label = std::string(c.text) + " caret " + std::to_string(c.caret) + " key "
            + QString(c.key).toStdString();
        EXPECT_EQ(edit.text(), QString(c.expectedText)) << label;
        EXPECT_EQ(edit.cursorPosition(), c.expectedCaret) << label;
        EXPECT_EQ(beeps.count(), c.beep ? 1 : 0) << label;
    }
}

TEST_F(NumEditTest, ValueReadsDigitsAndTheFirstSeparatorOnly)
{
    const std::pair<const char *, double> cases[] = {
        {"1.234,56", 1234.56}, {"12-3", 123}, {"", 0}, {"-", 0}, {"-1,5", -1.5}, {"1,2,3", 1.23}, {"abc", 0},
    };
    for (const auto &[text, expected] : cases)
        EXPECT_DOUBLE_EQ(TNumEdit::parse(text, u','), expected) << text;
}

TEST_F(NumEditTest, FormatsFixedWhileEditingAndWithSeparatorsWhenPainted)
{
    TNumEdit edit;
    edit.setDecimals(1);
    edit.setValue(1234567.5);
    EXPECT_EQ(edit.text(), "1234567,5");
    EXPECT_EQ(edit.displayText(), "1.234.567,5");
    edit.setShowSeparator(false);
    EXPECT_EQ(edit.displayText(), "1234567,5");
    edit.setDecimals(3);
    EXPECT_EQ(edit.text(), "1234567,500");
    edit.setValue(-0.0001);
    EXPECT_EQ(edit.text(), "0,000");

    edit.resize(101, 20);
    edit.setAlignment(Qt::AlignHCenter);
    EXPECT_EQ(edit.displayTextX(31), (0 + 100 - 31) / 2);
}

TEST_F(NumEditTest, TakesNoMoreTextThanFitsInItsWidth)
{
    TNumEdit edit;
    edit.setDecimals(0);
    edit.resize(edit.fontMetrics().horizontalAdvance("00000") + 12, 24);
    edit.setText("");
    QSignalSpy beeps(&edit, &TNumEdit::beeped);
    QTest::keyClicks(&edit, "123456789012");
    EXPECT_GE(edit.text().size(), 4);
    EXPECT_LT(edit.text().size(), 12);
    EXPECT_TRUE(QString("123456789012").startsWith(edit.text()));
    EXPECT_EQ(beeps.count(), 12 - edit.text().size());
}

TEST_F(NumEditTest, RangeCheckOnExit)
{
    TNumEdit edit;
    edit.setValue(5);
    EXPECT_TRUE(edit.rangeCheckPasses()); // 0..0 is no range
    edit.setMinValue(1);
    EXPECT_FALSE(edit.rangeCheckPasses()); // 1..0 lets nothing through
    edit.setMaxValue(10);
    EXPECT_TRUE(edit.rangeCheckPasses());
    edit.setValue(10.01);
    EXPECT_FALSE(edit.rangeCheckPasses());
}

TEST_F(NumEditTest, LeavingWithAValueOutOfRangeKeepsTheFocus)
{
    QWidget window;
    auto *edit = new TNumEdit(&window);
    auto *other = new QLineEdit(&window);
    other->move(0, 40);
    window.show();
    QApplication::setActiveWindow(&window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    edit->setMinValue(1);
    edit->setMaxValue(10);

    QSignalSpy exits(edit, &TNumEdit::OnExit);
    QSignalSpy beeps(edit, &TNumEdit::beeped);
    edit->setFocus();
    edit->setValue(11);
    other->setFocus();
    QTRY_VERIFY(edit->hasFocus());
    EXPECT_EQ(exits.count(), 0);
    EXPECT_EQ(beeps.count(), 1);
    EXPECT_EQ(edit->selectedText(), "11,00");

    QSignalSpy outOfRange(edit, &TNumEdit::OnOutOfRange);
    other->setFocus();
    QTRY_VERIFY(edit->hasFocus());
    ASSERT_EQ(outOfRange.count(), 1);
    EXPECT_EQ(outOfRange.first().first().value<TNumEdit *>(), edit);
    EXPECT_EQ(beeps.count(), 1); // the handler replaces the beep

    edit->setValue(7);
    other->setFocus();
    EXPECT_EQ(exits.count(), 1);
    EXPECT_FALSE(edit->hasFocus());
}

} // namespace
