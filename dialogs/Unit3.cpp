/*
 * Builds the settings dialog and carries values between its controls and context.settings. While
 * the pages are built, bound and numberField record a pair of functions per control: one shows a
 * settings field, the other stores it. The first show event runs the showing halves, OK runs the
 * storing halves and accepts, and Cancel rejects without storing. The association buttons stay
 * outside this path and register a file type at once. Click handlers and the first filling run
 * through context.guarded.
 */
#include "dialogs/Unit3.h"

#include "app/DialogFrame.h"
#include "app/InstallLayout.h"
#include "app/PathText.h"
#include "app/SettingKeys.h"
#include "app/UiFont.h"
#include "dialogs/Associations.h"
#include "dialogs/DesktopClassesRoot.h"
#include "dialogs/FolderDlg.h"
#include "dialogs/SpinEdit.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

const QColor noteGreen(0, 128, 0);

QLabel* note(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, noteGreen);
    label->setPalette(palette);
    return label;
}

QPushButton* button(const QString& caption, QWidget* parent) {
    auto* pushButton = new QPushButton(caption, parent);
    // Enter has no dialog-wide meaning: no button is a default one.
    pushButton->setAutoDefault(false);
    pushButton->setDefault(false);
    return pushButton;
}

// The fixed dialog width has to hold the longest line of text of every page, so pages and
// their groups keep narrow margins.
template <typename Layout> Layout* framed(QWidget* holder) {
    // Constructing a layout with a widget installs it there, so the holder owns it and must not
    // have another layout already.
    auto* layout = new Layout(holder);
    layout->setContentsMargins(4, 4, 4, 4);
    return layout;
}

// A dependent field: enabled on the window background, or disabled on the button face.
void setDependent(QWidget* field, bool enabled) {
    field->setEnabled(enabled);
    QPalette palette = field->palette();
    // The colours come from the application's palette for this kind of widget, since an earlier
    // call has already overwritten Base in the field's own palette.
    const QPalette standard = QApplication::palette(field);
    const QColor background =
        standard.color(QPalette::Active, enabled ? QPalette::Base : QPalette::Button);
    // Written to the three groups alike, because the group used for drawing changes with the
    // enabled state and with whether the window is active.
    for (const auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        palette.setColor(group, QPalette::Base, background);
    field->setPalette(palette);
}

// The position of the chosen entry; -1 when none is chosen or other text was typed.
int selectedMixer(const QComboBox& list) {
    // In an editable list the index can stay on the old entry while the user types. If "Mixer1" is
    // chosen and then changed to "Mixer12", the index may still be 1, but the texts differ and the
    // result is -1.
    const int position = list.currentIndex();
    return position >= 0 && list.currentText() == list.itemText(position) ? position : -1;
}

// How each kind of control shows a value and gives it back.
void showValue(QCheckBox& box, bool value) {
    // The overloads from here on are picked by control type inside bound. A new kind of control
    // needs both a showValue and a shownValue before it can be bound.
    box.setChecked(value);
}
bool shownValue(const QCheckBox& box) {
    return box.isChecked();
}
void showValue(TSpinEdit& field, int value) {
    // The field pulls the number into its limits, so a setting outside them appears corrected, and
    // OK then stores the corrected number.
    field.setValue(value);
}
int shownValue(const TSpinEdit& field) {
    // Reads through the limits again, so a number typed but not yet left by the focus is still
    // stored within range.
    return field.Value();
}
void showValue(QLineEdit& field, const QString& text) {
    field.setText(text);
}
QString shownValue(const QLineEdit& field) {
    return field.text();
}
// A value that is no item's position leaves every item unchecked.
void showValue(QButtonGroup& group, int item) {
    // The group finds no button for an unknown id, and the null result is skipped.
    if (QAbstractButton* button = group.button(item))
        button->setChecked(true);
}
int shownValue(const QButtonGroup& group) {
    // The ids are the ones given to addButton; -1 means that no item is checked.
    return group.checkedId();
}

} // namespace

QStringList mixerEntries(int deviceCount) {
    QStringList entries;
    // Counting starts at 0, so an entry's position is also its mixer number: 2 devices give
    // "Mixer0" and "Mixer1". A count of 0 gives an empty list.
    for (int n = 0; n < deviceCount; ++n)
        entries << QStringLiteral("Mixer") + QString::number(n);
    return entries;
}

