#pragma once

#include <QString>

class QLabel;

// Every label that changes its text at run time goes through here: it takes the size of
// its new text, so no caption is cut off.
void showLabelText(QLabel& label, const QString& text);
