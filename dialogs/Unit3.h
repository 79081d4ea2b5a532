#pragma once

#include "app/Settings.h"

#include <QDialog>
#include <functional>
#include <memory>
#include <vector>

class ClassesRoot;
class TFolderDlg;
class TSpinEdit;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QTabWidget;
struct AssociationRow;

// What the settings dialog is given by the window that opens it.
struct SettingsDialogContext {
    Settings settings;             // the copy the dialog edits
    int mixerDeviceCount = 0;      // entries of the mixer list
    int mixerDestinationCount = 0; // positions of the list that can be chosen
    QString exeDir;                // with its trailing separator, for the associations
    std::function<void()> showHelp;
    // Runs a handler inside the owner's standard error box guard.
    std::function<bool(const std::function<void()>&)> guarded;
};

// The settings dialog "設定": shows a copy of the settings on six pages; OK keeps the edits
// in edited() for the owner to apply, Cancel drops them. The association buttons register
// the file types at once.
class TForm3 : public QDialog {
    Q_OBJECT
public:
    TForm3(SettingsDialogContext context, QWidget* owner);
    ~TForm3() override;

    // The settings as OK left them; before OK, the ones the dialog was given.
    const Settings& edited() const { return context.settings; }

    void FormShow();
    void Button1Click();
    void Button2Click();
    void Button9Click();
    void Button8Click();
    void Button3Click();
    void CheckBox7Click();
    void CheckBox8Click();
    void CheckBox9Click();
    void ButtonRM1Click();
    void ButtonRAM1Click();
    void ButtonRA1Click();
    void ButtonMP31Click();
    void ButtonMPP1Click();

    // Where the association buttons write; the user's desktop unless a test sets another.
    std::function<std::unique_ptr<ClassesRoot>()> createClassesRoot;
    QString exePath;

    TFolderDlg* FolderPicker = nullptr;

    QTabWidget* PageControl1 = nullptr;
    QPushButton *Button1, *Button2, *Button9;
    // 全般
    QCheckBox *CheckBox1, *CheckBox6, *CheckBox2, *CheckBox10, *CheckBox5, *CheckBox3, *CheckBox4;
    TSpinEdit* SpinEdit1;
    // 表示
    QLineEdit* ExtEdit;
    // 関連付け
    QPushButton *ButtonRM1, *ButtonRAM1, *ButtonRA1, *ButtonMP31, *ButtonMPP1;
    QCheckBox* CheckBoxICON1;
    // 拡張設定
    QCheckBox* CheckBox7;
    TSpinEdit *Spin1, *Spin2;
    QCheckBox* CheckBox8;
    TSpinEdit *Spin3, *Spin4;
    QCheckBox* CheckBox9;
    QPushButton* Button8;
    QLineEdit *Edit1, *Edit2;
    // その他
    QComboBox* ComboBox1;
    QCheckBox *CheckBox11, *CheckBox12;
    // 開く
    QButtonGroup* RadioGroup1;
    QPushButton* Button3;
    QLineEdit* Edit3;
    QCheckBox* CheckBox13;

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    // A control bound to a setting: FormShow shows the setting in it, OK stores it back.
    struct Binding {
        std::function<void(const Settings&)> show;
        std::function<void(Settings&)> store;
    };
    template <typename Control, typename Value>
    Control* bound(Control* control, Value Settings::*field);
    // A number field for field, limited to its key's range.
    TSpinEdit* numberField(int Settings::*field, QWidget* parent);
    // The mixer list with the entry of mixNo chosen, and the MixNo that OK stores.
    void showMixer(int mixNo);
    int chosenMixer(int mixNo) const;

    QWidget* generalPage();
    QWidget* viewPage();
    QWidget* associationPage();
    QWidget* extendedPage();
    QWidget* otherPage();
    QWidget* openPage();
    void registerRow(const AssociationRow& row);
    void pickFolder(QLineEdit* field);
    void connectClick(QPushButton* button, void (TForm3::*handler)());
    void connectClick(QCheckBox* box, void (TForm3::*handler)());

    SettingsDialogContext context;
    std::vector<Binding> bindings;
    bool shown = false;
};

// The mixer choice list: "Mixer0" to "Mixer<n-1>" for n devices.
QStringList mixerEntries(int deviceCount);
