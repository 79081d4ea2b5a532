/*
 * Drives the settings dialog on a real window and checks what passes between the window's settings
 * and the dialog's controls. open() builds a new dialog from the current settings, so a test
 * changes form->settings first, then opens the dialog, edits controls and clicks a button. OK
 * (Button1) emits accepted, on which the window applies the edited settings; Cancel (Button2)
 * leaves them as they were. The association buttons do not wait for OK: they write at once into an
 * in-memory store that the fixture keeps across dialogs.
 */
#include "MemoryClassesRoot.h"
#include "WindowFixture.h"
#include "app/SettingKeys.h"
#include "dialogs/SpinEdit.h"
#include "dialogs/Unit3.h"
#include "playback/FolderListBox.h"
#include "view/Capture.h"
#include "view/CaptureFiles.h"
#include "volume/WaveVolume.h"

#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <limits>

using testing_support::writeFile;

namespace {

// Sends the events straight to target, whether or not it has the focus, and synchronously, so
// their effect is there on return. A line edit inserts the event's text; the key code matters for
// commands such as Up or Ctrl+A.
void keyClick(QWidget* target, int key, const QString& text = {},
              Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
    QKeyEvent release(QEvent::KeyRelease, key, modifiers, text);
    QApplication::sendEvent(target, &press);
    QApplication::sendEvent(target, &release);
}

void keyClicks(QWidget* target, const QString& text) {
    // Key code 0 will do here, as the field takes the character from the text.
    for (const QChar c : text)
        keyClick(target, 0, QString(c));
}

class SettingsDialog : public WindowFixture {
protected:
    // The dialog as the menu command makes it, with the association store in memory; its OK
    // is applied to the window as the command applies it.
    TForm3& open() {
        // Assigning destroys the dialog of an earlier open(), so references returned before are
        // dead from here on.
        dialog = std::make_unique<TForm3>(form->settingsDialogContext(), form.get());
        QObject::connect(dialog.get(), &QDialog::accepted,
                         [this] { form->applySettings(dialog->edited()); });
        dialog->createClassesRoot = [this] { return std::make_unique<Store>(classes); };
        // The blank in the path makes the quotes around it in the open command matter.
        dialog->exePath = "/opt/my player/pelmor";
        dialog->show();
        return *dialog;
    }
    void type(TSpinEdit* field, const QString& text) {
        field->setFocus();
        // Selects the old text so that the first character typed replaces it. With an empty text
        // nothing follows, and the old text stays.
        keyClick(field, Qt::Key_A, {}, Qt::ControlModifier);
        keyClicks(field, text);
    }

    // Hands the buttons' writes on to the fixture's store, which outlives each press.
    struct Store : ClassesRoot {
        explicit Store(MemoryClassesRoot& into) : into(into) {}
        std::unique_ptr<ClassesKey> createKey(const QString& path) override {
            return into.createKey(path);
        }
        void notifyAssociationsChanged() override { into.notifyAssociationsChanged(); }
        MemoryClassesRoot& into;
    };
    // Declared before dialog and so destroyed after it: the dialog's factory makes Store objects
    // that refer to this one.
    MemoryClassesRoot classes;
    std::unique_ptr<TForm3> dialog;
};

// Ties a setting to its check box through member pointers, so one table serves whichever dialog is
// open. Tests compare the setting pointers to tell entries apart, so each field may appear only
// once.
struct BoolCase {
    bool Settings::*setting;
    QCheckBox* TForm3::*box;
    const char* name;
};

const std::vector<BoolCase> boolCases{
    {&Settings::Iti, &TForm3::CheckBox1, "Iti"},
    {&Settings::List, &TForm3::CheckBox2, "List"},
    {&Settings::Tugi, &TForm3::CheckBox3, "Tugi"},
    {&Settings::Tmae, &TForm3::CheckBox4, "Tmae"},
    {&Settings::Rep, &TForm3::CheckBox5, "Rep"},
    {&Settings::Baihen, &TForm3::CheckBox6, "Baihen"},
    {&Settings::Static1, &TForm3::CheckBox7, "Static1"},
    {&Settings::Static2, &TForm3::CheckBox8, "Static2"},
    {&Settings::Capture, &TForm3::CheckBox9, "Capture"},
    {&Settings::Volum, &TForm3::CheckBox10, "Volum"},
    {&Settings::Loop, &TForm3::CheckBox11, "Loop"},
    {&Settings::LoopEX, &TForm3::CheckBox12, "LoopEX"},
    {&Settings::FoldOn, &TForm3::CheckBox13, "FoldOn"},
};

} // namespace