// The parameter is moved into the member of the same name. In the constructor's body the plain
// name still means the emptied parameter, so the member has to be read as this->context.
TForm3::TForm3(SettingsDialogContext context, QWidget* owner)
    : QDialog(owner), context(std::move(context)) {
    setWindowTitle(QStringLiteral("設定"));
    useDialogFrame(*this);
    setFixedSize(343, 293);
    setFont(uiFont(9));
    // The desktop starts the pelmor command, as the user does, never the player behind it.
    exePath = commandPath(this->context.exeDir);
    // Only the recipe is kept here. It runs when an association button is pressed and reads
    // exePath from the dialog at that moment.
    createClassesRoot = [this]() -> std::unique_ptr<ClassesRoot> {
        return std::make_unique<DesktopClassesRoot>(DesktopClassesRoot::forUser(exePath));
    };

    // FormCreate. Creation order is the tab order: OK, the pages, Cancel, Help.
    FolderPicker = new TFolderDlg(this);
    Button1 = button(QStringLiteral("OK"), this);
    PageControl1 = new QTabWidget(this);
    PageControl1->setGeometry(4, 4, 335, 252);
    // Six tabs fit side by side in the dialog's width.
    PageControl1->setStyleSheet(QStringLiteral("QTabBar::tab { padding: 3px 4px; }"));
    // The page builders create the controls that the connections below use, and they fill the
    // bindings. The tab widget becomes the owner of the page it is given.
    PageControl1->addTab(generalPage(), QStringLiteral("全般"));
    PageControl1->addTab(viewPage(), QStringLiteral("表示"));
    PageControl1->addTab(associationPage(), QStringLiteral("関連付け"));
    PageControl1->addTab(extendedPage(), QStringLiteral("拡張設定"));
    PageControl1->addTab(otherPage(), QStringLiteral("その他"));
    PageControl1->addTab(openPage(), QStringLiteral("開く"));
    Button2 = button(QStringLiteral("キャンセル"), this);
    Button9 = button(QStringLiteral("ヘルプ"), this);
    // The last button ends at 264 + 75 = 339, the same right edge as the tabs (4 + 335), with 4
    // pixels left in the dialog's width of 343.
    Button1->setGeometry(100, 262, 75, 25);
    Button2->setGeometry(182, 262, 75, 25);
    Button9->setGeometry(264, 262, 75, 25);

    // These connections must follow the addTab calls: Button8, Button3, the check boxes and the
    // association buttons are still unset until their pages have been built.
    connectClick(Button1, &TForm3::Button1Click);
    connectClick(Button2, &TForm3::Button2Click);
    connectClick(Button9, &TForm3::Button9Click);
    connectClick(Button8, &TForm3::Button8Click);
    connectClick(Button3, &TForm3::Button3Click);
    connectClick(CheckBox7, &TForm3::CheckBox7Click);
    connectClick(CheckBox8, &TForm3::CheckBox8Click);
    connectClick(CheckBox9, &TForm3::CheckBox9Click);
    connectClick(ButtonRM1, &TForm3::ButtonRM1Click);
    connectClick(ButtonRAM1, &TForm3::ButtonRAM1Click);
    connectClick(ButtonRA1, &TForm3::ButtonRA1Click);
    connectClick(ButtonMP31, &TForm3::ButtonMP31Click);
    connectClick(ButtonMPP1, &TForm3::ButtonMPP1Click);
}

// FormDestroy: the folder picker is a child and goes with the dialog.
TForm3::~TForm3() = default;

// Handlers are connected through this helper so that they run inside context.guarded; a direct
// connect would bypass it. Naming the dialog as receiver ends the connection when the dialog goes.
void TForm3::connectClick(QPushButton* pushButton, void (TForm3::*handler)()) {
    connect(pushButton, &QPushButton::clicked, this,
            [this, handler] { context.guarded([this, handler] { (this->*handler)(); }); });
}

// The signal is clicked, which comes from the user and not from setChecked. Filling the boxes from
// the settings therefore runs no handler, and FormShow has to call the handlers itself.
void TForm3::connectClick(QCheckBox* box, void (TForm3::*handler)()) {
    connect(box, &QCheckBox::clicked, this,
            [this, handler] { context.guarded([this, handler] { (this->*handler)(); }); });
}

