#pragma once

#include <QAbstractSpinBox>

// A whole-number field with arrows: Up, Down and the arrows step by 1; only digits, signs and
// the decimal separator can be typed (anything else beeps). It has limits only when its
// minimum and maximum differ; a value outside them is pulled to the nearer one whenever it is
// set and when the field loses the focus. Text that is no whole number reads as the minimum.
class TSpinEdit : public QAbstractSpinBox {
    Q_OBJECT
public:
    TSpinEdit(int minValue, int maxValue, QWidget* parent = nullptr);

    int Value() const;
    void setValue(int value);

    void stepBy(int steps) override;
    QValidator::State validate(QString& input, int& pos) const override;

protected:
    StepEnabled stepEnabled() const override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    int clamped(qint64 value) const;

    int minValue;
    int maxValue;
};

// The value a field's text stands for: the whole number, or minValue when it is none;
// pulled into [minValue, maxValue] when the two differ.
int spinEditValue(const QString& text, int minValue, int maxValue);
