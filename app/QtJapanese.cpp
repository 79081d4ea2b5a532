#include "app/QtJapanese.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>
#include <cstring>

namespace {

// Pelmor's name for a key, asked as Qt asks its translators; null where Qt's name stands.
QString pelmorKeyName(const char* context, const char* sourceText) {
    if (!context || !sourceText || std::strcmp(context, "QShortcut") != 0)
        return {};
    if (std::strcmp(sourceText, "Backspace") == 0)
        return QStringLiteral("BackSpace");
    return {};
}

// Pelmor's own names for keys whose name in Qt's Japanese translation is wrong ("Backspae").
// Installed after Qt's, it is asked first; every other text goes on to Qt's.
class PelmorKeyNames : public QTranslator {
public:
    using QTranslator::QTranslator;

    QString translate(const char* context, const char* sourceText, const char* disambiguation,
                      int n) const override {
        Q_UNUSED(disambiguation);
        Q_UNUSED(n);
        return pelmorKeyName(context, sourceText);
    }
    bool isEmpty() const override { return false; }
};

} // namespace

bool installQtJapanese(QCoreApplication& app) {
    auto* translator = new QTranslator(&app);
    const bool loaded =
        translator->load(QLocale(QLocale::Japanese, QLocale::Japan), QStringLiteral("qtbase"),
                         QStringLiteral("_"), QLibraryInfo::path(QLibraryInfo::TranslationsPath));
    const bool installed = loaded && QCoreApplication::installTranslator(translator);
    if (!installed)
        delete translator;
    QCoreApplication::installTranslator(new PelmorKeyNames(&app));
    return installed;
}
