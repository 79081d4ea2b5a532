#pragma once

#include <QObject>

class TForm1;
class QKeyEvent;

// The application-wide key hook: arrows, Page Up/Down, Delete and Esc act here, once per
// press, before any window or shortcut sees them. Up, Down and the Page keys are swallowed;
// the others go on to the focused window. While a message box or the open dialog is in
// front its keys are its own; a release still ends what its press started.
class KeyHook : public QObject {
    Q_OBJECT
public:
    explicit KeyHook(TForm1& form);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Returns true when the key must not reach anything else.
    bool keyDown(const QKeyEvent& key);
    void keyUp(const QKeyEvent& key);
    // Runs action once per press: the latch is set until the key's release.
    template <typename Action> void once(bool& latch, Action action);

    TForm1& form;
    bool escLatch = false;
    bool windKeyLatch = false;
    bool volumeKeyLatch = false;
    bool muteKeyLatch = false;
    bool nextKeyLatch = false;
    bool prevKeyLatch = false;
};
