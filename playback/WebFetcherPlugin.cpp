/*
 * Looks for the web fetchers' factory among the plug-ins linked into the program, then in one
 * loaded from the executable's folder.
 */
#include "playback/WebFetcherPlugin.h"

#include "playback/WebFetcher.h"

#include <QCoreApplication>
#include <QPluginLoader>

QString webFetcherPluginName() {
    return QStringLiteral(PELMOR_WEB_PLUGIN);
}

WebFetcherFactory* webFetcherFactory() {
    for (QObject* linkedIn : QPluginLoader::staticInstances()) {
        if (auto* factory = qobject_cast<WebFetcherFactory*>(linkedIn))
            return factory;
    }
    // Only from the program's own folder, never from a path anything outside could name.
    static QPluginLoader loader(QCoreApplication::applicationDirPath() + QLatin1Char('/') +
                                webFetcherPluginName());
    // instance() loads the plug-in if needed and gives null on failure, which the cast passes on;
    // a root object without this interface also becomes null.
    auto* factory = qobject_cast<WebFetcherFactory*>(loader.instance());
    if (!factory)
        qWarning("pelmor: cannot load the web list reader: %s", qPrintable(loader.errorString()));
    return factory;
}