TEST_F(SettingsDialog, EachCheckBoxShowsAndStoresItsOwnSetting) {
    start();
    for (const BoolCase& c : boolCases) {
        SCOPED_TRACE(c.name);
        // Cleared each round, because the OK of the round before left every setting in the table
        // on except its own.
        for (const BoolCase& other : boolCases)
            form->settings.*other.setting = false;
        form->settings.*c.setting = true;
        TForm3& d = open();
        for (const BoolCase& other : boolCases)
            EXPECT_EQ((d.*other.box)->isChecked(), other.setting == c.setting) << other.name;
        // Every box flipped: only this setting ends up off.
        for (const BoolCase& other : boolCases)
            (d.*other.box)->setChecked(!(d.*other.box)->isChecked());
        // click() runs the whole chain through accepted to applySettings before it returns, so the
        // settings can be read right after.
        d.Button1->click();
        for (const BoolCase& other : boolCases)
            EXPECT_EQ(form->settings.*other.setting, other.setting != c.setting) << other.name;
    }
}

TEST_F(SettingsDialog, OkAtOnceKeepsEverySettingAndSetsTheListWidth) {
    start();
    // A reference, so after OK it shows what the window stored; the copy made below is what it is
    // compared with.
    Settings& s = form->settings;
    s.ListWid = 150;
    // The leading blank, the capitals and the empty entry must all survive, both in the stored
    // text and in the split list, which becomes \" .MP3\", \"\" and \".rm\".
    s.ExtList = " .MP3;;.rm";
    s.Static1 = true;
    // A negative, a zero and a very large size show that opening the dialog and pressing OK does
    // not pull these fields into limits.
    s.Sta1W = -5;
    s.Sta1H = 0;
    s.Sta2W = 100000;
    s.Sta2H = 768;
    s.CapStr = media.path() + "/";
    s.CapName = "Shot";
    s.FoldDlg = 1;
    s.FoldName = "/srv/music/";
    s.FoldOn = true;
    const Settings before = s;
    // Differs from the stored 150, so the width checked after OK can only come from applying the
    // settings.
    form->ListBox1->resize(200, form->ListBox1->height());

    TForm3& d = open();
    EXPECT_EQ(d.PageControl1->currentIndex(), 0);
    EXPECT_EQ(d.ExtEdit->text(), " .MP3;;.rm");
    EXPECT_EQ(d.Spin1->Value(), -5);
    EXPECT_EQ(d.Spin3->Value(), 100000);
    EXPECT_EQ(d.Edit2->text(), "Shot");
    EXPECT_EQ(d.RadioGroup1->checkedId(), 1);
    EXPECT_FALSE(d.CheckBoxICON1->isChecked());
    d.Button1->click();
    EXPECT_EQ(s, before);
    EXPECT_EQ(form->ListBox1->width(), 150);
    EXPECT_EQ(form->folderPlayback().extNames(), QStringList({" .MP3", "", ".rm"}));
    EXPECT_TRUE(d.isHidden());
}

