#pragma once

#include <QProxyStyle>

// Qt's own style with the pictures Qt gives its own controls when they are made
// (the menu bar's overflow arrow) only drawn when first needed: Qt reads its built-in pictures
// through every image-format plug-in it has, tens of milliseconds of the start-up otherwise,
// for a button the menu bar never shows while its menus fit.
class LazyIconStyle : public QProxyStyle {
public:
    using QProxyStyle::QProxyStyle;
    QIcon standardIcon(StandardPixmap icon, const QStyleOption* option = nullptr,
                       const QWidget* widget = nullptr) const override;
};