// Ties a control to one settings field and hands the control back, so creating and binding fit in
// one expression. The value type follows from the member pointer: &Settings::Static1 makes a bool
// binding for a check box.
template <typename Control, typename Value>
Control* TForm3::bound(Control* control, Value Settings::*field) {
    // Both functions hold the plain pointer, so a bound control must live as long as the dialog
    // can still show or store. Nothing is read from the control yet; this only records what to do
    // later.
    bindings.push_back({[control, field](const Settings& s) { showValue(*control, s.*field); },
                        [control, field](Settings& s) { s.*field = shownValue(*control); }});
    return control;
}

// The limits are looked up with the same member pointer that is then bound, so a field cannot end
// up with the range of another setting.
TSpinEdit* TForm3::numberField(int Settings::*field, QWidget* parent) {
    // Minimum and maximum alike give a field without limits, whose empty text reads as 0.
    const IntegerRange range = rangeOf(field).value_or(IntegerRange{0, 0});
    return bound(new TSpinEdit(range.min, range.max, parent), field);
}

// The page is created without a parent and gets one when the constructor passes it to addTab. The
// other page builders work the same way.
QWidget* TForm3::generalPage() {
    auto* page = new QWidget;
    auto* group = new QGroupBox(QStringLiteral("一般"), page);
    auto* layout = framed<QVBoxLayout>(group);
    layout->setSpacing(2);
    // Creates, binds and places a check box in one step, so the order of the calls below is the
    // order on screen as well as the tab order.
    auto box = [&](const QString& caption, bool Settings::*field) {
        auto* check = bound(new QCheckBox(caption, group), field);
        layout->addWidget(check);
        return check;
    };
    CheckBox1 = box(QStringLiteral("終了時の位置を記憶する"), &Settings::Iti);
    CheckBox6 = box(QStringLiteral("終了時の倍率を記憶する"), &Settings::Baihen);
    CheckBox2 = box(QStringLiteral("初回起動時にフォルダリストを表示する"), &Settings::List);
    CheckBox10 = box(QStringLiteral("終了時にwaveのボリュームを戻さない"), &Settings::Volum);
    CheckBox5 = box(QStringLiteral("すべてリピートはリストの最後で停止する"), &Settings::Rep);
    CheckBox3 = box(QStringLiteral("次を再生で最後の次は先頭を再生する"), &Settings::Tugi);
    CheckBox4 = box(QStringLiteral("前を再生で先頭の次は最後を再生する"), &Settings::Tmae);
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("フォルダリストのサイズ"), group));
    SpinEdit1 = numberField(&Settings::ListWid, group);
    row->addWidget(SpinEdit1);
    row->addWidget(note(QStringLiteral("*100～300の間"), group));
    row->addStretch();
    layout->addLayout(row);
    framed<QVBoxLayout>(page)->addWidget(group);
    return page;
}

QWidget* TForm3::viewPage() {
    auto* page = new QWidget;
    auto* group = new QGroupBox(QStringLiteral("リストに表示する拡張子"), page);
    auto* layout = framed<QVBoxLayout>(group);
    const QFont fixed = fixedUiFont(9);
    // The extension list is shown and stored as plain text; this dialog neither splits it nor
    // checks its form.
    ExtEdit = bound(new QLineEdit(group), &Settings::ExtList);
    ExtEdit->setFont(fixed);
    auto* Label1 = note(QStringLiteral("注意  \";\"（セミコロン）は区切りです"), group);
    Label1->setFont(fixed);
    layout->addWidget(ExtEdit);
    layout->addWidget(Label1);
    layout->addWidget(
        new QLabel(QStringLiteral("フォルダリストに表示する拡張子をここで指定します。"), group));
    layout->addWidget(
        new QLabel(QStringLiteral("再生出来る拡張子という意味ではありません。"), group));
    layout->addWidget(
        new QLabel(QStringLiteral("ドットから初めてセミコロンで区切って指定します。"), group));
    layout->addStretch();
    framed<QVBoxLayout>(page)->addWidget(group);
    return page;
}