namespace {

// Another value than current that the key's field can hold.
bool otherValue(const YesNoKey&, bool current) {
    // The overloads differ in key type, so the generic lambda in the test below gets the right one
    // at compile time; controlsShowing and enter are chosen by value and control type in the same
    // way.
    return !current;
}
int otherValue(const IntegerKey& key, int current) {
    // Jumps between the limits, so a second call on the result gives yet another allowed value:
    // with limits 100 and 300, 120 leads to 300 and 300 to 100.
    if (key.range)
        return current == key.range->max ? key.range->min : key.range->max;
    // current must be below the largest int, or the sum overflows.
    return current + 1;
}
QString otherValue(const TextKey&, const QString& current) {
    return current + "x";
}

// The dialog's check boxes, number fields and text fields that show value.
QList<QCheckBox*> controlsShowing(const TForm3& d, bool value) {
    // findChildren searches the whole tree, so boxes on tab pages that are not current count as
    // well.
    QList<QCheckBox*> shown;
    for (QCheckBox* box : d.findChildren<QCheckBox*>())
        if (box->isChecked() == value)
            shown << box;
    return shown;
}
QList<TSpinEdit*> controlsShowing(const TForm3& d, int value) {
    QList<TSpinEdit*> shown;
    for (TSpinEdit* field : d.findChildren<TSpinEdit*>())
        if (field->Value() == value)
            shown << field;
    return shown;
}
QList<QLineEdit*> controlsShowing(const TForm3& d, const QString& value) {
    QList<QLineEdit*> shown;
    // Also finds line edits inside other widgets, such as an editable combo box, so a value gives
    // a unique match only if none of those shows the same text.
    for (QLineEdit* field : d.findChildren<QLineEdit*>())
        if (field->text() == value)
            shown << field;
    return shown;
}

void enter(QCheckBox* box, bool value) {
    // setChecked emits toggled but not clicked, so code tied to clicks does not run.
    box->setChecked(value);
}
void enter(TSpinEdit* field, int value) {
    field->setValue(value);
}
void enter(QLineEdit* field, const QString& text) {
    field->setText(text);
}

} // namespace

// A key the dialog shows has one control, and what is entered there reaches that key alone
// on OK; the keys it does not show keep their values.
TEST_F(SettingsDialog, EachKeyShownHasOneControlThatEditsItAlone) {
    start();
    Settings initial = form->settings;
    for (const SettingKey& key : settingKeys)
        if (const auto* yesNo = std::get_if<YesNoKey>(&key))
            initial.*yesNo->field = false; // so the one box checked is the key's
    for (const SettingKey& key : settingKeys)
        std::visit(
            [&](const auto& k) {
                SCOPED_TRACE(k.name);
                form->settings = initial;
                // Two changes are made per key: this one, stored before opening, finds the control
                // by what it shows, and the second is entered there. A yes/no key goes from false
                // to true and back to false.
                const auto shown = otherValue(k, initial.*k.field);
                form->settings.*k.field = shown;
                // Copied after the change, so for a key without a control the test expects OK to
                // keep the value just stored.
                Settings expected = form->settings;
                TForm3& d = open();
                const auto controls = controlsShowing(d, shown);
                // Returns from the lambda only: this key's round ends and the loop goes on with
                // the next key.
                ASSERT_LE(controls.size(), 1);
                if (!controls.isEmpty()) {
                    expected.*k.field = otherValue(k, shown);
                    enter(controls.front(), expected.*k.field);
                }
                d.Button1->click();
                EXPECT_EQ(form->settings, expected);
            },
            key);
}

// A value from the file outside a key's range shows as the nearer limit, which OK stores.
TEST_F(SettingsDialog, AStoredValueOutsideItsRangeIsPulledToTheNearerLimit) {
    start();
    for (const SettingKey& key : settingKeys) {
        const auto* integer = std::get_if<IntegerKey>(&key);
        if (!integer || !integer->range)
            continue;
        const IntegerRange range = *integer->range;
        // With limits 100 and 300 the stored values are 99, 301 and the two ends of int, pulled to
        // 100, 300, 100 and 300. The limits themselves must not be the ends of int, or the first
        // two sums overflow.
        const std::pair<int, int> cases[] = {
            {range.min - 1, range.min},
            {range.max + 1, range.max},
            {std::numeric_limits<int>::min(), range.min},
            {std::numeric_limits<int>::max(), range.max},
        };
        for (const auto& [stored, pulled] : cases) {
            SCOPED_TRACE(QString("%1=%2").arg(integer->name).arg(stored).toStdString());
            form->settings.*integer->field = stored;
            open().Button1->click();
            EXPECT_EQ(form->settings.*integer->field, pulled);
        }
    }
}

