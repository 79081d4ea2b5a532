/*
 * Keeps the field's value as text only: reading parses and limits the text, and setting writes a
 * limited number back. Typing is checked by character alone, so unfinished or odd text can stand
 * until the field is stepped, set or left.
 */
#include "dialogs/SpinEdit.h"

#include <QApplication>
#include <QLineEdit>
#include <QLocale>
#include <algorithm>
#include <limits>

int spinEditValue(const QString& text, int minValue, int maxValue) {
    // A number beyond the range of int is no whole number of the field either.
    bool isNumber = false;
    // With limits 100 and 300, "50" and "abc" both read as 100, and "999" as 300.
    const int number = text.trimmed().toInt(&isNumber);
    const int value = isNumber ? number : minValue;
    return minValue != maxValue ? std::clamp(value, minValue, maxValue) : value;
}

TSpinEdit::TSpinEdit(int minValue, int maxValue, QWidget* parent)
    : QAbstractSpinBox(parent), minValue(minValue), maxValue(maxValue) {
    setMinimumWidth(64);
    setValue(minValue);
}

int TSpinEdit::clamped(qint64 value) const {
    if (minValue != maxValue)
        return int(std::clamp<qint64>(value, minValue, maxValue));
    return int(std::clamp<qint64>(value, std::numeric_limits<int>::min(),
                                  std::numeric_limits<int>::max()));
}

int TSpinEdit::Value() const {
    return spinEditValue(text(), minValue, maxValue);
}

void TSpinEdit::setValue(int value) {
    lineEdit()->setText(QString::number(clamped(value)));
}

void TSpinEdit::stepBy(int steps) {
    // The sum is made in 64 bits, because a field without limits may stand at the largest int,
    // where one more step would overflow.
    setValue(clamped(qint64(Value()) + steps));
    selectAll();
}

QAbstractSpinBox::StepEnabled TSpinEdit::stepEnabled() const {
    return StepUpEnabled | StepDownEnabled;
}

QValidator::State TSpinEdit::validate(QString& input, int& pos) const {
    Q_UNUSED(pos);
    const QChar decimal = locale().decimalPoint().front();
    for (const QChar c : input)
        if ((c < u'0' || c > u'9') && c != u'+' && c != u'-' && c != decimal) {
            QApplication::beep();
            return QValidator::Invalid;
        }
    // Any text of these characters may stand; it reads as the minimum until it is a number.
    return QValidator::Acceptable;
}

void TSpinEdit::focusOutEvent(QFocusEvent* event) {
    // Rewrites the text before the base class announces the end of editing, so listeners find the
    // corrected number.
    setValue(Value());
    QAbstractSpinBox::focusOutEvent(event);
}
