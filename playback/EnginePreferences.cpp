/*
 * Fills a form from a copy of the current options and reads the widgets back on demand. The
 * buttons only end the dialog: options() returns what the widgets hold when it is called, and
 * storing or applying that is left to its caller.
 */
#include "playback/EnginePreferences.h"

#include "app/DialogFrame.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QSpinBox>
#include <QVBoxLayout>

EnginePreferences::EnginePreferences(const EngineOptions& current,
                                     const QList<AudioDevice>& devices, QWidget* owner)
    : QDialog(owner), base(current), deviceBox(new QComboBox(this)),
      hwDecBox(new QCheckBox(QStringLiteral("ハードウェアデコードを使う"), this)),
      cacheBox(new QSpinBox(this)) {
    setWindowTitle(QStringLiteral("再生エンジンの設定"));
    useDialogFrame(*this);

    // The text is for the user and the item data is the engine's name, which options() reads back.
    for (const AudioDevice& device : devices)
        deviceBox->addItem(device.description.isEmpty() ? device.name : device.description,
                           device.name);
    // A device saved earlier stays choosable while it is unplugged.
    if (deviceBox->findData(current.audioDevice) < 0)
        deviceBox->addItem(current.audioDevice, current.audioDevice);
    // Found in any case, since a missing device has just been added.
    deviceBox->setCurrentIndex(deviceBox->findData(current.audioDevice));

    hwDecBox->setChecked(current.hwDec);
    cacheBox->setRange(0, 600);
    cacheBox->setSuffix(QStringLiteral(" 秒"));
    // A saved value outside the range is drawn into it: 900 shows as 600, and options() then gives
    // 600 even if the user touched nothing.
    cacheBox->setValue(qBound(0, current.netCache, 600));

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("音声出力デバイス"), deviceBox);
    form->addRow(QString(), hwDecBox);
    form->addRow(QStringLiteral("ネットワークキャッシュ"), cacheBox);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
}

EngineOptions EnginePreferences::options() const {
    // Starting from base keeps audioOutput, which has no widget here.
    EngineOptions chosen = base;
    chosen.audioDevice = deviceBox->currentData().toString();
    chosen.hwDec = hwDecBox->isChecked();
    chosen.netCache = cacheBox->value();
    return chosen;
}
