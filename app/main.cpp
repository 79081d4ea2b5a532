#include "app/FormMediaControlsHost.h"
#include "app/MessageBoxes.h"
#include "app/PathText.h"
#include "app/PelmorStyle.h"
#include "app/QtJapanese.h"
#include "app/Shell.h"
#include "app/SingleInstance.h"
#include "app/StartupNotice.h"
#include "app/Trace.h"
#include "app/UiFont.h"
#include "app/Unit1.h"
#include "app/launch/CommandLine.h"
#include "app/launch/ProgramLayout.h"
#include "app/launch/TypedName.h"
#include "desktop/MediaControls.h"
#include "desktop/SessionScreenKeeper.h"
#include "playback/FileNameCodec.h"
#include "playback/MpvPlayer.h"
#include "view/ToolbarImages.h"
#include "volume/AlsaMixer.h"

#include <QApplication>
#include <QDBusConnection>
#include <QFile>
#include <clocale>
#include <future>
#include <malloc.h>
#include <memory>

namespace {

// The folder of the pelmor command that started this program, or that would have: a player
// started another way finds the same help and settings.
QString programFolder() {
    const QString command = qEnvironmentVariable("PELMOR_EXE_DIR");
    qunsetenv("PELMOR_EXE_DIR");
    if (!command.isEmpty())
        return command;
    const std::string folder = layout::commandFolderOf(
        QFile::encodeName(QApplication::applicationFilePath()).toStdString());
    return folder.empty() ? QApplication::applicationDirPath()
                          : QFile::decodeName(QByteArray::fromStdString(folder));
}

} // namespace

int main(int argc, char** argv) {
    const StartRequest request = parseCommandLine(argc, argv);
    if (request.kind != StartRequest::Kind::Run)
        return answerWithoutRunning(request);
    // Decided before any window exists: a second start hands its argument over and ends.
    const QByteArray argument =
        QByteArray::fromStdString(absoluteArgument(request.argument, typingFolder()));
    SingleInstance instance;
    switch (instance.claim(argument, qgetenv("DESKTOP_STARTUP_ID"))) {
    case SingleInstance::Role::HandedOver:
        return 0;
    case SingleInstance::Role::Dropped:
        return 1;
    case SingleInstance::Role::Primary:
        break;
    }

    // Blocks of 128 KiB and more get pages of their own that go back when freed. Left to
    // itself the allocator raises that bound after the first such block is freed, and the
    // start-up's passing buffers (fonts, icons, the engine's first frames) then leave holes
    // in the heap that stay resident for the whole run.
    mallopt(M_MMAP_THRESHOLD, 128 * 1024);
    // One heap for all threads: the engine's threads would each get an arena of their own,
    // whose freed blocks no other thread takes again. Their small blocks are cached per
    // thread anyway, so they seldom wait for the heap's lock.
    mallopt(M_ARENA_MAX, 1);

    trace(QStringLiteral("main"));
    // The system mixer is opened meanwhile: ALSA reaches the sound server in a few round trips,
    // which the window's start need not wait for.
    std::future<std::unique_ptr<AlsaMixer>> mixer =
        std::async(std::launch::async, [] { return std::make_unique<AlsaMixer>(); });
    // The engine starts meanwhile too; the window gives it the user's options and the first
    // clip. It is created in the "C" locale the program starts in, since QApplication sets
    // the user's, and it parses numbers by the locale: it starts alongside QApplication only
    // where the user's locale reads them as "C" does.
    std::future<std::unique_ptr<StartedEngine>> engine;
    if (readsNumbersAsC(""))
        engine = startEngineMeanwhile();
    // And fontconfig's answer for the window's faces; Qt's font list follows once Qt is up.
    std::future<void> faces = findFacesMeanwhile();
    QApplication app(argc, argv);
    QApplication::setStyle(new PelmorStyle);
    const std::future<void> fonts = readFontListMeanwhile(std::move(faces));
    // The engine refuses to start under a locale whose decimal point is not ".".
    std::setlocale(LC_NUMERIC, "C");
    if (!engine.valid())
        engine = startEngineMeanwhile();
    QApplication::setApplicationName(QStringLiteral("Pelmor"));
    QApplication::setWindowIcon(appIcon());
    if (!installQtJapanese(app))
        qWarning("Qt's Japanese translations are not installed: its dialogs stay English");

    QtMessageBoxes boxes;
    DesktopShell shell;
    TForm1Services services;
    services.createPlayer = [&engine](const EngineOptions& options) -> PlayerControl* {
        return new MpvPlayer(nullptr, options, engine.valid() ? engine.get() : nullptr);
    };
    services.createMixer = [&mixer]() -> TAudioMixer* { return mixer.get().release(); };
    // The session bus is reached only when it is needed, after the first frame. Without one
    // both go on: the X screen saver is suspended, no media controls.
    services.createScreenKeeper = []() -> ScreenKeeper* {
        return new SessionScreenKeeper(&QDBusConnection::sessionBus);
    };
    services.boxes = &boxes;
    services.shell = &shell;
    services.argument = decodeFileName(argument);
    services.exeDir = withTrailingSeparator(programFolder());
    services.settingsPath = settingsFilePath(services.exeDir);

    TForm1 form(services);
    FormMediaControlsHost mediaControlsHost(form);
    std::unique_ptr<MediaControls> mediaControls;
    QObject::connect(&form, &TForm1::startUpShown, &form, [&] {
        mediaControls =
            std::make_unique<MediaControls>(mediaControlsHost, QDBusConnection::sessionBus());
        // Start-up's passing buffers are freed by now; the pages they leave free in the middle
        // of the heap go back, which the allocator does only at its top by itself.
        malloc_trim(0);
    });
    // The sender waits until the handler has returned, question included.
    QObject::connect(
        &instance, &SingleInstance::textReceived, &form,
        [&form](const QByteArray& text, const QByteArray& startupId) {
            form.guarded([&] { form.WMCopyData(text); });
            // The launcher's feedback ends once the window came up for the file (or an error
            // box did).
            endStartupNotice(startupId, form);
        },
        Qt::DirectConnection);
    QObject::connect(&form, &TForm1::exitBegins, &instance, &SingleInstance::stopListening);
    // Only now can a hand-over reach the window that handles it.
    instance.listen();
    form.show();
    trace(QStringLiteral("shown"));
    return app.exec();
}