TEST_F(SettingsDialog, OkWithANewListWidthRefitsTheWindowWhileTheListIsShown) {
    start({}, "[Setting]\nList=1\nListWid=120\n");
    // The list's width is the only part that may change: 442 in all before OK, 622 after it.
    ASSERT_EQ(form->centralWidget()->width(), 320 + 2 + 120);
    TForm3& d = open();
    type(d.SpinEdit1, "300");
    d.Button1->click();
    EXPECT_EQ(form->ListBox1->width(), 300);
    EXPECT_EQ(form->centralWidget()->width(), 320 + 2 + 300);
}

TEST_F(SettingsDialog, EveryLabelShowsItsWholeText) {
    start();
    TForm3& d = open();
    for (int page = 0; page < d.PageControl1->count(); ++page) {
        // A page that was never current may not have its final layout, so it is shown and pending
        // events are run before its labels are measured.
        d.PageControl1->setCurrentIndex(page);
        QWidget* shown = d.PageControl1->widget(page);
        QApplication::processEvents();
        for (QLabel* label : shown->findChildren<QLabel*>()) {
            // Mapped to the page, because a label's own position is relative to its direct parent,
            // which may be a box inside the page.
            const QRect onPage(label->mapTo(shown, QPoint(0, 0)), label->size());
            EXPECT_GE(label->width(), label->sizeHint().width()) << label->text().toStdString();
            EXPECT_TRUE(shown->rect().contains(onPage)) << label->text().toStdString();
        }
    }
}

TEST_F(SettingsDialog, CancelDropsEveryEdit) {
    start();
    const Settings before = form->settings;
    TForm3& d = open();
    // Changes a box and two text fields, so a control that wrote through to the window before OK
    // would show up in the comparison.
    d.CheckBox1->setChecked(true);
    d.ExtEdit->setText(".wav");
    d.Edit2->setText("Other");
    d.Button2->click();
    EXPECT_EQ(form->settings, before);
    EXPECT_TRUE(d.isHidden());
}

TEST_F(SettingsDialog, NumberFieldsPullTheirValueIntoTheirLimits) {
    struct Case {
        QString typed;
        int listWidth;
        int size;
    };
    // The same text goes into the list width, limited to 100 to 300, and into a size without such
    // limits: 400 becomes 300 in the one and stays 400 in the other. Text that is no int counts as
    // 0, which the list width pulls up to 100; 1.5 and 99999999999, too large for an int, both end
    // that way.
    const std::vector<Case> cases{
        {"50", 100, 50},   {"400", 300, 400}, {"-", 100, 0},
        {"250", 250, 250}, {"-30", 100, -30}, {"+7", 100, 7},
        {"1.5", 100, 0},   {"", 100, 0},      {"99999999999", 100, 0},
    };
    start();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        TForm3& d = open();
        // type() sets the focus, which a field on a hidden page cannot take, so each field's page
        // is made current first.
        d.PageControl1->setCurrentIndex(0);
        type(d.SpinEdit1, c.typed);
        d.CheckBox7->setChecked(true);
        d.PageControl1->setCurrentIndex(3);
        // setChecked above emits no clicked signal, so the click handler is called directly before
        // the size field is used.
        d.CheckBox7Click();
        type(d.Spin1, c.typed);
        d.Button1->click();
        EXPECT_EQ(form->settings.ListWid, c.listWidth);
        EXPECT_EQ(form->settings.Sta1W, c.size);
    }
}

TEST_F(SettingsDialog, NumberFieldsRefuseOtherCharactersAndStepByOne) {
    start();
    form->settings.ListWid = 50; // pulled to the limit when shown
    TForm3& d = open();
    EXPECT_EQ(d.SpinEdit1->text(), "100");
    d.SpinEdit1->setFocus();
    keyClick(d.SpinEdit1, Qt::Key_Up);
    EXPECT_EQ(d.SpinEdit1->Value(), 101);
    // Moves the cursor behind 101, so the 9 is appended; the x is refused, and the text may pass
    // the limit while it is being typed.
    keyClick(d.SpinEdit1, Qt::Key_End);
    keyClicks(d.SpinEdit1, "x9");
    EXPECT_EQ(d.SpinEdit1->text(), "1019");
    // The typed 1019 is pulled to the limit of 300 before the step, which gives 299; stepping
    // first would have ended at 300.
    keyClick(d.SpinEdit1, Qt::Key_Down);
    EXPECT_EQ(d.SpinEdit1->Value(), 299);
}

