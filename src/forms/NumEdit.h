#pragma once

#include <QLineEdit>
#include <QLocale>

// What the key filter of a numeric edit decides for one typed character.
struct NumEditKey
{
    enum class Outcome { Pass, Discard, Refuse };

    // In/out: the edit's state. `selectionLength` 0 means nothing selected; the caret is the
    // selection's start when there is one.
    QString text;
    int caret = 0;
    int selectionLength = 0;

    // Filters `key` (in/out: a comma or full stop becomes the decimal separator). Backspace is
    // '\b', the clipboard keys are the control characters of Ctrl+C, Ctrl+V and Ctrl+X.
    Outcome filter(QChar &key, int decimals, QChar decimalSeparator);
};

// A one-number edit box: plain number and a key filter while focused, formatted with
// thousands separators and aligned when not.
class TNumEdit : public QLineEdit
{
    Q_OBJECT
    Q_PROPERTY(int Decimals READ Decimals WRITE setDecimals)
    Q_PROPERTY(bool ShowSeparator READ ShowSeparator WRITE setShowSeparator)
    Q_PROPERTY(double MinValue READ MinValue WRITE setMinValue)
    Q_PROPERTY(double MaxValue READ MaxValue WRITE setMaxValue)
    Q_PROPERTY(double Value READ Value WRITE setValue)

public:
    explicit TNumEdit(QWidget *parent = nullptr);

    int Decimals() const { return m_decimals; }
    void setDecimals(int decimals);
    bool ShowSeparator() const { return m_showSeparator; }
    void setShowSeparator(bool on);
    double MinValue() const { return m_minValue; }
    void setMinValue(double value) { m_minValue = value; }
    double MaxValue() const { return m_maxValue; }
    void setMaxValue(double value) { m_maxValue = value; }
    double Value() const;
    void setValue(double value);

    // The number a text holds: digits and the first decimal separator count, everything else
    // is skipped; a leading minus makes it negative.
    static double parse(const QString &text, QChar decimalSeparator);
    // Exactly `decimals` decimals, with or without thousands separators.
    static QString fixedText(double value, int decimals, const QLocale &locale = QLocale());
    static QString numberText(double value, int decimals, const QLocale &locale = QLocale());

    // Unfocused painting: the text drawn and where it starts.
    QString displayText() const;
    int displayTextX(int textWidth) const;
    bool rangeCheckPasses() const;

signals:
    // Fired when the focus leaves with the value outside MinValue..MaxValue; without a
    // receiver the box beeps instead.
    void OnOutOfRange(TNumEdit *sender);
    void OnEnter();
    void OnExit();
    void OnKeyDown(int key, Qt::KeyboardModifiers modifiers);
    void beeped();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void beep();
    QChar decimalSeparator() const;
    void rewriteFixed();
    bool fitsInBox(const QString &candidate) const;

    int m_decimals = 2;
    bool m_showSeparator = true;
    double m_minValue = 0;
    double m_maxValue = 0;
    bool m_selectOnClick = false;
    bool m_entered = false; // the focus came in and has not left for another control
};
