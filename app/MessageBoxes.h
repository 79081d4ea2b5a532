#pragma once

#include <QString>

class QWidget;

// The program's modal boxes, behind an interface so tests can answer them.
class MessageBoxes {
public:
    virtual ~MessageBoxes() = default;
    // OK/Cancel with the warning icon, OK the default, kept on top; true for OK.
    virtual bool confirm(QWidget* owner, const QString& text, const QString& caption) = 0;
    // The standard error box: stop icon and OK.
    virtual void error(QWidget* owner, const QString& text, const QString& caption) = 0;
    // A plain box with OK.
    virtual void inform(QWidget* owner, const QString& text, const QString& caption) = 0;
};

class QtMessageBoxes : public MessageBoxes {
public:
    bool confirm(QWidget* owner, const QString& text, const QString& caption) override;
    void error(QWidget* owner, const QString& text, const QString& caption) override;
    void inform(QWidget* owner, const QString& text, const QString& caption) override;
};
