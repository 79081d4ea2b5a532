#include "app/PelmorStyle.h"

#include <QApplication>
#include <QtPlugin>
#include <clocale>
#include <gtest/gtest.h>

// Tests that fetch web lists in their own process find the web plug-in linked in.
Q_IMPORT_PLUGIN(WebPlugin)

// Unit and widget tests run on the offscreen platform; end-to-end tests start the real
// binary on the X server of scripts/test and only need Qt for processes and events.
int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("PELMOR_TEST_ON_X"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    ::testing::InitGoogleTest(&argc, argv);
    QApplication app(argc, argv);
    // The program's own style, as its main installs it.
    QApplication::setStyle(new PelmorStyle);
    std::setlocale(LC_NUMERIC, "C");
    return RUN_ALL_TESTS();
}