TEST_F(SettingsDialog, DependentFieldsFollowTheirCheckBoxes) {
    start();
    form->settings.Static1 = true;
    TForm3& d = open();
    EXPECT_TRUE(d.Spin1->isEnabled());
    EXPECT_FALSE(d.Spin3->isEnabled());
    EXPECT_FALSE(d.Edit1->isEnabled());
    EXPECT_FALSE(d.Button8->isEnabled());
    d.PageControl1->setCurrentIndex(3);
    // Unlike setChecked, click() both toggles the box and emits clicked: CheckBox7 goes from on to
    // off here, CheckBox9 from off to on.
    d.CheckBox7->click();
    d.CheckBox9->click();
    EXPECT_FALSE(d.Spin1->isEnabled());
    EXPECT_FALSE(d.Spin2->isEnabled());
    // The disabled field must also look different, so its background is compared with that of
    // Edit2, which is enabled by now.
    EXPECT_NE(d.Spin1->palette().color(QPalette::Base), d.Edit2->palette().color(QPalette::Base));
    EXPECT_TRUE(d.Edit1->isEnabled());
    EXPECT_TRUE(d.Edit2->isEnabled());
    EXPECT_TRUE(d.Button8->isEnabled());
}

TEST_F(SettingsDialog, MenuItemsFollowTheSizeAndCaptureChoices) {
    start();
    form->settings.Static1 = true;
    // Writing to the settings directly does not touch the menus, so the window is told to bring
    // its items in line; OK then has to turn the first size off and the second on.
    form->applyOfferedItems();
    TForm3& d = open();
    d.CheckBox7->setChecked(false);
    d.CheckBox8->setChecked(true);
    d.CheckBox9->setChecked(true);
    d.Button1->click();
    for (QAction* item : {form->MenuKotei1, form->PKotei1}) {
        EXPECT_FALSE(item->isVisible());
        EXPECT_FALSE(item->isEnabled());
    }
    for (QAction* item : {form->MenuKotei2, form->PKotei2, form->MenuCapt1}) {
        EXPECT_TRUE(item->isVisible());
        EXPECT_TRUE(item->isEnabled());
    }
    EXPECT_FALSE(form->mmk1->isEnabled());
    EXPECT_TRUE(form->mmk2->isEnabled());
}

TEST_F(SettingsDialog, CaptureFilesAreCountedAgainOnlyWhenTheirPlaceChanged) {
    start();
    const QString folder = media.path() + "/";
    form->settings.CapStr = folder;
    form->settings.CapName = "Shot";
    // Counts while the folder has no captures. The files written below are unknown to the window
    // until it counts again, so a count of 0 later proves that it did not.
    form->CountCaptures();
    ASSERT_EQ(form->capture().captureCount(), 0);
    writeFile(folder + captureFileName("Shot", 1), "x");
    writeFile(folder + captureFileName("shot", 1), "x");
    writeFile(folder + captureFileName("shot", 2), "x");

    open().Button1->click();
    EXPECT_EQ(form->capture().captureCount(), 0) << "unchanged place: no count";

    open().Edit2->setText("shot");
    // Uses the member, because another open() would replace the dialog just edited with a new one.
    dialog->Button1->click();
    EXPECT_EQ(form->settings.CapName, "shot");
    // The expected number comes from the counting function itself, so the check below makes sure
    // that the two do not merely agree on zero.
    EXPECT_EQ(form->capture().captureCount(), countCaptureEntries(folder, "shot"));
    EXPECT_GT(form->capture().captureCount(), 0);
}

