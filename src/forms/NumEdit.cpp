/*
 * A numeric line edit with two faces. While it has the focus, keyPressEvent turns each key into
 * one character and passes it through NumEditKey::filter. The filter either refuses the key with a
 * beep, applies the change itself (Discard) or lets QLineEdit insert it, and an insertion that no
 * longer fits the box is then undone. Entering rewrites the text with exactly Decimals decimals
 * and selects it. Leaving checks MinValue..MaxValue and either emits OnExit or reports the value
 * and takes the focus back. Without the focus, paintEvent draws the value reformatted.
 */
#include "NumEdit.h"

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMetaMethod>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTimer>
#include <cmath>

namespace {

const QChar Backspace(u'\b');
// Ctrl+C, Ctrl+V and Ctrl+X as control characters; keyPressEvent maps the matching key sequences
// onto these, so filter sees one character per key.
const QChar CopyKey(3);
const QChar PasteKey(22);
const QChar CutKey(24);

bool isControlKey(QChar key)
{
    return key == Backspace || key == CopyKey || key == PasteKey || key == CutKey;
}

} // namespace

NumEditKey::Outcome NumEditKey::filter(QChar &key, int decimals, QChar decimalSeparator)
{
    if (key == u',' || key == u'.')
        key = decimalSeparator;
    // When the locale separator is neither a comma nor a full stop, a typed comma or full stop
    // becomes that separator but is no separator key, so the next test refuses it.
    const bool separatorKey = key == decimalSeparator && (decimalSeparator == u',' || decimalSeparator == u'.');
    const bool digit = key >= u'0' && key <= u'9';
    if (!digit && !separatorKey && key != u'-' && !isControlKey(key))
        return Outcome::Refuse;
    const double value = TNumEdit::parse(text, decimalSeparator);
    // Nothing may be typed in front of the minus sign.
    if (value < 0 && caret == 0 && selectionLength == 0 && key != u'-')
        return Outcome::Refuse;
    if (separatorKey && decimals == 0)
        return Outcome::Refuse;

    // An empty text with no selection also counts as all selected, so a minus typed into an empty
    // box passes to QLineEdit and is inserted.
    const bool allSelected = selectionLength == text.size();
    // Anywhere else the minus toggles the sign without touching the digits: "12,5" with the caret
    // at 2 becomes "-12,5" with the caret at 3. A zero value stays as it is.
    if (key == u'-') {
        if (allSelected)
            return Outcome::Pass;
        if (value > 0) {
            text.prepend(u'-');
            ++caret;
        } else if (value < 0) {
            text.remove(0, 1);
            caret = std::max(0, caret - 1);
        }
        selectionLength = 0;
        return Outcome::Discard;
    }

    if (separatorKey) {
        // A second separator only moves the caret: in "12,50" with the caret at 1 the caret goes
        // to 3 and nothing is inserted.
        const int existing = text.indexOf(decimalSeparator);
        if (existing >= 0 && !allSelected) {
            caret = existing + 1;
            selectionLength = 0;
            return Outcome::Discard;
        }
        // A new separator may leave at most `decimals` characters after it: "12345" with the caret
        // at 2 and 2 decimals is cut to "1234", which becomes "12,34" once QLineEdit inserts the
        // separator.
        if (!allSelected && text.size() - caret > decimals)
            text.truncate(caret + decimals);
    }

    // A full decimal part: a character typed inside it pushes the last one out; at the end
    // only Backspace goes through. Backspace and the clipboard keys never push a digit out,
    // or Backspace would remove two characters and a copy would change the number.
    const int separatorAt = text.indexOf(decimalSeparator);
    // Example: in "1,25" with 2 decimals and the caret at 2, the text is chopped to "1,2", and
    // typing 7 then yields "1,72".
    if (separatorAt >= 0 && caret > separatorAt && selectionLength == 0
        && text.size() - separatorAt - 1 >= decimals) {
        if (caret < text.size()) {
            if (!isControlKey(key))
                text.chop(1);
        } else if (key != Backspace) {
            return Outcome::Refuse;
        }
    }
    return Outcome::Pass;
}

TNumEdit::TNumEdit(QWidget *parent) : QLineEdit(parent)
{
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    rewriteFixed();
}

double TNumEdit::parse(const QString &text, QChar decimalSeparator)
{
    // Starting from "0" makes a text without digits read 0 and lets a leading separator work: ",5"
    // becomes "0.5". Signs, group separators and letters are dropped, so "-1.234,5" with ',' reads
    // -1234.5.
    QString plain = QStringLiteral("0");
    bool separatorSeen = false;
    for (const QChar c : text) {
        if (c >= u'0' && c <= u'9') {
            plain.append(c);
        } else if (c == decimalSeparator && !separatorSeen) {
            plain.append(u'.');
            separatorSeen = true;
        }
    }
    const double value = plain.toDouble();
    // A lone minus or "-0" stays a plain zero.
    return (value != 0 && text.startsWith(u'-')) ? -value : value;
}

