/*
 * Sets the text first and then resizes, because adjustSize measures the text the label holds.
 */
#include "app/LabelText.h"

#include <QLabel>

void showLabelText(QLabel& label, const QString& text) {
    label.setText(text);
    label.adjustSize();
}
