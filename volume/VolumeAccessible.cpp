/*
 * Exposes the slider's value to Qt's accessibility layer through two callbacks, so no percent is
 * stored here. Reads call percent each time, and writes go through setPercent after conversion and
 * clamping.
 */
#include "volume/VolumeAccessible.h"

#include <algorithm>

VolumeAccessible::VolumeAccessible(QWidget* track, std::function<int()> percent,
                                   std::function<void(int)> setPercent)
    : QAccessibleWidget(track, QAccessible::Slider, QStringLiteral("音量")),
      percent(std::move(percent)), setPercent(std::move(setPercent)) {}

void* VolumeAccessible::interface_cast(QAccessible::InterfaceType type) {
    // QAccessibleValueInterface is a separate base, so without this cast Qt would not find the
    // value methods.
    if (type == QAccessible::ValueInterface)
        return static_cast<QAccessibleValueInterface*>(this);
    return QAccessibleWidget::interface_cast(type);
}

QString VolumeAccessible::text(QAccessible::Text type) const {
    if (type == QAccessible::Value)
        return QString::number(percent());
    return QAccessibleWidget::text(type);
}

QVariant VolumeAccessible::currentValue() const {
    return percent();
}

void VolumeAccessible::setCurrentValue(const QVariant& value) {
    bool number = false;
    const int wanted = value.toInt(&number);
    // A value that does not convert to an integer changes nothing; 150 becomes 100.
    if (number)
        setPercent(std::clamp(wanted, 0, 100));
}

QVariant VolumeAccessible::maximumValue() const {
    return 100;
}

QVariant VolumeAccessible::minimumValue() const {
    return 0;
}

QVariant VolumeAccessible::minimumStepSize() const {
    return 1;
}