static QString formatNumber(double value, int decimals, const QLocale &locale, bool thousands)
{
    QLocale loc = locale;
    loc.setNumberOptions(thousands ? QLocale::DefaultNumberOptions : QLocale::OmitGroupSeparator);
    const double scale = std::pow(10.0, decimals);
    // A value that would round to zero is set to 0 first, so -0.004 with 2 decimals shows as zero
    // without a minus.
    if (std::round(std::abs(value) * scale) == 0)
        value = 0; // never "-0,00"
    return loc.toString(value, 'f', decimals);
}

QString TNumEdit::fixedText(double value, int decimals, const QLocale &locale)
{
    return formatNumber(value, decimals, locale, false);
}

QString TNumEdit::numberText(double value, int decimals, const QLocale &locale)
{
    return formatNumber(value, decimals, locale, true);
}

QChar TNumEdit::decimalSeparator() const
{
    const QString point = QLocale().decimalPoint();
    return point.isEmpty() ? QChar(u'.') : point.at(0);
}

double TNumEdit::Value() const
{
    return parse(text(), decimalSeparator());
}

void TNumEdit::setValue(double value)
{
    setText(fixedText(value, m_decimals));
    if (hasFocus())
        selectAll();
    update();
}

void TNumEdit::rewriteFixed()
{
    setText(fixedText(Value(), m_decimals));
}

void TNumEdit::setDecimals(int decimals)
{
    // The value is read before the change and written back after it, so fewer decimals round the
    // shown text: 1,256 becomes 1,26 at 2 decimals.
    const double current = Value();
    m_decimals = std::clamp(decimals, 0, 255);
    setText(fixedText(current, m_decimals));
    if (hasFocus())
        selectAll();
    update();
}

void TNumEdit::setShowSeparator(bool on)
{
    if (on == m_showSeparator)
        return;
    m_showSeparator = on;
    update();
}

bool TNumEdit::rangeCheckPasses() const
{
    // Both limits at zero turn the range check off, so a range of exactly 0..0 cannot be required.
    if (m_maxValue == 0 && m_minValue == 0)
        return true;
    const double value = Value();
    return value <= m_maxValue && value >= m_minValue;
}

void TNumEdit::beep()
{
    QApplication::beep();
    emit beeped();
}

void TNumEdit::keyPressEvent(QKeyEvent *event)
{
    // Emitted for every key before any filtering, refused keys included; navigation keys still
    // reach QLineEdit afterwards.
    emit OnKeyDown(event->key(), event->modifiers());
    QChar typed;
    if (event->key() == Qt::Key_Backspace)
        typed = Backspace;
    else if (event->matches(QKeySequence::Copy))
        typed = CopyKey;
    else if (event->matches(QKeySequence::Paste))
        typed = PasteKey;
    else if (event->matches(QKeySequence::Cut))
        typed = CutKey;
    else if (!event->text().isEmpty() && event->text().at(0).isPrint())
        typed = event->text().at(0);
    else {
        // Navigation, Enter, Delete: not characters, nothing to filter.
        QLineEdit::keyPressEvent(event);
        return;
    }

    NumEditKey state{text(), hasSelectedText() ? selectionStart() : cursorPosition(), int(selectedText().size())};
    const QString before = state.text;
    QChar key = typed;
    const NumEditKey::Outcome outcome = state.filter(key, m_decimals, decimalSeparator());
    if (outcome == NumEditKey::Outcome::Refuse) {
        beep();
        event->accept();
        return;
    }
    // The filter may have edited the text or moved the caret itself. Both are applied before
    // QLineEdit sees the key, and the selection is dropped so the key lands at the filter's caret.
    if (state.text != before)
        setText(state.text);
    if (state.text != before || outcome == NumEditKey::Outcome::Discard) {
        deselect();
        setCursorPosition(state.caret);
    }
    if (outcome == NumEditKey::Outcome::Discard) {
        event->accept();
        return;
    }
    const QString beforeKey = text();
    const int caretBeforeKey = cursorPosition();
    // The filter replaced a comma or full stop by the locale separator, so QLineEdit is given a
    // copy of the event that carries the new character.
    if (key != typed) {
        QKeyEvent changed(event->type(), event->key(), event->modifiers(), QString(key));
        QLineEdit::keyPressEvent(&changed);
    } else {
        QLineEdit::keyPressEvent(event);
    }
    // The box takes no more text than fits in its width.
    if (text().size() > beforeKey.size() && !fitsInBox(text())) {
        setText(beforeKey);
        setCursorPosition(caretBeforeKey);
        beep();
    }
}