TEST_F(SettingsDialog, ExtensionsTakeEffectAtTheNextScan) {
    const QString folder = makeFolder({"a.rm", "b.mp3"});
    start();
    openClip(folder + "a.rm");
    const QStringList listed = form->folderPlayback().fileList();
    ASSERT_EQ(listed, QStringList({"a.rm"}));
    open().ExtEdit->setText(".rm;.mp3");
    dialog->Button1->click();
    EXPECT_EQ(form->folderPlayback().extNames(), QStringList({".rm", ".mp3"}));
    // b.mp3 is in the folder and its extension is now listed, yet it stays out: OK replaces the
    // names without scanning.
    EXPECT_EQ(form->folderPlayback().fileList(), listed);
}

TEST_F(SettingsDialog, MixerListAndWaveLine) {
    // Wave has index 1 on the first device and PCM index 2 on the second; these are the lines
    // waveLine() must report for each mixer.
    mixer.deviceCount = 2;
    mixer.destinations = {{{"Master", 65535, 65535}, {"Wave", 32768, 32768}},
                          {{"Mic", 0, 0}, {"Line", 0, 0}, {"PCM", 100, 100}}};
    start();
    ASSERT_EQ(form->waveVolume().waveLine(), 1);
    TForm3& d = open();
    EXPECT_EQ(d.ComboBox1->count(), 2);
    EXPECT_EQ(d.ComboBox1->itemText(0), "Mixer0");
    EXPECT_EQ(d.ComboBox1->itemText(1), "Mixer1");
    EXPECT_EQ(d.ComboBox1->currentIndex(), 0);
    d.ComboBox1->setCurrentIndex(1);
    d.Button1->click();
    EXPECT_EQ(form->settings.MixNo, 1);
    EXPECT_EQ(form->waveVolume().waveLine(), 2);

    // A stored number beyond the list shows no entry, and OK keeps the choice as it was.
    form->settings.MixNo = 5;
    TForm3& again = open();
    EXPECT_EQ(again.ComboBox1->currentIndex(), -1);
    again.Button1->click();
    EXPECT_EQ(form->settings.MixNo, 5);
    EXPECT_EQ(form->waveVolume().waveLine(), 2);

    // Typed text names no entry either.
    form->settings.MixNo = 0;
    TForm3& typed = open();
    typed.ComboBox1->setEditText("Mixer7");
    typed.Button1->click();
    EXPECT_EQ(form->settings.MixNo, 0);
}

TEST_F(SettingsDialog, AssociationButtonsWriteAtOnceAndCancelKeepsThem) {
    start();
    TForm3& d = open();
    d.PageControl1->setCurrentIndex(2);
    d.CheckBoxICON1->setChecked(true);
    d.ButtonMP31->click();
    EXPECT_EQ(classes.values.value("RealPlayer.MP3.6\\DefaultIcon"), form->exeDir() + "mp3.ico");
    EXPECT_EQ(classes.values.value("RealPlayer.MP3.6\\shell\\open\\command"),
              "\"/opt/my player/pelmor\" \"%1\"");
    // With the box off, the icon is an index into the program file instead of the separate
    // mp3.ico-style file used above.
    d.CheckBoxICON1->setChecked(false);
    d.ButtonRM1->click();
    EXPECT_EQ(classes.values.value("RealPlayer.RM.6\\DefaultIcon"), "/opt/my player/pelmor,1");
    d.Button2->click();
    EXPECT_EQ(classes.values.value(".mp3"), "RealPlayer.MP3.6");
    // One notice for each of the two presses; Cancel adds none and takes no write back.
    EXPECT_EQ(classes.notices, 2);

    // A failure shows the error box; the dialog stays open.
    classes.failCreate.insert(".pls");
    TForm3& failing = open();
    failing.ButtonMPP1->click();
    EXPECT_EQ(boxes.shown.last(), "error|Pelmor|キー .pls の作成に失敗しました.");
    EXPECT_TRUE(failing.isVisible());
    // The keys are written in order up to the first failure, with no way back: .m3u came before
    // .pls and stays, while .xpl is never reached.
    EXPECT_EQ(classes.values.value(".m3u"), "RealPlayer.MP3PL.6");
    EXPECT_FALSE(classes.values.contains(".xpl"));
}

