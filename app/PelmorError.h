#pragma once

#include <QString>
#include <stdexcept>

// The one error type of the program: its text is what the standard error box shows.
class PelmorError : public std::runtime_error {
public:
    explicit PelmorError(const QString& text)
        : std::runtime_error(text.toStdString()), message(text) {}
    QString text() const { return message; }

private:
    QString message;
};