bool TNumEdit::fitsInBox(const QString &candidate) const
{
    QStyleOptionFrame option;
    initStyleOption(&option);
    const QRect contents = style()->subElementRect(QStyle::SE_LineEditContents, &option, this);
    constexpr int editMargins = 2 * 2; // the edit's own inner margins
    return fontMetrics().horizontalAdvance(candidate) <= contents.width() - editMargins;
}

namespace {

// Switching windows or opening a pop-up leaves the box the window's focused control: no exit
// on the way out, no enter on the way back.
bool leavesFocusedControl(Qt::FocusReason reason)
{
    return reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason;
}

} // namespace

void TNumEdit::focusInEvent(QFocusEvent *event)
{
    // Here the focus is coming back after a window switch or pop-up. The caret and selection stay
    // as they were, with no rewrite and no OnEnter.
    if (m_entered) {
        QLineEdit::focusInEvent(event);
        return;
    }
    m_entered = true;
    // The text is normalised before OnEnter, and selectAll runs after the handlers, so the whole
    // number ends up selected.
    rewriteFixed();
    QLineEdit::focusInEvent(event);
    emit OnEnter();
    selectAll();
    // Focus given by the mouse is followed by its press event, which would place the caret;
    // mousePressEvent reselects the text on that one click.
    m_selectOnClick = event->reason() == Qt::MouseFocusReason;
}

void TNumEdit::hideEvent(QHideEvent *event)
{
    // A window shown again gives its controls a fresh enter.
    m_entered = false;
    QLineEdit::hideEvent(event);
}

void TNumEdit::mousePressEvent(QMouseEvent *event)
{
    QLineEdit::mousePressEvent(event);
    // The click that brings the focus selects the whole number.
    if (m_selectOnClick)
        selectAll();
    m_selectOnClick = false;
}

void TNumEdit::focusOutEvent(QFocusEvent *event)
{
    QLineEdit::focusOutEvent(event);
    m_selectOnClick = false;
    // m_entered stays set, so coming back is no fresh enter; the repaint shows the formatted
    // value.
    if (leavesFocusedControl(event->reason())) {
        update();
        return;
    }
    m_entered = false;
    if (rangeCheckPasses()) {
        update();
        emit OnExit();
        return;
    }
    if (isSignalConnected(QMetaMethod::fromSignal(&TNumEdit::OnOutOfRange)))
        emit OnOutOfRange(this);
    else
        beep();
    selectAll();
    // Taking the focus back inside the focus change itself would fight the widget gaining it.
    QTimer::singleShot(0, this, [this] { setFocus(Qt::OtherFocusReason); });
}

QString TNumEdit::displayText() const
{
    // Reformats from Value(), so with 2 decimals 1234.5 shows as 1.234,50 on a locale using ','
    // for decimals and '.' for groups when ShowSeparator is on, and as 1234,50 when it is off.
    return m_showSeparator ? numberText(Value(), m_decimals) : fixedText(Value(), m_decimals);
}

int TNumEdit::displayTextX(int textWidth) const
{
    const QRect r = rect();
    QStyleOptionFrame option;
    initStyleOption(&option);
    const int border = hasFrame() ? style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, this) : 0;
    constexpr int editMargin = 2; // the edit's own inner margin
    const int leftMargin = border + editMargin;
    switch (alignment() & Qt::AlignHorizontal_Mask) {
    case Qt::AlignRight:
        // Right-aligned text ends one pixel plus the frame and the inner margin left of the right
        // edge.
        return r.right() - textWidth - leftMargin - 1;
    case Qt::AlignHCenter:
        return (r.left() + r.right() - textWidth) / 2;
    default:
        return leftMargin;
    }
}

void TNumEdit::paintEvent(QPaintEvent *event)
{
    if (hasFocus()) {
        QLineEdit::paintEvent(event);
        return;
    }
    QPainter painter(this);
    QStyleOptionFrame option;
    initStyleOption(&option);
    // Only the panel comes from the style; the text is drawn by hand.
    style()->drawPrimitive(QStyle::PE_PanelLineEdit, &option, &painter, this);
    const QString shown = displayText();
    const QFontMetrics metrics(font());
    const int x = displayTextX(metrics.horizontalAdvance(shown));
    painter.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::Text));
    // Vertically the text sits where the focused edit puts it, so it does not jump on focus.
    const int y = (height() - metrics.height()) / 2 + metrics.ascent();
    // The clip keeps text that is too wide from drawing over the one-pixel border.
    painter.setClipRect(rect().adjusted(1, 1, -1, -1));
    painter.drawText(x, y, shown);
}