QWidget* TForm3::associationPage() {
    auto* page = new QWidget;
    auto* group =
        new QGroupBox(QStringLiteral("関連付け（ボタンを押すと即座に関連付けされます）"), page);
    auto* layout = framed<QGridLayout>(group);
    ButtonRM1 = button(QStringLiteral("(*.rm)実行"), group);
    ButtonRAM1 = button(QStringLiteral("(*.ram)実行"), group);
    ButtonRA1 = button(QStringLiteral("(*.ra)実行"), group);
    ButtonMP31 = button(QStringLiteral("(*.mp3)実行"), group);
    ButtonMPP1 = button(QStringLiteral("MP3 PlayList"), group);
    layout->addWidget(ButtonRM1, 0, 0);
    layout->addWidget(ButtonRAM1, 0, 1);
    layout->addWidget(ButtonRA1, 0, 2);
    layout->addWidget(ButtonMP31, 1, 0);
    layout->addWidget(ButtonMPP1, 1, 1);
    // The note spans the three button columns. Placed in one column, its long text would widen
    // that column and push the buttons apart.
    layout->addWidget(
        note(QStringLiteral("※必ずヘルプの【関連付け】を読んでから行って下さい"), group), 2, 0, 1,
        3);
    // This box has no binding: it starts unchecked in a new dialog, is not stored by OK, and is
    // read only when an association button is pressed.
    CheckBoxICON1 = new QCheckBox(QStringLiteral("カスタムアイコンを使用する"), group);
    layout->addWidget(CheckBoxICON1, 3, 0, 1, 3);
    // Row 4 is empty and takes the spare height, which keeps the rows above it together at the
    // top.
    layout->setRowStretch(4, 1);
    framed<QVBoxLayout>(page)->addWidget(group);
    return page;
}

QWidget* TForm3::extendedPage() {
    auto* page = new QWidget;
    auto* sizes = new QGroupBox(QStringLiteral("固定サイズの設定"), page);
    auto* grid = framed<QGridLayout>(sizes);
    grid->addWidget(new QLabel(QStringLiteral("幅"), sizes), 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("高さ"), sizes), 0, 2);
    // The check box only decides whether the two numbers beside it can be edited. Their bindings
    // ignore the enabled state, so OK stores width and height even while they are disabled.
    CheckBox7 =
        bound(new QCheckBox(QStringLiteral("固定サイズ１を使用する"), sizes), &Settings::Static1);
    Spin1 = numberField(&Settings::Sta1W, sizes);
    Spin2 = numberField(&Settings::Sta1H, sizes);
    CheckBox8 =
        bound(new QCheckBox(QStringLiteral("固定サイズ２を使用する"), sizes), &Settings::Static2);
    Spin3 = numberField(&Settings::Sta2W, sizes);
    Spin4 = numberField(&Settings::Sta2H, sizes);
    grid->addWidget(CheckBox7, 1, 0);
    grid->addWidget(Spin1, 1, 1);
    grid->addWidget(Spin2, 1, 2);
    grid->addWidget(CheckBox8, 2, 0);
    grid->addWidget(Spin3, 2, 1);
    grid->addWidget(Spin4, 2, 2);

    auto* capture = new QGroupBox(QStringLiteral("画面キャプチャの設定"), page);
    auto* rows = framed<QGridLayout>(capture);
    CheckBox9 =
        bound(new QCheckBox(QStringLiteral("キャプチャを使用する"), capture), &Settings::Capture);
    // The button has no setting of its own; it fills Edit1, whose binding carries the folder to
    // the settings.
    Button8 = button(QStringLiteral("保存先"), capture);
    Edit1 = bound(new QLineEdit(capture), &Settings::CapStr);
    Edit2 = bound(new QLineEdit(capture), &Settings::CapName);
    rows->addWidget(CheckBox9, 0, 0, 1, 2);
    rows->addWidget(Button8, 1, 0);
    rows->addWidget(Edit1, 1, 1);
    rows->addWidget(new QLabel(QStringLiteral("保存名"), capture), 2, 0);
    rows->addWidget(Edit2, 2, 1);

    auto* layout = framed<QVBoxLayout>(page);
    layout->addWidget(sizes);
    layout->addWidget(capture);
    return page;
}

