#pragma once

#include <QAccessibleWidget>
#include <functional>

// The volume slider (the track PanelV1 with its knob) as assistive technology sees it: a
// slider named "音量" whose value is the percent the window keeps, 0 to 100, and which can
// be set like the knob.
class VolumeAccessible : public QAccessibleWidget, public QAccessibleValueInterface {
public:
    VolumeAccessible(QWidget* track, std::function<int()> percent,
                     std::function<void(int)> setPercent);

    void* interface_cast(QAccessible::InterfaceType type) override;
    QString text(QAccessible::Text type) const override;

    QVariant currentValue() const override;
    void setCurrentValue(const QVariant& value) override;
    QVariant maximumValue() const override;
    QVariant minimumValue() const override;
    QVariant minimumStepSize() const override;

private:
    std::function<int()> percent;
    std::function<void(int)> setPercent;
};
