#pragma once

#include <QString>
#include <functional>

class MessageBoxes;
class QWidget;

// The text of the standard error box: a "." is added when the last character sorts
// after "." in character-code order.
QString errorBoxText(const QString& message);

// Runs a handler so that no exception reaches Qt: an error ends the handler where it
// happened, keeping what was done before, and is shown in the standard error box
// (caption "Pelmor"). Returns false when the handler failed.
bool runGuarded(MessageBoxes& boxes, QWidget* owner, const std::function<void()>& handler);