QWidget* TForm3::otherPage() {
    auto* page = new QWidget;
    auto* mixer = new QGroupBox(QStringLiteral("ミキサー選択（通常は必要ありません）"), page);
    auto* mixerLayout = framed<QVBoxLayout>(mixer);
    mixerLayout->setSpacing(1);
    ComboBox1 = new QComboBox(mixer);
    // An editable list accepts free text, which chosenMixer has to sort out later. NoInsert keeps
    // such text from becoming an entry, since an extra entry would break the match between
    // position and mixer number.
    ComboBox1->setEditable(true);
    ComboBox1->setInsertPolicy(QComboBox::NoInsert);
    // Written by hand instead of through bound, because storing needs the old value: chosenMixer
    // receives the current MixNo and returns it when the list holds no usable choice.
    bindings.push_back({[this](const Settings& s) { showMixer(s.MixNo); },
                        [this](Settings& s) { s.MixNo = chosenMixer(s.MixNo); }});
    mixerLayout->addWidget(ComboBox1);
    // The texts are narrow literals, so they are decoded from UTF-8 explicitly.
    for (const char* text :
         {"インストールされているミキサーが複数ある場合は",
          "ボリュームが効かない場合があります。その場合は", "ここでミキサーを選択してください"})
        mixerLayout->addWidget(new QLabel(QString::fromUtf8(text), mixer));

    auto* special = new QGroupBox(QStringLiteral("特殊"), page);
    auto* specialLayout = framed<QVBoxLayout>(special);
    specialLayout->setSpacing(1);
    CheckBox11 =
        bound(new QCheckBox(QStringLiteral("起動時に「すべてリピート」をONにする"), special),
              &Settings::Loop);
    CheckBox12 =
        bound(new QCheckBox(QStringLiteral("連続再生中のドロップは連続継続で受け入れる"), special),
              &Settings::LoopEX);
    specialLayout->addWidget(CheckBox11);
    specialLayout->addWidget(CheckBox12);
    specialLayout->addWidget(
        note(QStringLiteral("※ストリーミング開始で自動的に無効化します"), special));

    auto* layout = framed<QVBoxLayout>(page);
    layout->addWidget(mixer);
    layout->addWidget(special);
    return page;
}

QWidget* TForm3::openPage() {
    auto* page = new QWidget;
    auto* dialogs = new QGroupBox(QStringLiteral("利用するダイアログ"), page);
    auto* columns = framed<QGridLayout>(dialogs);
    // The group can be bound while still empty, since its buttons are looked up only when the
    // binding runs. The ids given below, 0 and 1 from left to right, are the values FoldDlg takes.
    RadioGroup1 = bound(new QButtonGroup(dialogs), &Settings::FoldDlg);
    const QString items[] = {QStringLiteral("通常のダイアログ"), QStringLiteral("オリジナル")};
    for (int item = 0; item < 2; ++item) {
        auto* radio = new QRadioButton(items[item], dialogs);
        RadioGroup1->addButton(radio, item);
        columns->addWidget(radio, 0, item);
    }

    auto* folder = new QGroupBox(QStringLiteral("初期選択フォルダ"), page);
    auto* rows = framed<QGridLayout>(folder);
    Button3 = button(QStringLiteral("参照"), folder);
    Edit3 = bound(new QLineEdit(folder), &Settings::FoldName);
    CheckBox13 =
        bound(new QCheckBox(QStringLiteral("常にこのフォルダを開く"), folder), &Settings::FoldOn);
    rows->addWidget(Button3, 0, 0);
    rows->addWidget(Edit3, 0, 1);
    rows->addWidget(CheckBox13, 1, 0, 1, 2);

    auto* layout = framed<QVBoxLayout>(page);
    layout->addWidget(dialogs);
    layout->addWidget(folder);
    layout->addStretch();
    return page;
}

void TForm3::showEvent(QShowEvent* event) {
    // A dialog can receive several show events, for instance when it is hidden and shown again.
    // Filling it only the first time keeps what the user has changed meanwhile. The flag is set
    // before the call, so the filling is not tried again even if it fails.
    if (!shown) {
        shown = true;
        context.guarded([this] { FormShow(); });
    }
    QDialog::showEvent(event);
}

void TForm3::keyPressEvent(QKeyEvent* event) {
    // Escape closes nothing here; only the buttons and the frame close the dialog.
    if (event->key() == Qt::Key_Escape)
        return event->accept();
    // Enter gets as far as QDialog, which presses the default button if there is one; button()
    // makes none, so Enter does not confirm the dialog.
    QDialog::keyPressEvent(event);
}