TEST_F(SettingsDialog, HelpButtonOpensTheHelpFileAndTheDialogStays) {
    start();
    TForm3& d = open();
    d.Button9->click();
    EXPECT_EQ(shell.opened.size(), 1);
    EXPECT_TRUE(d.isVisible());
}

TEST_F(SettingsDialog, TheMenuCommandShowsTheDialogModallyWhileDialogOpenIsSet) {
    start();
    form->show();
    EXPECT_TRUE(form->MenuOpti->isEnabled());
    bool sawDialog = false;
    // trigger() below blocks in the dialog's own event loop, so the checks are queued beforehand
    // and run inside that loop.
    QTimer::singleShot(0, [&] {
        auto* shown = qobject_cast<TForm3*>(QApplication::activeModalWidget());
        ASSERT_NE(shown, nullptr);
        sawDialog = true;
        EXPECT_TRUE(form->DialogOpen);
        EXPECT_EQ(shown->windowTitle(), "設定");
        EXPECT_EQ(shown->size(), QSize(343, 293));
        EXPECT_EQ(shown->parentWidget(), form.get());
        shown->CheckBox1->setChecked(!form->settings.Iti);
        // Closes the dialog, without which trigger() would not return.
        shown->Button1->click();
    });
    const bool itiBefore = form->settings.Iti;
    form->MenuOpti->trigger();
    // The ASSERT in the lambda leaves only the lambda, so this flag proves that the checks there
    // ran.
    EXPECT_TRUE(sawDialog);
    EXPECT_FALSE(form->DialogOpen);
    EXPECT_NE(form->settings.Iti, itiBefore);
    // The command must not leave its dialog behind as a child of the window, where one would pile
    // up with each use.
    EXPECT_TRUE(form->findChildren<TForm3*>().isEmpty());
}

TEST_F(SettingsDialog, EscapeAndEnterCloseNothing) {
    start();
    TForm3& d = open();
    // A plain QDialog rejects on Escape and lets Return press a default button. OK gets the focus
    // to make that as likely as possible, and a line edit passes Return on to the dialog.
    d.Button1->setFocus();
    keyClick(&d, Qt::Key_Escape);
    keyClick(d.ExtEdit, Qt::Key_Return);
    EXPECT_TRUE(d.isVisible());
}

TEST_F(SettingsDialog, BrowseButtonsPutTheChosenFolderWithASeparator) {
    // A native folder dialog would not be a Qt widget that activeModalWidget() can find and the
    // test can operate.
    QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
    start();
    TForm3& d = open();
    // Button8 and Edit1 are disabled while this box is off, and click() on a disabled button does
    // nothing.
    d.CheckBox9->click();
    const QString chosen = QDir(media.path()).canonicalPath();
    auto answer = [&](bool choose) {
        // Queued before the button is pressed, since the press blocks until the picker closes.
        // choose is copied because the parameter is gone by the time the timer fires; the other
        // captures live as long as the test.
        QTimer::singleShot(0, [&, choose] {
            auto* picker = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(picker, nullptr);
            // Rejects a picker that is still open after 5 s, so a failure ends the test instead of
            // hanging it. With picker as the context, the timer is dropped if the picker goes
            // first.
            QTimer::singleShot(5000, picker, &QDialog::reject);
            if (!choose)
                return picker->reject();
            picker->setDirectory(chosen);
            // accept() is protected in QFileDialog but public in QDialog; the call is virtual, so
            // the file dialog's own version still runs.
            static_cast<QDialog*>(picker)->accept();
        });
    };
    for (const auto& [pick, field] :
         {std::pair{d.Button8, d.Edit1}, std::pair{d.Button3, d.Edit3}}) {
        field->setText("unchanged");
        answer(false);
        pick->click();
        EXPECT_EQ(field->text(), "unchanged");
        answer(true);
        pick->click();
        EXPECT_EQ(field->text(), chosen + "/");
    }
}