void TForm3::FormShow() {
    for (const Binding& binding : bindings)
        binding.show(context.settings);
    // These calls must follow the loop, because they read the boxes it has just set. Without them
    // the dependent fields would keep their initial look until the first click.
    CheckBox7Click();
    CheckBox8Click();
    CheckBox9Click();
}

void TForm3::showMixer(int mixNo) {
    ComboBox1->clear();
    ComboBox1->addItems(mixerEntries(context.mixerDeviceCount));
    // Adding entries to an empty list selects the first one by itself, so -1 must be set
    // explicitly to show no choice. With 2 devices, mixNo 1 selects "Mixer1", while 5 or -1
    // selects nothing.
    ComboBox1->setCurrentIndex(mixNo >= 0 && mixNo < ComboBox1->count() ? mixNo : -1);
}

int TForm3::chosenMixer(int mixNo) const {
    // A position that names no destination of the mixer leaves the choice as it was.
    const int mixer = selectedMixer(*ComboBox1);
    // The list is as long as the device count, but the choice is limited by the destination count.
    // With 3 devices and 2 destinations, position 2 is refused and mixNo is returned; typed text
    // gives -1 and ends the same way.
    return mixer >= 0 && mixer < context.mixerDestinationCount ? mixer : mixNo;
}

// Runs on a click and from FormShow. It goes by the box's present state, so repeated calls do no
// harm.
void TForm3::CheckBox7Click() {
    for (QWidget* field : {static_cast<QWidget*>(Spin1), static_cast<QWidget*>(Spin2)})
        setDependent(field, CheckBox7->isChecked());
}

void TForm3::CheckBox8Click() {
    for (QWidget* field : {static_cast<QWidget*>(Spin3), static_cast<QWidget*>(Spin4)})
        setDependent(field, CheckBox8->isChecked());
}

void TForm3::CheckBox9Click() {
    setDependent(Edit1, CheckBox9->isChecked());
    setDependent(Edit2, CheckBox9->isChecked());
    // The button only needs its enabled state; setDependent would also change its palette, which
    // is meant for text fields.
    Button8->setEnabled(CheckBox9->isChecked());
}

void TForm3::Button1Click() {
    // Storing comes before accept, so whoever waits for the dialog finds the new values in
    // context.settings as soon as it returns.
    for (const Binding& binding : bindings)
        binding.store(context.settings);
    accept();
}

void TForm3::Button2Click() {
    // The settings keep their earlier values, since controls are copied back only by OK. File
    // types already registered with the association buttons stay registered.
    reject();
}

void TForm3::Button9Click() {
    context.showHelp();
}

void TForm3::pickFolder(QLineEdit* field) {
    // A cancelled or unusable choice leaves the field's text alone. The separator is added because
    // FolderName normally ends without one. The new text reaches the settings only with OK.
    if (FolderPicker->Execute())
        field->setText(withTrailingSeparator(FolderPicker->FolderName));
}

void TForm3::Button8Click() {
    pickFolder(Edit1);
}

void TForm3::Button3Click() {
    pickFolder(Edit3);
}

void TForm3::registerRow(const AssociationRow& row) {
    // A fresh root is made for this one registration and released when the method ends, so nothing
    // is held open between clicks.
    const std::unique_ptr<ClassesRoot> root = createClassesRoot();
    // The icon box is read at this moment: changing it afterwards affects only later presses, not
    // file types already registered.
    registerFileType(*root, row, exePath, context.exeDir, CheckBoxICON1->isChecked());
}

// The five handlers differ only in the row they pass on. Another file type needs its own row, a
// button on the association page, a handler like these and a connectClick in the constructor.
void TForm3::ButtonRM1Click() {
    registerRow(realMediaRow());
}
void TForm3::ButtonRAM1Click() {
    registerRow(realMediaListRow());
}
void TForm3::ButtonRA1Click() {
    registerRow(realAudioRow());
}
void TForm3::ButtonMP31Click() {
    registerRow(mp3Row());
}
void TForm3::ButtonMPP1Click() {
    registerRow(mp3PlaylistRow());
}
